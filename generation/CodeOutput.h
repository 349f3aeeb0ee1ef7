#pragma once
// Where generated code leaves the program: a new code window, the clipboard
// (appended to what is there) and a text file, in any combination; and the
// small file routines of the generation dialogs.
//
// A generated-code file holds exactly the generated text in UTF-8, without a
// byte-order mark and with nothing added; an existing file is replaced whole
// through a temporary file beside it, or in place where the folder takes no
// new file.

#include <QFlags>
#include <QString>
#include <QtGlobal>

class clsVexa;
class clsTmpl;

namespace CodeGen {

// The longest path the output boxes hold: the system's path limit less its
// terminating zero, so that any path the system can use is kept whole.
constexpr int kMaxPathLength = 4095;

// Where generated code goes; any of them together.
enum class eOutput { Window = 1, Clipboard = 2, File = 4 };
Q_DECLARE_FLAGS(eOutputs, eOutput)

// Sends one piece of code to the outputs asked for. Returns the
// message for the user. sFile may be replaced by SaveCode. A window asked
// for opens only for piece numbers up to MaxCodeWindows; when the file could
// not be saved and no window opened, one opens whatever the piece number, so
// that the text is kept.
QString OutPutCode(const clsVexa& oVexa, const clsTmpl& oTmpl, const QString& sCode, eOutputs targets,
                   QString& sFile, qint32 nPiece, bool bAsk);

// Writes the code to sFile, asking before it replaces a file (bAsk) and
// recovering from a bad name or a missing folder by asking the user. True
// only when the file was written.
bool SaveCode(QString& sFile, const QString& sCode, bool bAsk);

// The Save As dialog for generated code; "" when cancelled.
QString SelectFile(const QString& sFile);
bool IsFileValid(const QString& sFile);
// True when the folder is there and takes new files, or the user had it
// made; one there that takes none (a read-only file system, no permission,
// not a folder) is refused with the system's reason.
bool IsDirValid(const QString& sDir);
bool CreateDirectory(const QString& sDir);

// Writes the file, raising 52 for a bad file name, 76 for a missing folder
// and 75 for any other failure.
void WriteCodeFile(const QString& sFile, const QString& sCode);

}

Q_DECLARE_OPERATORS_FOR_FLAGS(CodeGen::eOutputs)
 // namespace CodeGen
