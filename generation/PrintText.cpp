#include "PrintText.h"

#include "clsPrintJob.h"

#include <QAbstractTextDocumentLayout>
#include <QLocale>
#include <QPrinter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextLayout>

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
    // Laid out in the printer's own resolution as one long page of the
    // printable width, then cut into pages between lines, each line drawn on
    // its page alone: drawn by blocks, a wrapped line at a page's foot came
    // again at the next one's head.
    QAbstractTextDocumentLayout* layout = doc.documentLayout();
    layout->setPaintDevice(&printer);
    const QSizeF page = printer.pageRect(QPrinter::DevicePixel).size();
    doc.setTextWidth(page.width());
    struct Line {
        QTextLine line;
        QPointF block; // where its block stands
    };
    QList<qreal> tops{0};
    QList<QList<Line>> pages{{}};
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        const QTextLayout* lines = block.layout();
        const QPointF at = layout->blockBoundingRect(block).topLeft();
        for (int n = 0; n < lines->lineCount(); ++n) {
            const QTextLine line = lines->lineAt(n);
            const qreal top = at.y() + line.y();
            // A line that does not fit below the others starts the next page
            // (one taller than a page has a page to itself, cut at its foot).
            if (top + line.height() > tops.last() + page.height() && !pages.last().isEmpty()) {
                tops << top;
                pages << QList<Line>();
            }
            pages.last() << Line{line, at};
        }
    }
    job.PrintPages(static_cast<int>(pages.size()), [&](QPainter& p, int i) {
        p.setClipRect(QRectF(QPointF(0, 0), page));
        p.translate(0, -tops[i]);
        for (const Line& l : pages[i])
            l.line.draw(&p, l.block);
    });
}

} // namespace PrintText
