// The code window shows, measures, selects and copies text as the user sees
// it: each line laid out as a text box lays it out (shaping, direction, tab
// stops), the caret stepping by grapheme and by word, the scroll range ending
// at the widest line's end, a selection painted over all it covers, and a
// copy holding the characters as they were generated.

#include "CodeFixture.h"
#include "CodeView.h"
#include "mdcCode.h"
#include "mdfMain.h"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QMdiSubWindow>
#include <QMimeData>
#include <QPixmap>
#include <QScrollBar>
#include <QTest>
#include <QTextBoundaryFinder>
#include <QTextLayout>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <utility>
#include <vector>

namespace {

using Keys = std::vector<std::pair<Qt::Key, Qt::KeyboardModifiers>>;
constexpr Qt::KeyboardModifiers kShift = Qt::ShiftModifier;

// Keys pressed from a column of the line, and what they select.
struct KeyCase {
    qsizetype from;
    Keys keys;
    QString selects;
};

struct Row {
    const char* name;
    QString text;
    std::vector<KeyCase> keys;
    qsizetype word;        // a column to double-click on
    QString wordSelects;   // and the word that selects
};

const QString kEmoji = QStringLiteral("\U0001F600").repeated(100) + QStringLiteral("END");
const QString kHan = QString(300, QChar(0x6F22)) + QStringLiteral(" END");

const std::vector<Row>& Rows() {
    static const std::vector<Row> rows = {
        {"a hundred emoji, then END", kEmoji,
         {{0, {{Qt::Key_End, kShift}}, kEmoji},
          {2, {{Qt::Key_Right, kShift}}, QStringLiteral("\U0001F600")},
          {200, {{Qt::Key_Left, kShift}}, QStringLiteral("\U0001F600")}},
         201, QStringLiteral("END")},
        {"letters beyond the BMP", QStringLiteral("f(\U0001D4B3) = \U0001D4B3\U0001D4B3;"),
         {{2, {{Qt::Key_Right, kShift}}, QStringLiteral("\U0001D4B3")},
          {12, {{Qt::Key_Left, kShift}, {Qt::Key_Left, kShift}}, QStringLiteral("\U0001D4B3\U0001D4B3")}},
         10, QStringLiteral("\U0001D4B3\U0001D4B3")},
        {"a decomposed accent", QStringLiteral("un cafe\u0301 au lait"),
         {{6, {{Qt::Key_Right, kShift}}, QStringLiteral("e\u0301")},
          {8, {{Qt::Key_Left, kShift}}, QStringLiteral("e\u0301")},
          {0, {{Qt::Key_Right, kShift | Qt::ControlModifier}, {Qt::Key_Right, kShift | Qt::ControlModifier}},
           QStringLiteral("un cafe\u0301 ")}},
         6, QStringLiteral("cafe\u0301")},
        {"an emoji with its skin tone", QStringLiteral("ok \U0001F44D\U0001F3FD done"),
         {{3, {{Qt::Key_Right, kShift}}, QStringLiteral("\U0001F44D\U0001F3FD")},
          {7, {{Qt::Key_Left, kShift}}, QStringLiteral("\U0001F44D\U0001F3FD")}},
         3, QStringLiteral("\U0001F44D\U0001F3FD")},
        {"right to left", QStringLiteral("RTL: \u05E9\u05DC\u05D5\u05DD \u05E2\u05D5\u05DC\u05DD"),
         {{5, Keys(4, {Qt::Key_Right, kShift}), QStringLiteral("\u05E9\u05DC\u05D5\u05DD")},
          {14, {{Qt::Key_Left, kShift}}, QStringLiteral("\u05DD")}},
         11, QStringLiteral("\u05E2\u05D5\u05DC\u05DD")},
        {"300 wide characters, then END", kHan,
         {{0, {{Qt::Key_End, kShift}}, kHan}, {0, {{Qt::Key_Right, kShift}}, QString(QChar(0x6F22))}},
         302, QStringLiteral("END")},
        {"tabs", QStringLiteral("\tint\tx = 1;\t// one"),
         {{0, {{Qt::Key_Right, kShift}, {Qt::Key_Right, kShift}}, QStringLiteral("\ti")}}, 2,
         QStringLiteral("int")},
    };
    return rows;
}

// The line as a plain text box lays it out, in the view's font and tab stops.
struct Reference {
    QTextLayout layout;
    QTextLine line;
    Reference(const QString& text, const CodeView& view) : layout(text, view.font()) {
        QTextOption option;
        option.setWrapMode(QTextOption::NoWrap);
        option.setTabStopDistance(view.tabStopDistance());
        layout.setTextOption(option);
        layout.beginLayout();
        line = layout.createLine();
        line.setLineWidth(1e6);
        layout.endLayout();
    }
    qreal X(qsizetype column) const { return line.cursorToX(int(column)) - line.cursorToX(0); }
    qreal Width() const { return line.naturalTextWidth(); }
};

class CodeText : public CodeFixture {
protected:
    CodeView* Open(const QString& text) {
        mdcCode* w = mdcCode::OpenNew(text, QStringLiteral("Code: Orders - Text"));
        w->Window()->resize(700, 400);
        w->txtCode->setFocus();
        QApplication::processEvents();
        return w->txtCode;
    }
    // All the rows' lines, one after another, as generated (CR LF).
    CodeView* OpenRows() {
        QStringList lines;
        for (const Row& r : Rows())
            lines << r.text;
        return Open(lines.join(QStringLiteral("\r\n")));
    }
    // Clicks `count` times on the middle of the character at a column of a line.
    static void Click(CodeView* view, qsizetype index, qsizetype column, int count) {
        const qsizetype at = view->lineStart(index) + column;
        view->setPosition(at);   // brings it on view
        QTextBoundaryFinder character(QTextBoundaryFinder::Grapheme, view->line(index));
        character.setPosition(column);
        const qsizetype next = view->lineStart(index) + character.toNextBoundary();
        const qreal x = (view->cursorX(at) + view->cursorX(next)) / 2;
        const int height = view->fontMetrics().lineSpacing();
        const QPoint point(int(std::floor(x)), int((index - view->firstVisibleLine()) * height + height / 2));
        if (count >= 2)
            QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, point);
        else
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, point);
        if (count == 3)
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, point);
    }
    static std::string Copied(CodeView* view) {
        QGuiApplication::clipboard()->clear();
        QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
        return QGuiApplication::clipboard()->text().toStdString();
    }
};

