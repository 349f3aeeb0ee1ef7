#pragma once
// The one image list that every tree and the properties list share, addressed
// by 1-based index as the stored layouts and the readers use it.

#include <QIcon>
#include <QString>

enum eTreeImage : int {
    IMG_NONE = 0, // no image
    IMG_FOLDER = 1,
    IMG_FOLDER_OPEN = 2,
    IMG_SERVER = 3,
    IMG_DATABASE = 4,
    IMG_TABLE = 5,
    IMG_QUERY = 6,
    IMG_FIELD = 7,
    IMG_INDEX = 8,
    IMG_PARAM = 9,
    IMG_RELATION = 10,
    IMG_KEYS = 11,
    IMG_FKEY = 12,
    IMG_PROPS = 13,
    IMG_PROJS = 14,
    IMG_PROJ = 15,
    IMG_BOBJ = 16,
    IMG_CODE = 17,
    IMG_TMPL_LIBS = 18,
    IMG_TMPL_LIB = 19,
    IMG_TMPL_EDIT = 20,
    IMG_PROC = 21,
    IMG_TRIGGER = 22,
    IMG_VIEW = 23,
    IMG_RULE = 24,
    IMG_DEFAULT = 25,
    IMG_UTYPE = 26,
    IMG_X = 27,
};

namespace TreeImages {
constexpr int Count = 27;
QString Key(int index);          // "IMG_FOLDER" …; empty outside 1..Count
int IndexOf(const QString& key); // 0 when unknown
QIcon Icon(int index);           // a null icon outside 1..Count
} // namespace TreeImages
