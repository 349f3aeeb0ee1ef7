// The template editor under keys as an X11 keyboard sends them: each key goes
// in through the main window as the platform hands it over (shortcuts first,
// then the box's event filters), with the text X11 gives it (Delete "\x7f",
// Backspace "\b", Return "\r"), and input-method commits arrive as the input
// context sends them. After every edit a full undo must give back the text it
// started from and a full redo the edited one, byte for byte.
#include "FindDialogs.h"
#include "ScriptedMsgBox.h"
#include "ShellFixture.h"
#include "TRDunmere.h"
#include "TRTool.h"
#include "clsApp.h"
#include "clsFind.h"
#include "clsRegSettings.h"
#include "clsRichTextBox.h"
#include "clsTmpl.h"
#include "clsTmplLib.h"
#include "clsUndo.h"
#include "dlgReplace.h"
#include "mdcTmpl.h"
#include "mdfMain.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QInputMethodEvent>
#include <QListWidget>
#include <QMdiArea>
#include <QRandomGenerator>
#include <QTest>
#include <QTextEdit>
#include <gtest/gtest.h>
#include <vector>

namespace {

// The first lines of the "Qt Record Class" example template.
const QString kRecordClass =
    "// %TABLE_NAME%%COMPRESS_NAME%Row: one row of the table %TABLE_NAME%%BRACKET%, each column a QVariant.\r\n"
    "#pragma once\r\n\r\n#include <QSqlRecord>\r\n#include <QString>\r\n#include <QVariant>\r\n";

// One key as X11 delivers it, or an input method's event, or a command.
struct Stroke {
    Qt::Key key = Qt::Key_unknown;
    QString text;
    Qt::KeyboardModifiers mods = Qt::NoModifier;
    QString commit;    // an input method's commit (key unknown)
    QString preedit;   // an input method's composition
    bool releaseOnly = false;   // the press went to the input method
    const char* command = nullptr;   // a command of the dispatcher instead
    int replaceFrom = 0, replaceLength = 0;   // what the commit replaces, from the caret
};
Stroke K(Qt::Key key, const QString& text = {}, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    return {key, text, mods, {}, {}};
}
Stroke Commit(const QString& commit) { return {Qt::Key_unknown, {}, {}, commit, {}}; }
Stroke Compose(const QString& preedit) { return {Qt::Key_unknown, {}, {}, {}, preedit}; }
// A dead key under X11's compose input method: the method takes its press and
// starts composing; only the release reaches the program.
Stroke DeadKey(Qt::Key key) { return {key, {}, {}, {}, {}, true}; }

// A key whose keysym is a character beyond Latin-1: X11 gives its code as the key.
Stroke Char(char32_t c) { return K(Qt::Key(c), QString::fromUcs4(&c, 1)); }
Stroke Cmd(const char* id) { return {Qt::Key_unknown, {}, {}, {}, {}, false, id}; }
// A commit that replaces characters around the caret (an input method that reads the surrounding text).
Stroke Replace(const QString& commit, int from, int length) {
    return {Qt::Key_unknown, {}, {}, commit, {}, false, nullptr, from, length};
}

const Stroke kDelete = K(Qt::Key_Delete, "\x7f");
const Stroke kBackspace = K(Qt::Key_Backspace, "\b");
const Stroke kReturn = K(Qt::Key_Return, "\r");

class RealKeys : public ::testing::Test {
protected:
    RealKeys() {
        app.NormalTextFont = QFont("DejaVu Sans Mono");
        app.SFTextFont = QFont("DejaVu Sans Mono");
        app.SFTextFont.setBold(true);
        app.NormalTextColor = 0;
        app.SFTextColor = 0x800000;
        app.MainForm = new mdfMain();
        app.MainForm->resize(1000, 700);
        app.MainForm->show();
        QApplication::setActiveWindow(app.MainForm);
        EXPECT_TRUE(QTest::qWaitForWindowActive(app.MainForm));
        lib = std::make_shared<clsTmplLib>();
        lib->setName("Forms");
        for (const char* n : {"%TABLE_NAME%", "%COMPRESS_NAME%", "%BRACKET%", "%FLD_NAME%", "%DATE%"})
            lib->SFs()->Add(n);
        lib->NewTmpl("Qt Record Class");
        tmpl = lib->Tmpls()->Item("Qt Record Class");
    }
    ~RealKeys() override { app.Abandon(); }

