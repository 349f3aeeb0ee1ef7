#include "PrintText.h"

#include "CodeView.h"

#include "clsPrintJob.h"
#include "clsPulse.h"
#include "Err.h"

#include <QLocale>
#include <QPointer>
#include <QPrinter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <vector>

namespace PrintText {

namespace {

// One paragraph to print: its characters and their formats.
struct Paragraph {
    QString text;
    QList<QTextLayout::FormatRange> formats;
};

// A text read a paragraph at a time. A paragraph is found by where it
// begins, a number of the source's own; the first begins at 0.
class Source {
public:
    virtual ~Source() = default;
    // The paragraph that begins at `at`, and where the next one begins;
    // false past the last.
    virtual bool Read(qint64 at, Paragraph& paragraph, qint64& next) = 0;
    // Where the source ends, in the numbers Read takes: how far a print has
    // come.
    virtual qint64 Extent() const = 0;
};

// Bold header lines, found by their numbers, in front of a text's own
// paragraphs.
class HeadedSource : public Source {
public:
    explicit HeadedSource(const QStringList& header) : m_header(header) { m_bold.setFontWeight(QFont::Bold); }
    bool Read(qint64 at, Paragraph& paragraph, qint64& next) override {
        const qint64 lines = m_header.size();
        if (at >= lines) {
            if (!ReadText(at - lines, paragraph, next))
                return false;
            next += lines;
            return true;
        }
        paragraph.text = m_header[at];
        paragraph.formats = {{0, int(paragraph.text.size()), m_bold}};
        next = at + 1;
        return true;
    }
    qint64 Extent() const override { return m_header.size() + TextExtent(); }

protected:
    // The text's paragraph that begins at `at`, counted from 0 as Read counts.
    virtual bool ReadText(qint64 at, Paragraph& paragraph, qint64& next) = 0;
    virtual qint64 TextExtent() const = 0;

private:
    const QStringList m_header;
    QTextCharFormat m_bold;
};

// The blocks of a document between two of its places, by their numbers from
// the first, read from the document itself as they are asked for: a long
// document is never copied whole before its first page. Where the caller
// completes the document's formats (colouring left for later), it is asked
// to, a stretch of blocks ahead at a time.
class DocumentSource : public HeadedSource {
public:
    DocumentSource(const QTextDocument& doc, int from, int to, const QStringList& header,
                   const std::function<void(int from, int to)>& needFormats)
        : HeadedSource(header), m_doc(&doc), m_from(from), m_to(to),
          m_first(doc.findBlock(from).blockNumber()), m_needFormats(needFormats) {}

protected:
    bool ReadText(qint64 at, Paragraph& paragraph, qint64& next) override {
        constexpr int kBlocksAhead = 256;
        // Nothing may take the document away while it prints; should it go,
        // the print ends as a close ends it, and leaves no file.
        if (!m_doc)
            Raise(ErrNo::UserInterrupt);
        const int number = int(m_first + at);
        QTextBlock block = m_doc->findBlockByNumber(number);
        if (!block.isValid() || (at > 0 && block.position() > m_to))
            return false;
        if (m_needFormats && qMin(block.position() + block.length(), m_to) > m_formatsTo) {
            const QTextBlock ahead = m_doc->findBlockByNumber(number + kBlocksAhead);
            m_formatsTo = qMin(ahead.isValid() ? ahead.position() : m_doc->characterCount(), m_to);
            m_needFormats(qMax(block.position(), m_from), m_formatsTo);
            if (!m_doc)
                Raise(ErrNo::UserInterrupt);
            block = m_doc->findBlockByNumber(number);
        }
        const int start = qMax(m_from - block.position(), 0);
        const int end = qMin(m_to - block.position(), block.length() - 1);
        paragraph.text = block.text().mid(start, qMax(end - start, 0));
        paragraph.formats.clear();
        for (QTextLayout::FormatRange range : block.textFormats()) {
            const int a = qMax(range.start, start), b = qMin(range.start + range.length, end);
            if (a >= b)
                continue;
            range.start = a - start;
            range.length = b - a;
            paragraph.formats << range;
        }
        next = at + 1;
        return true;
    }
    qint64 TextExtent() const override {
        return m_doc ? m_doc->findBlock(m_to).blockNumber() - m_first + 1 : 0;
    }

private:
    const QPointer<const QTextDocument> m_doc;
    const int m_from, m_to;
    const qint64 m_first;
    const std::function<void(int, int)> m_needFormats;
    int m_formatsTo = 0;   // where the formats asked for so far end
};

// The lines of a code view between two of its positions, read from the
// view's own text as they are asked for, never copied whole.
class ViewSource : public HeadedSource {
public:
    ViewSource(const CodeView& view, qsizetype from, qsizetype to, const QStringList& header)
        : HeadedSource(header), m_view(&view), m_from(from), m_to(to), m_first(view.lineOf(from)),
          m_last(view.lineOf(to)) {}

protected:
    bool ReadText(qint64 at, Paragraph& paragraph, qint64& next) override {
        // As a document that goes while it prints (DocumentSource).
        if (!m_view)
            Raise(ErrNo::UserInterrupt);
        const qsizetype number = m_first + at;
        if (number > m_last)
            return false;
        const QStringView line = m_view->line(number);
        const qsizetype begin = m_view->lineStart(number);
        const qsizetype start = std::max<qsizetype>(m_from - begin, 0);
        const qsizetype end = std::min<qsizetype>(m_to - begin, line.size());
        paragraph.text = line.mid(start, std::max<qsizetype>(end - start, 0)).toString();
        paragraph.formats.clear();
        next = at + 1;
        return true;
    }
    qint64 TextExtent() const override { return m_last - m_first + 1; }

private:
    const QPointer<const CodeView> m_view;
    const qsizetype m_from, m_to, m_first, m_last;
};

// Lines of a plain text, each with the formats the caller gives it (none
// without), found by where they begin in the text.
class LinesSource : public HeadedSource {
public:
    LinesSource(const QString& text, const QStringList& header, const LineFormats& formats)
        : HeadedSource(header), m_text(text), m_formats(formats) {}

protected:
    bool ReadText(qint64 at, Paragraph& paragraph, qint64& next) override {
        if (at > m_text.size())
            return false;
        qsizetype end = m_text.indexOf(u'\n', at);
        if (end < 0)
            end = m_text.size();
        paragraph.text = m_text.mid(at, end - at);
        paragraph.formats = m_formats ? m_formats(paragraph.text) : QList<QTextLayout::FormatRange>();
        next = end + 1;
        return true;
    }
    qint64 TextExtent() const override { return m_text.size() + 1; }

private:
    const QString m_text;   // shared with the caller's, whatever becomes of it meanwhile
    const LineFormats m_formats;
};

QColor Grey(const QColor& colour) {
    const int grey = qGray(colour.rgb());
    return QColor(grey, grey, grey, colour.alpha());
}

// Cuts a source into pages as they are asked for, each page drawn by laying
// out its paragraphs again from where it begins, so that what is kept is one
// entry a page and the last paragraph laid out.
class Paginator {
public:
    Paginator(Source& source, const QFont& font, qreal tabInches, clsPrintJob& job)
        : m_source(source), m_job(job), m_font(font, &job.Printer()), m_device(&job.Printer()),
          m_page(job.Printer().pageRect(QPrinter::DevicePixel).size()),
          m_grey(job.Printer().colorMode() == QPrinter::GrayScale), m_extent(source.Extent()) {
        // Paper wraps every line, whatever the editor does on the screen: a
        // line wider than the page goes on below, at a blank where there is one.
        m_option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        m_option.setTabStopDistance(TabStopDistance(m_font, m_device, tabInches));
    }

