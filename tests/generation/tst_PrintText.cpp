// Templates and generated code print with a header in front of their text;
// the editor keeps its text, selection and state.
#include "PrintFixture.h"
#include "CodeView.h"
#include "PrintText.h"
#include "colTmplLibs.h"
#include "mdcCode.h"

#include <QImage>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

namespace {

// Prints templates and generated code into a PDF file and reads the pages back as text, fonts and
// pixels. The template Open has only an editor window, filled from this text, while Insert has
// only a library entry, so each name takes its own road through PrintTmpl; PrintCode gets its code
// view directly. Answers for the print dialog are queued before a print that shows it, and a
// dialog without a queued answer counts as Cancel. Loops remove the PDF file before each pass, so
// no check can read the pages of the pass before.
const QString kText = QStringLiteral("Select %FLD_NAME% From %TABLE_NAME%\nWhere %WHERE_CLAUSE%");

// An editor with smart fields in their own colour, a selection, undo steps.
struct Editor {
    // A snapshot from Now() before the print is compared with one after it, which shows whether
    // printing touched the editor.
    QTextEdit box;
    Editor() {
        box.setPlainText(kText);
        QTextCursor c(box.document());
        QTextCharFormat sf;
        sf.setForeground(QColor(0, 0, 128));
        // Positions 7 to 17 cover %FLD_NAME%, ten characters after "Select ". It is the only field
        // coloured here, so %TABLE_NAME% and %WHERE_CLAUSE% print without navy, and a selection
        // that misses positions 7 to 17 shows none.
        c.setPosition(7);
        c.setPosition(17, QTextCursor::KeepAnchor);
        c.mergeCharFormat(sf);
        // Moving without KeepAnchor drops the selection, so the next insertion adds text instead
        // of replacing the field. Position 23 is the start of %TABLE_NAME%, and the finished text
        // has 60 characters: 39 in the first line, the break, and 20 in the second.
        c.setPosition(23);
        c.insertText(QStringLiteral("dbo.")); // an edit, so there is something to undo
        QTextCursor sel = box.textCursor();
        sel.setPosition(0);
        sel.setPosition(6, QTextCursor::KeepAnchor); // "Select"
        // textCursor() hands out a copy, so the selection takes effect only once it is set back.
        box.setTextCursor(sel);
    }
    // The HTML covers text and formats; the anchor and position also catch a selection that was
    // turned round; the undo steps and the modified flag catch an edit that leaves the text
    // looking the same.
    struct State {
        QString html;
        int anchor, position, undoSteps;
        bool modified;
        bool operator==(const State&) const = default;
    };
    State Now() const {
        return {box.toHtml(), box.textCursor().anchor(), box.textCursor().position(),
                box.document()->availableUndoSteps(), box.document()->isModified()};
    }
};

class PrintTmplTest : public PrintFixture {
protected:
    // Open is never added to the library, so its printed text can only come from the editor. For
    // any other name the lookup gives null, which sends the print to the library text. Insert is
    // stored with CR LF to show that the line ends are handled on that road.
    PrintTmplTest() {
        services.TmplLibs = std::make_shared<colTmplLibs>();
        auto t = services.TmplLibs->Add(QStringLiteral("Lib"))->Tmpls()->Add(QStringLiteral("Insert"));
        t->setText(QStringLiteral("Insert Into %TABLE_NAME%\r\nValues (%FOR_EACH_FLD%)"));
        services.FindTmplWindow = [this](const QString& lib, const QString& tmpl) -> QTextEdit* {
            return lib == QLatin1String("Lib") && tmpl == QLatin1String("Open") ? &editor.box : nullptr;
        };
    }
    // Trims the indentation that the layout reading keeps, but leaves blank lines in the list, so
    // that the tests can address lines by their index and check the gap below the header.
    QStringList Lines(const QString& page) const {
        QStringList out;
        for (const QString& l : page.split(u'\n'))
            out << l.trimmed();
        return out;
    }
    Editor editor;
};

} // namespace

