#pragma once
// Numbers of the failures the Jet catalogue raises, as the Jet engine
// numbers them, so callers can test them.

#include <QtGlobal>

namespace ErrNo {
constexpr qint32 JetFileNotFound = 3024;    // could not find file
constexpr qint32 JetBadPassword = 3031;     // not a valid password
constexpr qint32 JetInvalidPath = 3044;     // not a valid path
constexpr qint32 JetCannotOpen = 3051;      // the file cannot be opened
constexpr qint32 JetItemNotFound = 3265;    // item not found in this collection
constexpr qint32 JetPropertyNotFound = 3270; // property not found
constexpr qint32 JetUnrecognizedFormat = 3343; // unrecognized database format
constexpr qint32 JetObjectClosed = 3420;    // object invalid or no longer set
} // namespace ErrNo