// Each line's caret stands where a text box puts it, at every place a caret
// can stand, whatever the characters: wide, beyond the BMP, combined, right
// to left, after tabs.
TEST_F(CodeText, TheCaretStandsWhereATextBoxPutsIt) {
    CodeView* view = OpenRows();
    for (qsizetype i = 0; i < view->lineCount(); ++i) {
        const Row& row = Rows()[size_t(i)];
        SCOPED_TRACE(row.name);
        const Reference ref(row.text, *view);
        const qsizetype start = view->lineStart(i);
        for (qsizetype c = 0; c <= row.text.size(); ++c) {
            if (!ref.layout.isValidCursorPosition(int(c)))
                continue;
            const qreal x = view->cursorX(start + c) - view->cursorX(start);
            if (std::abs(x - ref.X(c)) > 0.5) {
                ADD_FAILURE() << "column " << c << ": " << x << " where a text box has " << ref.X(c);
                break;
            }
        }
    }
}

// With the scroll bar at its end, every line's end is on view, and the
// widest line's end stands at the right edge: the range ends where the text
// does, no further.
TEST_F(CodeText, TheScrollRangeEndsAtTheWidestLinesEnd) {
    CodeView* view = OpenRows();
    view->viewport()->repaint();
    QScrollBar* h = view->horizontalScrollBar();
    h->setValue(h->maximum());
    const int width = view->viewport()->width();
    qreal widest = 0;
    qsizetype widestLine = 0;
    for (qsizetype i = 0; i < view->lineCount(); ++i) {
        const Row& row = Rows()[size_t(i)];
        const qreal end = view->cursorX(view->lineStart(i) + row.text.size());
        EXPECT_LE(end, width) << row.name;
        if (const qreal w = Reference(row.text, *view).Width(); w > widest) {
            widest = w;
            widestLine = i;
        }
    }
    EXPECT_GE(view->cursorX(view->lineStart(widestLine) + Rows()[size_t(widestLine)].text.size()), width - 4)
        << "the range runs past the widest line";
}