// Whether the first page of a PDF file shows ink of the smart fields' navy
// (blue well above red and green), as pdftoppm draws it.
bool NavyInk(const QString& pdf) {
    // With -singlefile, pdftoppm adds only ".png" to the stem and no page number, which makes the
    // name of the picture predictable.
    const QString stem = pdf + QStringLiteral(".page");
    QProcess run;
    run.start(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("150"),
                                           QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                           QStringLiteral("1"), QStringLiteral("-singlefile"), pdf, stem});
    EXPECT_TRUE(run.waitForFinished(30000));
    const QImage page(stem + QStringLiteral(".png"));
    // The picture is already in memory, so its file can go before the checks. If it could not be
    // loaded, its height is no more than zero, the loops do not run and the result is false beside
    // the failed expectation.
    QFile::remove(stem + QStringLiteral(".png"));
    EXPECT_FALSE(page.isNull());
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x) {
            const QColor c = page.pixelColor(x, y);
            // Black, white and grey have equal channels and so a difference of 0. Full navy is (0,
            // 0, 128) with a difference of 128; a pixel half covered on white is about (127, 127,
            // 191) with 64, which still counts. Fainter edge pixels do not.
            if (c.blue() > 80 && c.blue() - qMax(c.red(), c.green()) > 60)
                return true;
        }
    return false;
}

