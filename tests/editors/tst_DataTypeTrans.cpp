// The data type translations dialog over a smart-field database of the test's own.
#include "ScriptedMsgBox.h"
#include "ShellFixture.h"
#include "clsApp.h"
#include "clsSFDataTranEdit.h"
#include "clsSFDatabase.h"
#include "TRDunmere.h"
#include "clsTmplLib.h"
#include "colTmplLibs.h"
#include "mdfMain.h"
#include "dlgDataTypeTrans.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStringDecoder>
#include <QTest>
#include <QTimer>
#include <deque>
#include <functional>
#include <gtest/gtest.h>
#include <optional>

namespace {

// Answers the name prompt whenever it shows: types the text and presses
// Enter, or presses Esc for no text.
class NamePrompt {
public:
    // The prompt is modal, so the click that opens it does not return until it closes. The timer
    // still fires inside the prompt's own event loop, and that is where the answer is typed.
    NamePrompt() {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            // With no answer queued an open prompt is left waiting, so a test must queue one entry
            // for each showing it causes, a repeated prompt included.
            if (!modal || modal->objectName() != "dlgNew" || answers.empty())
                return;
            const std::optional<QString> answer = answers.front();
            // The answer leaves the queue before a key is sent, so a timer beat that comes while
            // the keys are handled cannot use it twice.
            answers.pop_front();
            ++shown;
            if (answer) {
                auto* box = modal->findChild<QLineEdit*>();
                // A prompt shown again after a refused name still holds that name; selecting it
                // lets the new text replace it.
                box->selectAll();
                QTest::keyClicks(box, *answer);
                QTest::keyClick(box, Qt::Key_Return);
            } else {
                QTest::keyClick(modal, Qt::Key_Escape);
            }
        });
        m_timer.start();
    }
    // One entry per showing, front first; std::nullopt stands for Esc.
    std::deque<std::optional<QString>> answers;
    // Counts the prompts answered over the whole test; New() does not reset it.
    int shown = 0;

private:
    QTimer m_timer;
};

// Members are built in the order declared and before the constructor's body, so the surroundings
// are in place when the database is created and outlive the app, the message script and the
// prompt.
class DataTypeTrans : public ::testing::Test {
protected:
    DataTypeTrans() { clsSFDatabase::CreateDelivered(clsSFDatabase::FilePath()); }

    // What the database holds for a smart field, read afresh.
    static QString Stored(const QString& sf, const QString& type) {
        // A second edit object loads from the file, so the result shows what was written and not
        // what the dialog holds in memory.
        clsSFDataTranEdit edit;
        edit.LoadDataTrans();
        auto field = edit.SFs()->Item(sf);
        // A missing field and a missing type have texts of their own, because "" is a real result:
        // the row is there and its translation is empty.
        if (!field)
            return "<none>";
        auto tran = field->DataTrans()->Item(type);
        return tran ? tran->Translation() : "<no type>";
    }
    static void Sql(const QString& statement) {
        // A connection name of its own keeps this access apart from the default connection. The
        // ASSERT below leaves only this helper, so the test goes on after a failed open.
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "testside");
        db.setDatabaseName(clsSFDatabase::FilePath());
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        EXPECT_TRUE(q.exec(statement)) << statement.toStdString();
        q.finish();
        db.close();
        // removeDatabase expects no QSqlDatabase handle on the connection, so the local one is
        // emptied first.
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase("testside");
    }
    // The answers must be queued before the click, which runs the prompts to their end. Assigning
    // also throws away answers an earlier call left unused.
    void New(dlgDataTypeTrans& dlg, std::initializer_list<std::optional<QString>> answers) {
        prompt.answers.assign(answers.begin(), answers.end());
        QTest::mouseClick(dlg.cmdAct[1], Qt::LeftButton);
    }

    TempSurroundings env;
    clsApp app;
    ScriptedMsgBox box;
    NamePrompt prompt;
};

} // namespace

