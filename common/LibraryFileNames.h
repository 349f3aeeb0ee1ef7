#pragma once
// File names offered by the libraries' save dialogs. Both libraries name an
// item or library file after its name, within the limits of a Windows path
// that the files have always kept to.

#include <QString>

// The text without < > \ / : " ? | * ; every other character stays in order.
QString CleanFileName(const QString& s);

// The path offered for a new file: the folder, "/", then the cleaned name cut
// so that folder, separator, name, suffix and extension come to at most 255
// characters. The extension is given with its dot (".qmt"); the suffix (" (2)")
// follows the cut name. Without a folder the bare file name is offered.
QString DefaultSaveFileName(const QString& initDir, const QString& name, const QString& ext,
                            const QString& suffix = {});

// The folder of a full path: the text before its last "/".
QString FolderOf(const QString& path);