// What an open editor prints, all of it or the selection chosen in the
// dialog, across lines: the header in bold, then the text's own lines (cut
// where the selection begins and ends) in their own formats, the smart
// fields in navy where they are printed; the editor is left as it was.
TEST_F(PrintTmplTest, AnOpenWindowPrintsItsTextOrSelectionInItsOwnFormats) {
    const QString text = editor.box.toPlainText();
    struct Case {
        const char* name;
        // Both ends are looked up in the editor's text after "dbo." went in. "NAME% From" to
        // "dbo." gives 12 to 27: it starts inside the coloured field, so navy is expected although
        // the field is cut.
        QString from, to;   // the selection, from the start of `from` to the end of `to`; none: all
        QStringList lines;
        bool navy;
    } cases[] = {
        {"all", {}, {}, {"Select %FLD_NAME% From dbo.%TABLE_NAME%", "Where %WHERE_CLAUSE%"}, true},
        {"across lines", QStringLiteral("From"), QStringLiteral("Whe"), {"From dbo.%TABLE_NAME%", "Whe"}, false},
        {"into a smart field", QStringLiteral("Select"), QStringLiteral("%FLD"), {"Select %FLD"}, true},
        {"out of a smart field", QStringLiteral("NAME% From"), QStringLiteral("dbo."), {"NAME% From dbo."}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(PdfPath());
        const bool selection = !c.from.isEmpty();
        if (selection) {
            QTextCursor sel = editor.box.textCursor();
            sel.setPosition(int(text.indexOf(c.from)));
            sel.setPosition(int(text.indexOf(c.to) + c.to.size()), QTextCursor::KeepAnchor);
            editor.box.setTextCursor(sel);
        }
        // Taken after the selection is set, because the selection is part of the state that has to
        // survive the print.
        const Editor::State before = editor.Now();
        // The editor is asked to complete the formats of just what prints.
        QList<std::pair<int, int>> needed;
        // Set anew in each pass, since it refers to that pass's own list. It records the range
        // asked for, so that the test can tell a request for the printed stretch from one for the
        // whole document.
        services.NeedFormats = [&](QTextEdit* box, int from, int to) {
            EXPECT_EQ(box, &editor.box);
            needed << std::pair{from, to};
        };
        printer.answers.push_back({true, 1, selection});
        Print::PrintTmpl(services, QStringLiteral("Lib"), QStringLiteral("Open"), true);
        EXPECT_TRUE(editor.Now() == before);
        const QTextCursor shown = editor.box.textCursor();
        // Read from the editor after the print, which is sound because the state was just found
        // unchanged. Without a selection the stretch is 0 to 60.
        const std::pair<int, int> stretch =
            selection ? std::pair{shown.selectionStart(), shown.selectionEnd()} : std::pair{0, int(text.size())};
        ASSERT_EQ(needed.size(), 1);
        EXPECT_LE(needed[0].first, stretch.first);
        EXPECT_GE(needed[0].second, stretch.second);
        // One position past the end is allowed and no more: for the whole text an end of 60 or 61
        // passes, while for "From" to "Whe" a request reaching the end of the document fails.
        EXPECT_LE(needed[0].second, stretch.second + 1);
        const QStringList ink = InkLines(Pages(Read::Layout).join(u'\n'));
        QStringList printed;
        for (const QString& line : ink)
            printed << line.trimmed();
        const QStringList header = {QStringLiteral("Template Library: Lib"), QStringLiteral("Template: Open")};
        // A whole print starts with the date and time line, which is skipped, and then the header.
        // A selection prints neither, so its lines are compared from the first. Blank lines
        // between header and text do not appear in the ink lines.
        EXPECT_EQ(printed.mid(selection ? 0 : 1), selection ? c.lines : header + c.lines);
        // The header is the only bold text, so a bold font in the file tells whether the header
        // was printed.
        EXPECT_EQ(PdfFonts(PdfPath()).contains(QStringLiteral("Bold")), !selection);
        EXPECT_EQ(NavyInk(PdfPath()), c.navy);
    }
    EXPECT_TRUE(msgs.shown.isEmpty());
}

TEST_F(PrintTmplTest, OpenWindowPrintsWithTheHeaderAndIsLeftAsItWas) {
    // Both values are tried because a print that always set or always cleared the modified flag
    // would pass with one of them.
    for (bool modified : {true, false}) {
        SCOPED_TRACE(modified);
        QFile::remove(PdfPath());
        editor.box.document()->setModified(modified);
        const Editor::State before = editor.Now();
        // The last argument, false, prints without showing the dialog, so no answer is queued
        // here.
        Print::PrintTmpl(services, QStringLiteral("Lib"), QStringLiteral("Open"), false);
        EXPECT_TRUE(editor.Now() == before);

        const QStringList pages = Pages(Read::Layout);
        ASSERT_EQ(pages.size(), 1);
        const QStringList lines = Lines(pages[0]);
        // Guards the fixed indexes below: date and time, two header lines, two blank lines, then
        // the text from index 5.
        ASSERT_GE(lines.size(), 7);
        EXPECT_TRUE(lines[0].endsWith(u'M')); // the date and time line
        EXPECT_EQ(lines[1], QStringLiteral("Template Library: Lib"));
        EXPECT_EQ(lines[2], QStringLiteral("Template: Open"));
        EXPECT_EQ(lines[3], QString());
        EXPECT_EQ(lines[4], QString());
        EXPECT_EQ(lines[5], QStringLiteral("Select %FLD_NAME% From dbo.%TABLE_NAME%"));
        EXPECT_EQ(lines[6], QStringLiteral("Where %WHERE_CLAUSE%"));
    }
    EXPECT_TRUE(msgs.shown.isEmpty());
}

TEST_F(PrintTmplTest, FailingPrintLeavesTheEditorAsItWas) {
    editor.box.document()->setModified(false);
    const Editor::State before = editor.Now();
    // The folder does not exist, so the output cannot be written although the dialog is accepted.
    // Just one message is expected, and the snapshot must match on this road as well as after a
    // successful print.
    PrintTo(QStringLiteral("/no/such/folder/t.pdf"));
    printer.answers.push_back({true, 1, false});
    Print::PrintTmpl(services, QStringLiteral("Lib"), QStringLiteral("Open"), true);
    ASSERT_EQ(msgs.shown.size(), 1);
    EXPECT_TRUE(msgs.shown[0].prompt.startsWith(QStringLiteral("482-")));
    EXPECT_TRUE(editor.Now() == before);
    EXPECT_FALSE(editor.box.toPlainText().contains(QStringLiteral("Template Library:")));
}

TEST_F(PrintTmplTest, SelectionChosenInTheDialogPrintsOnlyTheSelection) {
    // The selection is the one the editor starts with, positions 0 to 6. The page must hold
    // "Select" and nothing else, which also rules out the date and the header.
    printer.answers.push_back({true, 1, true});
    const Editor::State before = editor.Now();
    Print::PrintTmpl(services, QStringLiteral("Lib"), QStringLiteral("Open"), true);
    ASSERT_EQ(printer.shown.size(), 1);
    EXPECT_EQ(printer.shown[0].title, QStringLiteral("Print Lib - Open"));
    EXPECT_TRUE(printer.shown[0].canSelect);
    const QStringList pages = Pages();
    ASSERT_EQ(pages.size(), 1);
    EXPECT_EQ(pages[0].trimmed(), QStringLiteral("Select"));
    EXPECT_FALSE(PdfFonts(PdfPath()).contains(QStringLiteral("Bold")));
    EXPECT_TRUE(editor.Now() == before);
}

TEST_F(PrintTmplTest, WithoutASelectionTheDialogOffersNoneAndCancelPrintsNothing) {
    QTextCursor c = editor.box.textCursor();
    // The cursor stays where it was and only the anchor joins it; the cleared copy must be set
    // back before the dialog is asked whether a selection can be offered.
    c.clearSelection();
    editor.box.setTextCursor(c);
    Print::PrintTmpl(services, QStringLiteral("Lib"), QStringLiteral("Open"), true); // no answer: Cancel
    ASSERT_EQ(printer.shown.size(), 1);
    EXPECT_FALSE(printer.shown[0].canSelect);
    EXPECT_FALSE(QFile::exists(PdfPath()));
    EXPECT_TRUE(msgs.shown.isEmpty());
}

TEST_F(PrintTmplTest, TemplateNotOpenPrintsTheLibraryTextColouredAsInTheEditor) {
    int made = 0;
    QStringList asked;
    // Works in two stages: called once per print with the library's name, it returns the function
    // that colours single lines. The counter and the list of lines check both stages, and the
    // lines must arrive in order and without their CR LF.
    services.ColorCode = [&](const QString& lib) -> PrintText::LineFormats {
        ++made;
        EXPECT_EQ(lib, QStringLiteral("Lib"));
        return [&](const QString& line) {
            asked << line;
            QTextLayout::FormatRange sf;
            sf.format.setForeground(QColor(0, 0, 128));
            QList<QTextLayout::FormatRange> formats;
            // Pairs the percent signs from left to right. In "Insert Into %TABLE_NAME%" the signs
            // are at 12 and 23, giving start 12 and length 12. A sign without a partner ends the
            // search.
            for (qsizetype at = line.indexOf(u'%'); at >= 0; at = line.indexOf(u'%', at + 1)) {
                const qsizetype end = line.indexOf(u'%', at + 1);
                if (end < 0)
                    break;
                sf.start = int(at);
                sf.length = int(end + 1 - at);
                formats << sf;
                // Continues behind the closing sign; otherwise that sign would be taken as the
                // opening of another field.
                at = end;
            }
            return formats;
        };
    };
    Print::PrintTmpl(services, QStringLiteral("Lib"), QStringLiteral("Insert"), false);
    EXPECT_EQ(made, 1);
    EXPECT_EQ(asked, (QStringList{"Insert Into %TABLE_NAME%", "Values (%FOR_EACH_FLD%)"}));
    const QStringList pages = Pages(Read::Layout);
    ASSERT_EQ(pages.size(), 1);
    const QStringList lines = Lines(pages[0]);
    ASSERT_GE(lines.size(), 7);
    EXPECT_EQ(lines[1], QStringLiteral("Template Library: Lib"));
    EXPECT_EQ(lines[2], QStringLiteral("Template: Insert"));
    EXPECT_EQ(lines[5], QStringLiteral("Insert Into %TABLE_NAME%"));
    EXPECT_EQ(lines[6], QStringLiteral("Values (%FOR_EACH_FLD%)"));
    EXPECT_TRUE(PdfFonts(PdfPath()).contains(QStringLiteral("Bold"))); // the header
    EXPECT_TRUE(NavyInk(PdfPath()));
    EXPECT_TRUE(printer.shown.isEmpty());
}

TEST_F(PrintTmplTest, LongTextRunsOverSeveralPages) {
    QStringList text;
    for (int i = 1; i <= 200; ++i)
        text << QStringLiteral("line %1 %TABLE_NAME%").arg(i, 3, 10, QLatin1Char('0'));
    services.TmplLibs->Item(QStringLiteral("Lib"))
        ->Tmpls()
        ->Item(QStringLiteral("Insert"))
        ->setText(text.join(u'\n'));
    // With 200 lines the text needs at least three pages here. Each line must occur exactly once
    // in all pages together, so a line lost or repeated at a page break is noticed.
    Print::PrintTmpl(services, QStringLiteral("Lib"), QStringLiteral("Insert"), false);
    const QStringList pages = Pages();
    ASSERT_GE(pages.size(), 3);
    const QString all = pages.join(QString());
    for (const QString& line : text)
        EXPECT_EQ(Occurrences(all, line), 1) << line.toStdString();
}

TEST_F(PrintTmplTest, GeneratedCodePrintsUnderTheWindowCaption) {
    CodeView code;
    code.setText(QStringLiteral("INSERT INTO Orders\nVALUES (1)"));
    printer.answers.push_back({true, 1, false});
    Print::PrintCode(services, code, QStringLiteral("Code: Orders - Insert"));
    ASSERT_EQ(printer.shown.size(), 1);
    EXPECT_EQ(printer.shown[0].title, QStringLiteral("Print Code: Orders - Insert"));
    // value(0) gives an empty text when there is no page, so the size check fails cleanly. Code
    // has one header line where a template has two, which puts its text at index 4 instead of 5.
    const QStringList lines = Lines(Pages(Read::Layout).value(0));
    ASSERT_GE(lines.size(), 6);
    EXPECT_EQ(lines[1], QStringLiteral("Code: Orders - Insert"));
    EXPECT_EQ(lines[4], QStringLiteral("INSERT INTO Orders"));
    EXPECT_EQ(code.toPlainText(), QStringLiteral("INSERT INTO Orders\nVALUES (1)"));

    // The first printout has to go, or the check for a missing file would find it. The one queued
    // answer is used up by now, so this dialog is cancelled.
    QFile::remove(PdfPath());
    Print::PrintCode(services, code, QStringLiteral("Code: Orders - Insert")); // Cancel
    EXPECT_FALSE(QFile::exists(PdfPath()));
    EXPECT_TRUE(msgs.shown.isEmpty());
}

// Generated code keeps the line breaks it was written with (CR LF, and a
// lone CR or LF among them): each prints as one line break, the whole
// window and a selection across lines alike.
TEST_F(PrintTmplTest, CodeWithCrLfPrintsLineForLine) {
    CodeView code;
    code.setText(QStringLiteral("INSERT INTO Orders\r\nVALUES (1,\r2)\nGO\r\n"));
    struct Case {
        const char* name;
        // With each break counted as one position, CR LF included, "Orders" starts at 12, the
        // breaks are at 18 and 29, and the 2 is at 30, so a selection ending at 31 includes it and
        // leaves out the bracket.
        qsizetype from, to;   // positions; none: all
        QStringList lines;
    } cases[] = {
        {"all", -1, -1, {"INSERT INTO Orders", "VALUES (1,", "2)", "GO"}},
        {"across lines", 12, 31, {"Orders", "VALUES (1,", "2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(PdfPath());
        const bool selection = c.from >= 0;
        if (selection)
            code.setSelection(c.from, c.to);
        printer.answers.push_back({true, 1, selection});
        Print::PrintCode(services, code, QStringLiteral("Code: Orders - Insert"));
        QStringList printed;
        for (const QString& line : InkLines(Pages(Read::Layout).join(u'\n')))
            printed << line.trimmed();
        // Only the whole window prints these two lines; a selection starts with its own text.
        if (!selection)
            printed = printed.mid(2);   // the date and time, the caption
        EXPECT_EQ(printed, c.lines);
    }
    EXPECT_TRUE(msgs.shown.isEmpty());
}

TEST_F(PrintTmplTest, EveryLineIsPrintedInFullWhateverThePageAndFont) {
    // Many lines, one of 560 characters with blanks and one without any.
    QStringList text;
    for (int i = 1; i <= 70; ++i)
        text << QStringLiteral("line %1 %TABLE_NAME%").arg(i, 3, 10, QLatin1Char('0'));
    // The number in each piece is the length reached before it, so the pieces differ and a lost or
    // repeated one changes the text. The loop may overshoot, hence the cut to 560 characters.
    QString wide;
    while (wide.size() < 560)
        wide += QStringLiteral("%FLD_NAME%%COMPRESS_NAME% = record.value(%1); ").arg(wide.size());
    wide.truncate(560);
    text.insert(5, wide);
    // Without blanks there is no word boundary to wrap at, so this line has to be broken inside
    // the run of signs to be printed in full.
    text.insert(40, QStringLiteral("Solid") + QString(300, u'#') + QStringLiteral("End"));
    const QString source = text.join(u'\n');
    services.TmplLibs->Item(QStringLiteral("Lib"))->Tmpls()->Item(QStringLiteral("Insert"))->setText(source);

    // As the editors and the code window show it: no wrapping on the screen.
    CodeView code;
    // Wrapping is off in both settings, so lines can fit the paper only if printing wraps them
    // itself, whatever the editor shows.
    editor.box.setLineWrapMode(QTextEdit::NoWrap);
    editor.box.setWordWrapMode(QTextOption::NoWrap);
    editor.box.setPlainText(source);
    code.setText(source);
    enum class From { OpenWindow, Library, CodeWindow };
    for (const PageAndFont& c : PagesAndFonts()) {
        for (From from : {From::OpenWindow, From::Library, From::CodeWindow}) {
            SCOPED_TRACE(c.Name() + " from " + std::to_string(static_cast<int>(from)));
            QFile::remove(PdfPath());
            PrintTo(PdfPath(), c.size);
            QString header;
            switch (from) {
            case From::OpenWindow:
                // Each source takes its font from another place: the window's document, the
                // services' normal text font, or the code view. All three are set in turn so that
                // each road meets every page and font.
                editor.box.document()->setDefaultFont(c.font);
                Print::PrintTmpl(services, QStringLiteral("Lib"), QStringLiteral("Open"), false);
                header = QStringLiteral("Template Library: Lib Template: Open");
                break;
            case From::Library:
                services.NormalTextFont = c.font;
                Print::PrintTmpl(services, QStringLiteral("Lib"), QStringLiteral("Insert"), false);
                header = QStringLiteral("Template Library: Lib Template: Insert");
                break;
            case From::CodeWindow:
                code.setFont(c.font);
                printer.answers.push_back({true, 1, false});
                Print::PrintCode(services, code, QStringLiteral("Code: Orders - Insert"));
                header = QStringLiteral("Code: Orders - Insert");
                break;
            }
            const QStringList pages = Pages(Read::Layout);
            ASSERT_GE(pages.size(), 2);
            QStringList ink = InkLines(pages.join(u'\n'));
            ASSERT_TRUE(ink.first().trimmed().endsWith(u'M')); // the date and time line
            ink.removeFirst();
            // Compared without white space, because wrapping adds breaks at places that depend on
            // paper and font. What remains must be the header and the source, complete and in
            // order.
            EXPECT_EQ(Squeezed(ink.join(u'\n')), Squeezed(header + source));
        }
    }
    EXPECT_TRUE(msgs.shown.isEmpty());
}

TEST_F(PrintTmplTest, OnTheSmallestPapersEveryLineIsPrintedOnceInOrder) {
    // Numbered lines, some wrapping across several lines on so narrow a page,
    // so that page breaks fall both between lines and inside a wrapped one.
    QStringList text;
    for (int i = 1; i <= 60; ++i) {
        QString line = QStringLiteral("L%1").arg(i, 3, 10, QLatin1Char('0'));
        // Every seventh line, 7 to 56, is made long: "L007 %FLD_NAME% = record.value(7) +
        // %COMPRESS_NAME%;". The others stay at four characters.
        if (i % 7 == 0)
            line += QStringLiteral(" %FLD_NAME% = record.value(%1) + %COMPRESS_NAME%;").arg(i);
        text << line;
    }
    const QString source = text.join(u'\n');
    services.TmplLibs->Item(QStringLiteral("Lib"))->Tmpls()->Item(QStringLiteral("Insert"))->setText(source);
    CodeView code;
    code.setText(source);
    for (const QPageSize::PageSizeId size : {QPageSize::A10, QPageSize::A9, QPageSize::B10}) {
        for (const bool fromCode : {false, true}) {
            SCOPED_TRACE(QPageSize::name(size).toStdString() + (fromCode ? " code" : " template"));
            QFile::remove(PdfPath());
            PrintTo(PdfPath(), size);
            if (fromCode) {
                printer.answers.push_back({true, 1, false});
                Print::PrintCode(services, code, QStringLiteral("Code: Orders - Insert"));
            } else {
                Print::PrintTmpl(services, QStringLiteral("Lib"), QStringLiteral("Insert"), false);
            }
            const QStringList pages = Pages(Read::Layout);
            ASSERT_GE(pages.size(), 2);
            // Every page carries text, and the numbered lines come once each, in order.
            QStringList numbers;
            for (const QString& page : pages) {
                const QStringList lines = PrintedLines(page);
                EXPECT_FALSE(lines.isEmpty());
                // Picks the starts of numbered lines. A wrapped header piece such as "Library:"
                // also begins with L, but "ibr" converts to 0 and is passed over, as is the
                // continuation of a wrapped line.
                for (const QString& line : lines)
                    if (line.size() >= 4 && line[0] == u'L' && line.mid(1, 3).toInt() > 0)
                        numbers << line.left(4);
            }
            QStringList expected;
            for (int i = 1; i <= 60; ++i)
                expected << QStringLiteral("L%1").arg(i, 3, 10, QLatin1Char('0'));
            EXPECT_EQ(numbers, expected);
            // Nothing is printed twice or lost, the wrapped lines included,
            // after the date and time, itself wrapped on so narrow a paper.
            const QString header = fromCode ? QStringLiteral("Code: Orders - Insert")
                                            : QStringLiteral("Template Library: Lib Template: Insert");
            const QString all = Squeezed(pages.join(u'\n'));
            // The date may take several lines here, so it cannot be dropped as one line; the
            // header's place is searched instead. It must be above 0: -1 means no header, and 0
            // means that nothing stands before it.
            const qsizetype at = all.indexOf(Squeezed(header));
            ASSERT_GT(at, 0);
            EXPECT_TRUE(all.left(at).endsWith(u'M'));
            EXPECT_EQ(all.mid(at), Squeezed(header + source));
        }
    }
    EXPECT_TRUE(msgs.shown.isEmpty());
}

namespace {

// Where the words of a PDF file's first page begin, in points from the
// paper's left edge: pdftotext's boxes.
QMap<QString, double> WordLefts(const QString& pdf) {
    QProcess run;
    run.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), QStringLiteral("-l"), QStringLiteral("1"), pdf,
                                            QStringLiteral("-")});
    EXPECT_TRUE(run.waitForFinished(30000));
    const QString html = QString::fromUtf8(run.readAllStandardOutput());
    QMap<QString, double> lefts;
    static const QRegularExpression word(QStringLiteral("<word xMin=\"([0-9.]+)\"[^>]*>([^<]*)</word>"));
    for (auto m = word.globalMatch(html); m.hasNext();) {
        const auto found = m.next();
        lefts.insert(found.captured(2), found.captured(1).toDouble());
    }
    return lefts;
}

} // namespace

