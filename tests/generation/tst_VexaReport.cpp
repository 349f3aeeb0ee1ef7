// The printed report of a data object, read back from a PDF file.
#include "PrintFixture.h"
#include "PrintText.h"
#include "clsPrintJob.h"
#include "clsVexaReport.h"
#include "colVexaLibs.h"

#include <QComboBox>
#include <QDir>
#include <QPageSetupDialog>
#include <QRegularExpression>

namespace {

// Prints data objects to PDF files, reads the text back and checks page breaks, captions, copies,
// fonts and messages. Many tests put a library into services.VexaLibs, call Print::PrintVexa and
// read the result with Pages(); some drive clsPrintJob and clsVexaReport directly to choose the
// font, the time or a failure. ReportBody takes header and footer off the pages, so a whole report
// can be compared with text built from FieldLines. The library made here holds one object,
// "Orders" in "Sales", with fields Fld1, Fld2 and so on.
std::shared_ptr<colVexaLibs> LibsWith(int fields, const QString& where) {
    auto libs = std::make_shared<colVexaLibs>();
    auto vexa = libs->Add(QStringLiteral("Sales"))->Vexas()->Add(QStringLiteral("Orders"));
    for (int i = 1; i <= fields; ++i) {
        auto f = vexa->VexaFlds()->Add(QStringLiteral("Fld%1").arg(i));
        f->setDataType(QStringLiteral("type%1").arg(i));
    }
    vexa->setWhereClause(where);
    return libs;
}

// Looks for the caption at the start of a line, then blanks, the value and nothing more on that
// line. The closing anchor keeps Fld1 from matching the line of Fld11, and escaping keeps dots and
// brackets in names literal. Captions are trimmed because some end in blanks, as "Data Type:  "
// does. An empty value can match too, since \s+ may take the line break after the caption.
bool HasLine(const QString& page, const QString& caption, const QString& value) {
    const QRegularExpression re(u'^' + QRegularExpression::escape(caption.trimmed()) +
                                    QStringLiteral("\\s+") + QRegularExpression::escape(value) +
                                    QStringLiteral("\\s*$"),
                                QRegularExpression::MultilineOption);
    return re.match(page).hasMatch();
}

// The body of a report read back in layout, its pages in a row, squeezed.
// Each page is checked on the way: the header on top (below the date and
// time when `header` leaves them out), content of its own below it, and the
// footer alone on the last line, with nothing printed over it or under it.
QString ReportBody(const QStringList& pages, const QString& header) {
    // The pattern has no blanks because it is matched against squeezed text, where "3/4/26 01:05
    // PM" reads "3/4/2601:05PM".
    const QRegularExpression dateTime(QStringLiteral("^\\d\\S*\\d\\d:\\d\\d(AM|PM)$"));
    QString body;
    for (int p = 1; p <= pages.size(); ++p) {
        SCOPED_TRACE(p);
        const QString& text = pages[p - 1];
        const QStringList ink = InkLines(text);
        const QString footer = QStringLiteral("Page - %1").arg(p);
        EXPECT_TRUE(!ink.isEmpty() && ink.last().trimmed() == footer) << text.toStdString();
        // Counting the bare "Page - " finds a second footer whatever its number, which the check
        // of the last line would miss.
        EXPECT_EQ(Occurrences(text, QStringLiteral("Page - ")), 1);
        const QString page = Squeezed(ink.join(u'\n'));
        const qsizetype at = page.indexOf(header);
        // The cuts below need both header and footer: with at = -1 the content would start at a
        // wrong place. Such a page is reported and skipped, and the loop goes on to check the
        // rest.
        if (at < 0 || !page.endsWith(Squeezed(footer))) {
            ADD_FAILURE() << text.toStdString();
            continue;
        }
        // Either the given header opens the page, or the text before it is a date and time and
        // nothing else. Callers that cannot know the minute of printing leave the time out of the
        // header.
        EXPECT_TRUE(at == 0 || dateTime.match(page.left(at)).hasMatch()) << text.toStdString();
        const QString content = page.mid(at + header.size()).chopped(Squeezed(footer).size());
        // A page holding just a header and a footer is a failure, even if the joined body would
        // still be complete.
        EXPECT_FALSE(content.isEmpty()) << text.toStdString();
        body += content;
    }
    return body;
}

class VexaReport : public PrintFixture {
protected:
    // The false leaves out the print dialog, so the report goes straight to the printer as the
    // fixture has set it.
    void PrintOrders(int fields, const QString& where) {
        services.VexaLibs = LibsWith(fields, where);
        Print::PrintVexa(services, QStringLiteral("Sales"), QStringLiteral("Orders"), false);
    }
};

// One row of the page-break table: what is printed, then the pages, the place of the clause and
// the footers expected.
struct PageCase {
    int fields;
    QString where;
    int pages;
    int wherePage; // 0: no WHERE section
    // False for the object with neither fields nor clause, whose single page has its headers but
    // no "Page - " line.
    bool footers;
};

} // namespace

