/*
 * Translates between a tree image's 1-based index, its key text and its icon. All three lookups
 * read one table in which an entry's place is its index less one, so its order must follow
 * eTreeImage.
 */
#include "TreeImages.h"

#include <QHash>

namespace {
// `key` is the text that Key and IndexOf exchange; `file` is the drawing's resource name without
// folder or extension. A new image needs its enum value, its entry at the same place and a higher
// Count.
struct ImageEntry {
    const char* key;
    const char* file;
};

// Index - 1 into this table; the files are our own drawings in images/.
constexpr ImageEntry kImages[TreeImages::Count] = {
    {"IMG_FOLDER", "folder"},       {"IMG_FOLDER_OPEN", "folder_open"}, {"IMG_SERVER", "server"},
    {"IMG_DATABASE", "database"},   {"IMG_TABLE", "table"},             {"IMG_QUERY", "query"},
    {"IMG_FIELD", "field"},         {"IMG_INDEX", "index"},             {"IMG_PARAM", "param"},
    {"IMG_RELATION", "relation"},   {"IMG_KEYS", "keys"},               {"IMG_FKEY", "fkey"},
    {"IMG_PROPS", "props"},         {"IMG_PROJS", "projs"},             {"IMG_PROJ", "proj"},
    {"IMG_BOBJ", "bobj"},           {"IMG_CODE", "code"},               {"IMG_TMPL_LIBS", "tmpl_libs"},
    {"IMG_TMPL_LIB", "tmpl_lib"},   {"IMG_TMPL_EDIT", "tmpl_edit"},     {"IMG_PROC", "proc"},
    {"IMG_TRIGGER", "trigger"},     {"IMG_VIEW", "view"},               {"IMG_RULE", "rule"},
    {"IMG_DEFAULT", "default"},     {"IMG_UTYPE", "utype"},             {"IMG_X", "x"},
};
} // namespace

namespace TreeImages {

QString Key(int index) {
    // Also turns away IMG_NONE, for which index - 1 would fall before the table.
    if (index < 1 || index > Count)
        return {};
    return QString::fromLatin1(kImages[index - 1].key);
}

// Compares with letter case; the 0 for an unknown key equals IMG_NONE.
int IndexOf(const QString& key) {
    for (int i = 0; i < Count; ++i)
        if (key == QLatin1String(kImages[i].key))
            return i + 1;
    return 0;
}

QIcon Icon(int index) {
    if (index < 1 || index > Count)
        return {};
    // Keeps each icon once built; there is no lock, so calls belong on the GUI thread.
    static QHash<int, QIcon> cache;
    auto it = cache.find(index);
    if (it != cache.end())
        return *it;
    // Index 3 reads entry 2 and gives ":/treeimages/server.svg".
    QIcon icon(QStringLiteral(":/treeimages/%1.svg").arg(QLatin1String(kImages[index - 1].file)));
    cache.insert(index, icon);
    return icon;
}

} // namespace TreeImages