// Templates' tabs stop where the editors put them on the screen: one every
// 250 twips (12.5 points), whatever the printer's resolution.
TEST_F(PrintTmplTest, TabsStopEvery250TwipsAsOnTheScreen) {
    // B follows one tab and C two. A is narrower than a stop, so the tab after it leads to the
    // first stop and D lines up with B at 12.5 points, not 12.5 points behind A.
    const QString text = QStringLiteral("X\n\tB\n\t\tC\nA\tD");
    const QFont font(QStringLiteral("Courier New"), 10);
    services.TmplLibs->Item(QStringLiteral("Lib"))->Tmpls()->Item(QStringLiteral("Insert"))->setText(text);
    services.NormalTextFont = font;
    editor.box.setPlainText(text);
    editor.box.document()->setDefaultFont(font);
    const QList<std::pair<const char*, std::function<void()>>> ways = {
        {"open window", [&] { Print::PrintTmpl(services, QStringLiteral("Lib"), QStringLiteral("Open"), false); }},
        {"library", [&] { Print::PrintTmpl(services, QStringLiteral("Lib"), QStringLiteral("Insert"), false); }},
    };
    for (const auto& [name, print] : ways) {
        SCOPED_TRACE(name);
        QFile::remove(PdfPath());
        print();
        const QMap<QString, double> at = WordLefts(PdfPath());
        ASSERT_TRUE(at.contains(QStringLiteral("X")) && at.contains(QStringLiteral("D")));
        // X starts its line without a tab, so distances from it leave out the page margin.
        const double x = at[QStringLiteral("X")];
        EXPECT_NEAR(at[QStringLiteral("B")] - x, 12.5, 0.25);
        EXPECT_NEAR(at[QStringLiteral("C")] - x, 25.0, 0.25);
        EXPECT_NEAR(at[QStringLiteral("A")] - x, 0.0, 0.25);
        EXPECT_NEAR(at[QStringLiteral("D")] - x, 12.5, 0.25);
    }
    EXPECT_TRUE(msgs.shown.isEmpty());
}

