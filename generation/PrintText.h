#pragma once
// Printing of text (templates and generated code), a page at a time: each
// paragraph (line of the text) is laid out alone on the paper's width,
// wrapped where it is wider, and the pages are cut between the lines that
// come of it. Nothing is laid out whole, so that a text of millions of lines
// costs in proportion to its pages, and the window is served between
// paragraphs (a close asked for meanwhile ends the print there). Tab stops
// stand where the editors put them, one every 250 twips, and in generated
// code where the code window draws them, its own stops brought to paper.
//
// A template prints from its editor's document, read a paragraph at a time as
// the pages are laid out (the print changes nothing in it, and no key or
// click reaches the editor while a print runs; its colouring may go on), or
// from its library's text; generated code from the code window's own
// lines. Nothing is copied whole before the first page.

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QTextLayout>
#include <functional>

class CodeView;
class clsPrintJob;
class QFont;
class QPaintDevice;
class QTextDocument;

namespace PrintText {

// The first line of every printout's header: the date in the system's short
// form, a blank and the time as "hh:mm AM/PM".
QString DateTimeLine(const QDateTime& when);

// The formats of one line of a plain text (its smart fields in their own
// style), by where they stand in the line.
using LineFormats = std::function<QList<QTextLayout::FormatRange>(const QString& line)>;

// Prints the document's paragraphs from place `from` to place `to`, with
// their formatting, in its default font, from a page of their own; the
// header lines come first, in bold. Before a stretch of them is read,
// `needFormats` (where given) is called with it, [from, to), to complete
// its formats. Raises 482 when the printer fails, and 18 when a close is
// asked for meanwhile.
void PrintDocument(const QTextDocument& doc, int from, int to, const QStringList& header, clsPrintJob& job,
                   const std::function<void(int from, int to)>& needFormats = {});

// Prints a plain text, its lines ending in "\n", in the font given, each
// line with the formats `formats` gives it (none without), from a page of
// their own; the header lines come first, in bold. Raises as PrintDocument
// does.
void PrintLines(const QString& text, const QFont& font, const QStringList& header, clsPrintJob& job,
                const LineFormats& formats = {});

// Prints the positions `from` to `to` of a code view's text, a line at a
// time as it is laid out, in the view's font, from a page of their own; the
// header lines come first, in bold. Raises as PrintDocument does.
void PrintView(const CodeView& view, qsizetype from, qsizetype to, const QStringList& header, clsPrintJob& job);

// The tab distance that puts a stop every `stepInches` in text laid out in
// the font on the device (Qt takes tab distances in pixels of the screen's
// resolution and scales them to the device's).
qreal TabStopDistance(const QFont& font, QPaintDevice* device, qreal stepInches);

} // namespace PrintText