TEST_F(VexaReport, FieldsGoThreeToAPageAndTheWhereClauseFollowsTheLastField) {
    // The counts follow from three fields a page. Four fields fill page 1 and leave one on page 2,
    // where the clause still has room; six fill two pages and push the clause to a third. A clause
    // of blanks counts as none.
    const QList<PageCase> cases = {
        {0, QString(), 1, 0, false},
        {0, QStringLiteral("a = b"), 1, 1, true},
        {2, QStringLiteral("   "), 1, 0, true},
        {3, QString(), 1, 0, true},
        // A full last page of fields: the clause starts the next page.
        {3, QStringLiteral("T.a = U.b"), 2, 2, true},
        {4, QStringLiteral("T.a = U.b"), 2, 2, true},
        {6, QString(), 2, 0, true},
        {6, QStringLiteral("x = 1\r\nAND y = 2"), 3, 3, true},
    };
    for (const PageCase& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 fields, where '%2'").arg(c.fields).arg(c.where).toStdString());
        // The cases share one file name, so the old file goes first; otherwise a print that wrote
        // nothing would be judged by the pages of the case before.
        QFile::remove(PdfPath());
        PrintTo(PdfPath(), QPageSize::Legal); // tall enough for three fields in any monospaced font here
        PrintOrders(c.fields, c.where);
        const QStringList pages = Pages();
        ASSERT_EQ(pages.size(), c.pages);
        for (int p = 1; p <= c.pages; ++p) {
            const QString& page = pages[p - 1];
            EXPECT_EQ(Occurrences(page, QStringLiteral("Data Object Library: Sales")), 1) << p;
            EXPECT_EQ(Occurrences(page, QStringLiteral("Data Object: Orders")), 1) << p;
            EXPECT_EQ(Occurrences(page, QStringLiteral("Page - ")), c.footers ? 1 : 0) << p;
            if (c.footers) {
                EXPECT_EQ(Occurrences(page, QStringLiteral("Page - %1").arg(p)), 1) << p;
            }
            EXPECT_EQ(Occurrences(page, QStringLiteral("Where Clause")), p == c.wherePage ? 1 : 0) << p;
        }
        for (int i = 1; i <= c.fields; ++i) {
            // Counted from 0: fields 1 to 3 give page 0, field 4 gives 3 / 3 = 1.
            const int page = (i - 1) / 3;
            EXPECT_TRUE(HasLine(pages[page], QStringLiteral("Name:"), QStringLiteral("Fld%1").arg(i))) << i;
            EXPECT_TRUE(HasLine(pages[page], QStringLiteral("Data Type:  "), QStringLiteral("type%1").arg(i)))
                << i;
        }
        if (c.wherePage) {
            const QString& page = pages[c.wherePage - 1];
            const qsizetype at = page.indexOf(QStringLiteral("Where Clause"));
            // The order is compared only where the last field and the clause share a page. With 4
            // fields, (4 - 1) / 3 + 1 is 2, the clause's own page; with 3 fields it is 1, while
            // the clause stands on page 2.
            if (c.fields > 0 && (c.fields - 1) / 3 + 1 == c.wherePage) {
                EXPECT_GT(at, page.indexOf(QStringLiteral("Fld%1").arg(c.fields)));
            }
            // The clause is stored with CR LF, but the page read back has line breaks of its own,
            // so the pieces are looked for one by one.
            for (const QString& line : c.where.split(QStringLiteral("\r\n")))
                EXPECT_GT(page.indexOf(line), at) << line.toStdString();
            // Taking the last place of the last clause line means that the footer has to stand
            // below the whole clause.
            EXPECT_GT(page.indexOf(QStringLiteral("Page - ")),
                      page.lastIndexOf(c.where.split(QStringLiteral("\r\n")).last()));
        }
    }
    EXPECT_TRUE(msgs.shown.isEmpty());
}

TEST_F(VexaReport, EveryPropertyPrintsWithItsCaption) {
    // The object starts without fields, so the one added here owns every field line on the page.
    services.VexaLibs = LibsWith(0, QString());
    auto f = services.VexaLibs->Item(QStringLiteral("Sales"))
                 ->Vexas()
                 ->Item(QStringLiteral("Orders"))
                 ->VexaFlds()
                 ->Add(QStringLiteral("OrderID"));
    f->setAllowNull(true);
    f->setDataLength(QStringLiteral("4"));
    f->setDataType(QStringLiteral("int"));
    f->setDBName(QStringLiteral("Shop"));
    f->setDirection(QStringLiteral("Input"));
    f->setFieldName(QStringLiteral("order_id"));
    f->setFieldType(QStringLiteral("Field"));
    f->setIdentity(true);
    f->setOwner(QStringLiteral("dbo"));
    f->setParentType(QStringLiteral("SQL Tables"));
    f->setPosition(7);
    f->setPrecision(QStringLiteral("10"));
    f->setPrimaryKey(true);
    f->setQueryName(QStringLiteral("qOrders"));
    f->setDBScale(QStringLiteral("0"));
    f->setTableName(QStringLiteral("Orders"));
    // This value occurs nowhere else, so finding it on the page would mean that the report prints
    // the data source name.
    f->setDataSourceName(QStringLiteral("NotPrinted"));
    Print::PrintVexa(services, QStringLiteral("Sales"), QStringLiteral("Orders"), false);

    const QStringList pages = Pages();
    ASSERT_EQ(pages.size(), 1);
    // Position comes as " 7" with a leading blank. Values are trimmed because HasLine already
    // allows for the blanks between caption and value.
    for (const auto& line : clsVexaReport::FieldLines(*f))
        EXPECT_TRUE(HasLine(pages[0], line.caption, line.value.trimmed())) << line.caption.toStdString();
    // The foreign key is not set above, so this checks the default value and its wording,
    // independently of FieldLines.
    EXPECT_TRUE(HasLine(pages[0], QStringLiteral("Foreign Key:"), QStringLiteral("False")));
    EXPECT_FALSE(pages[0].contains(QStringLiteral("NotPrinted")));
}

