#include "Err.h"
#include "clsCommonDialog.h"

#include <gtest/gtest.h>

TEST(CommonDialog, FilterBecomesQtNameFilters) {
    EXPECT_EQ(clsCommonDialog::QtNameFilters("Data Object (*.qmd)|*.qmd|All Files (*.*)|*.*"),
              QStringList({"Data Object (*.qmd)", "All Files (*)"}));
    EXPECT_EQ(clsCommonDialog::QtNameFilters("Text|*.txt;*.log"), QStringList({"Text (*.txt *.log)"}));
}

TEST(CommonDialog, CancelWithCancelErrorRaises32755) {
    clsScriptedCommonDialog d;
    d.FileName = "x";
    d.CancelError = true;
    try {
        d.ShowSave();
        FAIL();
    } catch (const Err& e) {
        EXPECT_EQ(e.Number(), ErrNo::CancelError);
    }
    d.CancelError = false;
    d.FileName = "x";
    d.ShowOpen();
    EXPECT_EQ(d.FileName, "");
}

TEST(CommonDialog, SaveAddsTheDefaultExtension) {
    clsScriptedCommonDialog d;
    d.DefaultExt = "qmd";
    d.Answers = {{"/tmp/a"}, {"/tmp/b.txt"}};
    d.ShowSave();
    EXPECT_EQ(d.FileName, "/tmp/a.qmd");
    d.ShowSave();
    EXPECT_EQ(d.FileName, "/tmp/b.txt");
    ASSERT_EQ(d.Calls.size(), 2);
    EXPECT_TRUE(d.Calls[0].save);
}

TEST(CommonDialog, SeveralFilesComeAsFolderAndNamesAfterNuls) {
    clsScriptedCommonDialog d;
    d.Flags = cdlOFNAllowMultiselect | cdlOFNFileMustExist;
    d.Answers = {{"/t/a.qmt", "/t/b.qmt"}, {"/t/c.qmt"}};
    d.ShowOpen();
    EXPECT_EQ(d.FileName, QString("/t") + QChar(0) + "a.qmt" + QChar(0) + "b.qmt");
    d.ShowOpen();
    EXPECT_EQ(d.FileName, "/t/c.qmt");
}