// Shift with the arrows and with End selects whole graphemes and words, and
// Ctrl+C copies just that; a double click takes the word under the mouse, a
// triple click the line with its break (a CR LF, as generated).
TEST_F(CodeText, KeysAndClicksSelectWholeCharactersWordsAndLines) {
    CodeView* view = OpenRows();
    for (qsizetype i = 0; i < view->lineCount(); ++i) {
        const Row& row = Rows()[size_t(i)];
        SCOPED_TRACE(row.name);
        const qsizetype start = view->lineStart(i);
        for (const KeyCase& k : row.keys) {
            SCOPED_TRACE(k.from);
            view->setPosition(start + k.from);
            for (const auto& [key, mods] : k.keys)
                QTest::keyClick(view, key, mods);
            EXPECT_EQ(view->selectedText().toStdString(), k.selects.toStdString());
            EXPECT_EQ(Copied(view), k.selects.toStdString());
        }
        Click(view, i, row.word, 2);
        EXPECT_EQ(view->selectedText().toStdString(), row.wordSelects.toStdString()) << "double click";
        EXPECT_EQ(Copied(view), row.wordSelects.toStdString());
        Click(view, i, row.word, 3);
        const bool last = i + 1 == view->lineCount();
        EXPECT_EQ(view->selectedText().toStdString(), (row.text + (last ? "" : "\n")).toStdString()) << "triple click";
        EXPECT_EQ(Copied(view), (row.text + (last ? "" : "\r\n")).toStdString());
    }
}

// The selection is painted over every part of the line it covers, however
// far the line runs; and selecting changes nothing of where the characters
// stand (right-to-left words keep their order): with the selection's colours
// those of the text, a line looks the same selected or not.
TEST_F(CodeText, ASelectionIsPaintedOverAllItCoversAndMovesNothing) {
    CodeView* view = OpenRows();
    const int height = view->fontMetrics().lineSpacing();
    QPalette palette = view->palette();
    const QColor base = palette.color(QPalette::Base);
    const QColor highlight(255, 0, 255);
    palette.setColor(QPalette::Highlight, highlight);
    view->setPalette(palette);
    const auto band = [&](qsizetype index) {
        const int top = int((index - view->firstVisibleLine()) * height);
        return view->viewport()->grab(QRect(0, top, view->viewport()->width(), height)).toImage();
    };
    for (qsizetype i = 0; i < view->lineCount(); ++i) {
        const Row& row = Rows()[size_t(i)];
        SCOPED_TRACE(row.name);
        const qsizetype start = view->lineStart(i);
        // The whole line selected from its start: every column up to its end
        // (as a text box measures it) shows the highlight.
        view->setPosition(start);
        QTest::keyClick(view, Qt::Key_End, kShift);
        const QImage selected = band(i);
        const qreal from = view->cursorX(start);
        const qreal to = from + Reference(row.text, *view).Width();
        const int caret = int(std::floor(view->cursorX(view->position())));   // drawn over the highlight
        int bare = 0;
        for (int x = std::max(0, int(std::ceil(from)) + 1); x < std::min<qreal>(to - 1, selected.width()); ++x) {
            bool lit = false;
            for (int y = 0; y < selected.height() && !lit; ++y)
                lit = QColor(selected.pixel(x, y)) == highlight;
            bare += lit || x == caret ? 0 : 1;
        }
        EXPECT_EQ(bare, 0) << "columns of the selected line without the highlight";

        palette.setColor(QPalette::Highlight, base);
        palette.setColor(QPalette::HighlightedText, view->textColor());
        view->setPalette(palette);
        for (const KeyCase& k : row.keys) {
            SCOPED_TRACE(k.from);
            view->setPosition(start + k.from);
            for (const auto& [key, mods] : k.keys)
                QTest::keyClick(view, key, mods);
            const qsizetype at = view->position();
            const QImage withSelection = band(i);
            view->setPosition(at);
            const QImage without = band(i);
            int differ = 0;
            for (int y = 0; y < without.height(); ++y)
                for (int x = 0; x < without.width(); ++x)
                    differ += without.pixel(x, y) != withSelection.pixel(x, y);
            EXPECT_LE(differ, without.height()) << "pixels that change when the selection is made";
        }
        palette.setColor(QPalette::Highlight, highlight);
        palette.setColor(QPalette::HighlightedText, QApplication::palette().color(QPalette::HighlightedText));
        view->setPalette(palette);
    }
}