// A number has a blank where a minus sign would stand, so 7 gives " 7" and -3 gives "-3".
TEST(VexaReportLines, ValuesPrintAsThePrintStatementWritesThem) {
    clsVexaFld f;
    f.setPosition(7);
    f.setAllowNull(true);
    auto lines = clsVexaReport::FieldLines(f);
    // The indexes below are fixed places in these 18 lines, 0 to 17. Adding or moving a line in
    // FieldLines means changing them here as well.
    ASSERT_EQ(lines.size(), 18);
    EXPECT_EQ(lines[0].caption, QStringLiteral("Name:"));
    EXPECT_EQ(lines[17].caption, QStringLiteral("Table Name:  "));
    EXPECT_EQ(lines[1].value, QStringLiteral("True"));
    EXPECT_EQ(lines[8].value, QStringLiteral("False"));
    EXPECT_EQ(lines[12].value, QStringLiteral(" 7"));
    f.setPosition(-3);
    EXPECT_EQ(clsVexaReport::FieldLines(f)[12].value, QStringLiteral("-3"));
}

// The hours are those where the two clocks part: 13:05 is written 01:05 PM, the hour 0 becomes 12
// AM, and noon is 12 PM.
TEST(PrintHeader, DateAndTimeOnTheTwelveHourClock) {
    const QDate day(2026, 3, 4);
    // The short date depends on the system locale, so the expected text is built with that locale
    // instead of being written out.
    const QString date = QLocale::system().toString(day, QLocale::ShortFormat);
    EXPECT_EQ(PrintText::DateTimeLine(QDateTime(day, QTime(13, 5))), date + QStringLiteral(" 01:05 PM"));
    EXPECT_EQ(PrintText::DateTimeLine(QDateTime(day, QTime(0, 30))), date + QStringLiteral(" 12:30 AM"));
    EXPECT_EQ(PrintText::DateTimeLine(QDateTime(day, QTime(12, 0))), date + QStringLiteral(" 12:00 PM"));
}

TEST_F(VexaReport, HeaderCarriesTheDateAndTime) {
    // The minute may turn while the report prints. The time is taken before and after, and the
    // page may carry either of the two.
    const QString before = PrintText::DateTimeLine(QDateTime::currentDateTime());
    PrintOrders(1, QString());
    const QString after = PrintText::DateTimeLine(QDateTime::currentDateTime());
    const QStringList pages = Pages();
    ASSERT_EQ(pages.size(), 1);
    EXPECT_TRUE(pages[0].contains(before) || pages[0].contains(after)) << pages[0].toStdString();
    EXPECT_TRUE(PdfFonts(PdfPath()).contains(QStringLiteral("Bold")));
}

TEST_F(VexaReport, ClauseTooTallForThePageMovesToTheNext) {
    QStringList where;
    for (int i = 1; i <= 30; ++i)
        where << QStringLiteral("cond%1 = 1").arg(i, 2, 10, QLatin1Char('0'));
    // Two fields leave space on page 1, but not enough for 30 clause lines. The clause then moves
    // as a whole, heading included, instead of being split at the page end.
    PrintOrders(2, where.join(QStringLiteral("\r\n")));
    const QStringList pages = Pages();
    ASSERT_EQ(pages.size(), 2);
    EXPECT_TRUE(pages[0].contains(QStringLiteral("Page - 1")));
    EXPECT_FALSE(pages[0].contains(QStringLiteral("Where Clause")));
    EXPECT_TRUE(pages[1].contains(QStringLiteral("Data Object: Orders")));
    EXPECT_LT(pages[1].indexOf(QStringLiteral("Where Clause")),
              pages[1].indexOf(QStringLiteral("cond01 = 1")));
    EXPECT_LT(pages[1].indexOf(QStringLiteral("cond30 = 1")), pages[1].indexOf(QStringLiteral("Page - 2")));
}

TEST_F(VexaReport, ClauseLongerThanAPageGoesOnOverTheNextPagesWithNothingLost) {
    QStringList where;
    for (int i = 1; i <= 150; ++i)
        where << QStringLiteral("cond%1 = 1").arg(i, 3, 10, QLatin1Char('0'));
    // The lines are joined with bare line feeds here, where the other clauses use CR LF, so both
    // kinds of line break are tried.
    PrintOrders(1, where.join(u'\n'));
    const QStringList pages = Pages();
    // How many lines fit depends on font and paper, so the test asks for at least three pages and
    // no exact number.
    ASSERT_GE(pages.size(), 3);
    // The pages are joined so that the order of the lines can be followed across page breaks.
    QString all;
    for (int p = 1; p <= pages.size(); ++p) {
        EXPECT_EQ(Occurrences(pages[p - 1], QStringLiteral("Page - %1").arg(p)), 1) << p;
        EXPECT_TRUE(pages[p - 1].contains(QStringLiteral("Data Object: Orders"))) << p;
        all += pages[p - 1];
    }
    // Starting at -1 lets a first line at offset 0 pass. A lost line makes indexOf return -1,
    // which is not greater than last, so it fails just as a line out of order does.
    qsizetype last = -1;
    for (const QString& line : where) {
        const qsizetype at = all.indexOf(line);
        EXPECT_GT(at, last) << line.toStdString();
        last = at;
    }
}

