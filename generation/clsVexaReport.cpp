#include "clsVexaReport.h"

#include "Err.h"
#include "PrintText.h"
#include "clsPrintJob.h"
#include "clsPulse.h"
#include "colVexaFlds.h"

#include <QFontMetricsF>
#include <QPrinter>
#include <QRegularExpression>
#include <QTextLayout>
#include <algorithm>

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

QFont clsVexaReport::DefaultFont() {
    QFont font(QStringLiteral("Courier New"), 10);
    font.setStyleHint(QFont::TypeWriter);
    return font;
}

clsVexaReport::clsVexaReport(QString libName, QString vexaName, QDateTime when, QFont font)
    : m_libName(std::move(libName)), m_vexaName(std::move(vexaName)), m_when(std::move(when)),
      m_font(std::move(font)), m_askedPoints(m_font.pointSizeF()) {}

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
    const QRectF page = printer.pageRect(QPrinter::DevicePixel);
    m_width = page.width();
    m_height = page.height();
    FitFont(flds);
    CheckPaper();

    // Laid out whole first, so that the pages can come in any order.
    m_pages = {QList<Placed>()};
    Layout(flds, where);
    job.PrintPages(static_cast<int>(m_pages.size()), [this](QPainter& p, int i) {
        for (const Placed& text : std::as_const(m_pages[i])) {
            p.setFont(text.font);
            p.drawText(text.at, text.text);
        }
    });
    m_pages.clear();
    m_printer = nullptr;
}

void clsVexaReport::SetPointSize(double points) {
    m_font.setPointSizeF(points);
    const QFontMetricsF fm(m_font, m_printer);
    m_lineHeight = fm.lineSpacing();
    m_column = ValueColumn * fm.horizontalAdvance(QLatin1Char('X'));
}

bool clsVexaReport::ThreeFieldsFit() const {
    // A field's line needs its caption and at least the first character of
    // its value beside it.
    const double charWidth = QFontMetricsF(m_font, m_printer).horizontalAdvance(QLatin1Char('X'));
    if (m_column + charWidth > m_width)
        return false;
    // Below the header: two empty lines after a page break, the blocks, and
    // the empty line between two blocks; the last block's needs no room.
    const int body = 2 + FieldsPerPage * PropertyCount() + (FieldsPerPage - 1);
    return HeaderHeight() + body * m_lineHeight <= FooterTop();
}

int clsVexaReport::PropertyCount() {
    static const int count = static_cast<int>(FieldLines(clsVexaFld()).size());
    return count;
}

bool clsVexaReport::PagesFit(const QList<int>& blockLines) const {
    const double room = FooterTop() - HeaderHeight();
    for (qsizetype first = 0; first < blockLines.size(); first += FieldsPerPage) {
        const qsizetype last = std::min(first + FieldsPerPage, blockLines.size());
        // After a page break two empty lines follow the header; between two
        // blocks stands an empty line.
        qsizetype lines = (first == 0 ? 0 : 2) + (last - first - 1);
        for (qsizetype i = first; i < last; ++i)
            lines += blockLines[i];
        if (lines * m_lineHeight > room)
            return false;
    }
    return true;
}

