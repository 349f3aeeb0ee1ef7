// The rich text box: positions with CR LF counting two, the text round trip,
// the line queries, fonts and colours of a range, the clipboard forms.
#include "QtPrint.h"
#include "TextRanges.h"
#include "clsRichTextBox.h"

#include <QMimeData>
#include <QPointer>
#include <QScrollBar>
#include <QTextBlock>
#include <QTest>
#include <QTextDocument>
#include <QTextEdit>
#include <functional>
#include <stdexcept>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {
class RichTextBox : public ::testing::Test {
protected:
    RichTextBox() : box(clsRichTextBox::Of(edit.get())) {}
    std::unique_ptr<QTextEdit> edit = std::make_unique<QTextEdit>();
    clsRichTextBox* box;
};
} // namespace

TEST_F(RichTextBox, OneAdapterPerEditLivingAsLongAsTheEdit) {
    EXPECT_EQ(clsRichTextBox::Of(edit.get()), box);
    EXPECT_FALSE(edit->isUndoRedoEnabled());
    QPointer<clsTextBox> guard(box);
    edit.reset();
    EXPECT_TRUE(guard.isNull());
}

TEST_F(RichTextBox, TextRoundTrip) {
    struct Case {
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        {"", ""},
        {"one line", "one line"},
        {"a\r\nb\r\n", "a\r\nb\r\n"},        // CR LF kept byte for byte, also at the end
        {"\r\n\r\n", "\r\n\r\n"},
        {"a\nb", "a\r\nb"},                // a lone LF becomes CR LF
        {"a\rb", "a\r\nb"},                // so does a lone CR
        {"a\r\r\nb", "a\r\n\r\nb"},
        {"\tx\t%FLD%\r\n", "\tx\t%FLD%\r\n"},
    };
    for (const auto& c : cases) {
        box->setText(QString::fromLatin1(c.in));
        EXPECT_EQ(box->Text(), QString::fromLatin1(c.out)) << c.in;
        EXPECT_EQ(box->TextLength(), static_cast<qint32>(strlen(c.out))) << c.in;
        EXPECT_EQ(box->SelStart(), 0);
    }
    box->setText(QStringLiteral("caf\u00e9 \u00a0 \U0001F600"));
    EXPECT_EQ(box->Text(), QStringLiteral("caf\u00e9 \u00a0 \U0001F600"));

    // A big text goes in a part at a time: every kind of break, a long line
    // and the end of the text come through whole, in one format.
    QString big;
    for (int i = 0; big.size() < 1200 * 1024; ++i)
        big += QString("line %1 %FLD_NAME%%2").arg(i).arg(i % 7 == 0 ? "\n" : i % 11 == 0 ? "\r" : "\r\n");
    big += QString(300 * 1024, u'x') + "\r\nend";
    QString expected = big;
    expected.replace("\r\n", "\n").replace('\r', '\n').replace("\n", "\r\n");
    box->setText(big);
    EXPECT_EQ(box->Text(), expected);
    EXPECT_EQ(box->TextLength(), static_cast<qint32>(expected.size()));
    EXPECT_EQ(box->SelStart(), 0);
    const QTextCharFormat first = edit->document()->begin().begin().fragment().charFormat();
    const QTextCharFormat last = edit->document()->lastBlock().begin().fragment().charFormat();
    EXPECT_EQ(first, last);
}

TEST_F(RichTextBox, SelectionCountsLineBreaksAsTwo) {
    box->setText("ab\r\ncd\r\nef");
    struct Case {
        qint32 start, length;
        qint32 gotStart, gotLength;
        const char* text;
    };
    const Case cases[] = {
        {0, 2, 0, 2, "ab"},
        {4, 2, 4, 2, "cd"},
        {1, 4, 1, 4, "b\r\nc"},
        {2, 2, 2, 2, "\r\n"},
        {3, 0, 2, 0, ""},          // a caret inside CR LF goes before the break
        {0, 3, 0, 4, "ab\r\n"},    // a selection ending inside it takes the whole break
        {8, 99, 8, 2, "ef"},       // clamped at the end
        {50, 0, 10, 0, ""},
        {2, 0x7fffffff, 2, 8, "\r\ncd\r\nef"},
    };
    for (const auto& c : cases) {
        box->setSelStart(c.start);
        box->setSelLength(c.length);
        EXPECT_EQ(box->SelStart(), c.gotStart) << c.start << "+" << c.length;
        EXPECT_EQ(box->SelLength(), c.gotLength) << c.start << "+" << c.length;
        EXPECT_EQ(box->SelText(), QString::fromLatin1(c.text)) << c.start << "+" << c.length;
    }
    EXPECT_ANY_THROW(box->setSelLength(-1));
}

TEST_F(RichTextBox, ReplacingTheSelection) {
    box->setText("ab\r\ncd");
    box->setSelStart(1);
    box->setSelLength(4);
    box->setSelText("X\nY\r\nZ");
    EXPECT_EQ(box->Text(), "aX\r\nY\r\nZd");
    EXPECT_EQ(box->SelStart(), 8);
    EXPECT_EQ(box->SelLength(), 0);
    box->setSelStart(0);
    box->setSelText("");
    EXPECT_EQ(box->Text(), "aX\r\nY\r\nZd");
}