// End on a line of a hundred emoji brings its end on view, the caret after
// the last character; the view lays out only what shows.
TEST_F(CodeText, EndBringsTheLinesEndOnView) {
    CodeView* view = Open(QStringLiteral("first\r\n") + kEmoji + QStringLiteral("\r\n") + kHan);
    for (qsizetype i : {1, 2}) {
        SCOPED_TRACE(i);
        view->setPosition(view->lineStart(i));
        QTest::keyClick(view, Qt::Key_End);
        const QString& text = i == 1 ? kEmoji : kHan;
        EXPECT_EQ(view->position(), view->lineStart(i) + text.size());
        const qreal x = view->cursorX(view->position());
        EXPECT_GE(x, 0);
        EXPECT_LE(x, view->viewport()->width());
        // The characters before the caret show at their places from the line's start.
        EXPECT_NEAR(x - view->cursorX(view->lineStart(i)), Reference(text, *view).Width(), 0.5);
    }
}

// A line of tens of thousands of characters (blanks, tabs, emoji, accents) is
// laid out only where it shows, yet its caret stands everywhere where a text
// box laying out the whole line puts it, and End reaches it.
TEST_F(CodeText, ALongLineMeasuresAsAWholeLineDoes) {
    QString text;
    for (int i = 0; text.size() < 40000; ++i)
        text += i % 7 == 3 ? QStringLiteral("\tx%1 = \u00e9\U0001F600;").arg(i)
                           : QStringLiteral("Field%1 = 1, ").arg(i);
    CodeView* view = Open(text);
    const Reference ref(text, *view);
    QTest::keyClick(view, Qt::Key_End);
    EXPECT_LE(view->cursorX(text.size()), view->viewport()->width());
    for (qsizetype c = 0; c <= text.size(); c += 997) {
        while (!ref.layout.isValidCursorPosition(int(c)))
            ++c;
        const qreal x = view->cursorX(c) - view->cursorX(0);
        if (std::abs(x - ref.X(c)) > 0.5) {
            ADD_FAILURE() << "column " << c << ": " << x << " where a text box has " << ref.X(c);
            break;
        }
    }
    EXPECT_NEAR(view->cursorX(text.size()) - view->cursorX(0), ref.Width(), 0.5);
}

// Copy puts the selection on the clipboard as plain text and as RTF, the
// line breaks as generated (CR LF), while positions count a break as one.
TEST_F(CodeText, CopyGivesPlainTextAsGeneratedAndRtf) {
    CodeView* view = Open(QStringLiteral("first\r\nsecond {x}\r\n\tthird \u00e9"));
    EXPECT_EQ(view->length(), 25);
    EXPECT_EQ(view->toPlainText().toStdString(), "first\nsecond {x}\n\tthird \u00e9");
    view->setSelection(2, 25);
    EXPECT_EQ(view->selectedText().toStdString(), "rst\nsecond {x}\n\tthird \u00e9");
    QGuiApplication::clipboard()->clear();
    app.MainForm->tlbCodeGen_ToolClick(Tool("ID_Copy"));
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->formats().join(u' ').toStdString(), "text/plain text/rtf");
    EXPECT_EQ(data->text().toStdString(), "rst\r\nsecond {x}\r\n\tthird \u00e9");
    const QByteArray rtf = data->data(QStringLiteral("text/rtf"));
    EXPECT_TRUE(rtf.startsWith("{\\rtf1")) << rtf.constData();
    EXPECT_TRUE(rtf.contains("{\\f0\\fnil " + view->font().family().toLatin1() + ";}")) << rtf.constData();
    EXPECT_TRUE(rtf.contains(" rst\\par\r\nsecond \\{x\\}\\par\r\n\\tab third \\u233?}")) << rtf.constData();
}

