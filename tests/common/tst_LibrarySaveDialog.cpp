/*
 * Checks what the save dialog for libraries hands back when the user chooses, cancels or meets an
 * error, and which file names it offers or refuses. Scripted dialogs and message boxes answer in
 * place of a user. The owner lookup, set for the whole program, tells which files are in use, and
 * paths are compared as files rather than as text.
 */
#include "AppPaths.h"
#include "Err.h"
#include "FileOwners.h"
#include "LibrarySaveDialog.h"
#include "ScriptedMsgBox.h"
#include "clsCommonDialog.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
// A dialog whose showing fails with a given error, after leaving a path.
class FailingDialog : public clsCommonDialog {
public:
    explicit FailingDialog(qint32 error) : m_error(error) {}

protected:
    bool AskSave(QString&) override {
        // The path is set before the error is raised, so a test can tell whether the caller still
        // reads it after the failure.
        FileName = "/chosen/anyway.qmt";
        Raise(m_error);
    }

private:
    qint32 m_error;
};
} // namespace

TEST(LibrarySaveDialog, OutcomesOfTheSaveDialog) {
    QTemporaryDir dir;
    const QByteArray old = qgetenv("QUILLMAKER_DATA_DIR");
    // Sends the error log to the temporary folder, where the last case reads it; the old value is
    // put back at the end.
    qputenv("QUILLMAKER_DATA_DIR", dir.path().toUtf8());
    ScriptedMsgBox msgs;

    clsScriptedCommonDialog chosen;
    chosen.CancelError = true;
    chosen.Answers = {{"/x/t.qmt"}};
    QString path = "before";
    EXPECT_TRUE(ShowLibrarySaveDialog(chosen, "SaveTmpl", path));
    EXPECT_EQ(path, "/x/t.qmt");

    // No answer is scripted, which counts as a cancel: the call still succeeds, and the path left
    // from the case before is emptied.
    clsScriptedCommonDialog cancelled;
    cancelled.CancelError = true;
    EXPECT_TRUE(ShowLibrarySaveDialog(cancelled, "SaveTmpl", path));
    EXPECT_EQ(path, "");

    // This one error is passed over: the path the dialog had set is taken and no message appears.
    FailingDialog invalid(ErrNo::InvalidArgument);
    EXPECT_TRUE(ShowLibrarySaveDialog(invalid, "SaveTmpl", path));
    EXPECT_EQ(path, "/chosen/anyway.qmt");
    EXPECT_TRUE(msgs.shown.isEmpty());

    // Any other error, here 52, is shown and logged under the procedure name passed in, and the
    // call returns false.
    FailingDialog broken(ErrNo::BadFileName);
    EXPECT_FALSE(ShowLibrarySaveDialog(broken, "SaveLib", path));
    ASSERT_EQ(msgs.shown.size(), 1);
    EXPECT_EQ(msgs.shown[0].prompt, "52-Bad file name or number\r\n");
    QFile log(AppPaths::ErrorLogPath());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(log.readAll().contains(" SaveLib - 52-Bad file name or number"));

    qputenv("QUILLMAKER_DATA_DIR", old);
}

namespace {
// The program's answer for the tests: each path given is some open library's.
class Owners {
public:
    explicit Owners(QStringList files) : m_files(std::move(files)) {
        // The lookup holds a pointer to this object, so the destructor has to take it out again
        // before the list of files goes.
        SetFileOwnerLookup([this](const QString& path) {
            for (const QString& f : m_files)
                if (SameFile(f, path))
                    return QStringLiteral("Template Library 'Omega'");
            // An empty answer means that no open library uses the path.
            return QString();
        });
    }
    ~Owners() { SetFileOwnerLookup({}); }

private:
    QStringList m_files;
};
} // namespace

TEST(LibrarySaveDialog, AFileInUseIsNeitherOfferedNorTaken) {
    QTemporaryDir dir;
    const QString omega = dir.filePath("Starter.qtl");
    Owners owners({omega, dir.filePath("Starter (2).qtl")});
    // A file on disk that nothing open uses is no numbered offer either.
    QFile onDisk(dir.filePath("Starter (3).qtl"));
    ASSERT_TRUE(onDisk.open(QIODevice::WriteOnly));
    onDisk.close();
    // The plain name and (2) are in use and (3) exists on disk, so (4) is the first one free.
    EXPECT_EQ(OfferedSaveFileName(dir.path(), "Starter", ".qtl"), dir.filePath("Starter (4).qtl"));
    EXPECT_EQ(OfferedSaveFileName(dir.path(), "Other", ".qtl"), dir.filePath("Other.qtl"));

    ScriptedMsgBox msgs;
    clsScriptedCommonDialog d;
    SetUpLibrarySaveDialog(d, {"qtl", "Save Template Library - ", "Template Library (*.qtl)|*.qtl", 0}, dir.path(),
                           "Starter");
    // The same file by another way of writing it.
    d.Answers = {{dir.path() + "/./sub/../Starter.qtl"}, {}};
    QString path = "before";
    EXPECT_TRUE(ShowLibrarySaveDialog(d, "SaveLib", path));
    EXPECT_EQ(path, "");
    // The refused file brings the dialog up a second time, and the empty second answer ends it as
    // a cancel: two showings, one message, no path.
    ASSERT_EQ(d.Calls.size(), 2);
    EXPECT_EQ(d.Calls[0].FileName, dir.filePath("Starter (4).qtl"));
    ASSERT_EQ(msgs.shown.size(), 1);
    // The message quotes the path as the user wrote it, not the tidied form used for the
    // comparison.
    EXPECT_EQ(msgs.shown[0].prompt, "'" + dir.path() + "/./sub/../Starter.qtl' is already used by Template Library "
                                    "'Omega'. Please choose another file.");
}

TEST(LibrarySaveDialog, SameFileFollowsDotsAndLinks) {
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir("real"));
    ASSERT_TRUE(QFile::link(dir.filePath("real"), dir.filePath("link")));
    EXPECT_TRUE(SameFile(dir.filePath("real/a.qtl"), dir.filePath("link/a.qtl")));   // not yet written
    // There is no folder "x" on disk to follow, so "x/.." has to cancel out in the text of the
    // path.
    EXPECT_TRUE(SameFile(dir.filePath("real/a.qtl"), dir.path() + "/x/../real/./a.qtl"));
    EXPECT_FALSE(SameFile(dir.filePath("real/a.qtl"), dir.filePath("real/b.qtl")));
    // A blank path names no file, so two equal blanks are not the same file.
    EXPECT_FALSE(SameFile("", ""));
    EXPECT_FALSE(SameFile("  ", "  "));
}
