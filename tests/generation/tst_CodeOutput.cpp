// Code output: windows within the limit, the clipboard appended to, files
// written exactly and replaced safely, and every recovery of a failed save
// answered from a script.

#include "CodeFixture.h"
#include "CodeOutput.h"
#include "Err.h"
#include "DiskFaults.h"
#include "FileSizeLimit.h"
#include "MsgBox.h"
#include "clsTmpl.h"
#include "clsVexa.h"
#include "CodeView.h"
#include "mdcCode.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <gtest/gtest.h>

#include <unistd.h>

using namespace CodeGen;

namespace {

// The message of OutPutCode is made of whole sentences: with both the clipboard and a file asked
// for, the clipboard sentence comes first, then CR LF twice, then the sentence about the file.
const QString kClip = QStringLiteral("Generated Code has been placed on the clipboard.");
const QString kNotSaved = QStringLiteral("Generated Code was not saved.");

// The two names set in the constructor give the title "Code: Orders - Class" that the tests expect
// of a code window; a change here must be made there too.
class CodeOutput : public CodeFixture {
protected:
    CodeOutput() {
        vexa.setName(QStringLiteral("Orders"));
        tmpl.setName(QStringLiteral("Class"));
    }
    // Each target is on only for the value 1; any other number leaves it off. The path goes on by
    // reference, so a test that still needs its original path hands in a copy. The default piece,
    // 1, lies within the window limit of the tests that leave it out.
    QString Out(const QString& code, qint32 win, qint32 clip, qint32 file, QString& path, qint32 piece = 1,
                bool ask = true) {
        eOutputs targets;
        targets.setFlag(eOutput::Window, win == 1);
        targets.setFlag(eOutput::Clipboard, clip == 1);
        targets.setFlag(eOutput::File, file == 1);
        return OutPutCode(vexa, tmpl, code, targets, path, piece, ask);
    }
    QString Saved(const QString& path) const { return QStringLiteral("Generated Code has been saved to '") + path + u'\''; }

