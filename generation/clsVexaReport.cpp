#include "clsVexaReport.h"

#include "PrintText.h"
#include "clsPrintJob.h"
#include "colVexaFlds.h"

#include <QFontMetricsF>
#include <QPrinter>
#include <QRegularExpression>

namespace {
QString Flag(bool b) {
    return b ? QStringLiteral("True") : QStringLiteral("False");
}
// A number as the print statement writes it: a blank holds the place of the sign.
QString Number(qint32 n) {
    return n < 0 ? QString::number(n) : u' ' + QString::number(n);
}
// The value column: 17 character widths from the left edge.
constexpr int ValueColumn = 17;
} // namespace

clsVexaReport::clsVexaReport(QString libName, QString vexaName, QDateTime when)
    : m_libName(std::move(libName)), m_vexaName(std::move(vexaName)), m_when(std::move(when)),
      m_font(QStringLiteral("Courier New"), 10) {
    m_font.setStyleHint(QFont::TypeWriter);
}

QList<clsVexaReport::Line> clsVexaReport::FieldLines(const clsVexaFld& f) {
    return {
        {QStringLiteral("Name:"), f.Name()},
        {QStringLiteral("Allow Null:  "), Flag(f.AllowNull())},
        {QStringLiteral("Data Length:  "), f.DataLength()},
        {QStringLiteral("Data Type:  "), f.DataType()},
        {QStringLiteral("Database Name:  "), f.DBName()},
        {QStringLiteral("Direction:  "), f.Direction()},
        {QStringLiteral("Field Name:  "), f.FieldName()},
        {QStringLiteral("Field Type:  "), f.FieldType()},
        {QStringLiteral("Foreign Key:  "), Flag(f.ForeignKey())},
        {QStringLiteral("Identity:  "), Flag(f.Identity())},
        {QStringLiteral("Owner:  "), f.Owner()},
        {QStringLiteral("Parent Type:  "), f.ParentType()},
        {QStringLiteral("Position:  "), Number(f.Position())},
        {QStringLiteral("Precision:  "), f.Precision()},
        {QStringLiteral("Primary Key:  "), Flag(f.PrimaryKey())},
        {QStringLiteral("Query Name:  "), f.QueryName()},
        {QStringLiteral("Scale:  "), f.DBScale()},
        {QStringLiteral("Table Name:  "), f.TableName()},
    };
}

void clsVexaReport::Print(clsPrintJob& job, const colVexaFlds& flds, const QString& where) {
    QPrinter& printer = job.Printer();
    m_printer = &printer;
    m_job = &job;
    const QFontMetricsF fm(m_font, &printer);
    m_lineHeight = fm.lineSpacing();
    m_column = ValueColumn * fm.horizontalAdvance(QLatin1Char('X'));
    const QRectF page = printer.pageRect(QPrinter::DevicePixel);
    m_width = page.width();
    m_height = page.height();

    const int copies = job.CopiesToDraw();
    for (int copy = 0; copy < copies; ++copy) {
        job.StartPrintout();
        PrintCopy(flds, where);
    }
    m_job = nullptr;
    m_printer = nullptr;
}

void clsVexaReport::PrintCopy(const colVexaFlds& flds, const QString& where) {
    m_y = 0;
    m_page = 1;
    int printed = 0;
    PrintVexaHeader();
    for (const auto& fld : flds) {
        PrintField(*fld);
        ++printed;
        if (printed % FieldsPerPage == 0) {
            PrintFooter();
            if (printed < flds.Count()) {
                NextPage();
                PrintLine();
                PrintLine();
            }
        }
    }

    if (!where.trimmed().isEmpty()) {
        const QStringList lines = where.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
        // The caption, the empty line and the text must end above the footer.
        const double needed = (2 + lines.size()) * m_lineHeight;
        if (printed > 0 && printed % FieldsPerPage == 0) {
            // A full page of fields already has its footer: the clause starts a page of its own.
            NextPage();
        } else if (m_y + needed > FooterTop()) {
            PrintFooter();
            NextPage();
        }
        PrintWhere(lines);
        PrintFooter();
    } else if (printed % FieldsPerPage != 0) {
        PrintFooter();
    }
}

void clsVexaReport::PrintVexaHeader() {
    PrintLine(PrintText::DateTimeLine(m_when), true);
    PrintLine(QStringLiteral("Data Object Library: ") + m_libName, true);
    PrintLine(QStringLiteral("Data Object: ") + m_vexaName, true);
    PrintLine();
    PrintLine();
}

void clsVexaReport::PrintLine(const QString& text, bool bold, bool underline) {
    QPainter& p = m_job->Painter();
    if (!text.isEmpty()) {
        QFont f = m_font;
        f.setBold(bold);
        f.setUnderline(underline);
        p.setFont(f);
        p.drawText(QPointF(0, m_y + QFontMetricsF(f, m_printer).ascent()), text);
    }
    m_y += m_lineHeight;
}

void clsVexaReport::PrintField(const clsVexaFld& fld) {
    QPainter& p = m_job->Painter();
    bool first = true;
    for (const Line& line : FieldLines(fld)) {
        QFont caption = m_font;
        caption.setUnderline(first); // only "Name:" is underlined
        const double baseline = m_y + QFontMetricsF(m_font, m_printer).ascent();
        p.setFont(caption);
        p.drawText(QPointF(0, baseline), line.caption);
        p.setFont(m_font);
        if (!line.value.isEmpty())
            p.drawText(QPointF(m_column, baseline), line.value);
        m_y += m_lineHeight;
        first = false;
    }
    PrintLine();
}

double clsVexaReport::FooterTop() const {
    const QFontMetricsF fm(m_font, m_printer);
    return m_height - 2 * fm.height();
}

void clsVexaReport::PrintFooter() {
    QPainter& p = m_job->Painter();
    p.setFont(m_font);
    const QFontMetricsF fm(m_font, m_printer);
    const QString text = QStringLiteral("Page - ") + QString::number(m_page);
    const double x = m_width / 2 - fm.horizontalAdvance(text) / 2;
    const double top = FooterTop();
    p.drawText(QPointF(x, top + fm.ascent()), text);
    m_y = top + m_lineHeight;
}

void clsVexaReport::NextPage() {
    m_job->NewPage();
    ++m_page;
    m_y = 0;
    PrintVexaHeader();
}

void clsVexaReport::PrintWhere(const QStringList& lines) {
    PrintLine(QStringLiteral("Where Clause"), false, true);
    PrintLine();
    for (const QString& line : lines) {
        // A clause longer than a page goes on over the next pages.
        if (m_y + m_lineHeight > FooterTop()) {
            PrintFooter();
            NextPage();
        }
        PrintLine(line);
    }
}
