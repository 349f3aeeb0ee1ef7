#pragma once
// The sections, keys and fixed values that every library file (".qol",
// ".qtl") and every item file (".qmd", ".qmt") share: the "VERSION" section
// that names the kind of file, and the library file's "LIBRARY" section with
// the library's name and its list of item files. Each kind of file adds its
// own keys beside these (VexaFiles, TmplFiles).

#include <QString>

namespace LibraryFileKeys {

inline const QString kVersionSection = QStringLiteral("VERSION");
inline const QString kTypeKey = QStringLiteral("TYPE");
inline const QString kNumberKey = QStringLiteral("NUMBER");
inline const QString kVersionNumber = QStringLiteral("1.00");
inline const QString kNameKey = QStringLiteral("NAME");

// Library file.
inline const QString kLibrarySection = QStringLiteral("LIBRARY");
inline const QString kFileKey = QStringLiteral("FILE");

// "FILE1", "FILE2", ...: the n-th item file of a library file.
inline QString FileKey(qint32 n) {
    return kFileKey + QString::number(n);
}

} // namespace LibraryFileKeys

// The names of one kind of library's files.
struct LibraryFormat {
    // The kind's name ("Data Object"): its item files' VERSION/TYPE, and the
    // word for an item in the library's dialogs and messages.
    const QString& itemType;
    const QString& libType;     // the library file's VERSION/TYPE, and the word for the library
    const QString& itemSection; // the item file's section whose NAME is the item's name
    const char* itemExt;        // without the dot: "qmd"
    const char* libExt;         // "qol"
};