// A percent sign is added only on the side that lacks one: "ABC" becomes "%ABC%", "%Money" becomes
// "%Money%" and "abc%" becomes "%abc%", which clashes with the first.
TEST_F(DataTypeTrans, NewFieldsAreNamedWithPercentSignsAndShowFortyEmptyTranslations) {
    dlgDataTypeTrans dlg;
    dlg.show();
    EXPECT_EQ(dlg.windowTitle(), "Data Type Translations");
    EXPECT_EQ(dlg.cboSF->count(), 0);
    // With no field to edit, the boxes, Save and Delete are off. The buttons go by index
    // throughout: 0 closes, 1 is New, 2 saves, 3 deletes.
    EXPECT_FALSE(dlg.txtDataTypeTrans[0]->isEnabled());
    EXPECT_FALSE(dlg.cmdAct[2]->isEnabled());
    EXPECT_FALSE(dlg.cmdAct[3]->isEnabled());

    New(dlg, {"ABC"});
    New(dlg, {"%Money"});
    ASSERT_EQ(dlg.cboSF->count(), 2);
    EXPECT_EQ(dlg.cboSF->itemText(0), "%ABC%");
    EXPECT_EQ(dlg.cboSF->itemText(1), "%Money%");
    EXPECT_EQ(dlg.cboSF->currentText(), "%Money%");
    EXPECT_TRUE(dlg.txtDataTypeTrans[39]->isEnabled());
    EXPECT_TRUE(dlg.cmdAct[2]->isEnabled());
    // Rows are addressed by position, 0 to 39, and the other tests rely on it: 7 is int:, 19 is
    // varchar(#): and 36 is dbText:.
    EXPECT_EQ(dlg.lblDataTypeTrans[0]->text(), "binary(#):");
    EXPECT_EQ(dlg.lblDataTypeTrans[39]->text(), "dbVarBinary:");
    for (QLineEdit* t : dlg.txtDataTypeTrans)
        EXPECT_EQ(t->text(), "");
    EXPECT_FALSE(dlg.NeedRefresh());   // New alone changes nothing to refresh

    // A name taken in any case: the message, and the prompt again with the text typed.
    box.shown.clear();
    // The second answer is for the prompt that comes back after the refusal; Esc there ends the
    // attempt.
    New(dlg, {"abc%", std::nullopt});
    // Four showings: "ABC", "%Money", "abc%" and the Esc.
    EXPECT_EQ(prompt.shown, 4);
    ASSERT_EQ(box.shown.size(), 1);
    EXPECT_EQ(box.shown[0].prompt, "Data Type Translation '%abc%' already exists. Please select another name.");
    EXPECT_EQ(box.shown[0].buttons, vbOKOnly | vbInformation);
    EXPECT_EQ(dlg.cboSF->count(), 2);
    EXPECT_EQ(Stored("%ABC%", "int:"), "");
}

// Each way of leaving a field with unsaved edits is tried in turn: another field, New, Esc and the
// close button. Every answer is set just before the step that raises the question.
TEST_F(DataTypeTrans, TranslationsAreSavedAndChangingFieldsAsksFirst) {
    dlgDataTypeTrans dlg;
    dlg.show();
    New(dlg, {"ABC"});
    New(dlg, {"XYZ"});   // shown now
    QTest::keyClicks(dlg.txtDataTypeTrans[19], "String * #");   // varchar(#):
    QTest::keyClicks(dlg.txtDataTypeTrans[36], "Text's");         // dbText:
    EXPECT_TRUE(dlg.TransDirty());

    // Cancel keeps the field and its edits.
    box.answers = {vbCancel};
    // Index 0 is %ABC%. After Cancel the list has to go back to %XYZ%, or it would name one field
    // while the boxes show another.
    dlg.cboSF->setCurrentIndex(0);
    EXPECT_EQ(dlg.cboSF->currentText(), "%XYZ%");
    EXPECT_EQ(dlg.txtDataTypeTrans[19]->text(), "String * #");
    EXPECT_EQ(box.shown.back().prompt, "Do you want to save changes to Data Type Translation '%XYZ%'?");
    EXPECT_EQ(box.shown.back().buttons, vbYesNoCancel | vbQuestion);
    // New with unsaved edits asks too; Cancel creates nothing.
    box.answers = {vbCancel};
    New(dlg, {"Nothing"});
    EXPECT_EQ(dlg.cboSF->count(), 2);
    // The save question came before the name prompt, so "Nothing" is still queued and would be
    // typed into the next prompt to open.
    prompt.answers.clear();

    // Yes saves, then shows the other field.
    box.answers = {vbYes};
    dlg.cboSF->setCurrentIndex(0);
    EXPECT_EQ(dlg.cboSF->currentText(), "%ABC%");
    EXPECT_FALSE(dlg.TransDirty());
    EXPECT_TRUE(dlg.NeedRefresh());
    EXPECT_EQ(Stored("%XYZ%", "varchar(#):"), "String * #");
    EXPECT_EQ(Stored("%XYZ%", "dbText:"), "Text's");   // a quote goes in as a bound value

    // No drops the edits.
    QTest::keyClicks(dlg.txtDataTypeTrans[0], "lost");
    box.answers = {vbNo};
    dlg.cboSF->setCurrentIndex(1);
    // Back on %XYZ%, the box shows the translation saved above.
    EXPECT_EQ(dlg.txtDataTypeTrans[19]->text(), "String * #");
    EXPECT_EQ(Stored("%ABC%", "binary(#):"), "");

    // Closing with edits asks; Cancel keeps the dialog open, No lets it go.
    QTest::keyClicks(dlg.txtDataTypeTrans[1], "x");
    box.answers = {vbCancel};
    QTest::keyClick(&dlg, Qt::Key_Escape);
    EXPECT_TRUE(dlg.isVisible());
    box.answers = {vbNo};
    QTest::mouseClick(dlg.cmdAct[0], Qt::LeftButton);
    EXPECT_FALSE(dlg.isVisible());
}

