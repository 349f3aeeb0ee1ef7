/*
 * Delivers one piece of generated code and lets the user put right a file name or folder that does
 * not work. OutPutCode drives the delivery and hands the file part to SaveCode, which loops round
 * WriteCodeFile and turns its error numbers into questions. SelectFile supplies replacement names,
 * which travel back to the caller through the sFile reference. WriteCodeFile reports trouble by
 * raising, while SelectFile, IsFileValid, IsDirValid and CreateDirectory turn a failure into false
 * or an empty string. The window limit, the main form's dialog and the last folder used come from
 * the shared App() object.
 */
#include "CodeOutput.h"

#include "Err.h"
#include "FileOwners.h"
#include "General.h"
#include "LogError.h"
#include "MsgBox.h"
#include "TextLimit.h"
#include "UniqueFd.h"
#include "clsApp.h"
#include "clsCommonDialog.h"
#include "clsSafeFile.h"
#include "clsTmpl.h"
#include "clsVexa.h"
#include "mdcCode.h"
#include "mdfMain.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace CodeGen {

namespace {

// Stands both between the old clipboard text and the new code and between the parts of the user's
// message.
const QString kBreak2 = QStringLiteral("\r\n\r\n");

// SaveCode tells these two errors apart by number, 52 here and 76 for PathNotFound, and recovers
// from each differently.
[[noreturn]] void BadFileName() { Raise(ErrNo::BadFileName); }
[[noreturn]] void PathNotFound() { Raise(ErrNo::PathNotFound); }

// One folder, its parent there already; a failure names it and the reason.
void MakeFolder(const QString& sDir) {
    // mkdir makes a single level and also fails when the name is already taken, so callers check
    // the parent first. The mode 0777 is narrowed by the process's umask.
    if (::mkdir(QFile::encodeName(sDir).constData(), 0777) != 0)
        Raise(ErrNo::PathFileAccess,
              QStringLiteral("The folder %1 cannot be made: %2")
                  .arg(QDir::toNativeSeparators(sDir), QString::fromLocal8Bit(std::strerror(errno))));
}

// Why no file can be made in the folder, in the system's words (a
// read-only file system, no permission, not a folder); empty when one can.
QString WhyNoFile(const QString& sDir) {
    struct stat st {};
    int error = 0;
    // Each branch takes errno straight after the call that set it; a call put in between could
    // overwrite the reason. The last branch relies on FolderRefusesNewFiles leaving its reason
    // there.
    if (::stat(QFile::encodeName(sDir).constData(), &st) != 0)
        error = errno;
    else if (!S_ISDIR(st.st_mode))
        error = ENOTDIR;
    else if (clsSafeFile::FolderRefusesNewFiles(sDir))
        error = errno;
    return error == 0 ? QString() : QString::fromLocal8Bit(std::strerror(error));
}

bool AskYesNo(const QString& prompt) { return MsgBox(prompt, vbYesNo | vbQuestion) == vbYes; }

// The window comes back through the reference, so if OpenNew raises, the caller's pointer stays
// null.
void OpenWindow(const clsVexa& oVexa, const clsTmpl& oTmpl, const QString& sCode, mdcCode*& opened) {
    opened = mdcCode::OpenNew(sCode, QStringLiteral("Code: ") + TextLimit::OneLine(oVexa.Name()) + QStringLiteral(" - ") +
                                         TextLimit::OneLine(oTmpl.Name()));
}

} // namespace

void WriteCodeFile(const QString& sFile, const QString& sCode) {
    const QFileInfo info(sFile);
    const QString name = info.fileName();
    // NAME_MAX counts bytes, not characters: with a limit of 255, a name of 100 characters that
    // take three UTF-8 bytes each is 300 bytes and is refused. A zero character is refused because
    // the system calls would end the path there.
    if (name.isEmpty() || name == u"." || name == u".." || name.toUtf8().size() > NAME_MAX ||
        sFile.contains(QChar(0)))
        BadFileName();
    const QFileInfo folder(info.absolutePath());
    // Tested before any write, so that a missing folder gets its own error number and SaveCode can
    // offer to create it.
    if (!folder.exists() || !folder.isDir())
        PathNotFound();
    if (info.isDir())
        BadFileName();
    // Line endings pass through as they are in sCode; only the encoding changes.
    const QByteArray bytes = sCode.toUtf8();
    // A file the user may write in a folder the user may not: no temporary
    // file can be made beside it, so it is written in place.
    if (info.isFile() && clsSafeFile::MayWrite(sFile) && clsSafeFile::FolderRefusesNewFiles(folder.absoluteFilePath()))
        clsSafeFile::SaveInPlace(sFile, bytes);
    else
        clsSafeFile::Save(sFile, bytes);
}

