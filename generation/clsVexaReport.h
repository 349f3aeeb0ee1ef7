#pragma once
// The printed report of one data object: a bold page header, the eighteen
// properties of each field with three fields to a page, a centred page
// number at the foot of each page, and last the WHERE clause. One font,
// "Courier New" 10 points unless told otherwise, for the whole document; on
// a paper too small for three fields at that size the font is made just
// small enough for them, so that every paper takes three fields a page.
// Whatever the font and the page, every line is printed in full above the
// footer: a line wider than the page goes on below, and a page that cannot
// take the next line gets its footer and gives way to the next page. Every
// page carries a line of the report below its header; a paper on which
// three fields do not fit even at the smallest size is refused before
// anything is printed.

#include <QDateTime>
#include <QFont>
#include <QList>
#include <QPointF>
#include <QString>
#include <functional>

class QPrinter;
class clsPrintJob;
class clsVexaFld;
class colVexaFlds;

class clsVexaReport {
public:
    // The font's size is given in points.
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
    // The smallest size the font is made to fit a paper, in points.
    static constexpr double SmallestPointSize = 0.5;
    // The size the font was printed at last, in points.
    double PrintedPointSize() const { return m_font.pointSizeF(); }

private:
    // A text placed on a page.
    struct Placed {
        QPointF at;
        QString text;
        QFont font;
    };

    // The font at that size, and the measures taken from it.
    void SetPointSize(double points);
    // Whether a page after the first (the header, four empty lines) takes
    // three fields of one line a property, each line with its caption and
    // at least the start of its value.
    bool ThreeFieldsFit() const;
    static int PropertyCount();
    // Whether the blocks of so many lines each go three to a page.
    bool PagesFit(const QList<int>& blockLines) const;
    // The font as large as it is asked for, or as large as three fields a
    // page allow: the paper's, and the fields' with their values wrapped.
    void FitFont(const colVexaFlds& flds);
    // The largest size, not above the size asked for, at which `fits` holds;
    // it holds at the smallest.
    double LargestFitting(const std::function<bool()>& fits);
    // Raises 482 when three fields do not fit on the page even so.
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
    double m_askedPoints; // the font's size as given; m_font's is fitted to the paper

    // While printing.
    QPrinter* m_printer = nullptr;
    QList<QList<Placed>> m_pages;
    double m_y = 0, m_lineHeight = 0, m_column = 0, m_width = 0, m_height = 0;
    int m_page = 1;
    int m_fieldsOnPage = 0;    // fields ended on this page
    bool m_bodyOnPage = false; // a line below the header
    bool m_footed = false;     // the page has its footer
};
