#include "CodeView.h"

#include "clsPulse.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QHash>
#include <QPointer>
#include <array>
#include <cmath>
#include <utility>

namespace {

// Lines kept worked out for painting; more are worked out again when they
// come back on view.
constexpr qsizetype kKeptLines = 2048;

// A text this long or longer is read on a thread of its own (some tens of
// milliseconds of work); a shorter one is read at once, serving nothing.
qsizetype s_asideChars = qsizetype(1) << 24;

bool IsWordChar(QChar c) { return c.isLetterOrNumber() || c == u'_'; }

// A font's advances, the Latin-1 ones kept.
struct Metrics {
    QFont Font;
    QFontMetricsF Fm;
    std::array<qreal, 256> Latin1;
    explicit Metrics(const QFont& font) : Font(font), Fm(font) { Latin1.fill(-1); }
    qreal Advance(QChar c) {
        if (c.unicode() < 256) {
            qreal& a = Latin1[c.unicode()];
            if (a < 0)
                a = Fm.horizontalAdvance(c);
            return a;
        }
        if (c.isSurrogate())
            return c.isHighSurrogate() ? Fm.averageCharWidth() : 0;
        return Fm.horizontalAdvance(c);
    }
};

} // namespace

struct CodeView::Shown {
    QString Text;
    std::vector<Run> Runs;   // sorted, not overlapping
};

struct CodeView::Cache {
    QHash<qsizetype, Shown> Lines;
    std::vector<std::unique_ptr<Metrics>> Fonts;   // the view's own first
    Metrics& Of(const QFont& font) {
        for (auto& m : Fonts)
            if (m->Font == font)
                return *m;
        Fonts.push_back(std::make_unique<Metrics>(font));
        return *Fonts.back();
    }
};

CodeView::CodeView(QWidget* parent) : QAbstractScrollArea(parent), m_cache(std::make_unique<Cache>()) {
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setCursor(Qt::IBeamCursor);
    viewport()->setBackgroundRole(QPalette::Base);
    setAttribute(Qt::WA_InputMethodEnabled, false);
    m_color = palette().color(QPalette::Text);
    m_starts.push_back(0);
    UpdateScrollBars(false);
}

CodeView::~CodeView() = default;

namespace {

// What setText makes of a text: its characters with each CR LF, CR and
// paragraph separator made "\n", where each line starts, and the most
// characters of any line with a tab counted as `tabChars`. Touches no window.
struct Made {
    QString Text;
    std::vector<quint32> Starts;   // the low 32 bits of where each line starts
    std::vector<qsizetype> High;   // the first line of each further 4 Gi characters
    qsizetype Widest = 0;
};

qsizetype Widest(const QString& text, qsizetype tabChars) {
    qsizetype widest = 0, count = 0;
    for (const QChar c : text) {
        if (c == u'\n') {
            widest = std::max(widest, count);
            count = 0;
        } else {
            count += c == u'\t' ? tabChars : 1;
        }
    }
    return std::max(widest, count);
}

Made Make(const QString& text, qsizetype tabChars) {
    Made made;
    // One pass counts the lines and finds whether any break is to be mended,
    // the next writes the text (where it must), the index and the width.
    const QChar* in = text.constData();
    const qsizetype size = text.size();
    qsizetype lines = 1;
    bool mend = false;
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = in[i].unicode();
        if (c > u'\r' && c != QChar::ParagraphSeparator)
            continue;
        if (c == u'\n') {
            ++lines;
        } else if (c == u'\r') {
            mend = true;
            if (i + 1 < size && in[i + 1] == u'\n')
                ++i;
            ++lines;
        } else if (c == QChar::ParagraphSeparator) {
            mend = true;
            ++lines;
        }
    }
    made.Starts.reserve(size_t(lines));
    made.Starts.push_back(0);
    QString mended;
    QChar* out = nullptr;
    if (mend) {
        mended = QString(size, Qt::Uninitialized);
        out = mended.data();
    }
    qsizetype at = 0;   // where the next character goes
    qsizetype count = 0;
    for (qsizetype i = 0; i < size; ++i) {
        QChar c = in[i];
        if (c == u'\r') {
            if (i + 1 < size && in[i + 1] == u'\n')
                ++i;
            c = u'\n';
        } else if (c == QChar::ParagraphSeparator) {
            c = u'\n';
        }
        if (out)
            out[at] = c;
        ++at;
        if (c == u'\n') {
            made.Widest = std::max(made.Widest, count);
            count = 0;
            while (qsizetype(made.High.size()) < (at >> 32))
                made.High.push_back(qsizetype(made.Starts.size()));
            made.Starts.push_back(quint32(at & 0xffffffffu));
        } else {
            count += c == u'\t' ? tabChars : 1;
        }
    }
    made.Widest = std::max(made.Widest, count);
    if (mend) {
        mended.truncate(at);   // a CR LF's CR, some hundredths of the size, left unused
        made.Text = std::move(mended);
    } else if (text.capacity() > size + size / 8 + 4096) {
        // Room reserved ahead by whoever wrote it would stay held with it.
        made.Text = QString(text.constData(), size);
    } else {
        made.Text = text;
    }
    return made;
}

} // namespace

