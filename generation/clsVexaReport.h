#pragma once
// The printed report of one data object: a bold page header, the eighteen
// properties of each field with three fields to a page, a centred page
// number at the foot of each page, and last the WHERE clause. One font,
// "Courier New" 10 points, for the whole document.

#include <QDateTime>
#include <QFont>
#include <QString>

class QPrinter;
class clsPrintJob;
class clsVexaFld;
class colVexaFlds;

class clsVexaReport {
public:
    clsVexaReport(QString libName, QString vexaName, QDateTime when = QDateTime::currentDateTime());

    // Prints the report in the job, from a page of its own (each copy the
    // printer cannot make itself drawn in turn); raises 482 when the printer
    // fails.
    void Print(clsPrintJob& job, const colVexaFlds& flds, const QString& where);

    // The lines of one field block, caption and value apart, without the
    // empty line that ends it.
    struct Line {
        QString caption, value;
    };
    static QList<Line> FieldLines(const clsVexaFld& fld);
    static constexpr int FieldsPerPage = 3;

private:
    void PrintCopy(const colVexaFlds& flds, const QString& where);
    void PrintVexaHeader();
    void PrintLine(const QString& text = {}, bool bold = false, bool underline = false);
    void PrintField(const clsVexaFld& fld);
    void PrintFooter();
    void NextPage();
    void PrintWhere(const QStringList& lines);
    // The top of the footer line; the body must end above it.
    double FooterTop() const;

    QString m_libName, m_vexaName;
    QDateTime m_when;
    QFont m_font;

    // While printing.
    QPrinter* m_printer = nullptr;
    clsPrintJob* m_job = nullptr;
    double m_y = 0, m_lineHeight = 0, m_column = 0, m_width = 0, m_height = 0;
    int m_page = 1;
};
