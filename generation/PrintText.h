#pragma once
// Printing of text (templates and generated code), a page at a time: each
// paragraph (line of the text) is laid out alone on the paper's width,
// wrapped where it is wider, and the pages are cut between the lines that
// come of it. Nothing is laid out whole, so that a text of millions of lines
// costs in proportion to its pages, and the window is served between
// paragraphs (a close asked for meanwhile ends the print there). Tab stops
// stand where the editors and the code window put them: one every 250 twips.
//
// Templates print from a copy of their document, so the editor's own text,
// selection, formatting and changed state are never touched, whatever
// happens while printing; generated code from the code window's text itself.

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <memory>

class clsPrintJob;
class QFont;
class QPaintDevice;
class QTextCursor;
class QTextDocument;

namespace PrintText {

// The first line of every printout's header: the date in the system's short
// form, a blank and the time as "hh:mm AM/PM".
QString DateTimeLine(const QDateTime& when);

// A copy of the document with the header lines in front of it, in bold; the
// text after them keeps its own formatting.
std::unique_ptr<QTextDocument> HeadedCopy(const QTextDocument& doc, const QStringList& header);

// The selected part of a document, as formatted there.
std::unique_ptr<QTextDocument> SelectionCopy(const QTextCursor& selection);

// Prints the document's paragraphs with their formatting, in its default
// font, from a page of their own. Raises 482 when the printer fails, and 18
// when a close is asked for meanwhile.
void PrintDocument(const QTextDocument& doc, clsPrintJob& job);

// Prints the characters `from` to `to` of a plain text, its lines ending in
// "\n", in the font given, from a page of their own; the header lines come
// first, in bold. Raises as PrintDocument does.
void PrintLines(const QString& text, qsizetype from, qsizetype to, const QFont& font, const QStringList& header,
                clsPrintJob& job);

// The tab distance that puts a stop every 250 twips in text laid out in the
// font on the device (Qt takes tab distances in pixels of the screen's
// resolution and scales them to the device's).
qreal TabStopDistance(const QFont& font, QPaintDevice* device);

} // namespace PrintText
