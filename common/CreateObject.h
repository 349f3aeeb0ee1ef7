#pragma once
// Creation by class identifier: loads the schema-reader plugin whose metadata
// names the identifier, from the program's own plugin folder and nowhere else.

#include <QString>
#include <QtGlobal>
#include <memory>

class clsDB;

namespace ErrNo {
constexpr qint32 CantCreateObject = 429; // ActiveX component can't create object
}

// Raises 429 when no plugin in AppPaths::PluginFolder() answers `classId`
// (compared without regard to case) or the plugin cannot be loaded.
std::shared_ptr<clsDB> CreateObject(const QString& classId);