    // Draws page `page` (from 0, one whose beginning is known: the first, or
    // one after a page drawn or counted before); without a painter only finds
    // where it ends. True when another page follows.
    bool Page(QPainter* painter, int page) {
        if (painter)
            painter->setClipRect(QRectF(QPointF(0, 0), m_page));
        qint64 at = m_starts[size_t(page)].at;
        int first = m_starts[size_t(page)].line;
        qreal y = 0;
        bool any = false;
        for (;;) {
            const Laid& laid = Lay(at);
            if (!laid.layout) {
                m_last = page;
                return false;
            }
            const QTextLayout& lines = *laid.layout;
            for (int n = first; n < lines.lineCount(); ++n) {
                const QTextLine line = lines.lineAt(n);
                // A line that does not fit below the others starts the next
                // page (one taller than a page has a page to itself, cut at its foot).
                if (any && y + line.height() > m_page.height()) {
                    if (size_t(page) + 1 == m_starts.size())
                        m_starts.push_back({at, n});
                    return true;
                }
                if (painter)
                    line.draw(painter, QPointF(0, y - line.y()));
                y += line.height();
                any = true;
            }
            at = laid.next;
            first = 0;
        }
    }

    // How many pages there are; lays out those not yet found.
    int Count() {
        while (m_last < 0)
            Page(nullptr, int(m_starts.size()) - 1);
        return m_last + 1;
    }

private:
    struct Start {
        qint64 at;   // the paragraph
        int line;    // its first line on the page
    };
    struct Laid {
        qint64 at = -1;
        qint64 next = 0;
        std::unique_ptr<QTextLayout> layout;   // none past the last paragraph
    };