// A code window's tabs print where the window draws them: each word after
// a tab stands as far from its line's start, brought from the window's
// pixels to paper, as on the screen, after one tab and after twenty.
TEST_F(PrintTmplTest, ACodeWindowsTabsPrintWhereTheWindowDrawsThem) {
    // "Fruit" begins at column 7, behind six characters and a tab, and "Far" at column 20, behind
    // twenty tabs, where a small error in each tab would add up. "Start" has no tab and marks the
    // line's start on paper.
    const QStringList lines = {QStringLiteral("L00000\tFruit"), QString(20, u'\t') + QStringLiteral("Far"),
                               QStringLiteral("Start")};
    // The test owns the window and deletes it at the end; the view below is a reference into it
    // and must not outlive it.
    const std::unique_ptr<mdcCode> window(
        mdcCode::OpenNew(lines.join(QStringLiteral("\r\n")), QStringLiteral("Code: Fruit - Tabs")));
    CodeView& view = *window->txtCode;
    const auto onScreen = [&](qsizetype line, qsizetype column) {   // points from the line's start
        const qsizetype start = view.lineStart(line);
        // Pixels become points through the view's own resolution: at 96 dots per inch, 100 pixels
        // are 75 points. The difference of two cursor places leaves out the view's margin.
        return (view.cursorX(start + column) - view.cursorX(start)) * 72.0 / view.logicalDpiX();
    };
    printer.answers.push_back({});
    Print::PrintCode(services, view, QStringLiteral("Code: Fruit - Tabs"));
    const QMap<QString, double> at = WordLefts(PdfPath());
    ASSERT_TRUE(at.contains(QStringLiteral("Start")) && at.contains(QStringLiteral("Far"))) << at.size();
    const double left = at[QStringLiteral("Start")];
    ASSERT_TRUE(at.contains(QStringLiteral("Fruit"))) << "the tab printed as no gap";
    EXPECT_NEAR(at[QStringLiteral("Fruit")] - left, onScreen(0, 7), 0.5);
    EXPECT_NEAR(at[QStringLiteral("Far")] - left, onScreen(1, 20), 0.5);
    EXPECT_TRUE(msgs.shown.isEmpty());
}