TEST_F(VexaReport, OpenEditorWindowGivesFieldsAndWhereText) {
    // The stored object and the window's data differ in both field and clause, so the page shows
    // which of the two was printed.
    services.VexaLibs = LibsWith(1, QStringLiteral("stored = 1"));
    auto flds = std::make_shared<colVexaFlds>();
    flds->Add(QStringLiteral("Unsaved"));
    QStringList asked;
    // The callback holds flds by reference, so setting flds to null further down changes what the
    // window hands over without a new callback.
    services.FindVexaWindow = [&](const QString& lib,
                                  const QString& vexa) -> std::optional<Print::VexaWindowData> {
        asked << lib + u'|' + vexa;
        return Print::VexaWindowData{flds, QStringLiteral("shown = 2")};
    };
    Print::PrintVexa(services, QStringLiteral("Sales"), QStringLiteral("Orders"), false);
    // The window is asked for once, by library and object name in that order.
    EXPECT_EQ(asked, QStringList{QStringLiteral("Sales|Orders")});
    const QStringList pages = Pages();
    ASSERT_EQ(pages.size(), 1);
    EXPECT_TRUE(HasLine(pages[0], QStringLiteral("Name:"), QStringLiteral("Unsaved")));
    EXPECT_TRUE(pages[0].contains(QStringLiteral("shown = 2")));
    EXPECT_FALSE(pages[0].contains(QStringLiteral("stored = 1")));

    // The window could not build its fields (it has said why): nothing is printed.
    QFile::remove(PdfPath());
    flds = nullptr;
    Print::PrintVexa(services, QStringLiteral("Sales"), QStringLiteral("Orders"), false);
    EXPECT_FALSE(QFile::exists(PdfPath()));
    EXPECT_TRUE(msgs.shown.isEmpty());
}

TEST_F(VexaReport, DialogCopiesStayOnThePrinterAndCancelPrintsNothing) {
    services.VexaLibs = LibsWith(1, QString());
    // The prepared answer accepts the dialog with two copies; the dialog itself must have opened
    // with one.
    printer.answers.push_back({true, 2, false});
    Print::PrintVexa(services, QStringLiteral("Sales"), QStringLiteral("Orders"), true);
    ASSERT_EQ(printer.shown.size(), 1);
    EXPECT_EQ(printer.shown[0].title, QStringLiteral("Print Sales - Orders"));
    EXPECT_FALSE(printer.shown[0].canSelect);
    EXPECT_EQ(printer.shown[0].copies, 1);
    EXPECT_EQ(Pages().size(), 2); // a PDF file gets each copy drawn

    // Without the dialog: the copies chosen last.
    PrintTo(PdfPath(QStringLiteral("again.pdf")));
    Print::PrintVexa(services, QStringLiteral("Sales"), QStringLiteral("Orders"), false);
    EXPECT_EQ(Pages(PdfPath(QStringLiteral("again.pdf"))).size(), 2);

    // Cancel: nothing printed, nothing said, the copies as they were.
    PrintTo(PdfPath(QStringLiteral("cancelled.pdf")));
    printer.answers.push_back({false});
    Print::PrintVexa(services, QStringLiteral("Sales"), QStringLiteral("Orders"), true);
    // The dialog offers one copy again although the printer stands at two. After the cancel the
    // printer still has its two, so the 1 shown was not written to it.
    EXPECT_EQ(printer.shown.last().copies, 1);
    EXPECT_FALSE(QFile::exists(PdfPath(QStringLiteral("cancelled.pdf"))));
    EXPECT_EQ(printer.Printer().copyCount(), 2);
    EXPECT_TRUE(msgs.shown.isEmpty());
}

TEST_F(VexaReport, FailuresAreReported) {
    // The member number holds the beginning the message must have, which may be more than the
    // number: the first case spells out the whole text, the others stop after "91-".
    struct Case {
        QString lib, vexa, path, number;
    };
    const QList<Case> cases = {
        {QStringLiteral("Sales"), QStringLiteral("Orders"), QStringLiteral("/no/such/folder/x.pdf"),
         QStringLiteral("482-Printer error: The file /no/such/folder/x.pdf cannot be written: No such file or directory")},
        {QStringLiteral("Sales"), QStringLiteral("Missing"), PdfPath(), QStringLiteral("91-")},
        {QStringLiteral("Closed"), QStringLiteral("Orders"), PdfPath(), QStringLiteral("91-")},
    };
    services.VexaLibs = LibsWith(1, QString());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.vexa.toStdString());
        // Messages would otherwise add up over the cases, and the count of one below would fail
        // from the second case on.
        msgs.shown.clear();
        PrintTo(c.path);
        Print::PrintVexa(services, c.lib, c.vexa, false);
        ASSERT_EQ(msgs.shown.size(), 1);
        EXPECT_TRUE(msgs.shown[0].prompt.startsWith(c.number)) << msgs.shown[0].prompt.toStdString();
        // A failed print must leave no file under the name it was given, whether the path or the
        // object was at fault.
        EXPECT_FALSE(!c.path.isEmpty() && QFile::exists(c.path));
    }
    // Nowhere to print yet: Print Setup is asked, and its Cancel prints nothing and says nothing.
    msgs.shown.clear();
    PrintTo(QString());
    Print::PrintVexa(services, QStringLiteral("Sales"), QStringLiteral("Orders"), false);
    // One request for Print Setup is expected when the printer has no file name. The name still
    // being empty afterwards shows that the cancel filled in nothing.
    EXPECT_EQ(printer.setups, 1);
    EXPECT_TRUE(msgs.shown.isEmpty());
    EXPECT_TRUE(printer.Printer().outputFileName().isEmpty());

    // The printer is not left stuck: the next print goes through.
    msgs.shown.clear();
    PrintTo(PdfPath());
    EXPECT_EQ(printer.Printer().outputFileName(), PdfPath());
    Print::PrintVexa(services, QStringLiteral("Sales"), QStringLiteral("Orders"), false);
    EXPECT_EQ(Pages().size(), 1);
    EXPECT_TRUE(msgs.shown.isEmpty());
}