// The box tells of each change of its text in its own positions, with what
// went and what came, however the document was changed; formats alone are
// no change.
TEST_F(RichTextBox, EachChangeOfTheTextIsToldWithWhatWentAndWhatCame) {
    box->setText("ab\r\ncd");
    struct Told {
        qint32 start;
        QString removed, inserted;
        bool operator==(const Told&) const = default;
    };
    std::vector<Told> told;
    QObject::connect(box, &clsTextBox::Changed, box, [&](qint32 start, const QString& removed, const QString& inserted) {
        told.push_back({start, removed, inserted});
    });
    const QString emoji = QString::fromUcs4(U"\U0001F600");
    struct Case {
        const char* name;
        std::function<void()> change;
        std::vector<Told> expected;
    };
    const Case cases[] = {
        {"typed at a line's start", [&] { QTest::keyClick(edit.get(), Qt::Key_X); }, {{4, "", "x"}}},
        {"a line break taken", [&] {
             QTextCursor c(edit->document());
             c.setPosition(2);
             c.deleteChar();
         }, {{2, "\r\n", ""}}},
        {"an emoji and a line break put in", [&] {
             box->setSelStart(1);
             box->setSelText(emoji + "\n");
         }, {{1, "", emoji + "\r\n"}}},
        {"formats alone", [&] {
             QTextCursor c(edit->document());
             c.select(QTextCursor::Document);
             QTextCharFormat bold;
             bold.setFontWeight(QFont::Bold);
             c.mergeCharFormat(bold);
         }, {}},
        {"capitals among format changes, in one go", [&] {
             const clsRichTextBox::Batch batch(*box);
             QTextCursor c(edit->document());
             c.select(QTextCursor::Document);
             QTextCharFormat italic;
             italic.setFontItalic(true);
             c.mergeCharFormat(italic);
             c.setPosition(5);   // the "x", behind one line break
             c.setPosition(6, QTextCursor::KeepAnchor);
             c.insertText("X");
         }, {{6, "x", "X"}}},
        {"a new text, put in after the old is cleared", [&] { box->setText("new"); },
         {{0, "a" + emoji + "\r\nbXcd", ""}, {0, "", "new"}}},
    };
    box->setSelStart(4);
    for (const auto& c : cases) {
        told.clear();
        c.change();
        EXPECT_EQ(told, c.expected) << c.name;
    }
    EXPECT_EQ(box->Text(), "new");
}

// A text changed at many places goes into a document built beside the box,
// which then takes the place of the box's own: until then the box is as it
// was, also when the building stops on the way; then its listeners hear of
// each change, not of the whole texts, and the box follows the new document.
TEST_F(RichTextBox, ADocumentBuiltBesideTheBoxTakesItsPlace) {
    const QString before = "one\r\ntwo\r\nthree\r\n";
    box->setText(before);
    edit->setFont(QFont("DejaVu Sans Mono", 11));
    edit->setTabStopDistance(33);
    struct Told {
        qint32 start;
        QString removed, inserted;
        bool operator==(const Told&) const = default;
    };
    std::vector<Told> told;
    QObject::connect(box, &clsTextBox::Changed, box,
                     [&](qint32 start, const QString& removed, const QString& inserted) {
                         told.push_back({start, removed, inserted});
                     });
    const QPointer<QTextDocument> own(edit->document());
    const std::vector<TextRanges::Change> changes = {{0, 3, "ONE"}, {10, 5, "3"}};
    const std::vector<QString> removed = {"one", "three"};
    const QString after = TextRanges::Changed(before, changes);

    // Stopped after its first part: nothing of it shows.
    int parts = 0;
    EXPECT_THROW(box->BuildDocument(after, 4, [&] { if (++parts == 1) throw std::runtime_error("stopped"); }, {}),
                 std::runtime_error);
    EXPECT_EQ(edit->document(), own);
    EXPECT_EQ(box->Text(), before);
    EXPECT_TRUE(told.empty());

    // Built to its end, a part of a line or two at a time, it takes the place.
    parts = 0;
    clsRichTextBox::NewDocument built = box->BuildDocument(after, 4, [&] { ++parts; }, {});
    EXPECT_EQ(parts, 2);
    EXPECT_EQ(box->Text(), before);
    int steps = 0;
    box->TakeDocument(std::move(built), changes, removed, [&] { ++steps; });
    EXPECT_GE(steps, 1);
    EXPECT_TRUE(own.isNull());
    EXPECT_EQ(box->Text(), after);
    EXPECT_EQ(told, (std::vector<Told>{{0, "one", "ONE"}, {10, "three", "3"}}));
    EXPECT_EQ(edit->document()->defaultFont(), edit->font());
    EXPECT_EQ(edit->document()->defaultTextOption().tabStopDistance(), 33);
    EXPECT_FALSE(edit->document()->isUndoRedoEnabled());

    // A key typed in the new document is told as one was in the old.
    told.clear();
    box->setSelStart(5);
    QTest::keyClick(edit.get(), Qt::Key_X);
    EXPECT_EQ(told, (std::vector<Told>{{5, "", "x"}}));
    EXPECT_EQ(box->TextRange(3, 5), "\r\nxtw");
    EXPECT_EQ(box->TextAside(), box->Text());
    box->LayOutTo(box->TextLength(), [] {});
    box->setSelStart(box->TextLength());
    EXPECT_EQ(box->SelStart(), box->TextLength());
}