QString OutPutCode(const clsVexa& oVexa, const clsTmpl& oTmpl, const QString& sCode, eOutputs targets,
                   QString& sFile, qint32 nPiece, bool bAsk) {
    QString sMsg;
    mdcCode* opened = nullptr;
    try {
        const qint32 maxWindows = App().MaxCodeWindows;
        // With a limit of 5, pieces 1 to 5 open a window and piece 6 does not.
        if (targets.testFlag(eOutput::Window) && nPiece <= maxWindows)
            OpenWindow(oVexa, oTmpl, sCode, opened);
        if (targets.testFlag(eOutput::Clipboard)) {
            QClipboard* clip = QGuiApplication::clipboard();
            // The old text must be read before clear() empties the clipboard. When there was none,
            // the result still begins with the two line breaks.
            const QString old = clip->text();
            clip->clear();
            clip->setText(old + kBreak2 + sCode);
            sMsg = QStringLiteral("Generated Code has been placed on the clipboard.");
        }
        if (targets.testFlag(eOutput::File)) {
            if (!sMsg.isEmpty())
                sMsg += kBreak2;
            // SaveCode runs before the message is built, so the message shows the name finally
            // used, which may differ from the one passed in.
            if (SaveCode(sFile, sCode, bAsk)) {
                sMsg += QStringLiteral("Generated Code has been saved to '") + sFile + u'\'';
            } else {
                sMsg += QStringLiteral("Generated Code was not saved.");
                // The text is kept in a window, past the window limit too: a
                // piece that got no window would otherwise be lost.
                if (!opened)
                    OpenWindow(oVexa, oTmpl, sCode, opened);
            }
        }
        if (opened)
            opened->ToolBarStatus();
    } catch (...) {
        // The failure stops here and the message built so far is still returned: if the clipboard
        // was filled and a later step raised, the user still hears about the clipboard.
        LogError(QStringLiteral("OutPutCode"));
    }
    return sMsg;
}

bool SaveCode(QString& sFile, const QString& sCode, bool bAsk) {
    // False for one pass after certain calls of SelectFile, whose dialog has its own overwrite
    // prompt, so that the user is not asked twice about the same file.
    bool start = true;
    for (;;) {
        // An open workspace's, library's, item's or database's file is never replaced.
        const QString inUse = sFile.trimmed().isEmpty() ? QString() : FileInUse(sFile);
        if (!inUse.isEmpty()) {
            MsgBox(inUse, vbInformation);
            sFile = SelectFile(QString());
            start = false;
            continue;
        }
        if (start && !sFile.trimmed().isEmpty() && bAsk && QFileInfo::exists(sFile)) {
            if (!AskYesNo(u'\'' + sFile + QStringLiteral("' already exists. Do you want to overwrite it?")))
                sFile = SelectFile(sFile);
        }
        start = true;
        if (sFile.trimmed().isEmpty())
            return false;
        try {
            WriteCodeFile(sFile, sCode);
            return true;
        } catch (const Err& e) {
            // Shared by both recoveries: false means the user gave up, true means sFile has a new
            // value and the loop should try again. A cancelled dialog leaves sFile empty, which
            // ends the next pass.
            const auto badName = [&] {
                if (!AskYesNo(u'\'' + sFile +
                              QStringLiteral("' is and invalid file name. Do you want to select another filename?")))
                    return false;
                sFile = SelectFile(QString());
                return true;
            };
            if (e.Number() == 52) {
                if (!badName())
                    return false;
                continue;
            }
            if (e.Number() == 76) {
                const QString dir = General::TrimFileName(sFile);
                // The folder was refused although something of that name exists, for instance a
                // plain file used as a folder. Creating it cannot help, so this is handled as a
                // bad name.
                if (QFileInfo::exists(dir)) {
                    if (!badName())
                        return false;
                    continue;
                }
                const int answer = MsgBox(u'\'' + dir + QStringLiteral("' does not exist. Do you want to create it?"),
                                          vbYesNoCancel | vbQuestion);
                if (answer == vbYes) {
                    // After success the same sFile is tried again. Only the last level is made, so
                    // when the parent is missing too, this fails and the save is given up.
                    if (!CreateDirectory(dir))
                        return false;
                    continue;
                }
                // No means choose another file; Cancel falls through and abandons the save.
                if (answer == vbNo) {
                    sFile = SelectFile(QString());
                    start = false;
                    continue;
                }
                return false;
            }
            // Other error numbers, such as 75 for a failed write, are logged and not retried.
            LogError(QStringLiteral("SaveCode"));
            return false;
        } catch (...) {
            LogError(QStringLiteral("SaveCode"));
            return false;
        }
    }
}

