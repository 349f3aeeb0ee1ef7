#pragma once
// Printing to PDF files in a temporary folder and reading them back with
// pdftotext; a printer whose dialogs answer from a script.

#include "Print.h"
#include "clsApp.h"
#include "ScriptedMsgBox.h"
#include "clsPrinter.h"

#include <QFont>
#include <QPageSize>
#include <QPrinter>
#include <QSizeF>
#include <QStringList>
#include <QTemporaryDir>
#include <deque>
#include <gtest/gtest.h>

class clsScriptedPrinter : public clsPrinter {
public:
    struct Answer {
        bool accept = true;
        int copies = 1;
        bool selection = false;
        bool collate = true;
        bool reverse = false;
        QString file = {};   // a PDF file typed in the dialog (and agreed to write over); empty: the one it proposes
    };
    struct Shown {
        QString title;
        bool canSelect;
        int copies; // what the dialog opened with
    };
    std::deque<Answer> answers; // none left: Cancel
    QList<Shown> shown;
    int setups = 0;
    std::deque<bool> setupAnswers; // none left: Cancel
    QStringList setupFiles;        // the PDF file each Print Setup proposed

protected:
    bool AskPrint(QPrinter& printer, const QString& title, bool canSelect, bool& selection) override;
    bool AskSetup(QPrinter& printer) override;
};

class PrintFixture : public ::testing::Test {
public:
    // How a PDF file is read back. Raw: every text drawn, in drawing order
    // (text drawn twice at one place shows twice); Layout: lines as they
    // stand on the page, empty ones included.
    enum class Read { Raw, Layout };

protected:
    PrintFixture();

    clsApp app;   // the program's state, fresh for each test

    // The printer writes this PDF file (A4, so pages break in known places).
    QString PdfPath(const QString& name = QStringLiteral("out.pdf")) const;
    void PrintTo(const QString& path, QPageSize::PageSizeId size = QPageSize::A4);
    // The text of the file, page by page; empty when there is no file.
    QStringList Pages(const QString& path, Read how = Read::Raw) const;
    QStringList Pages(Read how = Read::Raw) const { return Pages(PdfPath(), how); }

    QTemporaryDir dir;
    clsScriptedPrinter printer;
    ScriptedMsgBox msgs;
    Print::Services services;
};

// The page sizes and fonts every printout must keep all its lines on: a
// narrow page and a font much larger than the default among them.
struct PageAndFont {
    QPageSize::PageSizeId size;
    QFont font;
    std::string Name() const;
};
QList<PageAndFont> PagesAndFonts();

// A text with all its blanks and line breaks taken out, so that lines
// wrapped on paper compare with the lines they came from.
QString Squeezed(const QString& text);
// The non-blank lines of a page read in layout.
QStringList InkLines(const QString& page);
// The same lines with their runs of blanks made one and their ends trimmed,
// so that a caption and its value read "Name: Fruit".
QStringList PrintedLines(const QString& page);

// The pages of a PDF file as PrintFixture::Pages reads them.
QStringList PdfPages(const QString& path, PrintFixture::Read how);

// A field of what pdfinfo says of the PDF file ("Title", "Pages"); empty
// when it says nothing of it.
QString PdfInfo(const QString& path, const QString& field);
// The size of the PDF file's first page in points, as pdfinfo reads it
// (rounded to a tenth); empty when it cannot read the file.
QSizeF PdfPageSize(const QString& path);

// The fonts the PDF file uses, as pdffonts lists them.
QString PdfFonts(const QString& path);
// How often `needle` occurs in `text`.
int Occurrences(const QString& text, const QString& needle);