// A translation pasted past the box's 255 characters loses the emoji that does
// not fit whole, never half of it: the smart-field database holds UTF-8.
TEST_F(DataTypeTrans, APastedTranslationKeepsNoHalfOfACharacterAtTheLimit) {
    dlgDataTypeTrans dlg;
    dlg.show();
    New(dlg, {"X"});
    QLineEdit* box = dlg.txtDataTypeTrans[7];
    ASSERT_EQ(dlg.lblDataTypeTrans[7]->text(), "int:");
    // 254 letters and an emoji of two UTF-16 units make 256, one more than the box takes. A plain
    // cut at 255 would keep the first unit of the pair, so the text must end at 254.
    const QString kept(254, u'Y');
    QGuiApplication::clipboard()->setText(kept + QString::fromUtf8("\xF0\x9F\x91\x8D"));   // a thumbs-up
    QTest::mouseClick(box, Qt::LeftButton);
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(box->text(), kept);
    QTest::mouseClick(dlg.cmdAct[2], Qt::LeftButton);
    EXPECT_FALSE(dlg.TransDirty());

    // The bytes stored, as SQLite holds them.
    QByteArray stored;
    {
        // The handle and the query live in this block so that both are gone before removeDatabase
        // below.
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "bytes");
        db.setDatabaseName(clsSFDatabase::FilePath());
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        // The cast returns the raw bytes; read as text, they would be decoded on the way and a
        // broken sequence could be hidden.
        ASSERT_TRUE(q.exec("SELECT CAST(sf_trans AS BLOB) FROM tb_sf_data_trans "
                           "WHERE sf_name = '%X%' AND sf_data_type = 'int:'"));
        ASSERT_TRUE(q.next());
        stored = q.value(0).toByteArray();
        q.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase("bytes");
    QStringDecoder utf8(QStringDecoder::Utf8);
    // hasError reports on what has been decoded so far, so this line must come before that check.
    EXPECT_EQ(QString(utf8(stored)), kept);
    EXPECT_FALSE(utf8.hasError());
    QFile file(clsSFDatabase::FilePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The emoji's high surrogate is D83D, which written alone in UTF-8 style gives ED A0 BD. The
    // whole file is searched, not just the one row.
    EXPECT_FALSE(file.readAll().contains("\xED\xA0\xBD"));   // the high half of the pair
}

// Labels come from the type rows in the database, and a save that meets rows it does not know must
// leave both the stored text and the edits alone.
TEST_F(DataTypeTrans, ARenamedTypeRowShowsUnderItsNewNameAndAFailedSaveKeepsTheField) {
    {
        // The fields are in the database before the dialog is built, so it lists them from the
        // start.
        clsSFDataTranEdit edit;
        edit.LoadDataTrans();
        ASSERT_TRUE(edit.NewDataTrans("%ABC%"));
        ASSERT_TRUE(edit.NewDataTrans("%DEF%"));
    }
    Sql("UPDATE tb_sf_data_trans SET sf_data_type = 'integer:' WHERE sf_name = '%ABC%' AND sf_data_type = 'int:'");
    dlgDataTypeTrans dlg;
    dlg.show();
    dlg.cboSF->setCurrentIndex(0);
    // The renamed row keeps position 7; only its label differs.
    EXPECT_EQ(dlg.lblDataTypeTrans[7]->text(), "integer:");
    QTest::keyClicks(dlg.txtDataTypeTrans[7], "Long");
    QTest::mouseClick(dlg.cmdAct[2], Qt::LeftButton);
    EXPECT_EQ(Stored("%ABC%", "integer:"), "Long");

    // A type row the dialog has not read: the save fails, and Yes at the prompt does not move on.
    QTest::keyClicks(dlg.txtDataTypeTrans[7], " Integer");
    Sql("INSERT INTO tb_sf_data_trans (sf_name, sf_data_type, sf_trans) VALUES ('%ABC%', 'uniqueid:', '')");
    box.shown.clear();
    // Only the save question is given an answer. shown[0] is that question and shown[1] the
    // failure message.
    box.answers = {vbYes};
    dlg.cboSF->setCurrentIndex(1);
    ASSERT_EQ(box.shown.size(), 2);
    EXPECT_EQ(box.shown[1].prompt, "Unable to save Data Type Translation '%ABC%'.");
    EXPECT_EQ(dlg.cboSF->currentText(), "%ABC%");
    EXPECT_TRUE(dlg.TransDirty());
    // The box holds "Long Integer" but the database still "Long", so the failed save left no part
    // of itself behind.
    EXPECT_EQ(Stored("%ABC%", "integer:"), "Long");
}

// Two fields are deleted one after the other, to cover both a neighbour taking over and the list
// running empty.
TEST_F(DataTypeTrans, DeleteAsksAndShowsTheNextFieldOrNone) {
    {
        clsSFDataTranEdit edit;
        edit.LoadDataTrans();
        ASSERT_TRUE(edit.NewDataTrans("%ABC%"));
        ASSERT_TRUE(edit.NewDataTrans("%DEF%"));
    }
    dlgDataTypeTrans dlg;
    dlg.show();
    ASSERT_EQ(dlg.cboSF->count(), 2);
    dlg.cboSF->setCurrentIndex(0);

    box.answers = {vbNo};
    QTest::mouseClick(dlg.cmdAct[3], Qt::LeftButton);
    EXPECT_EQ(box.shown.back().prompt, "Are you sure you want to delete Data Type Translation '%ABC%'?");
    EXPECT_EQ(box.shown.back().buttons, vbYesNo | vbQuestion);
    EXPECT_EQ(dlg.cboSF->count(), 2);
    // A refused delete has changed nothing, so no refresh is due.
    EXPECT_FALSE(dlg.NeedRefresh());

    box.answers = {vbYes};
    QTest::mouseClick(dlg.cmdAct[3], Qt::LeftButton);
    EXPECT_EQ(dlg.cboSF->count(), 1);
    EXPECT_EQ(dlg.cboSF->currentText(), "%DEF%");
    EXPECT_TRUE(dlg.txtDataTypeTrans[0]->isEnabled());
    EXPECT_TRUE(dlg.NeedRefresh());
    EXPECT_EQ(Stored("%ABC%", "int:"), "<none>");

    box.answers = {vbYes};
    QTest::mouseClick(dlg.cmdAct[3], Qt::LeftButton);
    EXPECT_EQ(dlg.cboSF->count(), 0);
    EXPECT_EQ(dlg.cboSF->currentIndex(), -1);
    EXPECT_FALSE(dlg.txtDataTypeTrans[0]->isEnabled());
    EXPECT_FALSE(dlg.cmdAct[2]->isEnabled());
    EXPECT_FALSE(dlg.cmdAct[3]->isEnabled());
}

TEST_F(DataTypeTrans, TheCommandReloadsTheTemplateLibrariesSmartFieldsOnlyAfterAChange) {
    app.MainForm = new mdfMain();
    app.TmplLibs = std::make_shared<colTmplLibs>();
    auto lib = app.TmplLibs->Add("Web");
    // The library reads its smart fields while the database has none, so %ABC% can appear in it
    // later only through a reload.
    lib->InitSF();
    // Runs the command; `act` works in the dialog, which then closes.
    auto run = [&](const std::function<void(dlgDataTypeTrans&)>& act) {
        bool seen = false;
        // Queued before the command because the tool click runs the modal dialog and returns only
        // once it is closed. The ASSERT inside leaves just the lambda, which is why `seen` is
        // checked afterwards.
        QTimer::singleShot(0, [&] {
            auto* dlg = qobject_cast<dlgDataTypeTrans*>(QApplication::activeModalWidget());
            ASSERT_NE(dlg, nullptr);
            seen = true;
            act(*dlg);
            QTest::mouseClick(dlg->cmdAct[0], Qt::LeftButton);
        });
        app.MainForm->tlbCodeGen_ToolClick(app.MainForm->tlbCodeGen->Tool("ID_DataTypeTranslations"));
        EXPECT_TRUE(seen);
    };

    run([&](dlgDataTypeTrans& dlg) { New(dlg, {"ABC"}); });
    EXPECT_EQ(lib->SFs()->Item("%ABC%"), nullptr);   // New alone asks for no reload
    run([&](dlgDataTypeTrans& dlg) {
        // Nothing is typed here: pressing Save is enough to count as a change and bring the
        // reload.
        dlg.cboSF->setCurrentIndex(0);
        QTest::mouseClick(dlg.cmdAct[2], Qt::LeftButton);
    });
    ASSERT_NE(lib->SFs()->Item("%ABC%"), nullptr);
    EXPECT_TRUE(box.shown.isEmpty());
}

TEST_F(DataTypeTrans, AFailedDeleteKeepsTheFieldAndItsEdits) {
    {
        clsSFDataTranEdit edit;
        edit.LoadDataTrans();
        ASSERT_TRUE(edit.NewDataTrans("%ABC%"));
    }
    dlgDataTypeTrans dlg;
    dlg.show();
    dlg.cboSF->setCurrentIndex(0);
    // Unsaved text, there to show that a failed delete does not drop it.
    QTest::keyClicks(dlg.txtDataTypeTrans[7], "Long");
    {
        // Another program holds the database: the delete cannot write.
        QSqlDatabase side = QSqlDatabase::addDatabase("QSQLITE", "holder");
        side.setDatabaseName(clsSFDatabase::FilePath());
        side.setConnectOptions("QSQLITE_BUSY_TIMEOUT=0");
        ASSERT_TRUE(side.open());
        QSqlQuery hold(side);
        // An exclusive transaction keeps other connections from writing until it ends.
        ASSERT_TRUE(hold.exec("BEGIN EXCLUSIVE"));
        box.answers = {vbYes};
        QTest::mouseClick(dlg.cmdAct[3], Qt::LeftButton);
        // The lock has to go before the save at the end of the test, which writes to the same
        // file.
        hold.exec("ROLLBACK");
        hold.finish();
        side.close();
    }
    QSqlDatabase::removeDatabase("holder");
    // The confirmation, then the failure message.
    ASSERT_EQ(box.shown.size(), 2);
    EXPECT_EQ(box.shown[1].prompt, "Unable to delete Data Type Translation '%ABC%'.");
    EXPECT_EQ(dlg.cboSF->count(), 1);
    EXPECT_TRUE(dlg.TransDirty());
    EXPECT_FALSE(dlg.NeedRefresh());
    // The edits can still be saved.
    QTest::mouseClick(dlg.cmdAct[2], Qt::LeftButton);
    EXPECT_EQ(Stored("%ABC%", "int:"), "Long");
}

// A smart field's name as long as the database may hold it is listed whole,
// and the dialog keeps the size it has without it.
TEST_F(DataTypeTrans, ALongNameFromTheDatabaseDoesNotWidenTheDialog) {
    // The reference size comes from a dialog with an empty list, measured before the long name
    // exists.
    QSize plain;
    {
        dlgDataTypeTrans dlg;
        dlg.show();
        plain = dlg.size();
    }
    // 8192 letters and two percent signs, 8194 characters in all. There is no quote among them, so
    // the name can be joined into the statement as it is.
    const QString name = "%" + QString(8192, u'W') + "%";
    Sql("INSERT INTO tb_smart_flds VALUES ('" + name + "', '', 1)");
    dlgDataTypeTrans dlg;
    dlg.show();
    ASSERT_EQ(dlg.cboSF->count(), 1);
    EXPECT_EQ(dlg.cboSF->itemText(0), name);
    EXPECT_EQ(dlg.size(), plain);
}