qsizetype CodeView::TabChars() const {
    const qreal charWidth = std::max<qreal>(1, QFontMetricsF(font()).horizontalAdvance(u'M'));
    return qsizetype(std::ceil(m_tabStop / charWidth));
}

qsizetype CodeView::setAsideChars(qsizetype chars) { return std::exchange(s_asideChars, chars); }

void CodeView::setText(const QString& text) {
    // A text of millions of lines is read on a thread of its own while the
    // windows are served (under a busy pointer); the view shows what it
    // showed until the new text is ready.
    const quint64 setting = ++m_settings;
    Made made;
    const qsizetype tabChars = TabChars();
    if (text.size() < s_asideChars) {
        made = Make(text, tabChars);
    } else {
        // What is served meanwhile may change or free the caller's string,
        // give this view another text or font, or delete it: the thread
        // reads a string of its own (sharing the characters, not copying
        // them), and a text set meanwhile, or the view's end, wins.
        const QPointer<CodeView> alive(this);
        const QString read = text;
        clsPulse::RunAside([&made, &read, tabChars] { made = Make(read, tabChars); });
        if (!alive || m_settings != setting)
            return;
        if (const qsizetype now = TabChars(); now != tabChars)
            made.Widest = Widest(made.Text, now);
    }
    m_text = std::move(made.Text);
    m_starts = std::move(made.Starts);
    m_high = std::move(made.High);
    m_widest = made.Widest;
    m_position = m_anchor = 0;
    m_goalX = -1;
    ForgetShown();
    UpdateScrollBars(false);
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
    viewport()->update();
    emit textChanged();
    emit selectionChanged();
}

qsizetype CodeView::Start(qsizetype index) const {
    const qsizetype high =
        m_high.empty() ? 0 : qsizetype(std::upper_bound(m_high.begin(), m_high.end(), index) - m_high.begin());
    return (high << 32) | qsizetype(m_starts[size_t(index)]);
}

QStringView CodeView::line(qsizetype index) const {
    if (index < 0 || index >= lineCount())
        return {};
    const qsizetype from = Start(index);
    const qsizetype to = index + 1 < lineCount() ? Start(index + 1) - 1 : m_text.size();
    return QStringView(m_text).sliced(from, to - from);
}

qsizetype CodeView::lineOf(qsizetype position) const {
    // The last line that starts at or before the position.
    qsizetype low = 0, high = lineCount() - 1;
    while (low < high) {
        const qsizetype mid = low + (high - low + 1) / 2;
        if (Start(mid) <= position)
            low = mid;
        else
            high = mid - 1;
    }
    return low;
}