QString SelectFile(const QString& sFile) {
    try {
        clsApp& app = App();
        if (!app.MainForm)
            RaiseObjectNotSet(QStringLiteral("the main window is not open"));
        if (!app.MainForm->cdlgMain)
            RaiseObjectNotSet(QStringLiteral("the main window has no file dialog"));
        clsCommonDialog& dlg = *app.MainForm->cdlgMain;
        dlg.DialogTitle = QStringLiteral("Save Generated Code");
        dlg.FileName = sFile;
        dlg.Filter = QStringLiteral("Text Files (*.txt)|*.txt|All Files (*.*)|*.*");
        dlg.FilterIndex = 1;
        dlg.DefaultExt = QStringLiteral("txt");
        dlg.InitDir = app.CodeDir;
        dlg.Flags = cdlOFNOverwritePrompt | cdlOFNHideReadOnly | cdlOFNPathMustExist;
        // Makes a cancel arrive as an exception, which the inner try turns into an empty result
        // without logging it.
        dlg.CancelError = true;
        try {
            // The dialog is handed the same in-use test that SaveCode applies.
            dlg.ShowSave(FileInUse);
        } catch (...) {
            return {};   // cancelled, or the dialog failed while shown
        }
        const QString chosen = dlg.FileName;
        // The folder is remembered only after a real choice, and becomes InitDir the next time the
        // dialog opens.
        if (!chosen.trimmed().isEmpty())
            app.CodeDir = General::TrimFileName(chosen);
        return chosen;
    } catch (...) {
        LogError(QStringLiteral("SelectFile"));
        return {};
    }
}

bool IsFileValid(const QString& sFile) {
    try {
        // An existing file is accepted without testing whether it can be written; the probe below
        // is only for new names.
        if (QFileInfo(sFile).isFile())
            return true;
        const QFileInfo info(sFile);
        const QString name = info.fileName();
        if (name.isEmpty() || name == u"." || name == u".." || name.toUtf8().size() > NAME_MAX || info.isDir() ||
            sFile.contains(QChar(0)))
            BadFileName();
        const QFileInfo folder(info.absolutePath());
        if (!folder.exists() || !folder.isDir()) {
            MsgBox(u'\'' + sFile + QStringLiteral("' is not a valid filename. Please select another name."),
                   vbInformation);
            return false;
        }
        const QByteArray native = QFile::encodeName(sFile);
        // O_EXCL makes the open fail if the name already exists, so the probe cannot touch
        // someone's file and the unlink removes only the empty file made here.
        UniqueFd probe(::open(native.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666));
        if (!probe)
            clsSafeFile::Fail(sFile, errno);
        probe.reset();
        ::unlink(native.constData());
        return true;
    } catch (...) {
        LogError(QStringLiteral("IsFileValid"));
        return false;
    }
}

bool IsDirValid(const QString& sDir) {
    try {
        if (!sDir.isEmpty() && QFileInfo::exists(sDir)) {
            // A folder that takes no file would fail each piece of the run
            // with a box of its own: it is refused now, and why.
            const QString why = WhyNoFile(sDir);
            if (why.isEmpty())
                return true;
            MsgBox(QStringLiteral("Unable to write to directory '") + sDir + QStringLiteral("': ") + why +
                       QStringLiteral(". Please select another name."),
                   vbInformation);
            return false;
        }
        // An empty sDir also reaches this question, and is refused below even after a Yes.
        if (!AskYesNo(u'\'' + sDir + QStringLiteral("' is not a valid directory. Would you like to create it?")))
            return false;
        const QFileInfo info(sDir);
        const QFileInfo parent(info.absolutePath());
        // Only one level can be made, so the parent must already be a folder.
        if (sDir.trimmed().isEmpty() || !parent.isDir()) {
            MsgBox(QStringLiteral("Unable to create directory '") + sDir +
                       QStringLiteral("'. Please select another name."),
                   vbInformation);
            return false;
        }
        MakeFolder(sDir);
        return true;
    } catch (...) {
        LogError(QStringLiteral("IsDirValid"));
        return false;
    }
}

// Asks nothing itself: SaveCode has already put the question, and takes false as the end of the
// save.
bool CreateDirectory(const QString& sDir) {
    try {
        const QFileInfo info(sDir);
        if (!QFileInfo(info.absolutePath()).isDir())
            PathNotFound();
        MakeFolder(sDir);
        return true;
    } catch (...) {
        LogError(QStringLiteral("CreateDirectory"));
        return false;
    }
}

} // namespace CodeGen