TEST_F(RichTextBox, LineQueries) {
    box->setText("ab\r\n\r\ncde");
    EXPECT_EQ(box->LineCount(), 3);
    const qint32 lineOf[] = {0, 0, 0, 0, 1, 1, 2, 2, 2, 2};
    for (qint32 pos = 0; pos < 10; ++pos)
        EXPECT_EQ(box->LineFromChar(pos), lineOf[pos]) << pos;
    EXPECT_EQ(box->LineIndex(0), 0);
    EXPECT_EQ(box->LineIndex(1), 4);
    EXPECT_EQ(box->LineIndex(2), 6);
    EXPECT_EQ(box->LineIndex(3), -1);
    EXPECT_EQ(box->LineLength(1), 2);
    EXPECT_EQ(box->LineLength(4), 0);
    EXPECT_EQ(box->LineLength(7), 3);
}

TEST_F(RichTextBox, FirstVisibleLineAndScrolling) {
    QStringList lines;
    for (int i = 0; i < 200; ++i)
        lines << QStringLiteral("line %1").arg(i);
    box->setText(lines.join("\r\n"));
    edit->resize(300, 200);
    edit->show();
    EXPECT_EQ(box->FirstVisibleLine(), 0);
    box->LineScroll(50);
    EXPECT_EQ(box->FirstVisibleLine(), 50);
    box->LineScroll(-20);
    EXPECT_EQ(box->FirstVisibleLine(), 30);
    const int value = edit->verticalScrollBar()->value();
    box->LineScroll(0);
    EXPECT_EQ(edit->verticalScrollBar()->value(), value);
}

TEST_F(RichTextBox, FontsAndColoursOfARange) {
    box->setText("normal blue");
    box->setSelStart(7);
    box->setSelLength(4);
    box->setSelColor(QColor(0, 0, 128));
    box->setSelFontName("DejaVu Sans");
    box->setSelFontSize(14);
    box->setSelBold(true);
    box->setSelItalic(true);
    box->setSelUnderline(true);
    box->setSelStrikeThru(true);

    box->setSelStart(8);
    box->setSelLength(2);
    EXPECT_EQ(box->SelColor(), QColor(0, 0, 128));
    EXPECT_EQ(box->SelFontName(), "DejaVu Sans");
    EXPECT_DOUBLE_EQ(box->SelFontSize(), 14);
    EXPECT_TRUE(box->SelBold());
    EXPECT_TRUE(box->SelItalic());
    EXPECT_TRUE(box->SelUnderline());
    EXPECT_TRUE(box->SelStrikeThru());

    box->setSelStart(0);
    box->setSelLength(6);
    EXPECT_NE(box->SelColor(), QColor(0, 0, 128));
    EXPECT_FALSE(box->SelBold());
    EXPECT_EQ(box->Text(), "normal blue");   // formatting leaves the text alone
}

TEST_F(RichTextBox, TheInsertionPointsFormatGoesToWhatIsTypedNext) {
    box->setText("ab");
    box->setSelStart(2);
    box->setSelColor(Qt::red);
    box->setSelBold(true);
    EXPECT_EQ(box->SelColor(), QColor(Qt::red));
    box->setSelText("cd");
    box->setSelStart(2);
    box->setSelLength(2);
    EXPECT_EQ(box->SelColor(), QColor(Qt::red));
    EXPECT_TRUE(box->SelBold());
}

TEST_F(RichTextBox, ReplacedTextKeepsTheFormatOfTheFirstSelectedCharacter) {
    box->setText("x name y");
    box->setSelStart(2);
    box->setSelLength(4);
    box->setSelColor(Qt::blue);
    box->setSelText("NAME");
    box->setSelStart(2);
    box->setSelLength(4);
    EXPECT_EQ(box->SelColor(), QColor(Qt::blue));
}

TEST_F(RichTextBox, ClipboardFormsOfTheSelection) {
    box->setText("a {b}\r\nc");
    box->setSelStart(2);
    box->setSelLength(3);
    box->setSelColor(QColor(0, 0, 128));
    box->setSelStart(0);
    box->setSelLength(8);
    const std::unique_ptr<QMimeData> data(box->SelMimeData());
    EXPECT_EQ(data->text(), "a {b}\r\nc");
    EXPECT_TRUE(data->hasHtml());
    const QByteArray rtf = data->data("text/rtf");
    EXPECT_TRUE(rtf.startsWith("{\\rtf1"));
    EXPECT_TRUE(rtf.contains("\\red0\\green0\\blue128;"));
    EXPECT_TRUE(rtf.contains("\\{b\\}"));
    EXPECT_TRUE(rtf.contains("\\par"));
    EXPECT_EQ(rtf, box->SelRTF());
}