void CodeView::setColourer(Colourer colourer) {
    m_colourer = std::move(colourer);
    ForgetShown();
    UpdateScrollBars(false);
    viewport()->update();
}

void CodeView::setTextColor(const QColor& color) {
    m_color = color;
    viewport()->update();
}

void CodeView::setTabStopDistance(qreal distance) {
    m_tabStop = std::max<qreal>(1, distance);
    UpdateScrollBars(true);
    viewport()->update();
}

void CodeView::ForgetShown() {
    m_cache->Lines.clear();
    m_prepared = 0;
}

const CodeView::Shown& CodeView::ShownLine(qsizetype index) const {
    auto it = m_cache->Lines.find(index);
    if (it != m_cache->Lines.end())
        return *it;
    if (m_cache->Lines.size() >= kKeptLines)
        m_cache->Lines.clear();
    Shown shown;
    shown.Text = line(index).toString();
    if (m_colourer) {
        const qsizetype size = shown.Text.size();
        m_colourer(shown.Text, shown.Runs);
        if (shown.Text.size() != size)
            shown.Text = line(index).toString();
        std::sort(shown.Runs.begin(), shown.Runs.end(), [](const Run& a, const Run& b) { return a.Start < b.Start; });
        // Runs that overlap one before them, or reach past the line, are cut.
        qsizetype reached = 0;
        std::vector<Run> kept;
        for (Run r : shown.Runs) {
            r.Start = std::max(r.Start, reached);
            r.Length = std::min(r.Length, size - r.Start);
            if (r.Length <= 0)
                continue;
            reached = r.Start + r.Length;
            kept.push_back(std::move(r));
        }
        shown.Runs = std::move(kept);
    }
    ++m_prepared;
    return *m_cache->Lines.insert(index, std::move(shown));
}

QString CodeView::shownLine(qsizetype index, std::vector<Run>* runs) const {
    if (index < 0 || index >= lineCount())
        return {};
    const Shown& s = ShownLine(index);
    if (runs)
        *runs = s.Runs;
    return s.Text;
}

qreal CodeView::LineHeight() const { return std::max<qreal>(1, QFontMetricsF(font()).lineSpacing()); }

qreal CodeView::Advance(const QFont* f, QChar c) const { return m_cache->Of(f ? *f : font()).Advance(c); }

// Walks the line's characters from the start, with their x and font, until
// `step` says stop.
namespace {
template <class Step>
void Walk(const QString& text, const std::vector<CodeView::Run>& runs, qreal tabStop,
          const std::function<qreal(const QFont*, QChar)>& advance, Step&& step) {
    size_t run = 0;
    qreal x = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        while (run < runs.size() && runs[run].Start + runs[run].Length <= i)
            ++run;
        const CodeView::Run* in = run < runs.size() && runs[run].Start <= i ? &runs[run] : nullptr;
        const QChar c = text[i];
        qreal w;
        if (c == u'\t')
            w = (std::floor(x / tabStop + 1e-6) + 1) * tabStop - x;
        else
            w = advance(in ? &in->Font : nullptr, c);
        if (!step(i, x, w, in))
            return;
        x += w;
    }
    step(text.size(), x, 0.0, static_cast<const CodeView::Run*>(nullptr));
}
} // namespace

qreal CodeView::XOf(qsizetype index, qsizetype column) const {
    const Shown& s = ShownLine(index);
    qreal at = 0;
    Walk(s.Text, s.Runs, m_tabStop, [this](const QFont* f, QChar c) { return Advance(f, c); },
         [&](qsizetype i, qreal x, qreal, const Run*) {
             at = x;
             return i < column;
         });
    return at;
}

qsizetype CodeView::ColumnAt(qsizetype index, qreal x) const {
    const Shown& s = ShownLine(index);
    qsizetype column = s.Text.size();
    Walk(s.Text, s.Runs, m_tabStop, [this](const QFont* f, QChar c) { return Advance(f, c); },
         [&](qsizetype i, qreal left, qreal w, const Run*) {
             if (i < s.Text.size() && x < left + w / 2) {
                 column = i;
                 return false;
             }
             return true;
         });
    if (column > 0 && column < s.Text.size() && s.Text[column].isLowSurrogate())
        --column;
    return column;
}

