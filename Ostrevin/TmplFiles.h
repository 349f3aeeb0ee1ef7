#pragma once
// The sections, keys and fixed values of the template files: the item file
// (".qmt", one template) and the library file (".qtl", the list of items).
// The writer (clsTmpl::Save, clsTmplLib::SaveLib) and the readers
// (clsTmplLib::InitLib, AddTmpl) share this one description; the keys both
// kinds of library share come from LibraryFileKeys.

#include "LibraryFileKeys.h"

#include <QString>

namespace TmplFiles {

using namespace LibraryFileKeys;

// Item file.
inline const QString kItemType = QStringLiteral("Template");
inline const QString kTemplateSection = QStringLiteral("TEMPLATE");
inline const QString kTextKey = QStringLiteral("TEXT");

// Library file.
inline const QString kLibType = QStringLiteral("Template Library");

// Item files ".qmt", library files ".qtl".
inline const LibraryFormat kFormat{kItemType, kLibType, kTemplateSection, "qmt", "qtl"};

} // namespace TmplFiles