void clsVexaReport::FitFont(const colVexaFlds& flds) {
    SetPointSize(m_askedPoints);
    // The values that take more than a line at the size asked for; a
    // smaller font wraps no value more, so only these are laid out again.
    struct Wrapping {
        qsizetype field;
        QString value;
    };
    QList<Wrapping> wrapping;
    QList<int> oneLine; // each block's properties that take one line
    for (const auto& fld : flds) {
        int lines = 0;
        for (const Line& line : FieldLines(*fld)) {
            if (Wrap(line.value, m_font, ValueWidth()).size() > 1)
                wrapping.append({oneLine.size(), line.value});
            else
                ++lines;
        }
        oneLine << lines;
    }
    const auto fieldsFit = [&] {
        QList<int> lines = oneLine;
        for (const Wrapping& w : std::as_const(wrapping))
            lines[w.field] += static_cast<int>(Wrap(w.value, m_font, ValueWidth()).size());
        return PagesFit(lines);
    };
    const auto paperAndFieldsFit = [&] { return ThreeFieldsFit() && fieldsFit(); };
    if (paperAndFieldsFit() || m_askedPoints <= SmallestPointSize)
        return;
    // The largest size at which these fields go three a page. Where their
    // values are too long for that even at the smallest size, the largest
    // at which the paper takes three fields of one line a property; a block
    // that does not fit then goes on the next page, as before.
    SetPointSize(SmallestPointSize);
    if (paperAndFieldsFit())
        SetPointSize(LargestFitting(paperAndFieldsFit));
    else if (ThreeFieldsFit())
        SetPointSize(LargestFitting([this] { return ThreeFieldsFit(); }));
    // Otherwise not even that fits: CheckPaper refuses the paper.
}

double clsVexaReport::LargestFitting(const std::function<bool()>& fits) {
    // To a hundredth of a point: the measures grow with the size, in steps
    // where the font's pixels are rounded.
    double yes = SmallestPointSize, no = m_askedPoints;
    while (no - yes > 0.01) {
        const double mid = (yes + no) / 2;
        SetPointSize(mid);
        (fits() ? yes : no) = mid;
    }
    return yes;
}

void clsVexaReport::CheckPaper() const {
    if (ThreeFieldsFit())
        return;
    Raise(ErrNo::PrinterError,
          QStringLiteral("Printer error: the paper %1 is too small for this report; three fields do not fit "
                         "on it. Choose a larger paper in Print Setup.")
              .arg(m_printer->pageLayout().pageSize().name()));
}

void clsVexaReport::Layout(const colVexaFlds& flds, const QString& where) {
    m_y = 0;
    m_page = 1;
    m_fieldsOnPage = 0;
    m_bodyOnPage = false;
    m_footed = false;
    int printed = 0;
    PrintVexaHeader();
    for (const auto& fld : flds) {
        // A field that the rest of the page cannot hold starts the next page,
        // unless no page could hold it.
        int lines = 0;
        for (const Line& line : FieldLines(*fld))
            lines += static_cast<int>(Wrap(line.value, m_font, ValueWidth()).size());
        if (m_bodyOnPage && m_y + lines * m_lineHeight > FooterTop() &&
            HeaderHeight() + (2 + lines) * m_lineHeight <= FooterTop()) {
            PrintFooter();
            NextPage();
            PrintLine();
            PrintLine();
        }
        PrintField(*fld);
        ++printed;
        if (++m_fieldsOnPage == FieldsPerPage) {
            PrintFooter();
            if (printed < flds.Count()) {
                NextPage();
                PrintLine();
                PrintLine();
            }
        }
    }

    bool whereShown = false;
    if (!where.trimmed().isEmpty()) {
        const QStringList lines = where.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
        // The caption, the empty line and the text as they stand on paper.
        int printedLines = 2;
        for (const QString& line : lines)
            printedLines += static_cast<int>(Wrap(line, m_font, m_width).size());
        if (m_footed) {
            // A full page of fields already has its footer: the clause starts a page of its own.
            NextPage();
        } else if (m_bodyOnPage && m_y + printedLines * m_lineHeight > FooterTop()) {
            // A page with nothing but its header keeps the clause, so that it carries something.
            PrintFooter();
            NextPage();
        }
        PrintWhere(lines);
        whereShown = true;
    }
    // The last page is numbered unless it already is, or holds only the header.
    if (!m_footed && (printed > 0 || whereShown))
        PrintFooter();
}

void clsVexaReport::PrintVexaHeader() {
    QFont bold = m_font;
    bold.setBold(true);
    for (const QString& line : HeaderLines()) {
        for (const QString& piece : Wrap(line, bold, m_width)) {
            Draw(0, piece, bold);
            m_y += m_lineHeight;
        }
    }
    m_y += 2 * m_lineHeight;
}