qsizetype CodeView::firstVisibleLine() const { return verticalScrollBar()->value(); }

int CodeView::visibleLines() const { return std::max(1, int(viewport()->height() / LineHeight())); }

qsizetype CodeView::PositionAt(const QPoint& point) const {
    const qsizetype index =
        std::clamp<qsizetype>(firstVisibleLine() + qsizetype(std::floor(point.y() / LineHeight())), 0, lineCount() - 1);
    const qreal x = point.x() + horizontalScrollBar()->value() - 2;
    return Start(index) + ColumnAt(index, x);
}

void CodeView::UpdateScrollBars(bool rescan) {
    // The widest line, a tab taken as a whole stop: scanned again only when
    // the font or the tab stops change.
    if (rescan)
        m_widest = Widest(m_text, TabChars());
    resizeEvent(nullptr);
}

void CodeView::resizeEvent(QResizeEvent* event) {
    if (event)
        QAbstractScrollArea::resizeEvent(event);
    const int lines = visibleLines();
    QScrollBar* v = verticalScrollBar();
    v->setRange(0, int(std::min<qsizetype>(INT_MAX, std::max<qsizetype>(0, lineCount() - lines))));
    v->setPageStep(lines);
    QScrollBar* h = horizontalScrollBar();
    const qreal charWidth = std::max<qreal>(1, QFontMetricsF(font()).horizontalAdvance(u'M'));
    const qreal wide = std::min<qreal>(INT_MAX / 2, m_widest * charWidth * 1.2 + 8);
    h->setRange(0, std::max(0, int(wide) - viewport()->width()));
    h->setPageStep(viewport()->width());
    h->setSingleStep(int(charWidth));
}

void CodeView::paintEvent(QPaintEvent*) {
    QPainter p(viewport());
    const qreal height = LineHeight();
    const qreal ascent = QFontMetricsF(font()).ascent();
    const qreal left = horizontalScrollBar()->value() - 2;
    const qreal width = viewport()->width();
    const qsizetype first = firstVisibleLine();
    const qsizetype last = std::min(lineCount() - 1, first + qsizetype(viewport()->height() / height) + 1);
    const qsizetype selFrom = selectionStart(), selTo = selectionEnd();
    const QColor highlight = palette().color(QPalette::Highlight);
    const QColor highlighted = palette().color(QPalette::HighlightedText);
    const auto advance = [this](const QFont* f, QChar c) { return Advance(f, c); };
    for (qsizetype index = first; index <= last; ++index) {
        const Shown& s = ShownLine(index);
        const qsizetype start = Start(index);
        const qreal top = (index - first) * height;
        const qreal baseline = top + ascent;
        // The characters of a stretch: same font, same selection, no tab.
        qsizetype runFrom = -1;
        qreal runX = 0;
        const Run* runIn = nullptr;
        bool runSelected = false;
        const auto flush = [&](qsizetype to) {
            if (runFrom < 0 || to <= runFrom)
                return;
            p.setFont(runIn ? runIn->Font : font());
            p.setPen(runSelected ? highlighted : (runIn ? runIn->Color : m_color));
            p.drawText(QPointF(runX - left, baseline), s.Text.mid(runFrom, to - runFrom));
        };
        Walk(s.Text, s.Runs, m_tabStop, advance, [&](qsizetype i, qreal x, qreal w, const Run* in) {
            if (x - left > width) {
                flush(i);
                runFrom = -1;
                return false;
            }
            const bool selected = start + i >= selFrom && start + i < selTo;
            if (selected && x + w - left >= 0) {
                const qreal extra = i == s.Text.size() ? Advance(nullptr, u' ') : 0;
                p.fillRect(QRectF(x - left, top, w + extra, height), highlight);
            }
            if (i == s.Text.size()) {
                flush(i);
                return false;
            }
            const bool tab = s.Text[i] == u'\t';
            if (x + w - left < 0 || tab) {
                flush(i);
                runFrom = -1;
                return true;
            }
            if (runFrom < 0 || in != runIn || selected != runSelected) {
                flush(i);
                runFrom = i;
                runX = x;
                runIn = in;
                runSelected = selected;
            }
            return true;
        });
    }
    if (hasFocus() && lineCount() > 0) {
        const qsizetype index = lineOf(m_position);
        if (index >= first && index <= last) {
            const qreal x = XOf(index, m_position - Start(index)) - left;
            p.setPen(m_color);
            p.drawLine(QPointF(x, (index - first) * height), QPointF(x, (index - first + 1) * height - 1));
        }
    }
}

