// The Find and Replace dialogs, opened through the dispatcher over a template
// editor and driven with clicks and keys; messages answered from a script.
#include "FindDialogs.h"
#include "QtPrint.h"
#include "ScriptedMsgBox.h"
#include "ShellFixture.h"
#include "TRDunmere.h"
#include "TRTool.h"
#include "clsApp.h"
#include "clsFind.h"
#include "clsMousePointer.h"
#include "clsPulse.h"
#include "clsRegSettings.h"
#include "clsRichTextBox.h"
#include "clsTmpl.h"
#include "clsTmplLib.h"
#include "clsUndo.h"
#include "colSFs.h"
#include "dlgFind.h"
#include "dlgReplace.h"
#include "mdcTmpl.h"
#include "mdfMain.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTest>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>
#include <utility>

namespace {

class FindDialogsTest : public ::testing::Test {
protected:
    FindDialogsTest() {
        app.RegSettings = std::make_shared<clsRegSettings>();
        app.Finder = std::make_shared<clsFind>(app.RegSettings);
        app.MainForm = new mdfMain();
        app.MainForm->resize(1000, 700);
        app.MainForm->show();
        QApplication::setActiveWindow(app.MainForm);
        EXPECT_TRUE(QTest::qWaitForWindowActive(app.MainForm));
        lib = std::make_shared<clsTmplLib>();
        lib->setName("Forms");
        for (const char* n : {"%FLD_NAME%", "%FLD_TYPE%", "%TABLE_NAME%", "%DATE%"})
            lib->SFs()->Add(n);
        lib->NewTmpl("Orders");
        lib->NewTmpl("Lines");
    }
    ~FindDialogsTest() override { app.Abandon(); }

    mdcTmpl* Open(const QString& text, const char* name = "Orders") {
        std::shared_ptr<clsTmpl> tmpl = lib->Tmpls()->Item(name);
        tmpl->setText(text);
        mdcTmpl* w = mdcTmpl::OpenNew(lib, tmpl);
        w->txtTmpl->setFocus();
        QApplication::processEvents();
        return w;
    }
    static void Select(mdcTmpl* w, qint32 start, qint32 length) {
        w->Box()->setSelStart(start);
        w->Box()->setSelLength(length);
    }
    void Command(const char* id) { app.MainForm->tlbCodeGen_ToolClick(app.MainForm->tlbCodeGen->Tool(id)); }
    dlgFind* Find() { return qobject_cast<dlgFind*>(FindDialogs::FindDialog()); }
    dlgReplace* Replace() { return qobject_cast<dlgReplace*>(FindDialogs::ReplaceDialog()); }
    static void TypeInto(QComboBox* combo, const QString& text) {
        combo->lineEdit()->selectAll();
        QTest::keyClicks(combo->lineEdit(), text);
    }
    // Opens Replace over the window with the two texts typed in.
    dlgReplace* ReplaceWith(mdcTmpl* w, const QString& what, const QString& with) {
        w->txtTmpl->setFocus();
        Command("ID_Replace");
        dlgReplace* d = Replace();
        TypeInto(d->cboFind[0], what);
        TypeInto(d->cboFind[1], with);
        return d;
    }
    QStringList Shown() const { return box.Prompts(); }

    TempSurroundings env;
    ScriptedMsgBox box;
    clsApp app;
    std::shared_ptr<clsTmplLib> lib;
};

} // namespace

TEST_F(FindDialogsTest, FindPresetsTheSelectionsFirstLineOrTheLastSearchText) {
    struct Case {
        const char* text;
        qint32 start, length;
        const char* lastSearch;
        const char* expected;
    } cases[] = {
        {"  a\tb  \r\nnext line", 0, 15, "", "a b"},
        {"\tOrders\t", 0, 8, "", "Orders"},
        {"nothing selected", 3, 0, "FLD", "fld"},          // the last search text's entry, in any case
        {"nothing selected", 3, 0, "gone", ""},           // ... and is not
    };
    app.RegSettings->SaveSetting("FIND", "Item1", "TABLE");
    app.RegSettings->SaveSetting("FIND", "Item2", "fld");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        mdcTmpl* w = Open(QString::fromLatin1(c.text).replace("\r\n", "\n"));
        Select(w, c.start, c.length);
        app.Finder->setFindStr(c.lastSearch);
        Command("ID_Find");
        ASSERT_TRUE(Find());
        EXPECT_EQ(Find()->cboFind->currentText(), c.expected);
        EXPECT_EQ(Find()->cmdAct[0]->isEnabled(), *c.expected != '\0');
        EXPECT_EQ(app.Finder->FindControl(), w->Box());
        w->Unload();
        QApplication::processEvents();
    }
}