    clsVexa vexa;
    clsTmpl tmpl;
};

TEST_F(CodeOutput, AllThreeOutputs) {
    QString path = Path("orders.txt");
    // The CR LF, the tab and the letters outside ASCII would show a translated line end or a wrong
    // encoding when the file's bytes are compared with the UTF-8 of this text.
    const QString code = QStringLiteral("class Orders {\r\n\tÄnderung é;\r\n}");
    const QString msg = Out(code, 1, 1, 1, path);
    EXPECT_EQ(msg, kClip + "\r\n\r\n" + Saved(path));
    EXPECT_EQ(Bytes(path), code.toUtf8());   // no BOM, nothing added
    ASSERT_EQ(CodeWindows().size(), 1);
    EXPECT_EQ(CodeWindows()[0]->Window()->windowTitle(), QStringLiteral("Code: Orders - Class"));
    // The blank line stands before a piece, not after it, so even the first piece on the clipboard
    // begins with CR LF twice.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "\r\n\r\n" + code);
    EXPECT_TRUE(msgs.shown.isEmpty());
}

TEST_F(CodeOutput, WindowOnlySaysNothing) {
    QString path;
    EXPECT_EQ(Out("x", 1, 0, 0, path), QString());
    EXPECT_EQ(CodeWindows().size(), 1);
}

TEST_F(CodeOutput, ClipboardGrowsPieceByPiece) {
    QString path;
    Out("first", 0, 1, 0, path, 1);
    Out("second", 0, 1, 0, path, 2);
    // The second call adds to what the first one left: the separator and "first", then the
    // separator and "second". A call that replaced the clipboard would leave only the last piece.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("\r\n\r\nfirst\r\n\r\nsecond"));
    EXPECT_TRUE(CodeWindows().isEmpty());
}

// The limit holds for the windows asked for; a piece whose file was not
// saved and that got no window gets one whatever its number, so that its
// text is not lost.
TEST_F(CodeOutput, AnUnsavedPieceIsKeptInAWindowPastTheLimit) {
    // The limit includes its own number: with 2, piece 2 still gets the window it asks for and
    // piece 3 does not.
    app.MaxCodeWindows = 2;
    QString path;
    // No file was asked for here, so nothing failed to be saved and piece 3 simply goes without a
    // window.
    EXPECT_EQ(Out("x", 1, 0, 0, path, 3), QString());
    EXPECT_TRUE(CodeWindows().isEmpty());
    struct Case {
        const char* name;
        qint32 win, clip, piece;
    };
    const Case cases[] = {
        {"window off, past the limit", 0, 0, 3},
        {"window off, clipboard on, past the limit", 0, 1, 3},
        {"window on, past the limit", 1, 0, 3},
        {"window off, within the limit", 0, 0, 2},
        {"window on, within the limit", 1, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Windows of earlier rows stay open, so each row is judged by how many it adds, and the
        // newest one is looked at last in the list.
        const QList<mdcCode*> before = CodeWindows();
        // The row's name serves as its code, so a window left by another row cannot pass for this
        // one.
        const QString code = QString::fromUtf8(c.name);
        path = QString();   // no file name: nothing is saved
        // Only the end is compared, because the row with the clipboard on can have another
        // sentence before this one.
        EXPECT_TRUE(Out(code, c.win, c.clip, 1, path, c.piece).endsWith(kNotSaved));
        const QList<mdcCode*> after = CodeWindows();
        ASSERT_EQ(after.size(), before.size() + 1);   // one window, never two
        EXPECT_EQ(after.last()->txtCode->toPlainText(), code);
        EXPECT_EQ(after.last()->Window()->windowTitle(), QStringLiteral("Code: Orders - Class"));
    }
}

TEST_F(CodeOutput, ReplacesALongerFileWhole) {
    const QString path = Path("a.txt");
    // The old file is much longer than the new text: 5000 bytes against 5. Writing over its start
    // without cutting it would leave 4995 of the old letters behind "short".
    WriteBytes(path, QByteArray(5000, 'z'));
    QString p = path;
    // With false as the last argument the existing file is replaced without the overwrite
    // question, as the empty list of messages below confirms.
    EXPECT_TRUE(SaveCode(p, QStringLiteral("short"), false));
    EXPECT_EQ(Bytes(path), QByteArray("short"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"a.txt"});   // no temporary left
    EXPECT_TRUE(msgs.shown.isEmpty());
}

TEST_F(CodeOutput, AWriteCutShortLeavesTheOldFileWhole) {
    // A file-size limit cuts the write short the way a full disk does, also for root.
    const QString path = Path("a.txt");
    WriteBytes(path, "old");
    qint32 err = 0;
    // The text takes 200000 bytes in UTF-8, one for each letter, so it cannot fit under the limit
    // of 4096. The error is caught inside the lambda; had nothing been thrown, err would stay 0
    // and the check below would fail.
    WithFileSizeLimit(4096, [&] {
        try {
            WriteCodeFile(path, QString(200000, u'x'));
        } catch (const Err& e) {
            err = e.Number();
        }
    });
    EXPECT_EQ(err, 75);
    EXPECT_EQ(Bytes(path), QByteArray("old"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"a.txt"});
}

// A write that fails on a full disk or past a file-size limit leaves the old
// file (or none), says that the code was not saved, and names the file and
// the reason; the code is kept in a window.
class CodeOutputOnAFullDisk : public CodeOutput, public testing::WithParamInterface<eFullDisk> {};

TEST_P(CodeOutputOnAFullDisk, AFailedWriteIsSaidWithTheFileAndTheReason) {
    // Each pass has a folder of its own, so the file written for the second pass cannot be met by
    // the first.
    for (const bool oldFile : {false, true}) {
        SCOPED_TRACE(oldFile ? "old file" : "new file");
        const QString folder = Path(oldFile ? "old" : "new");
        FullDisk disk(GetParam(), folder, 64 * 1024, 4096);
        // Skipping leaves the whole test at once, so the remaining pass is not run either.
        if (!disk.Why().isEmpty())
            GTEST_SKIP() << disk.Why().toStdString();
        const QString path = folder + "/Orders.txt";
        if (oldFile)
            WriteBytes(path, "old");
        msgs.shown.clear();
        msgs.answers = {vbYes};   // overwrite
        QString p = path;
        QString said;
        const QString code(5000, u'x');   // less than a write buffer
        disk.Run([&] { said = Out(code, 0, 0, 1, p); });
        EXPECT_EQ(said, kNotSaved);
        // The report is the last message, since the overwrite question may come before it. The
        // check for an empty list keeps last() from being called on nothing, so a missing report
        // fails the expectations below.
        const QString report = msgs.shown.isEmpty() ? QString() : msgs.shown.last().prompt;
        EXPECT_TRUE(report.contains(path)) << report.toStdString();
        EXPECT_TRUE(report.contains(disk.Reason())) << report.toStdString();
        if (oldFile) {
            EXPECT_EQ(Bytes(path), QByteArray("old"));
        } else {
            EXPECT_FALSE(QFile::exists(path));
        }
        // No temporary file is left beside it.
        EXPECT_EQ(disk.Entries(), oldFile ? QStringList{"Orders.txt"} : QStringList{});
        // This must stop the test when it fails, because the next line takes the last element of
        // the list.
        ASSERT_FALSE(CodeWindows().isEmpty());
        EXPECT_EQ(CodeWindows().last()->txtCode->toPlainText(), code);
    }
}

INSTANTIATE_TEST_SUITE_P(, CodeOutputOnAFullDisk,
                         testing::Values(eFullDisk::FileSizeLimit, eFullDisk::SmallDisk), FullDiskName);

// A file the user may write, in a folder the user may not: no temporary file
// can be made beside it, so after the overwrite question it is written in
// place. Root may write anywhere, so as root the write runs with the
// effective user "nobody".
TEST_F(CodeOutput, AWritableFileInAClosedFolderIsWrittenInPlace) {
    const QString folder = Path("closed");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString path = folder + "/a.txt";
    WriteBytes(path, "first, and longer");
    const auto all = QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    const auto enter = QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther;
    const auto write = QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther;
    ASSERT_TRUE(QFile::setPermissions(path, all | write));
    // The temporary folder is open to its owner only when made, so another user could not even
    // reach the file inside. Everyone may enter it from here on.
    ASSERT_TRUE(QFile::setPermissions(dir.path(), all | enter | QFileDevice::WriteOwner));
    // The folder is closed last, after the file was written and given its permissions. Without
    // write permission on the folder no entry can be added or renamed there, while the file itself
    // can still be opened for writing.
    ASSERT_TRUE(QFile::setPermissions(folder, all | enter));
    msgs.answers = {vbYes};
    QString p = path;
    QString said;
    {
        // Asked before the switch, since afterwards geteuid gives the other user. Only the
        // effective user changes, so the real one, still root, allows the way back.
        const bool root = geteuid() == 0;
        if (root) {
            ASSERT_EQ(seteuid(65534), 0);
        }
        said = Out("second", 0, 0, 1, p);
        if (root) {
            ASSERT_EQ(seteuid(0), 0);
        }
    }
    // Write permission is given back before the checks, since an ordinary user could not delete
    // a.txt from a closed folder when the temporary folder is removed.
    QFile::setPermissions(folder, all | enter | QFileDevice::WriteOwner);
    EXPECT_EQ(said, Saved(path));
    EXPECT_EQ(Bytes(path), QByteArray("second"));
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{"a.txt"});
    ASSERT_EQ(msgs.shown.size(), 1);
    EXPECT_EQ(msgs.shown[0].prompt, "'" + path + "' already exists. Do you want to overwrite it?");
}

TEST_F(CodeOutput, OverwriteNoAndCancelledSaveAsLeaveTheFile) {
    const QString path = Path("a.txt");
    WriteBytes(path, "first");
    msgs.answers = {vbNo};
    // An empty list stands for a cancelled dialog. Answering No to overwriting leads on to Save
    // As, which proposes the refused path again; cancelling that ends the attempt.
    dialogs->Answers.push_back({});
    QString p = path;
    EXPECT_EQ(Out("second", 0, 0, 1, p), kNotSaved);
    EXPECT_EQ(Bytes(path), QByteArray("first"));
    ASSERT_EQ(msgs.shown.size(), 1);
    EXPECT_EQ(msgs.shown[0].prompt, "'" + path + "' already exists. Do you want to overwrite it?");
    EXPECT_EQ(msgs.shown[0].buttons, vbYesNo | vbQuestion);
    ASSERT_EQ(dialogs->Calls.size(), 1);
    EXPECT_EQ(dialogs->Calls[0].FileName, path);
    EXPECT_EQ(dialogs->Calls[0].DialogTitle, QStringLiteral("Save Generated Code"));
    EXPECT_EQ(dialogs->Calls[0].Filter, QStringLiteral("Text Files (*.txt)|*.txt|All Files (*.*)|*.*"));
    EXPECT_EQ(dialogs->Calls[0].DefaultExt, QStringLiteral("txt"));
    EXPECT_EQ(dialogs->Calls[0].Flags, 2054);
    EXPECT_EQ(dialogs->Calls[0].InitDir, dir.path());
    ASSERT_EQ(CodeWindows().size(), 1);   // the text kept in a window
    EXPECT_EQ(CodeWindows()[0]->txtCode->toPlainText(), QStringLiteral("second"));
}

TEST_F(CodeOutput, OverwriteYesReplaces) {
    const QString path = Path("a.txt");
    WriteBytes(path, "first");
    msgs.answers = {vbYes};
    QString p = path;
    EXPECT_EQ(Out("second", 0, 0, 1, p), Saved(path));
    EXPECT_EQ(Bytes(path), QByteArray("second"));
}

TEST_F(CodeOutput, MissingFolderIsCreatedOnYes) {
    const QString folder = Path("new");
    QString p = folder + "/a.txt";
    msgs.answers = {vbYes};
    EXPECT_TRUE(SaveCode(p, "x", true));
    EXPECT_EQ(Bytes(folder + "/a.txt"), QByteArray("x"));
    ASSERT_EQ(msgs.shown.size(), 1);
    EXPECT_EQ(msgs.shown[0].prompt, "'" + folder + "' does not exist. Do you want to create it?");
    // This question has a Cancel button, unlike the one about overwriting: No leads on to Save As,
    // Cancel gives up.
    EXPECT_EQ(msgs.shown[0].buttons, vbYesNoCancel | vbQuestion);
}

TEST_F(CodeOutput, MissingFolderAnswers) {
    struct Case {
        const char* name;
        int answer;
        QStringList saveAs;   // the Save As answer after No
        bool saved;
    };
    const Case cases[] = {
        {"cancel", vbCancel, {}, false},
        {"no, then cancelled Save As", vbNo, {}, false},
        {"no, then another file", vbNo, {"other.txt"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        msgs.shown.clear();
        msgs.answers = {c.answer};
        QStringList answer;
        for (const QString& s : c.saveAs)
            answer << Path(s);
        // An answer is queued for every row, an empty one where nothing is to be chosen. The queue
        // is emptied at the end of the row so that an unused answer does not reach the next.
        dialogs->Answers.push_back(answer);
        QString p = Path("missing/a.txt");
        EXPECT_EQ(SaveCode(p, "x", true), c.saved);
        EXPECT_FALSE(QFileInfo::exists(Path("missing")));
        EXPECT_EQ(msgs.shown.size(), 1);
        if (c.saved) {
            // SaveCode puts the chosen path back into p, so p now names other.txt and no longer
            // the file in the missing folder.
            EXPECT_EQ(Bytes(p), QByteArray("x"));
        }
        dialogs->Answers.clear();
    }
}

TEST_F(CodeOutput, FolderWhoseParentIsMissingIsNotCreated) {
    QString p = Path("a/b/c.txt");
    // Yes is not enough here: only the last folder of a path is created, and b cannot be made
    // while a is missing. The failure is reported after the question.
    msgs.answers = {vbYes};
    QString msg = Out("x", 1, 0, 1, p);
    EXPECT_EQ(msg, kNotSaved);
    EXPECT_FALSE(QFileInfo::exists(Path("a")));
    // The question, then the logger's report.
    ASSERT_EQ(msgs.shown.size(), 2);
    EXPECT_TRUE(msgs.shown[1].prompt.startsWith("76-")) << msgs.shown[1].prompt.toStdString();
    EXPECT_EQ(CodeWindows().size(), 1);   // the window asked for, no second one
}

TEST_F(CodeOutput, BadFileNameAsksForAnother) {
    // A name of 300 letters is longer than the 255 bytes common file systems allow, so the file
    // cannot be made although its folder exists.
    const QString bad = dir.path() + u'/' + QString(300, u'n');
    // Both answers end unsaved: No stops at once, and Yes opens a Save As dialog that is
    // cancelled.
    for (int answer : {vbNo, vbYes}) {
        SCOPED_TRACE(answer);
        msgs.shown.clear();
        msgs.answers = {answer};
        dialogs->Answers.push_back({});
        QString p = bad;
        EXPECT_FALSE(SaveCode(p, "x", true));
        ASSERT_EQ(msgs.shown.size(), 1);
        EXPECT_EQ(msgs.shown[0].prompt, "'" + bad + "' is and invalid file name. Do you want to select another filename?");
        dialogs->Answers.clear();
    }
    // Yes and a good name writes there; the Save As dialog was offered no name.
    msgs.answers = {vbYes};
    // The calls of the loop above are dropped, so that the first one recorded belongs to the save
    // below.
    dialogs->Calls.clear();
    dialogs->Answers.push_back({Path("good.txt")});
    QString p = bad;
    EXPECT_TRUE(SaveCode(p, "x", true));
    EXPECT_EQ(p, Path("good.txt"));
    ASSERT_EQ(dialogs->Calls.size(), 1);
    EXPECT_EQ(dialogs->Calls[0].FileName, QString());
}

TEST_F(CodeOutput, AFileInPlaceOfTheFolderIsABadName) {
    // A plain file stands where the folder should be, so creating the folder is not offered and
    // the name itself is refused.
    WriteBytes(Path("plain"), "f");
    msgs.answers = {vbNo};
    QString p = Path("plain/a.txt");
    EXPECT_FALSE(SaveCode(p, "x", true));
    ASSERT_EQ(msgs.shown.size(), 1);
    EXPECT_TRUE(msgs.shown[0].prompt.endsWith("' is and invalid file name. Do you want to select another filename?"));
}

TEST_F(CodeOutput, SelectFileMovesTheCodeFolder) {
    QDir(dir.path()).mkdir("elsewhere");
    dialogs->Answers.push_back({Path("elsewhere/x.txt")});
    EXPECT_EQ(SelectFile("x.txt"), Path("elsewhere/x.txt"));
    EXPECT_EQ(app.CodeDir, Path("elsewhere"));
    // A cancelled dialog returns an empty name and leaves CodeDir alone, yet it opened in the
    // folder chosen the time before.
    dialogs->Answers.push_back({});
    EXPECT_EQ(SelectFile("y.txt"), QString());
    EXPECT_EQ(dialogs->Calls.last().InitDir, Path("elsewhere"));
    EXPECT_EQ(app.CodeDir, Path("elsewhere"));
}

TEST_F(CodeOutput, IsFileValidProbesWithoutTrace) {
    EXPECT_TRUE(IsFileValid(Path("probe.txt")));
    EXPECT_FALSE(QFileInfo::exists(Path("probe.txt")));
    WriteBytes(Path("there.txt"), "keep");
    EXPECT_TRUE(IsFileValid(Path("there.txt")));
    EXPECT_EQ(Bytes(Path("there.txt")), QByteArray("keep"));
    EXPECT_TRUE(msgs.shown.isEmpty());

    // A missing folder makes the name invalid here; unlike SaveCode, IsFileValid does not offer to
    // create it and only tells the user.
    EXPECT_FALSE(IsFileValid(Path("no/such.txt")));
    ASSERT_EQ(msgs.shown.size(), 1);
    EXPECT_EQ(msgs.shown[0].prompt, "'" + Path("no/such.txt") + "' is not a valid filename. Please select another name.");
    EXPECT_EQ(msgs.shown[0].buttons, vbInformation);
}

TEST_F(CodeOutput, IsDirValidOffersToCreate) {
    EXPECT_TRUE(IsDirValid(dir.path()));
    // The answers are used in order: No and then Yes for d, and Yes for x/y. With the report that
    // x/y could not be created, since x is missing, that makes the four messages counted below;
    // the folder that exists raises none.
    msgs.answers = {vbNo, vbYes, vbYes};
    EXPECT_FALSE(IsDirValid(Path("d")));
    EXPECT_FALSE(QFileInfo::exists(Path("d")));
    EXPECT_TRUE(IsDirValid(Path("d")));
    EXPECT_TRUE(QFileInfo(Path("d")).isDir());
    EXPECT_EQ(msgs.shown[0].prompt, "'" + Path("d") + "' is not a valid directory. Would you like to create it?");
    EXPECT_FALSE(IsDirValid(Path("x/y")));
    ASSERT_EQ(msgs.shown.size(), 4);
    EXPECT_EQ(msgs.shown[3].prompt, "Unable to create directory '" + Path("x/y") + "'. Please select another name.");
    EXPECT_EQ(msgs.shown[3].buttons, vbInformation);
}

} // namespace