QString CodeView::selectedText() const { return m_text.mid(selectionStart(), selectionEnd() - selectionStart()); }

void CodeView::setPosition(qsizetype position, bool keepAnchor) {
    position = std::clamp<qsizetype>(position, 0, m_text.size());
    const bool had = hasSelection();
    const qsizetype oldPosition = m_position, oldAnchor = m_anchor;
    m_position = position;
    if (!keepAnchor)
        m_anchor = position;
    m_goalX = -1;
    EnsureCaretVisible();
    viewport()->update();
    if ((had || hasSelection()) && (oldPosition != m_position || oldAnchor != m_anchor))
        emit selectionChanged();
}

void CodeView::setSelection(qsizetype anchor, qsizetype position) {
    m_anchor = std::clamp<qsizetype>(anchor, 0, m_text.size());
    setPosition(position, true);
    emit selectionChanged();
}

void CodeView::selectAll() {
    if (m_text.isEmpty())
        return;
    m_anchor = 0;
    m_position = m_text.size();
    viewport()->update();
    emit selectionChanged();
}

QMimeData* CodeView::selectionMimeData() const {
    auto* data = new QMimeData;
    const QString text = selectedText();
    data->setText(text);
    data->setHtml(QStringLiteral("<pre style=\"font-family:'%1'; font-size:%2pt\">%3</pre>")
                      .arg(font().family())
                      .arg(font().pointSizeF())
                      .arg(text.toHtmlEscaped()));
    return data;
}

void CodeView::copy() const {
    if (!hasSelection())
        return;
    QClipboard* clip = QGuiApplication::clipboard();
    clip->clear();
    clip->setMimeData(selectionMimeData());
}

void CodeView::EnsureCaretVisible() {
    const qsizetype index = lineOf(m_position);
    QScrollBar* v = verticalScrollBar();
    const int lines = visibleLines();
    if (index < v->value())
        v->setValue(int(index));
    else if (index >= v->value() + lines)
        v->setValue(int(index - lines + 1));
    QScrollBar* h = horizontalScrollBar();
    const qreal x = XOf(index, m_position - Start(index));
    const int width = viewport()->width();
    if (x < h->value())
        h->setValue(std::max(0, int(x) - width / 4));
    else if (x > h->value() + width - 8) {
        if (h->maximum() < int(x))
            h->setMaximum(int(x) + width / 4);
        h->setValue(int(x) - width * 3 / 4);
    }
}

