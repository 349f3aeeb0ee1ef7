#include "PrintText.h"

#include "clsPrintJob.h"

#include <QAbstractTextDocumentLayout>
#include <QLocale>
#include <QPrinter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>

namespace PrintText {

QString DateTimeLine(const QDateTime& when) {
    return QLocale::system().toString(when.date(), QLocale::ShortFormat) + u' ' +
           when.time().toString(QStringLiteral("hh:mm AP"));
}

std::unique_ptr<QTextDocument> HeadedCopy(const QTextDocument& doc, const QStringList& header) {
    std::unique_ptr<QTextDocument> copy(doc.clone());
    QTextCursor at(copy.get());
    at.movePosition(QTextCursor::Start);
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    at.beginEditBlock();
    for (const QString& line : header) {
        at.insertText(line, bold);
        at.insertBlock();
    }
    at.endEditBlock();
    return copy;
}

std::unique_ptr<QTextDocument> SelectionCopy(const QTextCursor& selection) {
    auto copy = std::make_unique<QTextDocument>();
    if (const QTextDocument* from = selection.document())
        copy->setDefaultFont(from->defaultFont());
    QTextCursor(copy.get()).insertFragment(selection.selection());
    return copy;
}

void PrintDocument(QTextDocument& doc, clsPrintJob& job) {
    QPrinter& printer = job.Printer();
    // Paper wraps every line, whatever the editor does on the screen: a line
    // wider than the page goes on below, at a blank where there is one.
    QTextOption option = doc.defaultTextOption();
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    doc.setDefaultTextOption(option);
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        if (block.blockFormat().nonBreakableLines()) {
            QTextBlockFormat wrapped;
            wrapped.setNonBreakableLines(false);
            QTextCursor(block).mergeBlockFormat(wrapped);
        }
    }
    // Laid out in the printer's own resolution, one printable area to a page.
    doc.documentLayout()->setPaintDevice(&printer);
    const QSizeF page = printer.pageRect(QPrinter::DevicePixel).size();
    doc.setPageSize(page);
    job.PrintPages(doc.pageCount(), [&](QPainter& p, int i) {
        p.translate(0, -i * page.height());
        doc.drawContents(&p, QRectF(QPointF(0, i * page.height()), page));
    });
}

} // namespace PrintText