    mdcTmpl* Open(const QString& text) {
        tmpl->setText(text);
        mdcTmpl* w = mdcTmpl::OpenNew(lib, tmpl);
        QApplication::setActiveWindow(app.MainForm);
        w->txtTmpl->setFocus();
        QApplication::processEvents();
        EXPECT_EQ(QApplication::focusWidget(), w->txtTmpl);
        return w;
    }
    static QString Text(mdcTmpl* w) { return w->Box()->Text(); }
    static void Select(mdcTmpl* w, qint32 start, qint32 length) {
        w->Box()->setSelStart(start);
        w->Box()->setSelLength(length);
    }
    // Through the main window's platform window, as the X server's key events come.
    void Send(const Stroke& s) {
        if (s.command) {
            Command(s.command);
            return;
        }
        if (s.releaseOnly) {
            QTest::sendKeyEvent(QTest::Release, app.MainForm->windowHandle(), s.key, s.text, s.mods);
            return;
        }
        if (s.key != Qt::Key_unknown) {
            QTest::sendKeyEvent(QTest::Click, app.MainForm->windowHandle(), s.key, s.text, s.mods);
            return;
        }
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        QInputMethodEvent e(s.preedit, {});
        if (!s.commit.isNull())
            e.setCommitString(s.commit, s.replaceFrom, s.replaceLength);
        QApplication::sendEvent(focus, &e);
    }
    void Send(const std::vector<Stroke>& strokes) {
        for (const Stroke& s : strokes)
            Send(s);
    }
    void Type(const QString& chars) {
        for (const QChar c : chars)
            Send(K(Qt::Key(c.toUpper().unicode()), QString(c)));
    }
    void Command(const char* id) { app.MainForm->tlbCodeGen_ToolClick(app.MainForm->tlbCodeGen->Tool(id)); }
    // Undo to the start and redo to the end; the texts met on the way.
    static std::pair<QString, QString> UndoAllRedoAll(mdcTmpl* w) {
        for (int i = 0; i < 50 && w->UndoBuffer().CanUndo(); ++i)
            w->Undo();
        const QString start = Text(w);
        for (int i = 0; i < 50 && w->UndoBuffer().CanRedo(); ++i)
            w->Redo();
        return {start, Text(w)};
    }

    // Ctrl+S, and the TEXT line of the file it wrote, as its bytes.
    QByteArray SaveAndRead() {
        Send(K(Qt::Key_S, "\x13", Qt::ControlModifier));
        QFile f(tmpl->FileName());
        if (!f.open(QIODevice::ReadOnly))
            return "(no file)";
        for (const QByteArray& line : f.readAll().split('\n'))
            if (line.startsWith("TEXT="))
                return line.mid(5);
        return "(no TEXT line)";
    }
    // A text as the TEXT line holds it.
    static QByteArray Stored(QString text) {
        text.replace("\\", "\\\\").replace("\r", "\\r").replace("\n", "\\n").replace("\t", "\\t");
        return text.toUtf8();
    }

    TempSurroundings env;
    ScriptedMsgBox box;
    clsApp app;
    std::shared_ptr<clsTmplLib> lib;
    std::shared_ptr<clsTmpl> tmpl;
};

} // namespace

