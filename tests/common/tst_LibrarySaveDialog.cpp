#include "AppPaths.h"
#include "Err.h"
#include "LibrarySaveDialog.h"
#include "ScriptedMsgBox.h"
#include "clsCommonDialog.h"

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
    qputenv("QUILLMAKER_DATA_DIR", dir.path().toUtf8());
    ScriptedMsgBox msgs;

    clsScriptedCommonDialog chosen;
    chosen.CancelError = true;
    chosen.Answers = {{"/x/t.qmt"}};
    QString path = "before";
    EXPECT_TRUE(ShowLibrarySaveDialog(chosen, "SaveTmpl", path));
    EXPECT_EQ(path, "/x/t.qmt");

    clsScriptedCommonDialog cancelled;
    cancelled.CancelError = true;
    EXPECT_TRUE(ShowLibrarySaveDialog(cancelled, "SaveTmpl", path));
    EXPECT_EQ(path, "");

    FailingDialog invalid(ErrNo::InvalidArgument);
    EXPECT_TRUE(ShowLibrarySaveDialog(invalid, "SaveTmpl", path));
    EXPECT_EQ(path, "/chosen/anyway.qmt");
    EXPECT_TRUE(msgs.shown.isEmpty());

    FailingDialog broken(ErrNo::BadFileName);
    EXPECT_FALSE(ShowLibrarySaveDialog(broken, "SaveLib", path));
    ASSERT_EQ(msgs.shown.size(), 1);
    EXPECT_EQ(msgs.shown[0].prompt, "52-Bad file name or number\r\n");
    QFile log(AppPaths::ErrorLogPath());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(log.readAll().contains(" SaveLib - 52-Bad file name or number"));

    qputenv("QUILLMAKER_DATA_DIR", old);
}
