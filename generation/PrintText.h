#pragma once
// Printing of rich text (templates and generated code): always from a copy
// of the document, so the editor's own text, selection, formatting and
// changed state are never touched, whatever happens while printing.

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <memory>

class clsPrintJob;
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

// Prints the document in the job, from a page of its own, laid out on the
// printer's page. Changes the document's layout: hand it a copy. Raises 482
// when the printer fails.
void PrintDocument(QTextDocument& doc, clsPrintJob& job);

} // namespace PrintText