TEST_F(FindDialogsTest, EachCommandClosesTheOtherDialogAndActsOnlyOverATemplatesTextBox) {
    mdcTmpl* w = Open("text");
    Command("ID_Replace");
    QPointer<QWidget> replace = Replace();
    ASSERT_TRUE(replace);
    EXPECT_EQ(replace->parentWidget(), app.MainForm.data());
    EXPECT_FALSE(replace->isModal());
    w->txtTmpl->setFocus();
    Command("ID_Find");
    QApplication::processEvents();
    EXPECT_FALSE(replace);
    ASSERT_TRUE(Find());
    QPointer<QWidget> find = Find();
    Command("ID_Replace");
    QApplication::processEvents();
    EXPECT_FALSE(find);

    // The smart-field list, not the text box, is the window's active control.
    FindDialogs::CloseAll();
    QApplication::processEvents();
    w->lstSF->setFocus();
    Command("ID_Find");
    EXPECT_FALSE(Find());
}

TEST_F(FindDialogsTest, FindNextFollowsTheSearchTextAndCancelOrEscCloses) {
    mdcTmpl* w = Open("alpha beta\nBeta alpha");
    Command("ID_Find");
    dlgFind* d = Find();
    ASSERT_TRUE(d);
    EXPECT_FALSE(d->cmdAct[0]->isEnabled());
    TypeInto(d->cboFind, "beta");
    EXPECT_TRUE(d->cmdAct[0]->isEnabled());
    QTest::keyClick(d->cboFind->lineEdit(), Qt::Key_Return);   // Enter presses Find Next
    EXPECT_EQ(w->Box()->SelStart(), 6);
    EXPECT_EQ(app.Finder->FindStr(), "beta");
    EXPECT_TRUE(app.MainForm->tlbCodeGen->Tool("ID_FindNext")->Enabled());

    d->chkFind[0]->setChecked(true);    // match case: "Beta" on the next line is passed over
    QTest::mouseClick(d->cmdAct[0], Qt::LeftButton);
    EXPECT_EQ(w->Box()->SelStart(), 6);
    EXPECT_EQ(Shown(), QStringList{"The specified region has been searched."});

    // A new text starts a new region: nothing found says so plainly.
    TypeInto(d->cboFind, "gamma");
    QTest::mouseClick(d->cmdAct[0], Qt::LeftButton);
    EXPECT_EQ(Shown().last(), "Search text is not found.");

    QPointer<dlgFind> find = d;
    QTest::keyClick(d->cboFind->lineEdit(), Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_FALSE(find);
    EXPECT_EQ(app.MainForm->focusWidget(), w->txtTmpl);   // the focus is back in the text

    Command("ID_Find");
    ASSERT_TRUE(Find());
    QTest::mouseClick(Find()->cmdAct[1], Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_FALSE(Find());
}

TEST_F(FindDialogsTest, F3AndShiftF3SearchWhateverTheFocus) {
    mdcTmpl* w = Open("one two one two");
    app.Finder->setFindControl(w->Box());
    app.Finder->setFindStr("two");
    app.MainForm->setFocus();
    Command("ID_FindNext");
    EXPECT_EQ(w->Box()->SelStart(), 4);
    Command("ID_FindNext");
    EXPECT_EQ(w->Box()->SelStart(), 12);
    // A new search backwards from the caret.
    app.Finder->setAnchorPos(0);
    app.Finder->setFoundOne(false);
    w->Box()->setSelStart(10);
    Command("ID_FindPrevious");
    EXPECT_EQ(w->Box()->SelStart(), 4);
}

TEST_F(FindDialogsTest, SearchesAndTheRecentListsSurviveReopening) {
    mdcTmpl* w = Open("red green blue");
    dlgReplace* d = ReplaceWith(w, "green", "GREEN");
    QTest::mouseClick(d->cmdAct[0], Qt::LeftButton);
    TypeInto(d->cboFind[0], "blue");
    TypeInto(d->cboFind[1], "BLUE");
    QTest::mouseClick(d->cmdAct[0], Qt::LeftButton);
    EXPECT_FALSE(app.Finder->HoldMRUUpdate());
    Select(w, 0, 0);
    w->txtTmpl->setFocus();
    Command("ID_Find");
    ASSERT_TRUE(Find());
    ASSERT_EQ(Find()->cboFind->count(), 2);
    EXPECT_EQ(Find()->cboFind->itemText(0), "blue");
    EXPECT_EQ(Find()->cboFind->itemText(1), "green");
    EXPECT_EQ(Find()->cboFind->currentText(), "blue");   // the last search text
    EXPECT_EQ(app.RegSettings->GetSetting("REPLACE", "Item1", ""), "BLUE");
}

TEST_F(FindDialogsTest, ReplaceSelectsAHitFirstThenReplacesItAndUndoTakesItBack) {
    mdcTmpl* w = Open("cat dog cat");
    Select(w, 0, 0);
    dlgReplace* d = ReplaceWith(w, "cat", "bird");
    EXPECT_TRUE(d->cmdAct[2]->isEnabled());
    EXPECT_TRUE(d->cmdAct[3]->isEnabled());
    QTest::mouseClick(d->cmdAct[2], Qt::LeftButton);     // nothing selected: only finds
    EXPECT_EQ(w->Box()->Text(), "cat dog cat");
    EXPECT_EQ(w->Box()->SelStart(), 0);
    EXPECT_EQ(w->Box()->SelLength(), 3);
    QTest::mouseClick(d->cmdAct[2], Qt::LeftButton);
    EXPECT_EQ(w->Box()->Text(), "bird dog cat");
    EXPECT_EQ(w->Box()->SelStart(), 9);                  // the next hit is selected
    EXPECT_TRUE(w->Dirty());
    EXPECT_FALSE(w->HoldEditStatus());
    QTest::mouseClick(d->cmdAct[2], Qt::LeftButton);
    EXPECT_EQ(w->Box()->Text(), "bird dog bird");

    // Each press is an entry of its own.
    w->txtTmpl->setFocus();
    Command("ID_Undo");
    EXPECT_EQ(w->Box()->Text(), "bird dog cat");
    Command("ID_Undo");
    EXPECT_EQ(w->Box()->Text(), "cat dog cat");
}

TEST_F(FindDialogsTest, ReplaceAllReachesEveryHitAndReportsTheCount) {
    struct Case {
        const char* text;
        qint32 caret;
        const char* what;
        const char* with;
        bool wholeWord;
        const char* expected;
        const char* message;
    } cases[] = {
        // hits before and after the caret, the first at the very start
        {"cat a cat b cat", 7, "cat", "dog", false, "dog a dog b dog", "3 replacements made."},
        {"Cat a CAT", 4, "cat", "x", false, "x a x", "2 replacements made."},
        {"one hit", 2, "hit", "miss", false, "one miss", "1 replacement made."},
        {"no hit here", 3, "zebra", "x", false, "no hit here", "0 replacements made."},
        // a longer text holding the search text is not searched again
        {"cat cat", 5, "cat", "cats", false, "cats cats", "2 replacements made."},
        {"a\nab a", 4, "a", "aa", false, "aa\naab aa", "3 replacements made."},
        {"to\nto toto", 4, "to", "be", true, "be\nbe toto", "2 replacements made."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        box.shown.clear();
        mdcTmpl* w = Open(QString::fromLatin1(c.text));
        Select(w, c.caret, 0);
        // An earlier search leaves a region open at a hit behind the caret.
        app.Finder->setFindControl(w->Box());
        app.Finder->setFindStr(c.what);
        app.Finder->FindNext();
        box.shown.clear();
        Select(w, c.caret, 0);
        dlgReplace* d = ReplaceWith(w, c.what, c.with);
        d->chkFind[1]->setChecked(c.wholeWord);
        QTest::mouseClick(d->cmdAct[3], Qt::LeftButton);
        EXPECT_EQ(w->Box()->Text(), QString::fromLatin1(c.expected).replace("\n", "\r\n"));
        EXPECT_EQ(Shown(), QStringList{c.message});
        EXPECT_EQ(w->Box()->SelStart(), c.caret);
        EXPECT_EQ(w->Box()->SelLength(), 0);
        EXPECT_TRUE(app.Finder->DoPrompt());
        EXPECT_FALSE(app.Finder->HoldMRUUpdate());
        w->setDirty(false);
        w->Unload();
        QApplication::processEvents();
    }
}

namespace {

// Replace All as Find Next and Replace pressed by hand: from the start of the
// text, Replace until the selection comes back to the first hit or goes empty,
// then the caret back where it was. The replacements it made.
int ReplaceByHand(clsFind& finder, mdcTmpl* w, dlgReplace* d) {
    const qint32 caret = w->Box()->SelStart();
    finder.setDoPrompt(false);
    finder.setAnchorPos(0);
    finder.setFoundOne(false);
    w->Box()->setSelStart(0);
    QTest::mouseClick(d->cmdAct[0], Qt::LeftButton);
    const qint32 first = w->Box()->SelStart();
    const Qt::CaseSensitivity cs = d->chkFind[0]->isChecked() ? Qt::CaseSensitive : Qt::CaseInsensitive;
    int count = 0;
    auto replace = [&] {
        // Replace replaces only a selection that is the search text.
        if (w->Box()->SelLength() > 0 && w->Box()->SelText().compare(d->cboFind[0]->currentText(), cs) == 0)
            ++count;
        QTest::mouseClick(d->cmdAct[2], Qt::LeftButton);
    };
    replace();
    while (w->Box()->SelStart() > first && w->Box()->SelLength() > 0)
        replace();
    w->Box()->setSelStart(caret);
    finder.setDoPrompt(true);
    return count;
}

// A Replace All that changed the text is one entry: one Undo gives back the
// text it began with, byte for byte, and one Redo the text it left.
void ExpectOneUndoEntry(mdcTmpl* w, const QString& before) {
    const QString after = w->Box()->Text();
    if (after == before) {
        EXPECT_FALSE(w->UndoBuffer().CanUndo());
        return;
    }
    ASSERT_TRUE(w->UndoBuffer().CanUndo());
    w->Undo();
    EXPECT_EQ(w->Box()->Text(), before);
    EXPECT_FALSE(w->UndoBuffer().CanUndo());
    ASSERT_TRUE(w->UndoBuffer().CanRedo());
    w->Redo();
    EXPECT_EQ(w->Box()->Text(), after);
    EXPECT_FALSE(w->UndoBuffer().CanRedo());
}

QString HitPerLineTemplate(int lines) {
    QString text;
    for (int i = 0; i < lines; ++i)
        text += QString("line %1 %FLD_NAME% = %FLD_TYPE%; // some text here\r\n").arg(i);
    return text;
}

} // namespace

// Replace All gives what pressing Replace over and over gives: the text (with
// the names on each replaced line in capitals), the count, the search region
// and the caret; the whole run is one entry of the undo buffer.
TEST_F(FindDialogsTest, ReplaceAllEndsAsReplacingHitByHitEnds) {
    struct Case {
        const char* name;
        QString text;
        qint32 caret;
        const char* what;
        const char* with;
        bool matchCase, wholeWord;
    } cases[] = {
        {"a hit on every line", HitPerLineTemplate(30), 40, "some text", "any text", false, false},
        {"a hit inside a name the line's recolouring capitalised", "a %fld_name% a\r\nb a", 0, "a", "b", true, false},
        {"the capitals go into what the next one removes", "x_name = %fld_name%;\r\n", 3, "name", "title", false,
         false},
        {"a name made by the replacement", "x and x\r\nx", 0, "x", "%date%", false, false},
        {"a replacement holding the search text", "cat cat\r\ncat", 5, "cat", "cats", false, false},
        {"line breaks in the replacement", "a %date% a\r\na", 0, "a", "R\r\nS", false, false},
        {"an empty replacement", "abab ab\r\nab", 2, "ab", "", false, false},
        {"an empty replacement, the first hit later", "x abab ab\r\nab", 2, "ab", "", false, false},
        {"whole words ruled by the replacement before them", ".a.a .a", 0, ".a", "x.", false, true},
        {"whole words in parentheses", "(to) to\r\ntoto to", 0, "to", "be", false, true},
        {"names running into each other", "%fld_name%fld_name% x x\r\n%date%date% d", 0, "x", "%DATE", false, false},
        {"names running into each other, match case", "%date%date%date% d e %date%", 0, "d", "e", true, false},
        {"no hit", "nothing here", 4, "zebra", "x", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto run = [&](bool all) {
            mdcTmpl* w = Open(c.text);
            const QString before = w->Box()->Text();
            Select(w, c.caret, 0);
            dlgReplace* d = ReplaceWith(w, c.what, "");
            d->cboFind[1]->setEditText(c.with);
            d->chkFind[0]->setChecked(c.matchCase);
            d->chkFind[1]->setChecked(c.wholeWord);
            box.shown.clear();
            int count = 0;
            if (all) {
                QTest::mouseClick(d->cmdAct[3], Qt::LeftButton);
                count = -1;
            } else {
                count = ReplaceByHand(*app.Finder, w, d);
            }
            QStringList state = {w->Box()->Text(),
                                 QString("anchor %1 found %2 caret %3 length %4")
                                     .arg(app.Finder->AnchorPos())
                                     .arg(app.Finder->FoundOne())
                                     .arg(w->Box()->SelStart())
                                     .arg(w->Box()->SelLength())};
            const QStringList shown = Shown();
            if (all)
                ExpectOneUndoEntry(w, before);
            d->close();
            w->setDirty(false);
            w->Unload();
            QApplication::processEvents();
            return std::make_pair(state, all ? shown : QStringList{count == 1 ? QString("1 replacement made.")
                                                                             : QString("%1 replacements made.").arg(count)});
        };
        const auto byHand = run(false);
        const auto all = run(true);
        EXPECT_EQ(all.first.join("\n---\n"), byHand.first.join("\n---\n"));
        EXPECT_EQ(all.second, byHand.second);
    }
}

// Texts and options drawn at random, each replaced both ways.
TEST_F(FindDialogsTest, ReplaceAllEndsAsReplacingHitByHitEndsOnRandomTexts) {
    QRandomGenerator rng(4812);
    static const QString pieces[] = {"a", "b", "A", " ", ".", "(", "\r\n", "%date%", "%fld_name%", "%DATE", "date%",
                                     "name", "x_"};
    auto draw = [&](int n) {
        QString t;
        for (int i = 0; i < n; ++i)
            t += pieces[rng.bounded(int(std::size(pieces)))];
        return t;
    };
    for (int round = 0; round < 10; ++round) {
        const QString text = draw(6 + int(rng.bounded(20)));
        QString what = draw(1 + int(rng.bounded(2)));
        what.remove("\r\n");
        if (what.isEmpty())
            what = "a";
        const QString with = draw(int(rng.bounded(3)));
        const bool matchCase = rng.bounded(2), wholeWord = rng.bounded(3) == 0;
        SCOPED_TRACE(QString("text [%1] what [%2] with [%3] case %4 word %5")
                         .arg(text, what, with).arg(matchCase).arg(wholeWord).toStdString());
        QStringList results[2];
        for (int all = 0; all < 2; ++all) {
            mdcTmpl* w = Open(text);
            const QString before = w->Box()->Text();
            Select(w, 0, 0);
            dlgReplace* d = ReplaceWith(w, "", "");
            d->cboFind[0]->setEditText(what);
            d->cboFind[1]->setEditText(with);
            d->chkFind[0]->setChecked(matchCase);
            d->chkFind[1]->setChecked(wholeWord);
            if (all)
                QTest::mouseClick(d->cmdAct[3], Qt::LeftButton);
            else
                ReplaceByHand(*app.Finder, w, d);
            results[all] = {w->Box()->Text(),
                            QString("anchor %1 found %2").arg(app.Finder->AnchorPos()).arg(app.Finder->FoundOne())};
            if (all)
                ExpectOneUndoEntry(w, before);
            d->close();
            w->setDirty(false);
            w->Unload();
            QApplication::processEvents();
        }
        ASSERT_EQ(results[1].join("\n---\n"), results[0].join("\n---\n"));
    }
}

// 3,000 hits: the document changes in one go (or is set anew: cleared, then
// the new text), not once (and a recolouring) per hit; the names are coloured
// all the same.
TEST_F(FindDialogsTest, ReplaceAllChangesTheTextInOneGo) {
    app.SFTextColor = 0x800000;
    const QString text = HitPerLineTemplate(3000);
    mdcTmpl* w = Open(text);
    Select(w, 0, 0);
    dlgReplace* d = ReplaceWith(w, "some text", "any text");
    int changes = 0;
    QObject::connect(w->txtTmpl->document(), &QTextDocument::contentsChange, [&](int, int removed, int added) {
        if (removed != added)
            ++changes;
    });
    QTest::mouseClick(d->cmdAct[3], Qt::LeftButton);
    EXPECT_EQ(w->Box()->Text(), QString(text).replace("some text", "any text"));
    EXPECT_EQ(Shown(), QStringList{"3000 replacements made."});
    EXPECT_LE(changes, 2);
    EXPECT_TRUE(w->Dirty());
    while (w->ColouringPending())
        QApplication::processEvents();
    auto colourAt = [&](qint32 at) {
        Select(w, at, 1);
        return w->Box()->SelColor();
    };
    const auto far = static_cast<qint32>(w->Box()->Text().indexOf("line 2500 "));
    EXPECT_NE(colourAt(far + 10), colourAt(far));   // %FLD_NAME% and "line"
    EXPECT_EQ(colourAt(far + 40), colourAt(far));   // "any text"
    // Undo and Redo change it in one go too.
    changes = 0;
    w->Undo();
    EXPECT_EQ(w->Box()->Text(), text);
    w->Redo();
    EXPECT_EQ(w->Box()->Text(), QString(text).replace("some text", "any text"));
    EXPECT_LE(changes, 4);
    w->setDirty(false);
}

// The user's keys: an edit, Replace All over 3,000 hits, Esc, then Ctrl+Z
// takes the whole Replace All back, Ctrl+Y makes it again, and the edit
// before it stays an entry of its own.
TEST_F(FindDialogsTest, OneCtrlZTakesBackAWholeReplaceAllAndCtrlYMakesItAgain) {
    mdcTmpl* w = Open(HitPerLineTemplate(3000));
    Select(w, 0, 0);
    QTest::keyClicks(w->txtTmpl, "// ");
    const QString before = w->Box()->Text();
    const QString after = QString(before).replace("some text", "any text");
    dlgReplace* d = ReplaceWith(w, "some text", "any text");
    QTest::mouseClick(d->cmdAct[3], Qt::LeftButton);
    ASSERT_EQ(w->Box()->Text(), after);
    EXPECT_EQ(Shown(), QStringList{"3000 replacements made."});
    QTest::keyClick(d->cboFind[0]->lineEdit(), Qt::Key_Escape);
    QApplication::processEvents();
    ASSERT_FALSE(Replace());
    ASSERT_EQ(app.MainForm->focusWidget(), w->txtTmpl);

    QTest::keyClick(w->txtTmpl, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(w->Box()->Text(), before);
    QTest::keyClick(w->txtTmpl, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(w->Box()->Text(), after);
    QTest::keyClick(w->txtTmpl, Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(w->txtTmpl, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(w->Box()->Text(), HitPerLineTemplate(3000));
    EXPECT_FALSE(w->UndoBuffer().CanUndo());
    QTest::keyClick(w->txtTmpl, Qt::Key_Y, Qt::ControlModifier);
    QTest::keyClick(w->txtTmpl, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(w->Box()->Text(), after);
    w->setDirty(false);
}

namespace {
// What the undo buffer holds, entry by entry.
QStringList UndoState(const clsUndo& undo) {
    QStringList state{QString("at %1").arg(undo.UndoPtr())};
    for (qint32 i = 0; i <= undo.UndoLevels(); ++i) {
        const UndoEntry& e = undo.Entry(i);
        state << QString("%1 [%2] [%3] %4 %5 %6")
                     .arg(e.StartPos)
                     .arg(e.RemovedText, e.InsertedText)
                     .arg(e.Undone)
                     .arg(e.IsNew)
                     .arg(e.Stretches.size());
    }
    return state;
}
} // namespace

// Esc while a big Replace All works (the work's own beats, with the busy
// pointer up, take the key) stops it: the text, its colours, the selection,
// the undo buffer and the changed flag are as they were, the document on
// view is the one it was, nothing is said, and the dialog stays; the next
// Replace All runs to its end, and one Undo takes all of it back.
TEST_F(FindDialogsTest, EscWhileABigReplaceAllWorksLeavesEverythingAsItWas) {
    app.SFTextColor = 0x800000;
    mdcTmpl* w = Open(HitPerLineTemplate(3000));
    Select(w, 0, 0);
    QTest::keyClicks(w->txtTmpl, "// ");
    w->setDirty(false);
    const QString before = w->Box()->Text();
    const QStringList undo = UndoState(w->UndoBuffer());
    auto colourAt = [&](qint32 at) {
        Select(w, at, 1);
        return w->Box()->SelColor();
    };
    const auto far = static_cast<qint32>(before.indexOf("line 2500 "));
    const QColor name = colourAt(far + 10), normal = colourAt(far);
    ASSERT_NE(name, normal);
    Select(w, far + 3, 4);
    const QPointer<QTextDocument> shown(w->txtTmpl->document());
    dlgReplace* d = ReplaceWith(w, "some text", "any text");

    // Esc once the new text is going in: the key goes to the main window
    // while a beat of the work serves the events.
    int escs = 0;
    QTimer esc;
    esc.setInterval(0);
    QObject::connect(&esc, &QTimer::timeout, [&] {
        clsPulse::Restart();
        if (escs == 0 && clsPulse::Beating() && clsMousePointer::ActiveCount() >= 2) {
            ++escs;
            QTest::keyClick(app.MainForm, Qt::Key_Escape);
        }
    });
    esc.start();
    QTest::mouseClick(d->cmdAct[3], Qt::LeftButton);
    esc.stop();
    EXPECT_EQ(escs, 1);
    EXPECT_EQ(w->Box()->Text(), before);
    EXPECT_EQ(Shown(), QStringList{});
    EXPECT_EQ(w->txtTmpl->document(), shown.data());
    EXPECT_EQ(UndoState(w->UndoBuffer()), undo);
    EXPECT_FALSE(w->Dirty());
    EXPECT_EQ(w->Box()->SelStart(), far + 3);
    EXPECT_EQ(w->Box()->SelLength(), 4);
    EXPECT_EQ(clsMousePointer::ActiveCount(), 0);
    EXPECT_EQ(Replace(), d);
    EXPECT_EQ(colourAt(far + 10), name);
    EXPECT_EQ(colourAt(far), normal);

    Select(w, 0, 0);
    QTest::mouseClick(d->cmdAct[3], Qt::LeftButton);
    EXPECT_EQ(w->Box()->Text(), QString(before).replace("some text", "any text"));
    EXPECT_EQ(Shown(), QStringList{"3000 replacements made."});
    EXPECT_TRUE(w->Dirty());
    w->Undo();
    EXPECT_EQ(w->Box()->Text(), before);
    EXPECT_EQ(colourAt(far + 10), name);
    EXPECT_EQ(colourAt(far + 40), normal);
    w->setDirty(false);
}

// A big Replace All tells the box's listeners each change it made, never the
// whole text: made one after the other on the text it began with, they give
// the text it left. So does its Undo, back again. The caret goes back where
// it was, far down the text.
TEST_F(FindDialogsTest, ABigReplaceAllTellsEachChangeNotTheWholeText) {
    mdcTmpl* w = Open(HitPerLineTemplate(3000));
    const QString before = w->Box()->Text();
    const auto far = static_cast<qint32>(before.indexOf("line 2500 "));
    Select(w, far, 0);
    struct Told {
        qint32 start;
        QString removed, inserted;
    };
    std::vector<Told> told;
    QObject::connect(w->Box(), &clsTextBox::Changed, w,
                     [&](qint32 start, const QString& removed, const QString& inserted) {
                         told.push_back({start, removed, inserted});
                     });
    // Made one after the other on `text`, each where it says; and the longest of them.
    auto replay = [&](QString text, qsizetype& longest) {
        longest = 0;
        for (const Told& t : told) {
            EXPECT_EQ(text.mid(t.start, t.removed.size()), t.removed);
            text.replace(t.start, t.removed.size(), t.inserted);
            longest = qMax(longest, qMax(t.removed.size(), t.inserted.size()));
        }
        return text;
    };
    dlgReplace* d = ReplaceWith(w, "some text", "any text");
    QTest::mouseClick(d->cmdAct[3], Qt::LeftButton);
    const QString after = w->Box()->Text();
    ASSERT_EQ(after, QString(before).replace("some text", "any text"));
    EXPECT_EQ(w->Box()->SelStart(), far);
    qsizetype longest = 0;
    EXPECT_EQ(replay(before, longest), after);
    EXPECT_EQ(told.size(), 3000u);
    EXPECT_LE(longest, 4);   // "some" for "any"
    told.clear();
    w->Undo();
    EXPECT_EQ(w->Box()->Text(), before);
    EXPECT_EQ(replay(after, longest), before);
    EXPECT_EQ(told.size(), 3000u);
    EXPECT_LE(longest, 4);
    w->setDirty(false);
}

// A name the replacements make is coloured as a typed one is once its line is
// recoloured; the lines Replace All did not touch keep their colours.
TEST_F(FindDialogsTest, ReplaceAllColoursTheNamesItMakes) {
    app.SFTextColor = 0x800000;
    mdcTmpl* w = Open("%DATE% stays\r\nx and x\r\n");
    Select(w, 0, 0);
    dlgReplace* d = ReplaceWith(w, "x", "");
    d->cboFind[1]->setEditText("%fld_name%");
    QTest::mouseClick(d->cmdAct[3], Qt::LeftButton);
    ASSERT_EQ(w->Box()->Text(), "%DATE% stays\r\n%FLD_NAME% and %FLD_NAME%\r\n");
    while (w->ColouringPending())
        QApplication::processEvents();
    auto colourAt = [&](qint32 at) {
        Select(w, at, 1);
        return w->Box()->SelColor();
    };
    const QColor sf = colourAt(0), normal = colourAt(8);
    EXPECT_NE(sf, normal);
    EXPECT_EQ(colourAt(14), sf);
    EXPECT_EQ(colourAt(23), sf);
    EXPECT_EQ(colourAt(26), normal);
    EXPECT_EQ(colourAt(29), sf);
    w->setDirty(false);
}

TEST_F(FindDialogsTest, ABoxOutsideATemplateCanBeSearchedButNotReplacedIn) {
    mdcTmpl* w = Open("text");
    dlgReplace* d = ReplaceWith(w, "WHERE", "x");
    QTextEdit where;
    where.setPlainText("WHERE a = 1");
    app.Finder->setFindControl(clsRichTextBox::Of(&where));
    QApplication::setActiveWindow(d);
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(d, &activate);
    EXPECT_TRUE(d->cmdAct[0]->isEnabled());
    EXPECT_FALSE(d->cmdAct[2]->isEnabled());
    EXPECT_FALSE(d->cmdAct[3]->isEnabled());
    d->cmdAct_Click(3);
    d->cmdAct_Click(2);
    EXPECT_EQ(where.toPlainText(), "WHERE a = 1");
    EXPECT_TRUE(box.shown.isEmpty());
    QTest::mouseClick(d->cmdAct[0], Qt::LeftButton);
    EXPECT_EQ(clsRichTextBox::Of(&where)->SelLength(), 5);
}

TEST_F(FindDialogsTest, ClosingTheTargetsWindowLeavesFindNextWithNothingToDo) {
    mdcTmpl* w = Open("word word");
    mdcTmpl* other = Open("other", "Lines");
    app.MainForm->mdiArea->setActiveSubWindow(w->Window());
    w->txtTmpl->setFocus();
    Command("ID_Find");
    dlgFind* d = Find();
    ASSERT_TRUE(d);
    TypeInto(d->cboFind, "word");

    // A box that goes away leaves no target behind.
    auto* edit = new QTextEdit();
    edit->setPlainText("word");
    app.Finder->setFindControl(clsRichTextBox::Of(edit));
    delete edit;
    EXPECT_EQ(app.Finder->FindControl(), nullptr);
    QTest::mouseClick(d->cmdAct[0], Qt::LeftButton);
    Command("ID_FindNext");
    Command("ID_FindPrevious");
    EXPECT_TRUE(box.shown.isEmpty());

    // The dialog stays while a template editor is open; the target follows it.
    app.Finder->setFindControl(w->Box());
    w->Unload();
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(Find());
    EXPECT_NE(app.Finder->FindControl(), nullptr);
    EXPECT_EQ(app.Finder->FindControl(), other->Box());
    other->Unload();                     // the last one closes the dialog
    QApplication::processEvents();
    EXPECT_FALSE(Find());
}

TEST_F(FindDialogsTest, TheDialogsShowEveryCaptionUnclipped) {
    Open("text");
    const std::pair<const char*, QWidget* (*)()> dialogs[] = {{"ID_Find", FindDialogs::FindDialog},
                                                              {"ID_Replace", FindDialogs::ReplaceDialog}};
    for (const auto& [id, dialog] : dialogs) {
        Command(id);
        QWidget* d = dialog();
        ASSERT_TRUE(d);
        QApplication::processEvents();
        for (QPushButton* b : d->findChildren<QPushButton*>())
            EXPECT_GE(b->width(), b->sizeHint().width()) << b->text().toStdString();
        for (QCheckBox* b : d->findChildren<QCheckBox*>())
            EXPECT_GE(b->width(), b->sizeHint().width()) << b->text().toStdString();
        if (qEnvironmentVariableIsSet("QM_GRAB"))
            d->grab().save(QString("/tmp/%1.png").arg(id));
    }
}

namespace {
// Keys as the user types them, to whatever has the focus in the active window.
void KeysToFocus(const QString& text) {
    for (const QChar c : text)
        QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
}
void KeyToFocus(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QTest::keyClick(QApplication::focusWidget(), key, mods);
}
} // namespace

// A recent entry that differs from the typed text only in case never takes its
// place: not while typing, not when the box loses the focus, not on Enter.
TEST_F(FindDialogsTest, TheSearchAndReplacementBoxesKeepExactlyWhatWasTyped) {
    const QString text = "// %TABLE_NAME%Row: one row of the table, each column a QVariant.\r\n"
                         "    // The row held by a QVariant record.\r\n"
                         "        row.%FLD_NAME% = QVariant(Row x);\r\n";
    mdcTmpl* w = Open(text);
    auto searchOnce = [&](const char* what) {
        w->txtTmpl->setFocus();
        Select(w, 0, 0);
        Command("ID_Find");
        QApplication::setActiveWindow(Find());
        Find()->cboFind->setFocus();
        KeysToFocus(what);
        KeyToFocus(Qt::Key_Return);
        KeyToFocus(Qt::Key_Escape);
        QApplication::processEvents();
        ASSERT_FALSE(Find());
    };
    searchOnce("row");
    searchOnce("qvariant");

    // Replace: Ctrl+A, "Row", Tab to the replacement box, "ROW", match case
    // and whole words, Replace All.
    w->txtTmpl->setFocus();
    Select(w, 0, 0);
    box.shown.clear();
    Command("ID_Replace");
    dlgReplace* d = Replace();
    ASSERT_TRUE(d);
    QApplication::setActiveWindow(d);
    d->cboFind[0]->setFocus();
    KeyToFocus(Qt::Key_A, Qt::ControlModifier);
    KeysToFocus("Row");
    KeyToFocus(Qt::Key_Tab);
    ASSERT_TRUE(d->cboFind[1]->isAncestorOf(QApplication::focusWidget()) ||
                QApplication::focusWidget() == d->cboFind[1]);
    KeysToFocus("ROW");
    d->chkFind[0]->setChecked(true);
    d->chkFind[1]->setChecked(true);
    QTest::mouseClick(d->cmdAct[3], Qt::LeftButton);
    EXPECT_EQ(d->cboFind[0]->currentText(), "Row");
    EXPECT_EQ(d->cboFind[1]->currentText(), "ROW");
    EXPECT_EQ(Shown(), QStringList{"1 replacement made."});
    EXPECT_EQ(w->Box()->Text(), QString(text).replace("(Row x)", "(ROW x)"));
    d->close();
    QApplication::processEvents();

    // Find, match case: "QVariant" typed is searched for, and Enter finds it.
    Select(w, 0, 0);
    w->txtTmpl->setFocus();
    box.shown.clear();
    Command("ID_Find");
    QApplication::setActiveWindow(Find());
    Find()->cboFind->setFocus();
    Find()->chkFind[0]->setChecked(true);
    Find()->cboFind->setFocus();
    KeysToFocus("QVariant");
    KeyToFocus(Qt::Key_Return);
    EXPECT_EQ(Find()->cboFind->currentText(), "QVariant");
    EXPECT_EQ(app.Finder->FindStr(), "QVariant");
    EXPECT_TRUE(box.shown.isEmpty()) << Shown().join(" | ").toStdString();
    EXPECT_EQ(w->Box()->SelText(), "QVariant");
    w->setDirty(false);
}

// The user searches once, then opens the dialog again with nothing selected and
// types: the new text replaces the last one, as the preset is selected.
TEST_F(FindDialogsTest, TypingIntoAFreshlyOpenedDialogReplacesThePresetText) {
    mdcTmpl* w = Open("QVariant alpha");
    Command("ID_Find");
    TypeInto(Find()->cboFind, "QVariant");
    QTest::mouseClick(Find()->cmdAct[0], Qt::LeftButton);
    Find()->close();
    QApplication::processEvents();

    for (const char* id : {"ID_Find", "ID_Replace"}) {
        SCOPED_TRACE(id);
        QApplication::setActiveWindow(app.MainForm);
        w->txtTmpl->setFocus();
        Select(w, 3, 0);
        Command(id);
        QWidget* d = Find() ? static_cast<QWidget*>(Find()) : Replace();
        ASSERT_NE(d, nullptr);
        QApplication::setActiveWindow(d);   // as the window manager does for a new window
        QApplication::processEvents();
        QComboBox* combo = Find() ? Find()->cboFind : Replace()->cboFind[0];
        ASSERT_TRUE(combo->isAncestorOf(QApplication::focusWidget()) || QApplication::focusWidget() == combo);
        for (const QChar c : QString("alpha"))
            QTest::sendKeyEvent(QTest::Click, d->windowHandle(), Qt::Key(c.toUpper().unicode()), QString(c), {});
        EXPECT_EQ(combo->currentText(), "alpha");
        d->close();
        QApplication::processEvents();
    }
}
