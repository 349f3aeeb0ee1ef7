/*
 * Lets print jobs run without a user or paper and reads back what they produced. The scripted
 * printer answers the print and setup dialogs from queues filled by the test and records each
 * request, while the fixture directs output to a PDF in its temporary folder. The free functions
 * then run pdftotext, pdfinfo and pdffonts, which must be installed, and trim their output into
 * forms that tests can compare.
 */
#include "PrintFixture.h"

#include <QFile>
#include <QPageSize>
#include <QProcess>

#include <cmath>

bool clsScriptedPrinter::AskPrint(QPrinter& printer, const QString& title, bool canSelect, bool& selection) {
    // Recorded before the answer is looked at, so cancelled dialogs count too and the copy count
    // is the one the dialog opened with.
    shown.append({title, canSelect, printer.copyCount()});
    // With no answer queued the dialog counts as cancelled.
    if (answers.empty())
        return false;
    const Answer a = answers.front();
    answers.pop_front();
    // A refusal uses up its answer but leaves the printer and selection as they were.
    if (!a.accept)
        return false;
    printer.setCopyCount(a.copies);
    printer.setCollateCopies(a.collate);
    printer.setPageOrder(a.reverse ? QPrinter::LastPageFirst : QPrinter::FirstPageFirst);
    // An empty file name keeps the output path already set on the printer.
    if (!a.file.isEmpty())
        printer.setOutputFileName(a.file);
    selection = a.selection;
    return true;
}

bool clsScriptedPrinter::AskSetup(QPrinter& printer) {
    ++setups;
    setupFiles << printer.outputFileName();
    if (setupAnswers.empty())
        return false;
    const bool ok = setupAnswers.front();
    setupAnswers.pop_front();
    return ok;
}

PrintFixture::PrintFixture() {
    services.Printer = &printer;
    // Sets a PDF target at once, so a test that never calls PrintTo still prints to a file.
    PrintTo(PdfPath());
}

QString PrintFixture::PdfPath(const QString& name) const {
    return dir.filePath(name);
}

void PrintFixture::PrintTo(const QString& path, QPageSize::PageSizeId size) {
    QPrinter& p = printer.Printer();
    p.setOutputFormat(QPrinter::PdfFormat);
    p.setOutputFileName(path);
    p.setPageSize(QPageSize(size));
}

QStringList PrintFixture::Pages(const QString& path, Read how) const {
    return PdfPages(path, how);
}

QStringList PdfPages(const QString& path, PrintFixture::Read how) {
    // No file means no pages, which differs from a file with a blank page.
    if (!QFile::exists(path))
        return {};
    QProcess run;
    run.start(QStringLiteral("pdftotext"),
              {how == PrintFixture::Read::Raw ? QStringLiteral("-raw") : QStringLiteral("-layout"), path,
               QStringLiteral("-")});
    EXPECT_TRUE(run.waitForFinished(30000));
    QStringList pages = QString::fromUtf8(run.readAllStandardOutput()).split(u'\f');
    // pdftotext ends each page with a form feed, so "A\fB\f" splits into A, B and an empty piece.
    // Only that last piece is dropped; a blank page before it still counts.
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

QString PdfInfo(const QString& path, const QString& field) {
    QProcess run;
    run.start(QStringLiteral("pdfinfo"), {path});
    EXPECT_TRUE(run.waitForFinished(30000));
    // The colon is part of the key, so a field whose name merely begins the same way doesn't
    // match.
    const QString key = field + u':';
    for (const QString& line : QString::fromUtf8(run.readAllStandardOutput()).split(u'\n'))
        if (line.startsWith(key))
            return line.mid(key.size()).trimmed();
    return {};
}

QSizeF PdfPageSize(const QString& path) {
    const QStringList words = PdfInfo(path, QStringLiteral("Page size")).split(u' ');   // W x H pts ...
    if (words.size() < 3)
        return {};
    // Rounded to a tenth of a point so that small differences don't matter: "595.276 x 841.89 pts"
    // gives 595.3 by 841.9. The words used are 0 and 2, as word 1 is the "x".
    return {std::round(words[0].toDouble() * 10) / 10, std::round(words[2].toDouble() * 10) / 10};
}

QString PdfFonts(const QString& path) {
    QProcess run;
    run.start(QStringLiteral("pdffonts"), {path});
    EXPECT_TRUE(run.waitForFinished(30000));
    return QString::fromUtf8(run.readAllStandardOutput());
}

int Occurrences(const QString& text, const QString& needle) {
    // QString::count includes overlapping matches: "aa" occurs twice in "aaa".
    return static_cast<int>(text.count(needle));
}

std::string PageAndFont::Name() const {
    return (QPageSize::name(size) + u' ' + font.family() + u' ' + QString::number(font.pointSize()))
        .toStdString();
}

QList<PageAndFont> PagesAndFonts() {
    const QFont normal(QStringLiteral("Courier New"), 10);
    const QFont large(QStringLiteral("DejaVu Sans"), 22);
    return {{QPageSize::A4, normal}, {QPageSize::A5, normal}, {QPageSize::A4, large}, {QPageSize::A5, large}};
}

// Dropping all white space lets text be found even where the page wrapped it: "Order" and "No" on
// two lines become "OrderNo".
QString Squeezed(const QString& text) {
    QString out;
    for (const QChar c : text)
        if (!c.isSpace())
            out += c;
    return out;
}

// Drops blank lines but keeps the indentation of the others.
QStringList InkLines(const QString& page) {
    QStringList out;
    for (const QString& line : page.split(u'\n'))
        if (!line.trimmed().isEmpty())
            out << line;
    return out;
}

QStringList PrintedLines(const QString& page) {
    QStringList out;
    // Also evens out the spacing within a line, so "  12   Sales" becomes "12 Sales" and column
    // widths don't affect a comparison.
    for (const QString& line : InkLines(page))
        out << line.simplified();
    return out;
}