// Text beyond plain ASCII, edited with keys as X11 sends them in a template
// read from its file: every edit, its Undo (Ctrl+Z) and its Redo (Ctrl+Y)
// change exactly what the box removed or put in, whole surrogate pairs and
// combining sequences, in the box and in the file Ctrl+S writes.
TEST_F(RealKeys, EditsOfTextBeyondAsciiAreUndoneRedoneAndSavedExactly) {
    const QString E = QString::fromUcs4(U"\U0001F600");      // an emoji: a surrogate pair
    const QString thumb = QString::fromUcs4(U"\U0001F44D");  // with a skin tone after it, one grapheme
    const QString tone = QString::fromUcs4(U"\U0001F3FD");
    const QString yoshi = QString::fromUcs4(U"\U00020BB7");  // a CJK ideograph beyond the BMP
    const QString shalom = QString::fromUcs4(U"\u05e9\u05c1\u05b8\u05dc\u05d5\u05b9\u05dd");   // pointed Hebrew
    const Stroke ctrlBackspace = K(Qt::Key_Backspace, "\b", Qt::ControlModifier);
    const Stroke ctrlDelete = K(Qt::Key_Delete, "\x7f", Qt::ControlModifier);
    struct Row {
        const char* name;
        QString text;             // the template as its file holds it
        qint32 selStart, selLength;
        std::vector<Stroke> strokes;
        QString edited;           // what the strokes leave
        QString undoneOnce;       // what one Ctrl+Z leaves
        QString clip = {};        // on the clipboard first
    } rows[] = {
        {"an emoji typed, then Home, Right and Delete", "", 0, 0,
         {K(Qt::Key_B, "b"), Char(U'\U0001F600'), K(Qt::Key_C, "c"), K(Qt::Key_Home), K(Qt::Key_Right), kDelete},
         "bc", "b" + E + "c"},
        {"Backspace after a typed emoji", "", 0, 0, {K(Qt::Key_A, "a"), Char(U'\U0001F600'), kBackspace}, "a",
         "a" + E},
        {"Backspace over a thumb before its skin tone", E + thumb + tone, 4, 0, {kBackspace}, E + tone, E + thumb + tone},
        {"Delete of a thumb with its skin tone", "x" + thumb + tone + "y", 1, 0, {kDelete}, "xy",
         "x" + thumb + tone + "y"},
        {"Backspace after a thumb with its skin tone", "x" + thumb + tone + "y", 5, 0, {kBackspace},
         "x" + thumb + "y", "x" + thumb + tone + "y"},
        {"Delete of a decomposed e-acute", "cafe\u0301!", 3, 0, {kDelete}, "caf!", "cafe\u0301!"},
        {"Backspace after a decomposed e-acute", "cafe\u0301!", 5, 0, {kBackspace}, "cafe!", "cafe\u0301!"},
        {"the Delete command on an emoji", "a" + E + "b", 1, 0, {Cmd("ID_Delete")}, "ab", "a" + E + "b"},
        {"CJK: Delete and Backspace", QString::fromUcs4(U"\u6f22") + yoshi + "\u304b", 1, 0, {kDelete, kBackspace},
         "\u304b", QString::fromUcs4(U"\u6f22\u304b")},
        // Delete takes a letter with its points, Backspace one code point.
        {"pointed Hebrew: Delete and Backspace", shalom + " x", 4, 0, {kDelete, kBackspace},
         shalom.left(3) + shalom.mid(6) + " x", shalom.left(4) + shalom.mid(6) + " x"},
        {"a letter typed over emoji", "a" + E + E + "b", 1, 4, {K(Qt::Key_X, "x")}, "axb", "a" + E + E + "b"},
        {"an emoji typed over a selection", "abc", 0, 2, {Char(U'\U0001F600')}, E + "c", "abc"},
        {"an input method's commit in place of the letter before the caret", "a" + E + "bc", 4, 0,
         {Replace("X", -1, 1)}, "a" + E + "Xc", "a" + E + "bc"},
        {"Ctrl+Backspace deletes a word", "alpha be\u0301ta", 11, 0, {ctrlBackspace}, "alpha ", "alpha be\u0301ta"},
        {"Ctrl+Delete deletes a word", thumb + tone + " be\u0301ta", 0, 0, {ctrlDelete}, "be\u0301ta",
         thumb + tone + " be\u0301ta"},
        {"a paste over a selection", "a" + thumb + tone + "b", 1, 4, {K(Qt::Key_V, "\x16", Qt::ControlModifier)},
         "ax" + E + "\r\nyb", "a" + thumb + tone + "b", "x" + E + "\ny"},
        // The recolouring puts the name the paste completes in capitals: Undo
        // gives back what was typed before it as it was typed.
        {"a paste that completes a smart field", "%da", 3, 0, {K(Qt::Key_V, "\x16", Qt::ControlModifier)},
         "%DATE%", "%da", "te%"},
    };
    const QString file = QDir(env.DataFolder()).filePath("Qt Record Class.qmt");
    QDir().mkpath(env.DataFolder());
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        tmpl->setFileName(file);
        mdcTmpl* w = Open(r.text);
        if (!r.clip.isEmpty())
            QGuiApplication::clipboard()->setText(r.clip);
        Select(w, r.selStart, r.selLength);
        Send(r.strokes);
        EXPECT_EQ(Text(w), r.edited);
        Send(K(Qt::Key_Z, "\x1a", Qt::ControlModifier));
        EXPECT_EQ(Text(w), r.undoneOnce);
        EXPECT_EQ(SaveAndRead(), Stored(r.undoneOnce));
        for (int i = 0; i < 20 && w->UndoBuffer().CanUndo(); ++i)
            Send(K(Qt::Key_Z, "\x1a", Qt::ControlModifier));
        EXPECT_EQ(Text(w), r.text);
        for (int i = 0; i < 20 && w->UndoBuffer().CanRedo(); ++i)
            Send(K(Qt::Key_Y, "\x19", Qt::ControlModifier));
        EXPECT_EQ(Text(w), r.edited);
        EXPECT_EQ(SaveAndRead(), Stored(r.edited));
        w->setDirty(false);
        w->Unload();
        QApplication::processEvents();
    }
}