// PageDown moves the view a page and the caret with it, from the first
// press; PageUp takes both back.
TEST_F(CodeText, PageDownMovesAPage) {
    QStringList lines;
    for (int i = 0; i < 500; ++i)
        lines << QStringLiteral("line %1").arg(i);
    CodeView* view = Open(lines.join(QStringLiteral("\r\n")));
    const int page = view->visibleLines();
    ASSERT_GT(page, 3);
    view->setPosition(view->lineStart(2) + 3);
    for (int n = 1; n <= 2; ++n) {
        QTest::keyClick(view, Qt::Key_PageDown);
        EXPECT_EQ(view->firstVisibleLine(), n * page);
        EXPECT_EQ(view->lineOf(view->position()), 2 + n * page);
        EXPECT_EQ(view->position() - view->lineStart(2 + n * page), 3);
    }
    QTest::keyClick(view, Qt::Key_PageUp, kShift);
    EXPECT_EQ(view->firstVisibleLine(), page);
    EXPECT_EQ(view->lineOf(view->position()), 2 + page);
    EXPECT_EQ(view->lineOf(view->anchor()), 2 + 2 * page);
}

// A drag past the bottom edge keeps scrolling while the button is held, a
// line a tick, the selection following: as a text box does. One move of the
// mouse and a few lines scrolled after it show that the ticks go on; how soon
// they come is the machine's business, so the wait has no deadline of its
// own (ctest's holds).
TEST_F(CodeText, DraggingPastTheBottomScrolls) {
    QStringList lines;
    for (int i = 0; i < 500; ++i)
        lines << QStringLiteral("line %1").arg(i);
    CodeView* view = Open(lines.join(QStringLiteral("\r\n")));
    QWidget* port = view->viewport();
    QTest::mousePress(port, Qt::LeftButton, {}, QPoint(5, 5));
    const QPoint below(20, port->height() + 30);
    QMouseEvent move(QEvent::MouseMove, below, port->mapToGlobal(below), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(port, &move);
    const int page = view->visibleLines();
    constexpr int kTicks = 5;
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->firstVisibleLine() >= kTicks; }, std::numeric_limits<int>::max()));
    QTest::mouseRelease(port, Qt::LeftButton, {}, below);
    EXPECT_EQ(view->anchor(), 0);
    EXPECT_GE(view->lineOf(view->position()), view->firstVisibleLine() + page - 1);
}

// Accessibility tools read the text, the caret and the selection, and may
// move them, as they do in a text box.
TEST_F(CodeText, AccessibilityToolsReadTheTextCaretAndSelection) {
    CodeView* view = Open(QStringLiteral("first\r\nsecond \U0001F600"));
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(view);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->role(), QAccessible::EditableText);
    EXPECT_TRUE(a->state().readOnly);
    EXPECT_TRUE(a->state().multiLine);
    QAccessibleTextInterface* t = a->textInterface();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->characterCount(), 15);
    EXPECT_EQ(t->text(0, 15).toStdString(), "first\nsecond \U0001F600");
    EXPECT_EQ(t->text(3, 8).toStdString(), "st\nse");
    EXPECT_EQ(a->text(QAccessible::Value).toStdString(), view->toPlainText().toStdString());

    view->setSelection(7, 2);
    EXPECT_EQ(t->cursorPosition(), 2);
    ASSERT_EQ(t->selectionCount(), 1);
    int from = -1, to = -1;
    t->selection(0, &from, &to);
    EXPECT_EQ(std::pair(from, to), std::pair(2, 7));
    t->setSelection(0, 6, 12);
    EXPECT_EQ(view->selectedText().toStdString(), "second");
    t->removeSelection(0);
    EXPECT_FALSE(view->hasSelection());
    t->setCursorPosition(9);
    EXPECT_EQ(view->position(), 9);

    const QRect r = t->characterRect(8);
    EXPECT_FALSE(r.isEmpty());
    EXPECT_EQ(t->offsetAtPoint(r.center()), 8);

}

} // namespace
