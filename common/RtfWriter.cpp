/*
 * Builds the RTF in two passes over the runs: the first gathers the distinct font families and
 * colours, the second writes each run with its positions in those tables. The header with both
 * tables comes before the text that refers to them. Font names and run text share one escaping
 * routine, so a brace or backslash in either cannot open or close a group.
 */
#include "RtfWriter.h"

#include <QStringList>

namespace {

void AppendEscaped(QByteArray& out, const QString& text) {
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t ch = text[i].unicode();
        if (ch == u'\r' || ch == u'\n') {
            // CR LF counts as one break; without the skip it would give two paragraphs.
            if (ch == u'\r' && i + 1 < n && text[i + 1] == u'\n')
                ++i;
            out += "\\par\r\n";
        } else if (ch == u'\t') {
            out += "\\tab ";
        } else if (ch == u'\\' || ch == u'{' || ch == u'}') {
            out += '\\';
            out += static_cast<char>(ch);
        } else if (ch >= 0x20 && ch < 0x7F) {
            out += static_cast<char>(ch);
        } else {
            // RTF takes a signed 16-bit number; a surrogate pair goes as two.
            out += "\\u" + QByteArray::number(static_cast<qint16>(ch)) + '?';
        }
    }
}

} // namespace

QByteArray WriteRtf(const QList<RtfRun>& runs) {
    QStringList fonts;
    QList<QColor> colors;
    for (const RtfRun& r : runs) {
        if (!fonts.contains(r.Font.family()))
            fonts.append(r.Font.family());
        if (!colors.contains(r.Color))
            colors.append(r.Color);
    }

    QByteArray out = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1{\\fonttbl";
    for (qsizetype i = 0; i < fonts.size(); ++i) {
        out += "{\\f" + QByteArray::number(i) + "\\fnil ";
        AppendEscaped(out, fonts[i]);
        out += ";}";
    }
    // The lone ";" fills entry 0, the default colour, so the runs' colours start at 1.
    out += "}{\\colortbl ;";
    for (const QColor& c : colors)
        out += "\\red" + QByteArray::number(c.red()) + "\\green" + QByteArray::number(c.green()) + "\\blue" +
               QByteArray::number(c.blue()) + ';';
    out += "}\r\n\\pard";
    for (const RtfRun& r : runs) {
        // pointSizeF() is -1 for a font sized in pixels; 10 points stand in.
        const double points = r.Font.pointSizeF() > 0 ? r.Font.pointSizeF() : 10.0;
        out += "\\f" + QByteArray::number(fonts.indexOf(r.Font.family()));
        // \fs counts half points: 10.5 points become \fs21.
        out += "\\fs" + QByteArray::number(qRound(points * 2));
        out += "\\cf" + QByteArray::number(colors.indexOf(r.Color) + 1);
        // Runs are not grouped, so formatting carries over: each switch is written off as well as
        // on.
        out += r.Font.bold() ? "\\b" : "\\b0";
        out += r.Font.italic() ? "\\i" : "\\i0";
        out += r.Font.underline() ? "\\ul" : "\\ulnone";
        out += r.Font.strikeOut() ? "\\strike" : "\\strike0";
        // Ends the last control word; otherwise a text starting with "5" would turn \strike0 into
        // \strike05.
        out += ' ';
        AppendEscaped(out, r.Text);
    }
    out += '}';
    return out;
}