void CodeView::keyPressEvent(QKeyEvent* event) {
    if (event == QKeySequence::Copy) {
        copy();
        return;
    }
    if (event == QKeySequence::SelectAll) {
        selectAll();
        return;
    }
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    const qsizetype index = lineOf(m_position);
    const qsizetype start = Start(index);
    const qsizetype end = start + line(index).size();
    const auto toLine = [&](qsizetype target) {
        target = std::clamp<qsizetype>(target, 0, lineCount() - 1);
        if (m_goalX < 0)
            m_goalX = XOf(index, m_position - start);
        const qreal goal = m_goalX;
        setPosition(Start(target) + ColumnAt(target, goal), shift);
        m_goalX = goal;
    };
    const auto step = [&](qsizetype by) {
        qsizetype to = m_position + by;
        if (to > 0 && to < m_text.size() && m_text[to].isLowSurrogate() && m_text[to - 1].isHighSurrogate())
            to += by;
        return to;
    };
    const auto word = [&](bool forward) {
        qsizetype at = m_position;
        if (forward) {
            while (at < m_text.size() && IsWordChar(m_text[at]))
                ++at;
            while (at < m_text.size() && !IsWordChar(m_text[at]))
                ++at;
        } else {
            while (at > 0 && !IsWordChar(m_text[at - 1]))
                --at;
            while (at > 0 && IsWordChar(m_text[at - 1]))
                --at;
        }
        return at;
    };
    switch (event->key()) {
    case Qt::Key_Left:
        if (!shift && hasSelection() && !ctrl)
            setPosition(selectionStart());
        else
            setPosition(ctrl ? word(false) : step(-1), shift);
        break;
    case Qt::Key_Right:
        if (!shift && hasSelection() && !ctrl)
            setPosition(selectionEnd());
        else
            setPosition(ctrl ? word(true) : step(1), shift);
        break;
    case Qt::Key_Up: toLine(index - 1); return;
    case Qt::Key_Down: toLine(index + 1); return;
    case Qt::Key_PageUp: toLine(index - visibleLines()); return;
    case Qt::Key_PageDown: toLine(index + visibleLines()); return;
    case Qt::Key_Home: setPosition(ctrl ? 0 : start, shift); break;
    case Qt::Key_End: setPosition(ctrl ? m_text.size() : end, shift); break;
    default: QAbstractScrollArea::keyPressEvent(event); return;
    }
    m_goalX = -1;
}

bool CodeView::event(QEvent* event) {
    // The keys the view handles are its own, not the window's shortcuts.
    if (event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key == QKeySequence::Copy || key == QKeySequence::SelectAll) {
            event->accept();
            return true;
        }
        switch (key->key()) {
        case Qt::Key_Left: case Qt::Key_Right: case Qt::Key_Up: case Qt::Key_Down:
        case Qt::Key_Home: case Qt::Key_End: case Qt::Key_PageUp: case Qt::Key_PageDown:
            if (!(key->modifiers() & (Qt::AltModifier | Qt::MetaModifier))) {
                event->accept();
                return true;
            }
            break;
        default: break;
        }
    }
    return QAbstractScrollArea::event(event);
}

void CodeView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    setPosition(PositionAt(event->position().toPoint()), event->modifiers() & Qt::ShiftModifier);
    m_goalX = -1;
}

void CodeView::mouseMoveEvent(QMouseEvent* event) {
    if (event->buttons() & Qt::LeftButton)
        setPosition(PositionAt(event->position().toPoint()), true);
}

void CodeView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    qsizetype from = PositionAt(event->position().toPoint());
    qsizetype to = from;
    while (from > 0 && IsWordChar(m_text[from - 1]))
        --from;
    while (to < m_text.size() && IsWordChar(m_text[to]))
        ++to;
    setSelection(from, to);
}

void CodeView::contextMenuEvent(QContextMenuEvent* event) {
    QMenu menu(this);
    QAction* copyAction = menu.addAction(tr("&Copy"), this, [this] { copy(); });
    copyAction->setEnabled(hasSelection());
    QAction* all = menu.addAction(tr("Select All"), this, [this] { selectAll(); });
    all->setEnabled(!m_text.isEmpty());
    menu.exec(event->globalPos());
}

void CodeView::focusInEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusInEvent(event);
    viewport()->update();
}

void CodeView::focusOutEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusOutEvent(event);
    viewport()->update();
}

void CodeView::changeEvent(QEvent* event) {
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        m_cache->Fonts.clear();
        UpdateScrollBars(true);
        viewport()->update();
    }
}