// A print that does not end leaves no file under the name given, or the
// file that was there, as it was; one that ends takes the name. Nothing is
// left beside it either way.
TEST_F(VexaReport, OnlyAPrintThatEndsTakesTheFileName) {
    const QByteArray earlier = "an earlier printout";
    const struct {
        const char* name;
        bool fileBefore;
        int failAt;   // the page whose drawing fails; -1: none
    } cases[] = {
        {"ends", false, -1},
        {"ends over a file", true, -1},
        {"fails", false, 2},
        {"fails over a file", true, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(PdfPath());
        if (c.fileBefore) {
            // The block ends before the print starts, which closes this file and puts its content
            // on the disk first.
            QFile f(PdfPath());
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(earlier);
        }
        PrintTo(PdfPath());
        try {
            // The job is local to the try block. When a page fails, the exception destroys it
            // before End is reached, so the checks further down see the folder after that cleanup.
            clsPrintJob job(printer.Printer());
            job.PrintPages(4, [&](QPainter& p, int page) {
                // Pages are counted from 0 here, so failAt 2 stops the job at the third of four
                // pages, when it is already under way. No page has the number -1.
                if (page == c.failAt)
                    Raise(ErrNo::PrinterError, QStringLiteral("cut short"));
                p.drawText(QPointF(100, 100), QStringLiteral("Page %1 of 4").arg(page + 1));
            });
            job.End();
        } catch (const Err& e) {
            EXPECT_EQ(e.Description(), "cut short");
        }
        QFile f(PdfPath());
        // A finished print has its four pages whether or not a file was there before. A failed one
        // must leave the earlier bytes unchanged, or no file at all where there was none.
        if (c.failAt < 0) {
            EXPECT_EQ(Pages().size(), 4);
        } else if (c.fileBefore) {
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            EXPECT_EQ(f.readAll(), earlier);
        } else {
            EXPECT_FALSE(f.exists());
        }
        // Hidden files are listed as well, so a temporary file left beside out.pdf would show up
        // here.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                  f.exists() ? QStringList{QStringLiteral("out.pdf")} : QStringList());
        // The printer must still hold the name the caller gave it, after a failure too, or the
        // next print would go to another file.
        EXPECT_EQ(printer.Printer().outputFileName(), PdfPath());
    }
    EXPECT_TRUE(msgs.shown.isEmpty());
}

namespace {

// A data object whose fields fill every property, some values and a WHERE
// line wider than any page.
std::shared_ptr<clsVexa> Fruit(int fields) {
    auto vexa = std::make_shared<clsVexa>();
    vexa->setName(QStringLiteral("Fruit"));
    // Thirty words, Word0 to Word29, with blanks between them where a line can be broken. Field 5
    // gets a run of 120 x instead, which offers no such place.
    QString wide;
    for (int w = 0; w < 30; ++w)
        wide += QStringLiteral("Word%1 ").arg(w);
    for (int i = 1; i <= fields; ++i) {
        auto f = vexa->VexaFlds()->Add(QStringLiteral("Fld%1").arg(i));
        // The flags differ from field to field, so a value printed under the wrong field or
        // caption changes the compared text.
        f->setAllowNull(i % 2 == 0);
        f->setDataLength(QString::number(10 + i));
        f->setDataType(QStringLiteral("varchar"));
        // The End after the run, like EndOfTable in field 2, shows whether the tail of a long
        // value was cut off.
        f->setDBName(i == 5 ? QStringLiteral("Db") + QString(120, u'x') + QStringLiteral("End")
                            : QStringLiteral("Fruitbase"));
        f->setDirection(QStringLiteral("Input"));
        f->setFieldName(QStringLiteral("fruit_%1").arg(i));
        f->setFieldType(QStringLiteral("Field"));
        f->setForeignKey(i == 3);
        f->setIdentity(i == 1);
        f->setOwner(QStringLiteral("dbo"));
        f->setParentType(QStringLiteral("SQL Tables"));
        f->setPosition(i);
        f->setPrecision(QStringLiteral("p%1").arg(i));
        f->setPrimaryKey(i == 1);
        f->setQueryName(QStringLiteral("qFruit%1").arg(i));
        f->setDBScale(QStringLiteral("s%1").arg(i));
        f->setTableName(i == 2 ? wide + QStringLiteral("EndOfTable") : QStringLiteral("Fruit%1").arg(i));
    }
    // The two CR LF in a row put an empty line into the clause, and the condition after it must
    // still be printed.
    vexa->setWhereClause(QStringLiteral("Fruit.Colour = 'red'\r\nAND ") + wide +
                         QStringLiteral("= 1\r\n\r\nAND Fruit.Ripe = 1"));
    return vexa;
}

} // namespace

TEST_F(VexaReport, EveryLineStandsInFullAboveTheFooterWhateverThePageAndFont) {
    const QDateTime when(QDate(2026, 3, 4), QTime(13, 5));
    const auto vexa = Fruit(11);
    // The expected body is the fields in their order, caption and value together, then the clause.
    // Both sides are squeezed, so it does not matter where a line was wrapped or a page ended,
    // while a lost, doubled or misplaced piece still shows.
    QString expected;
    for (const auto& fld : *vexa->VexaFlds())
        for (const auto& line : clsVexaReport::FieldLines(*fld))
            expected += Squeezed(line.caption + line.value);
    expected += Squeezed(QStringLiteral("Where Clause") + vexa->WhereClause());
    // The time is fixed in this test, so it belongs to the header and ReportBody has to find it at
    // the very start of the page.
    const QString header =
        Squeezed(PrintText::DateTimeLine(when) + QStringLiteral("Data Object Library: Sales") +
                 QStringLiteral("Data Object: Fruit"));

    for (const PageAndFont& c : PagesAndFonts()) {
        SCOPED_TRACE(c.Name());
        QFile::remove(PdfPath());
        PrintTo(PdfPath(), c.size);
        {
            // The inner block ends the job's life before the PDF is read back.
            clsPrintJob job(printer.Printer());
            clsVexaReport(QStringLiteral("Sales"), QStringLiteral("Fruit"), when, c.font)
                .Print(job, *vexa->VexaFlds(), vexa->WhereClause());
            job.End();
        }
        const QStringList pages = Pages(Read::Layout);
        // Eleven fields at three a page need at least four pages: 3, 3, 3 and 2.
        ASSERT_GE(pages.size(), 4);
        EXPECT_EQ(ReportBody(pages, header), expected);
    }
    EXPECT_TRUE(msgs.shown.isEmpty());
}

namespace {

// Seven fields with long values and a WHERE clause of 121 lines.
std::shared_ptr<colVexaLibs> LongFruit() {
    auto libs = std::make_shared<colVexaLibs>();
    auto vexa = libs->Add(QStringLiteral("Fruit Shop"))->Vexas()->Add(QStringLiteral("Fruit"));
    for (int i = 1; i <= 7; ++i) {
        auto f = vexa->VexaFlds()->Add(QStringLiteral("Fruit.Long field name number %1").arg(i));
        f->setDataType(QStringLiteral("varchar"));
        f->setDataLength(QStringLiteral("255"));
        f->setDBName(QStringLiteral("C:\\Shop\\Data\\The fruit shop's database of every season.mdb"));
        f->setFieldName(QStringLiteral("Long field name number %1").arg(i));
        f->setFieldType(QStringLiteral("Field"));
        f->setOwner(QStringLiteral("dbo"));
        f->setParentType(QStringLiteral("Access Tables"));
        f->setPosition(i);
        f->setQueryName(QStringLiteral("Fruit of the season, with its region and vitamins"));
        f->setTableName(QStringLiteral("Fruit"));
    }
    QStringList where{QStringLiteral("Fruit.Region = 'Far away' AND")};
    // The number makes the lines differ, so one lost or repeated at a page break changes the body
    // compared later.
    for (int i = 1; i <= 120; ++i)
        where << QStringLiteral("Fruit.[Vit A] <> %1 AND").arg(i);
    vexa->setWhereClause(where.join(QStringLiteral("\r\n")));
    return libs;
}

} // namespace

// The smallest papers print too, every line whole and every page with content
// of its own; only a paper too small for three fields in any font is
// refused, before anything is printed.
TEST_F(VexaReport, OnTheSmallestPapersEveryPageCarriesContentOrThePaperIsRefusedFirst) {
    const auto libs = LongFruit();
    const auto vexa = libs->Item(QStringLiteral("Fruit Shop"))->Vexas()->Item(QStringLiteral("Fruit"));
    QString expected;
    for (const auto& fld : *vexa->VexaFlds())
        for (const auto& line : clsVexaReport::FieldLines(*fld))
            expected += Squeezed(line.caption + line.value);
    expected += Squeezed(QStringLiteral("Where Clause") + vexa->WhereClause());
    // PrintVexa puts the current date and time on the page. They are left out here, and ReportBody
    // accepts them in front of the header.
    const QString header = Squeezed(QStringLiteral("Data Object Library: Fruit ShopData Object: Fruit"));
    services.VexaLibs = libs;

    struct Case {
        QPageSize size;
        bool prints;
    };
    // A stamp of 40 points, less the margins, is too small even for half a point.
    const QList<Case> cases = {{QPageSize(QPageSize::A10), true},
                               {QPageSize(QPageSize::B10), true},
                               {QPageSize(QPageSize::A9), true},
                               {QPageSize(QPageSize::A7), true},
                               {QPageSize(QSizeF(40, 40), QPageSize::Point, QStringLiteral("Stamp")), false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size.name().toStdString());
        msgs.shown.clear();
        QFile::remove(PdfPath());
        PrintTo(PdfPath());
        // The size is set after PrintTo, so it is the last one given before the print. If the
        // printer refused it, the case would run on some other paper, hence the assertion.
        ASSERT_TRUE(printer.Printer().setPageSize(c.size));
        Print::PrintVexa(services, QStringLiteral("Fruit Shop"), QStringLiteral("Fruit"), false);
        // A refused paper gives one message that names it and no file, so there are no pages to
        // read and the case ends here.
        if (!c.prints) {
            EXPECT_FALSE(QFile::exists(PdfPath()));
            ASSERT_EQ(msgs.shown.size(), 1);
            EXPECT_TRUE(msgs.shown[0].prompt.startsWith(QStringLiteral("482-Printer error: the paper ") +
                                                        c.size.name() + QStringLiteral(" is too small")))
                << msgs.shown[0].prompt.toStdString();
            continue;
        }
        EXPECT_TRUE(msgs.shown.isEmpty()) << (msgs.shown.isEmpty() ? "" : msgs.shown[0].prompt.toStdString());
        const QStringList pages = Pages(Read::Layout);
        ASSERT_GE(pages.size(), 2);
        // Even on these papers the seven fields and the 121 clause lines must come back complete
        // and in order, with no page left empty between them.
        EXPECT_EQ(ReportBody(pages, header), expected);
    }
}

namespace {

// The papers the print dialog offers for a PDF file: its page setup lists
// them, "Custom" aside.
QList<QPageSize> OfferedPapers(QPrinter& printer) {
    // The dialog is built but not shown; it serves as the source of the paper list for this
    // printer.
    QPageSetupDialog dlg(&printer);
    // The box is found by its object name inside Qt's dialog. If it is not there, the expectation
    // fails, the null test skips the loop, and the empty list stops the caller at its check of the
    // size.
    const auto* combo = dlg.findChild<QComboBox*>(QStringLiteral("pageSizeCombo"));
    EXPECT_NE(combo, nullptr);
    QList<QPageSize> papers;
    for (int i = 0; combo && i < combo->count(); ++i)
        if (const QVariant paper = combo->itemData(i); paper.canConvert<QPageSize>())
            papers << paper.value<QPageSize>();
    return papers;
}

// "Fruit" as the examples hold it: eleven fields of short values but for
// the database's path, here with a WHERE clause of one line.
std::shared_ptr<colVexaLibs> ShopFruit() {
    auto libs = std::make_shared<colVexaLibs>();
    auto vexa = libs->Add(QStringLiteral("Fruit Shop"))->Vexas()->Add(QStringLiteral("Fruit"));
    // Eleven names make pages of 3, 3, 3 and 2 fields, so the last page has a free place where the
    // clause can stand.
    const QStringList names = {QStringLiteral("Fruit"),   QStringLiteral("Fiber"),   QStringLiteral("Fat"),
                               QStringLiteral("Protein"), QStringLiteral("Sugar"),   QStringLiteral("Calories"),
                               QStringLiteral("Colour"),  QStringLiteral("Season"),  QStringLiteral("Region"),
                               QStringLiteral("VitaminA"), QStringLiteral("VitaminC")};
    for (int i = 1; i <= names.size(); ++i) {
        auto f = vexa->VexaFlds()->Add(QStringLiteral("Fruit.") + names[i - 1]);
        f->setTableName(QStringLiteral("Fruit"));
        f->setFieldName(names[i - 1]);
        f->setPosition(i);
        f->setDataType(i == 1 ? QStringLiteral("dbText") : QStringLiteral("dbLong"));
        f->setDataLength(i == 1 ? QStringLiteral("50") : QStringLiteral("4"));
        f->setAllowNull(true);
        f->setPrimaryKey(i == 1);
        // A database deep in the user's folders: a line and a half at the report's size on A4.
        f->setDBName(QStringLiteral("/home/fruitseller/Documents/Shop/Quillmaker workspaces/Fruit Shop, "
                                    "spring season/examples/fruit.mdb"));
        f->setFieldType(QStringLiteral("Field"));
        f->setParentType(QStringLiteral("Tables"));
    }
    vexa->setWhereClause(QStringLiteral("Fruit.Colour = 'red'"));
    return libs;
}

} // namespace

// Every paper the print dialog offers takes three fields a page: "Fruit"'s
// eleven on four pages, each with its header and its number, the WHERE
// clause after the last field. The papers are taken upright and across in
// turn, so that both ways run over the whole range of sizes.
TEST_F(VexaReport, EveryPaperTheDialogOffersTakesThreeFieldsAPage) {
    const auto libs = ShopFruit();
    const auto vexa = libs->Item(QStringLiteral("Fruit Shop"))->Vexas()->Item(QStringLiteral("Fruit"));
    QStringList names;
    for (const auto& fld : *vexa->VexaFlds())
        names << fld->Name();
    services.VexaLibs = libs;
    const QList<QPageSize> papers = OfferedPapers(printer.Printer());
    // A short or empty list would let the loop below pass with little or nothing checked, so the
    // test stops here instead.
    ASSERT_GT(papers.size(), 100);   // Qt's whole list, from A0 to the smallest envelope

    for (qsizetype n = 0; n < papers.size(); ++n) {
        const QPageSize& paper = papers[n];
        const bool upright = n % 2 == 0;
        SCOPED_TRACE((paper.name() + (upright ? QStringLiteral(" upright") : QStringLiteral(" across"))).toStdString());
        QFile::remove(PdfPath());
        // The file name stays as the fixture set it; between prints just the paper and its
        // direction change.
        printer.Printer().setPageSize(paper);
        printer.Printer().setPageOrientation(upright ? QPageLayout::Portrait : QPageLayout::Landscape);
        Print::PrintVexa(services, QStringLiteral("Fruit Shop"), QStringLiteral("Fruit"), false);
        // The message is read only if the assertion fails, so shown[0] exists whenever it is used.
        // Going on would mean reading a file that may not be there.
        ASSERT_TRUE(msgs.shown.isEmpty()) << msgs.shown[0].prompt.toStdString();
        const QStringList pages = Pages();
        ASSERT_EQ(pages.size(), 4);
        for (int p = 1; p <= 4; ++p) {
            const QString& page = pages[p - 1];
            EXPECT_EQ(Occurrences(page, QStringLiteral("Data Object: Fruit")), 1) << p;
            EXPECT_EQ(Occurrences(page, QStringLiteral("Page - ")), 1) << p;
            EXPECT_EQ(Occurrences(page, QStringLiteral("Page - %1").arg(p)), 1) << p;
            // Field i, counted from 0, belongs on page i / 3 + 1: fields 0 to 2 on page 1, fields
            // 9 and 10 on page 4. Comparing two booleans also catches a name that appears on a
            // page where it does not belong.
            for (int i = 0; i < names.size(); ++i)
                EXPECT_EQ(HasLine(page, QStringLiteral("Name:"), names[i]), i / 3 == p - 1) << p << ' ' << i;
        }
        const QString& last = pages[3];
        EXPECT_GT(last.indexOf(QStringLiteral("Where Clause")), last.indexOf(names.last()));
        EXPECT_GT(last.indexOf(QStringLiteral("Fruit.Colour = 'red'")), last.indexOf(QStringLiteral("Where Clause")));
    }
}

// The font keeps its size where three fields fit, and is made smaller only
// as far as the paper needs: asked for a twentieth larger than it was
// made, it is made smaller again.
TEST_F(VexaReport, TheFontShrinksOnlyAsFarAsThePaperNeeds) {
    const auto libs = ShopFruit();
    const auto vexa = libs->Item(QStringLiteral("Fruit Shop"))->Vexas()->Item(QStringLiteral("Fruit"));
    // The size the report is printed at on that paper, the font asked for at that size.
    const auto printedAt = [&](const QPageLayout& paper, double asked) {
        QFile::remove(PdfPath());
        PrintTo(PdfPath());
        // The layout is set after PrintTo and before the job is made, so the job starts with this
        // paper.
        printer.Printer().setPageLayout(paper);
        QFont font = clsVexaReport::DefaultFont();
        font.setPointSizeF(asked);
        clsPrintJob job(printer.Printer());
        clsVexaReport report(QStringLiteral("Fruit Shop"), QStringLiteral("Fruit"), QDateTime::currentDateTime(), font);
        report.Print(job, *vexa->VexaFlds(), vexa->WhereClause());
        job.End();
        // A smaller font must not pull more fields onto a page, nor a larger one push them off:
        // the eleven fields take four pages at whatever size was asked for.
        EXPECT_EQ(Pages().size(), 4);
        // The size is read after Print, which meets the paper through the job and settles there
        // what size it can use.
        return report.PrintedPointSize();
    };
    struct Case {
        QPageSize::PageSizeId size;
        QPageLayout::Orientation orientation;
        // True where three fields at 10 points are too tall for the paper, so that a smaller size
        // must come out.
        bool smaller;
    };
    const Case cases[] = {{QPageSize::Legal, QPageLayout::Portrait, false},
                          {QPageSize::A3, QPageLayout::Portrait, false},
                          {QPageSize::A5, QPageLayout::Portrait, true},
                          {QPageSize::Letter, QPageLayout::Landscape, true},
                          {QPageSize::A10, QPageLayout::Portrait, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(QPageSize::name(c.size).toStdString());
        // Margins and units are taken over from the printer, so the cases differ in size and
        // direction alone.
        const QPageLayout paper(QPageSize(c.size), c.orientation, printer.Printer().pageLayout().margins(),
                                printer.Printer().pageLayout().units());
        const double fitted = printedAt(paper, 10);
        if (!c.smaller) {
            // Where 10 points fit, the size must come back exactly as asked, neither reduced nor
            // enlarged to fill the page.
            EXPECT_EQ(fitted, 10);
            continue;
        }
        EXPECT_LT(fitted, 10);
        EXPECT_GE(fitted, clsVexaReport::SmallestPointSize);
        // Asked for the size it has just found, the report must keep it, so fitting twice does not
        // shrink the font twice.
        EXPECT_EQ(printedAt(paper, fitted), fitted);
        // A twentieth more must be too large again, which shows that the first fit did not give
        // away more than that. If 8 points were fitted, 8.4 would be asked for and something below
        // 8.4 has to come out.
        EXPECT_LT(printedAt(paper, fitted * 1.05), fitted * 1.05);
    }
}