QStringList clsVexaReport::Wrap(const QString& text, const QFont& font, double width) const {
    if (text.isEmpty())
        return {QString()};
    QTextLayout layout(text, font, m_printer);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QStringList pieces;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        pieces << text.mid(line.textStart(), line.textLength());
    }
    layout.endLayout();
    return pieces;
}

void clsVexaReport::Draw(double x, const QString& text, const QFont& font) {
    if (text.isEmpty())
        return;
    m_pages.last().append({QPointF(x, m_y + QFontMetricsF(font, m_printer).ascent()), text, font});
}

void clsVexaReport::MakeRoom() {
    if (m_y + m_lineHeight > FooterTop()) {
        if (m_bodyOnPage) {
            if (!m_footed)
                PrintFooter();
            NextPage();
        } else {
            // Only empty lines stand between the header and this line: the
            // page takes the line in their place, as the paper was checked for.
            m_y = HeaderHeight();
        }
    }
    m_bodyOnPage = true;
}

void clsVexaReport::PrintLine(const QString& text, bool bold, bool underline) {
    if (text.isEmpty()) {
        // An empty line needs no room: what follows it makes its own.
        m_y += m_lineHeight;
        return;
    }
    QFont f = m_font;
    f.setBold(bold);
    f.setUnderline(underline);
    for (const QString& piece : Wrap(text, f, m_width)) {
        MakeRoom();
        Draw(0, piece, f);
        m_y += m_lineHeight;
    }
}

void clsVexaReport::PrintField(const clsVexaFld& fld) {
    bool first = true;
    const double valueWidth = ValueWidth();
    for (const Line& line : FieldLines(fld)) {
        QFont caption = m_font;
        caption.setUnderline(first); // only "Name:" is underlined
        const QStringList pieces = Wrap(line.value, m_font, valueWidth);
        for (int i = 0; i < pieces.size(); ++i) {
            MakeRoom();
            if (i == 0)
                Draw(0, line.caption, caption);
            Draw(m_column, pieces[i], m_font);
            m_y += m_lineHeight;
        }
        first = false;
    }
    PrintLine();
}

double clsVexaReport::ValueWidth() const {
    // No caption reaches the value column, so the values have the rest of the line.
    return m_width - m_column;
}

double clsVexaReport::HeaderHeight() const {
    QFont bold = m_font;
    bold.setBold(true);
    int lines = 2;
    for (const QString& line : HeaderLines())
        lines += static_cast<int>(Wrap(line, bold, m_width).size());
    return lines * m_lineHeight;
}

QStringList clsVexaReport::HeaderLines() const {
    return {PrintText::DateTimeLine(m_when), QStringLiteral("Data Object Library: ") + m_libName,
            QStringLiteral("Data Object: ") + m_vexaName};
}

double clsVexaReport::FooterTop() const {
    const QFontMetricsF fm(m_font, m_printer);
    return m_height - 2 * fm.height();
}

void clsVexaReport::PrintFooter() {
    const QFontMetricsF fm(m_font, m_printer);
    const QString text = QStringLiteral("Page - ") + QString::number(m_page);
    const double x = m_width / 2 - fm.horizontalAdvance(text) / 2;
    const double top = FooterTop();
    m_pages.last().append({QPointF(x, top + fm.ascent()), text, m_font});
    m_y = top + m_lineHeight;
    m_footed = true;
}

void clsVexaReport::NextPage() {
    clsPulse::Beat();
    m_pages.append(QList<Placed>());
    ++m_page;
    m_y = 0;
    m_fieldsOnPage = 0;
    m_bodyOnPage = false;
    m_footed = false;
    PrintVexaHeader();
}

void clsVexaReport::PrintWhere(const QStringList& lines) {
    PrintLine(QStringLiteral("Where Clause"), false, true);
    PrintLine();
    // A clause longer than a page goes on over the next pages.
    for (const QString& line : lines)
        PrintLine(line);
}