    const Laid& Lay(qint64 at) {
        if (m_laid.at == at)
            return m_laid;
        // Each paragraph is a step of the work: the window is served, and a
        // close asked for ends the print here.
        m_job.Reached(at, m_extent);
        clsPulse::Beat();
        m_laid.layout.reset();
        m_laid.at = at;
        Paragraph p;
        if (!m_source.Read(at, p, m_laid.next))
            return m_laid;
        if (m_grey) {
            for (QTextLayout::FormatRange& range : p.formats) {
                if (range.format.hasProperty(QTextFormat::ForegroundBrush))
                    range.format.setForeground(Grey(range.format.foreground().color()));
                if (range.format.hasProperty(QTextFormat::BackgroundBrush))
                    range.format.setBackground(Grey(range.format.background().color()));
            }
        }
        auto layout = std::make_unique<QTextLayout>(p.text, m_font, m_device);
        layout->setTextOption(m_option);
        layout->setFormats(p.formats);
        layout->beginLayout();
        qreal height = 0;
        for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
            line.setLeadingIncluded(true);
            line.setLineWidth(m_page.width());
            line.setPosition(QPointF(0, height));
            height += line.height();
            // A line of a million characters is many steps of its own.
            clsPulse::Beat();
        }
        layout->endLayout();
        m_laid.layout = std::move(layout);
        return m_laid;
    }

    Source& m_source;
    clsPrintJob& m_job;
    const QFont m_font;
    QPaintDevice* const m_device;
    const QSizeF m_page;
    const bool m_grey;
    const qint64 m_extent;
    QTextOption m_option;
    std::vector<Start> m_starts{{0, 0}};
    int m_last = -1;   // the last page, once found
    Laid m_laid;
};

// Tab stops every 250 twips, as the editors set them.
constexpr qreal kTabInches = 250.0 / 1440.0;

void Print(Source& source, const QFont& font, clsPrintJob& job, qreal tabInches = kTabInches) {
    Paginator pages(source, font, tabInches, job);
    job.PrintPagesAsFound([&] { return pages.Count(); },
                          [&](QPainter& painter, int page) { return pages.Page(&painter, page); });
}

} // namespace

QString DateTimeLine(const QDateTime& when) {
    return QLocale::system().toString(when.date(), QLocale::ShortFormat) + u' ' +
           when.time().toString(QStringLiteral("hh:mm AP"));
}

void PrintDocument(const QTextDocument& doc, int from, int to, const QStringList& header, clsPrintJob& job,
                   const std::function<void(int from, int to)>& needFormats) {
    DocumentSource source(doc, from, to, header, needFormats);
    Print(source, doc.defaultFont(), job);
}

void PrintView(const CodeView& view, qsizetype from, qsizetype to, const QStringList& header, clsPrintJob& job) {
    ViewSource source(view, from, to, header);
    // Each tab to the next stop as the view draws it: its stops stand in its
    // own pixels, on its screen.
    Print(source, view.font(), job, view.tabStopDistance() / view.logicalDpiX());
}

void PrintLines(const QString& text, const QFont& font, const QStringList& header, clsPrintJob& job,
                const LineFormats& formats) {
    LinesSource source(text, header, formats);
    Print(source, font, job);
}

qreal TabStopDistance(const QFont& font, QPaintDevice* device, qreal stepInches) {
    constexpr qreal kProbe = 1000;
    QTextLayout probe(QStringLiteral("\t"), font, device);
    QTextOption option;
    option.setTabStopDistance(kProbe);
    probe.setTextOption(option);
    probe.beginLayout();
    QTextLine line = probe.createLine();
    line.setLineWidth(kProbe * 1000);
    probe.endLayout();
    const qreal scale = line.cursorToX(1) / kProbe;
    const qreal step = stepInches * device->logicalDpiX();
    return scale > 0 ? step / scale : step;
}

} // namespace PrintText