TEST_F(RealKeys, EveryKeyAsX11SendsItIsUndoneAndRedoneExactly) {
    const QString base = "abc.\r\nxyz";
    struct Row {
        const char* name;
        qint32 selStart, selLength;
        std::vector<Stroke> strokes;
        QString edited;
    } rows[] = {
        {"Delete", 2, 0, {kDelete}, "ab.\r\nxyz"},
        {"Delete at a line's end", 4, 0, {kDelete}, "abc.xyz"},
        {"Delete over a selection", 1, 5, {kDelete}, "axyz"},
        {"keypad Delete", 0, 0, {K(Qt::Key_Delete, "\x7f", Qt::KeypadModifier)}, "bc.\r\nxyz"},
        {"Backspace", 3, 0, {kBackspace}, "ab.\r\nxyz"},
        {"Backspace after a line break", 6, 0, {kBackspace}, "abc.xyz"},
        {"Backspace over a selection", 0, 3, {kBackspace}, ".\r\nxyz"},
        {"Alt+letter", 1, 0, {K(Qt::Key_Q, "q", Qt::AltModifier)}, base},
        {"Alt+Shift+letter", 1, 0, {K(Qt::Key_Q, "Q", Qt::AltModifier | Qt::ShiftModifier)}, base},
        {"Alt+Backspace", 3, 0, {K(Qt::Key_Backspace, "\b", Qt::AltModifier)}, base},
        {"Alt+Delete", 1, 0, {K(Qt::Key_Delete, "\x7f", Qt::AltModifier)}, base},
        {"Alt+Return", 1, 0, {K(Qt::Key_Return, "\r", Qt::AltModifier)}, base},
        {"Ctrl+Shift+Backspace over a selection", 0, 2, {K(Qt::Key_Backspace, "\b", Qt::ControlModifier |
                                                                                           Qt::ShiftModifier)}, base},
        {"AltGr letters", 1, 0, {K(Qt::Key_At, "@", Qt::GroupSwitchModifier),
                                 K(Qt::Key(0x20ac), "\u20ac", Qt::GroupSwitchModifier)}, "a@\u20acbc.\r\nxyz"},
        {"AltGr letter over a selection", 0, 3, {K(Qt::Key_BraceLeft, "{", Qt::GroupSwitchModifier)}, "{.\r\nxyz"},
        {"Ctrl+letters", 1, 0, {K(Qt::Key_Q, "\x11", Qt::ControlModifier), K(Qt::Key_D, "\x04", Qt::ControlModifier),
                                K(Qt::Key_K, "\x0b", Qt::ControlModifier),
                                K(Qt::Key_H, "\b", Qt::ControlModifier)}, base},
        {"Tab", 1, 0, {K(Qt::Key_Tab, "\t")}, "a\tbc.\r\nxyz"},
        {"Ctrl+Tab", 1, 0, {K(Qt::Key_Tab, "\t", Qt::ControlModifier)}, base},
        {"Tab over lines", 0, 8, {K(Qt::Key_Tab, "\t")}, "\tabc.\r\n\txyz"},
        {"Return", 2, 0, {kReturn}, "ab\r\nc.\r\nxyz"},
        {"keypad Enter", 2, 0, {K(Qt::Key_Enter, "\r", Qt::KeypadModifier)}, "ab\r\nc.\r\nxyz"},
        {"Shift+Return", 2, 0, {K(Qt::Key_Return, "\r", Qt::ShiftModifier)}, "ab\r\nc.\r\nxyz"},
        {"Return over a selection", 1, 2, {kReturn}, "a\r\n.\r\nxyz"},
        {"Esc", 1, 0, {K(Qt::Key_Escape, "\x1b")}, base},
        {"dead key then a letter", 1, 0, {K(Qt::Key_Dead_Acute), Commit("\u00e9")}, "a\u00e9bc.\r\nxyz"},
        {"composing dead key then a letter", 1, 0, {DeadKey(Qt::Key_Dead_Acute), Commit("\u00e9")}, "a\u00e9bc.\r\nxyz"},
        // Backspace cancels the accent being composed and deletes nothing; the next one deletes.
        {"composing dead key then Backspace", 3, 0, {DeadKey(Qt::Key_Dead_Acute), kBackspace}, base},
        {"composing dead key then two Backspaces", 3, 0, {DeadKey(Qt::Key_Dead_Circumflex), kBackspace, kBackspace},
         "ab.\r\nxyz"},
        {"letter, composing dead key, Backspace, letter", 3, 0,
         {K(Qt::Key_C, "c"), DeadKey(Qt::Key_Dead_Acute), kBackspace, K(Qt::Key_D, "d")}, "abccd.\r\nxyz"},
        // Without an input method the dead key's press arrives and composes nothing.
        {"dead key pressed and released, then Backspace", 3, 0, {K(Qt::Key_Dead_Acute), kBackspace}, "ab.\r\nxyz"},
        {"composition over a selection", 0, 3, {Compose("\u00b4"), Commit("\u00e9")}, "\u00e9.\r\nxyz"},
        {"input method commit", 3, 0, {Commit("\u65e5\u672c\u8a9e")}, "abc\u65e5\u672c\u8a9e.\r\nxyz"},
        {"input method words", 0, 0, {Commit("so. it is")}, "so. it isabc.\r\nxyz"},
        {"a character beyond the BMP", 0, 0, {Commit(QString::fromUcs4(U"\U0001F600x"))},
         QString::fromUcs4(U"\U0001F600xabc.\r\nxyz")},
        {"words typed, then Delete and Backspace", 0, 0,
         {K(Qt::Key_H, "h"), K(Qt::Key_I, "i"), K(Qt::Key_Space, " "), K(Qt::Key_Left), K(Qt::Key_Left), kDelete,
          kBackspace, K(Qt::Key_O, "o")}, "o abc.\r\nxyz"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        mdcTmpl* w = Open(base);
        Select(w, r.selStart, r.selLength);
        Send(r.strokes);
        EXPECT_EQ(Text(w), r.edited);
        const auto [start, end] = UndoAllRedoAll(w);
        EXPECT_EQ(start, base);
        EXPECT_EQ(end, r.edited);
        w->setDirty(false);
        w->Unload();
        QApplication::processEvents();
    }
}

// Delete as X11 sends it, then Ctrl+Z, on the first line of a real template.
TEST_F(RealKeys, DeleteThenCtrlZGivesBackWhatDeleteTook) {
    const qint32 lineEnd = static_cast<qint32>(kRecordClass.indexOf("\r\n"));
    {
        mdcTmpl* w = Open(kRecordClass);
        Send({K(Qt::Key_Home, {}, Qt::ControlModifier), K(Qt::Key_End), K(Qt::Key_Left), kDelete});
        EXPECT_EQ(Text(w), QString(kRecordClass).remove(lineEnd - 1, 1));
        Send(K(Qt::Key_Z, "\x1a", Qt::ControlModifier));
        EXPECT_EQ(Text(w), kRecordClass);
        w->setDirty(false);
        w->Unload();
    }
    {
        mdcTmpl* w = Open(kRecordClass);
        Send({K(Qt::Key_Home, {}, Qt::ControlModifier), K(Qt::Key_End, {}, Qt::ShiftModifier), kDelete});
        EXPECT_EQ(Text(w), kRecordClass.mid(lineEnd));
        Send(K(Qt::Key_Z, "\x1a", Qt::ControlModifier));
        EXPECT_EQ(Text(w), kRecordClass);
        Send(K(Qt::Key_Z, "\x1a", Qt::ControlModifier));
        EXPECT_EQ(Text(w), kRecordClass);
        w->setDirty(false);
        w->Unload();
    }
}

// Alt+Q is no menu key: it types nothing, and Ctrl+Z takes back what was typed before.
TEST_F(RealKeys, AnAltLetterThatNoMenuTakesTypesNothing) {
    mdcTmpl* w = Open(kRecordClass);
    Send(K(Qt::Key_End, {}, Qt::ControlModifier));
    Type("hello ");
    Send({K(Qt::Key_Home, {}, Qt::ControlModifier), K(Qt::Key_Q, "q", Qt::AltModifier)});
    EXPECT_EQ(Text(w), kRecordClass + "hello ");
    Send(K(Qt::Key_Z, "\x1a", Qt::ControlModifier));
    EXPECT_EQ(Text(w), kRecordClass);
}

// Random edits the way a user makes them, each through its own road; after
// every step undo must reach the text the window began with and redo the text
// the step left. A window whose buffer filled up (older entries dropped)
// starts a new round from its text.
TEST_F(RealKeys, RandomEditsUndoToTheStartAndRedoToTheEnd) {
    app.RegSettings = std::make_shared<clsRegSettings>();
    app.Finder = std::make_shared<clsFind>(app.RegSettings);
    QRandomGenerator rng(20240611);
    QString text = kRecordClass;
    mdcTmpl* w = Open(text);
    QString roundStart = Text(w);
    int checked = 0;
    auto caretAnywhere = [&] {
        const qint32 len = w->Box()->TextLength();
        qint32 at = static_cast<qint32>(rng.bounded(len + 1));
        if (at > 0 && at < len && Text(w).at(at) == u'\n')
            --at;   // never between CR and LF
        Select(w, at, 0);
    };
    auto selectLines = [&] {
        const QString t = Text(w);
        const qint32 a = static_cast<qint32>(rng.bounded(t.size() + 1));
        qint32 b = qMin<qint32>(static_cast<qint32>(t.size()), a + static_cast<qint32>(rng.bounded(40)));
        qint32 from = a;
        if (from > 0 && from < t.size() && t.at(from) == u'\n')
            --from;
        if (b > 0 && b < t.size() && t.at(b) == u'\n')
            ++b;
        Select(w, from, b - from);
    };
    for (int step = 0; step < 160; ++step) {
        const int kind = static_cast<int>(rng.bounded(8));
        SCOPED_TRACE(QString("step %1 kind %2").arg(step).arg(kind).toStdString());
        switch (kind) {
        case 0: {   // a word typed, perhaps ending in a blank or a full stop
            if (rng.bounded(2))
                caretAnywhere();
            static const QString letters = "abcdefxyz ";
            QString word;
            for (int i = 0, n = 1 + static_cast<int>(rng.bounded(6)); i < n; ++i)
                word += letters.at(static_cast<int>(rng.bounded(letters.size())));
            if (rng.bounded(3) == 0)
                word += ".";
            Type(word);
            break;
        }
        case 1:   // Delete or Backspace, over a selection or not
            if (rng.bounded(2))
                caretAnywhere();
            else
                selectLines();
            Send(rng.bounded(2) ? kDelete : kBackspace);
            break;
        case 2:   // a paste holding every kind of line break
            caretAnywhere();
            if (rng.bounded(2))
                selectLines();
            QGuiApplication::clipboard()->setText("p1\nq2\r\nr3\rs4");
            Send(K(Qt::Key_V, "\x16", Qt::ControlModifier));
            break;
        case 3:   // lines indented or outdented
            selectLines();
            if (w->Box()->SelLength() == 0)
                break;
            Send(rng.bounded(2) ? K(Qt::Key_Tab, "\t") : K(Qt::Key_Backtab, {}, Qt::ShiftModifier));
            break;
        case 4: {   // Replace All through the dialog
            Command("ID_Replace");
            auto* d = qobject_cast<dlgReplace*>(FindDialogs::ReplaceDialog());
            ASSERT_NE(d, nullptr);
            static const char* const whats[] = {"a", "Q", "%TABLE_NAME%", "e b"};
            d->cboFind[0]->setEditText(whats[rng.bounded(4)]);
            d->cboFind[1]->setEditText(rng.bounded(2) ? "" : "R\r\nS");
            QTest::mouseClick(d->cmdAct[3], Qt::LeftButton);
            d->close();
            QApplication::processEvents();
            QApplication::setActiveWindow(app.MainForm);
            w->txtTmpl->setFocus();
            break;
        }
        case 5:   // a smart field chosen from the list
            caretAnywhere();
            Type("%ta");
            Send(rng.bounded(2) ? K(Qt::Key_Tab, "\t") : K(Qt::Key_Space, " "));
            break;
        case 6:   // Return
            caretAnywhere();
            Send(kReturn);
            break;
        case 7:   // a click elsewhere, or keys that move the caret
            if (rng.bounded(2))
                caretAnywhere();
            else
                Send(K(rng.bounded(2) ? Qt::Key_Left : Qt::Key_Down));
            break;
        }
        const QString edited = Text(w);
        int undone = 0;
        while (w->UndoBuffer().CanUndo() && undone < 40) {
            w->Undo();
            ++undone;
        }
        if (undone < w->UndoBuffer().UndoLevels()) {
            ASSERT_EQ(Text(w), roundStart);
            ++checked;
        }
        for (int i = 0; i < 40 && w->UndoBuffer().CanRedo(); ++i)
            w->Redo();
        ASSERT_EQ(Text(w), edited);
        if (undone >= w->UndoBuffer().UndoLevels()) {
            w->setDirty(false);
            w->Unload();
            QApplication::processEvents();
            w = Open(edited);
            roundStart = Text(w);
        }
    }
    EXPECT_GT(checked, 80);
}
