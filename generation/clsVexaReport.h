#pragma once
// The printed report of one data object: a bold page header, the eighteen
// properties of each field with three fields to a page, a centred page
// number at the foot of each page, and last the WHERE clause. One font,
// "Courier New" 10 points unless told otherwise, for the whole document.
// Whatever the font and the page, every line is printed in full above the
// footer: a line wider than the page goes on below, and a page that cannot
// take the next line gets its footer and gives way to the next page. Every
// page carries a line of the report below its header; a paper on which not
// even one line of a field fits is refused before anything is printed.

#include <QDateTime>
#include <QFont>
#include <QList>
#include <QPointF>
#include <QString>

class QPrinter;
class clsPrintJob;
class clsVexaFld;
class colVexaFlds;

class clsVexaReport {
public:
    clsVexaReport(QString libName, QString vexaName, QDateTime when = QDateTime::currentDateTime(),
                  QFont font = DefaultFont());

    static QFont DefaultFont();

    // Prints the report in the job, from a page of its own; raises 482 when
    // the printer fails or its paper is too small for the report.
    void Print(clsPrintJob& job, const colVexaFlds& flds, const QString& where);

    // The lines of one field block, caption and value apart, without the
    // empty line that ends it.
    struct Line {
        QString caption, value;
    };
    static QList<Line> FieldLines(const clsVexaFld& fld);
    static constexpr int FieldsPerPage = 3;

private:
    // A text placed on a page.
    struct Placed {
        QPointF at;
        QString text;
        QFont font;
    };

    // Raises 482 when not one line of a field fits on the page.
    void CheckPaper() const;
    // Lays the report out on pages, before any is printed.
    void Layout(const colVexaFlds& flds, const QString& where);
    void PrintVexaHeader();
    // A line of the body, on as many printed lines as its width needs.
    void PrintLine(const QString& text = {}, bool bold = false, bool underline = false);
    void PrintField(const clsVexaFld& fld);
    void PrintFooter();
    void NextPage();
    void PrintWhere(const QStringList& lines);
    QStringList HeaderLines() const;
    // The height the header takes, its empty lines included.
    double HeaderHeight() const;
    // The room for a value right of its caption.
    double ValueWidth() const;
    // The top of the footer line; the body must end above it.
    double FooterTop() const;
    // Before a printed line of the body: a new page when this one cannot
    // take it.
    void MakeRoom();
    // The text cut into the pieces that fit the width, at blanks where it can.
    QStringList Wrap(const QString& text, const QFont& font, double width) const;
    void Draw(double x, const QString& text, const QFont& font);

    QString m_libName, m_vexaName;
    QDateTime m_when;
    QFont m_font;

    // While printing.
    QPrinter* m_printer = nullptr;
    QList<QList<Placed>> m_pages;
    double m_y = 0, m_lineHeight = 0, m_column = 0, m_width = 0, m_height = 0;
    int m_page = 1;
    int m_fieldsOnPage = 0;    // fields ended on this page
    bool m_bodyOnPage = false; // a line below the header
    bool m_footed = false;     // the page has its footer
};
