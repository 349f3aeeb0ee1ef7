#include "CodeView.h"

#include "CodeViewAccessible.h"
#include "RtfWriter.h"
#include "clsPulse.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QStyleHints>
#include <QTextBoundaryFinder>
#include <QTextLayout>
#include <array>
#include <bit>
#include <climits>
#include <cmath>
#include <limits>
#include <unordered_map>
#include <utility>

namespace {

// Lines kept worked out (characters, runs, measures); more are worked out
// again when they come back on view.
constexpr qsizetype kKeptLines = 2048;
// A line up to this long is laid out as one piece; a longer one in pieces of
// about kPieceChars, each laid out only while it shows, its start's x kept.
constexpr qsizetype kWholeChars = 1024;
constexpr qsizetype kPieceChars = 256;
// The line of the most columns is measured when the view first shows when
// it is no longer than this; a longer one counts by its columns until it has
// been measured.
constexpr qsizetype kEagerChars = 65536;
// Where a line's text starts in the viewport, and the width a line is laid out in.
constexpr qreal kMargin = 2;
constexpr qreal kLayoutWidth = 1e7;
constexpr qreal kNowhere = -std::numeric_limits<qreal>::infinity();
constexpr qreal kEverywhere = std::numeric_limits<qreal>::infinity();

// A text this long or longer is read on a thread of its own (some tens of
// milliseconds of work); a shorter one is read at once, serving nothing.
qsizetype s_asideChars = qsizetype(1) << 24;

// A character's columns in the estimate of the widest line: East Asian wide
// characters and those beyond the BMP (mostly emoji and ideographs) two,
// combining accents none.
inline qsizetype Columns(char16_t c) {
    if (c < 0x300)
        return 1;
    if (c < 0x370)
        return 0;
    if (c < 0x1100)
        return 1;
    if (QChar::isLowSurrogate(c))
        return 0;
    if (QChar::isHighSurrogate(c))
        return 2;
    const bool wide = c <= 0x115F || (c >= 0x2E80 && c <= 0xA4CF) || (c >= 0xAC00 && c <= 0xD7A3) ||
                      (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
                      (c >= 0xFFE0 && c <= 0xFFE6);
    return wide ? 2 : 1;
}

// A font's advances, the Latin-1 ones kept: the measure of a piece that only
// holds characters a font draws by their own advance.
struct Metrics {
    QFont Font;
    QFontMetricsF Fm;
    std::array<qreal, 256> Latin1;
    explicit Metrics(const QFont& font) : Font(font), Fm(font) { Latin1.fill(-1); }
    qreal Advance(char16_t c) {
        qreal& a = Latin1[c];
        if (a < 0)
            a = Fm.horizontalAdvance(QChar(c));
        return a;
    }
};

// Where a tab that starts at x ends.
qreal TabWidth(qreal x, qreal stop) { return (std::floor(x / stop) + 1) * stop - x; }

// The first boundary of `type` after (forward) or before `column` in the line
// that `accept` takes, or -1. A long line is looked at a window at a time
// (graphemes are short, words may be long), each window seen with some
// characters of context on both sides.
template <class Accept>
qsizetype FindBoundary(QStringView line, QTextBoundaryFinder::BoundaryType type, qsizetype column, bool forward,
                       Accept&& accept) {
    const qsizetype kWindow = type == QTextBoundaryFinder::Grapheme ? 256 : 4096;
    constexpr qsizetype kContext = 64;
    const qsizetype len = line.size();
    qsizetype at = column;
    while (forward ? at < len : at > 0) {
        const qsizetype w0 = std::max<qsizetype>(0, at - (forward ? kContext : kWindow));
        const qsizetype w1 = std::min(len, at + (forward ? kWindow : kContext));
        const qsizetype trustFrom = w0 == 0 ? 0 : w0 + kContext;
        const qsizetype trustTo = w1 == len ? len : w1 - kContext;
        QTextBoundaryFinder finder(type, line.sliced(w0, w1 - w0));
        finder.setPosition(at - w0);
        for (;;) {
            const qsizetype b = forward ? finder.toNextBoundary() : finder.toPreviousBoundary();
            if (b < 0)
                break;
            const qsizetype found = w0 + b;
            if (forward ? found > trustTo : found < trustFrom)
                break;
            if (accept(found, finder.boundaryReasons()))
                return found;
        }
        const qsizetype next = forward ? trustTo : trustFrom;
        if (next == at)
            break;
        at = next;
    }
    return -1;
}

const char16_t* Chars(const QString& text) { return reinterpret_cast<const char16_t*>(text.constData()); }

bool WordStart(qsizetype, QTextBoundaryFinder::BoundaryReasons reasons) {
    return reasons.testFlag(QTextBoundaryFinder::StartOfItem);
}

} // namespace

// A stretch of a line laid out as one: the whole of a short line, a piece of
// a long one. Its x is kept, so that a caret or a paint far along a long
// line starts from the nearest piece rather than from the line's start.
struct CodeView::Piece {
    qsizetype From = 0, To = 0;   // in the line
    qreal X = 0, Width = 0;       // from the line's start
    // A tab after a stretch that ends off a tab stop: its width hangs on
    // where it starts, so it is measured here and never laid out.
    bool Tab = false;
    // Measured by its layout; else by its fonts' advances, until it is laid out.
    bool Exact = false;
    std::unique_ptr<QTextLayout> Layout;
};

struct CodeView::Shape {
    qsizetype Index = 0;
    QString Text;               // the characters as shown
    std::vector<Run> Runs;      // sorted, not overlapping
    std::vector<Piece> Pieces;   // measured so far, from the line's start
    bool Whole = false;         // measured to the line's end
    int Laid = 0;               // pieces with a layout kept
    qsizetype Reached() const { return Pieces.empty() ? 0 : Pieces.back().To; }
    qreal ReachedX() const { return Pieces.empty() ? 0 : Pieces.back().X + Pieces.back().Width; }
};

struct CodeView::Cache {
    std::unordered_map<qsizetype, std::unique_ptr<Shape>> Lines;
    std::vector<std::unique_ptr<Metrics>> Fonts;
    qreal WidestX = 0;             // the widest any line has been measured
    bool WidestMeasured = false;   // the line of the most columns measured to its end
    bool WidestTried = false;
    Metrics& Of(const QFont& font) {
        for (auto& m : Fonts)
            if (m->Font == font)
                return *m;
        Fonts.push_back(std::make_unique<Metrics>(font));
        return *Fonts.back();
    }
};

CodeView::CodeView(QWidget* parent) : QAbstractScrollArea(parent), m_cache(std::make_unique<Cache>()) {
    static const bool accessible = [] {
        QAccessible::installFactory(&CodeViewAccessible::Factory);
        return true;
    }();
    Q_UNUSED(accessible);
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

// What setText makes of a text: where each line starts, which breaks are
// CR LF, and the line of the most columns (a tab counted as `tabChars`).
// Touches no window.
struct Made {
    QString Text;
    std::vector<quint32> Starts;   // the low 32 bits of where each line starts
    std::vector<qsizetype> High;   // the first line of each further 4 Gi characters
    std::vector<quint64> CrlfBits;
    std::vector<qsizetype> CrlfBefore;
    qsizetype Crlfs = 0;
    bool PlainBreaks = true;
    qsizetype Widest = 0, WidestLine = 0;
};

// The line of the most columns.
std::pair<qsizetype, qsizetype> Widest(const QString& text, qsizetype tabChars) {
    qsizetype widest = 0, widestLine = 0, count = 0, line = 0;
    const qsizetype size = text.size();
    const char16_t* in = Chars(text);
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = in[i];
        if (c > u'\r' && c != QChar::ParagraphSeparator) {
            count += Columns(c);
            continue;
        }
        if (c == u'\t') {
            count += tabChars;
            continue;
        }
        if (c == u'\r' && i + 1 < size && in[i + 1] == u'\n')
            ++i;
        if (c == u'\r' || c == u'\n' || c == QChar::ParagraphSeparator) {
            if (count > widest) {
                widest = count;
                widestLine = line;
            }
            count = 0;
            ++line;
        } else {
            ++count;
        }
    }
    if (count > widest) {
        widest = count;
        widestLine = line;
    }
    return {widest, widestLine};
}

Made Make(const QString& text, qsizetype tabChars) {
    Made made;
    // One pass counts the lines and finds whether any break is CR LF, the
    // next makes the index.
    const char16_t* in = Chars(text);
    const qsizetype size = text.size();
    qsizetype lines = 1;
    bool crlf = false;
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = in[i];
        if (c > u'\r' && c != QChar::ParagraphSeparator)
            continue;
        if (c == u'\n') {
            ++lines;
        } else if (c == u'\r') {
            made.PlainBreaks = false;
            if (i + 1 < size && in[i + 1] == u'\n') {
                crlf = true;
                ++i;
            }
            ++lines;
        } else if (c == QChar::ParagraphSeparator) {
            made.PlainBreaks = false;
            ++lines;
        }
    }
    made.Starts.reserve(size_t(lines));
    made.Starts.push_back(0);
    if (crlf) {
        made.CrlfBits.assign(size_t((lines + 63) / 64), 0);
        made.CrlfBefore.assign(made.CrlfBits.size(), 0);
    }
    qsizetype line = 0, count = 0;
    const auto next = [&](qsizetype at) {
        if (count > made.Widest) {
            made.Widest = count;
            made.WidestLine = line;
        }
        count = 0;
        ++line;
        while (qsizetype(made.High.size()) < (at >> 32))
            made.High.push_back(qsizetype(made.Starts.size()));
        made.Starts.push_back(quint32(at & 0xffffffffu));
    };
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = in[i];
        if (c > u'\r' && c != QChar::ParagraphSeparator) {
            count += Columns(c);
            continue;
        }
        if (c == u'\t') {
            count += tabChars;
            continue;
        }
        if (c == u'\r' && i + 1 < size && in[i + 1] == u'\n') {
            made.CrlfBits[size_t(line / 64)] |= quint64(1) << (line % 64);
            ++made.Crlfs;
            ++i;
        }
        if (c == u'\r' || c == u'\n' || c == QChar::ParagraphSeparator)
            next(i + 1);
        else
            ++count;
    }
    if (count > made.Widest) {
        made.Widest = count;
        made.WidestLine = line;
    }
    for (size_t b = 1; b < made.CrlfBits.size(); ++b)
        made.CrlfBefore[b] = made.CrlfBefore[b - 1] + std::popcount(made.CrlfBits[b - 1]);
    // Room reserved ahead by whoever wrote the text would stay held with it.
    made.Text = text.capacity() > size + size / 8 + 4096 ? QString(text.constData(), size) : text;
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
            std::tie(made.Widest, made.WidestLine) = Widest(made.Text, now);
    }
    const bool told = QAccessible::isActive();
    const QString before = told ? toPlainText() : QString();
    m_text = std::move(made.Text);
    m_starts = std::move(made.Starts);
    m_high = std::move(made.High);
    m_crlfBits = std::move(made.CrlfBits);
    m_crlfBefore = std::move(made.CrlfBefore);
    m_length = m_text.size() - made.Crlfs;
    m_plainBreaks = made.PlainBreaks;
    m_widest = made.Widest;
    m_widestLine = made.WidestLine;
    m_position = m_anchor = 0;
    m_goalX = -1;
    m_autoScroll.stop();
    m_dragging = false;
    ForgetShown();
    UpdateScrollBars(false);
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
    viewport()->update();
    if (told) {
        QAccessibleTextUpdateEvent event(this, 0, before, toPlainText());
        QAccessible::updateAccessibility(&event);
    }
    emit textChanged();
    emit selectionChanged();
}

// ---- Lines and positions ----

qsizetype CodeView::RawStart(qsizetype index) const {
    const qsizetype high =
        m_high.empty() ? 0 : qsizetype(std::upper_bound(m_high.begin(), m_high.end(), index) - m_high.begin());
    return (high << 32) | qsizetype(m_starts[size_t(index)]);
}

qsizetype CodeView::Crlfs(qsizetype index) const {
    if (m_crlfBits.empty())
        return 0;
    const size_t block = size_t(index / 64);
    const quint64 below = (quint64(1) << (index % 64)) - 1;
    return m_crlfBefore[block] + std::popcount(m_crlfBits[block] & below);
}

bool CodeView::CrlfAfter(qsizetype index) const {
    return !m_crlfBits.empty() && (m_crlfBits[size_t(index / 64)] >> (index % 64)) & 1;
}

qsizetype CodeView::lineStart(qsizetype index) const {
    index = std::clamp<qsizetype>(index, 0, lineCount() - 1);
    return RawStart(index) - Crlfs(index);
}

QStringView CodeView::line(qsizetype index) const {
    if (index < 0 || index >= lineCount())
        return {};
    const qsizetype from = RawStart(index);
    const qsizetype to = index + 1 < lineCount() ? RawStart(index + 1) - (CrlfAfter(index) ? 2 : 1) : m_text.size();
    return QStringView(m_text).sliced(from, to - from);
}

qsizetype CodeView::lineOf(qsizetype position) const {
    // The last line that starts at or before the position.
    qsizetype low = 0, high = lineCount() - 1;
    while (low < high) {
        const qsizetype mid = low + (high - low + 1) / 2;
        if (lineStart(mid) <= position)
            low = mid;
        else
            high = mid - 1;
    }
    return low;
}

qsizetype CodeView::Raw(qsizetype position) const {
    position = std::clamp<qsizetype>(position, 0, m_length);
    const qsizetype index = lineOf(position);
    return RawStart(index) + (position - lineStart(index));
}

QString CodeView::textBetween(qsizetype from, qsizetype to) const {
    to = Raw(std::max(from, to));
    from = Raw(from);
    if (m_plainBreaks)
        return m_text.mid(from, to - from);
    QString out;
    out.reserve(to - from);
    const char16_t* in = Chars(m_text);
    for (qsizetype i = from; i < to; ++i) {
        const char16_t c = in[i];
        if (c == u'\r' && i + 1 < to && in[i + 1] == u'\n')
            continue;
        out += c == u'\r' || c == QChar::ParagraphSeparator ? QChar(u'\n') : QChar(c);
    }
    return out;
}

QString CodeView::toPlainText() const { return m_plainBreaks ? m_text : textBetween(0, m_length); }

QString CodeView::selectedText() const { return textBetween(selectionStart(), selectionEnd()); }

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
    ForgetShown();
    UpdateScrollBars(true);
    viewport()->update();
}

// ---- Lines as shown: measured and laid out ----

void CodeView::ForgetShown() {
    m_cache->Lines.clear();
    m_cache->WidestX = 0;
    m_cache->WidestMeasured = false;
    m_cache->WidestTried = false;
    m_prepared = 0;
}

std::unique_ptr<CodeView::Shape> CodeView::MakeShape(qsizetype index) const {
    auto shape = std::make_unique<Shape>();
    Shape& s = *shape;
    s.Index = index;
    s.Text = line(index).toString();
    if (m_colourer) {
        const qsizetype size = s.Text.size();
        m_colourer(s.Text, s.Runs);
        if (s.Text.size() != size)
            s.Text = line(index).toString();
        std::sort(s.Runs.begin(), s.Runs.end(), [](const Run& a, const Run& b) { return a.Start < b.Start; });
        // Runs that overlap one before them, or reach past the line, are cut.
        qsizetype reached = 0;
        std::vector<Run> kept;
        for (Run r : s.Runs) {
            r.Start = std::max(r.Start, reached);
            r.Length = std::min(r.Length, size - r.Start);
            if (r.Length <= 0)
                continue;
            reached = r.Start + r.Length;
            kept.push_back(std::move(r));
        }
        s.Runs = std::move(kept);
    }
    return shape;
}

CodeView::Shape& CodeView::ShapeOf(qsizetype index) const {
    auto& lines = m_cache->Lines;
    if (auto it = lines.find(index); it != lines.end())
        return *it->second;
    if (qsizetype(lines.size()) >= kKeptLines) {
        // The lines far from the view and the caret go.
        const qsizetype first = firstVisibleLine(), near = 2 * visibleLines() + 2;
        const qsizetype caret = lineOf(m_position);
        for (auto it = lines.begin(); it != lines.end();) {
            const qsizetype i = it->first;
            if ((i < first - near || i > first + 2 * near) && i != caret)
                it = lines.erase(it);
            else
                ++it;
        }
    }
    ++m_prepared;
    return *lines.emplace(index, MakeShape(index)).first->second;
}

QString CodeView::shownLine(qsizetype index, std::vector<Run>* runs) const {
    if (index < 0 || index >= lineCount())
        return {};
    const Shape& s = ShapeOf(index);
    if (runs)
        *runs = s.Runs;
    return s.Text;
}

namespace {

// Where a piece of a long line that starts at `from` ends. A piece that
// starts on a tab stop may hold tabs, and ends after its last tab when it
// has one far enough on, so that the next one starts on a stop too; a piece
// that starts off a stop holds no tab, and a tab right there is a piece of
// its own. Else a piece ends after a blank near its length, where shaping
// carries nothing over, or at a grapheme's boundary.
qsizetype PieceEnd(QStringView text, qsizetype from, bool onStop, bool* tab) {
    const qsizetype len = text.size();
    const qsizetype limit = std::min(len, from + kPieceChars);
    *tab = false;
    if (!onStop) {
        if (text[from] == u'\t') {
            *tab = true;
            return from + 1;
        }
        const qsizetype t = text.sliced(from, limit - from).indexOf(u'\t');
        if (t > 0)
            return from + t;
    } else {
        for (qsizetype i = limit - 1; i >= from + kPieceChars / 2; --i)
            if (text[i] == u'\t')
                return i + 1;
    }
    if (limit == len)
        return len;
    for (qsizetype i = limit; i > limit - 128 && i > from + 1; --i)
        if (text[i - 1] == u' ')
            return i;
    const qsizetype w0 = std::max(from, limit - 64), w1 = std::min(len, limit + 64);
    QTextBoundaryFinder grapheme(QTextBoundaryFinder::Grapheme, text.sliced(w0, w1 - w0));
    grapheme.setPosition(limit - w0);
    const qsizetype b = grapheme.isAtBoundary() ? limit - w0 : grapheme.toPreviousBoundary();
    return b > 0 && w0 + b > from ? w0 + b : limit;
}

} // namespace

// The piece laid out as a text box lays out a line (shaping, direction, tab
// stops from the piece's start, which is on a stop wherever the piece holds
// a tab), left to right as the base, with the runs' fonts and colours.
static std::unique_ptr<QTextLayout> LayOut(const QString& text, const std::vector<CodeView::Run>& runs,
                                           qsizetype from, qsizetype to, const QFont& font, qreal tabStop,
                                           bool keep) {
    const bool whole = from == 0 && to == text.size();
    auto layout = std::make_unique<QTextLayout>(whole ? text : text.mid(from, to - from), font);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    option.setTabStopDistance(tabStop);
    option.setTextDirection(Qt::LeftToRight);
    option.setFlags(QTextOption::IncludeTrailingSpaces);
    layout->setTextOption(option);
    QList<QTextLayout::FormatRange> formats;
    auto r = std::partition_point(runs.begin(), runs.end(),
                                  [&](const CodeView::Run& run) { return run.Start + run.Length <= from; });
    for (; r != runs.end() && r->Start < to; ++r) {
        const qsizetype a = std::max(r->Start, from), b = std::min(r->Start + r->Length, to);
        QTextCharFormat format;
        format.setFont(r->Font);
        format.setForeground(r->Color);
        formats.append({int(a - from), int(b - a), format});
    }
    layout->setFormats(formats);
    layout->setCacheEnabled(keep);
    layout->beginLayout();
    QTextLine line = layout->createLine();
    line.setLeadingIncluded(true);
    line.setLineWidth(kLayoutWidth);
    layout->endLayout();
    return layout;
}

void CodeView::MeasureTo(Shape& s, qreal x, qsizetype column) const {
    const qsizetype len = s.Text.size();
    bool grew = false;
    while (!s.Whole && (s.Pieces.empty() || s.ReachedX() <= x || s.Reached() <= column)) {
        Piece p;
        p.From = s.Reached();
        p.X = s.ReachedX();
        if (len <= kWholeChars) {
            p.To = len;
            s.Pieces.push_back(std::move(p));
            Laid(s, 0);
        } else {
            p.To = PieceEnd(s.Text, p.From, p.From == 0 || s.Text[p.From - 1] == u'\t', &p.Tab);
            if (p.Tab) {
                p.Width = TabWidth(p.X, m_tabStop);
                p.Exact = true;
            } else {
                // By the fonts' advances where every character is one a font
                // draws by its own advance; else by a layout let go at once.
                Metrics& plain = m_cache->Of(font());
                auto r = std::partition_point(s.Runs.begin(), s.Runs.end(),
                                              [&](const Run& run) { return run.Start + run.Length <= p.From; });
                Metrics* inRun = r != s.Runs.end() ? &m_cache->Of(r->Font) : nullptr;
                const char16_t* t = Chars(s.Text);
                qreal w = 0;
                for (qsizetype i = p.From; i < p.To; ++i) {
                    if (r != s.Runs.end() && r->Start + r->Length <= i) {
                        ++r;
                        inRun = r != s.Runs.end() ? &m_cache->Of(r->Font) : nullptr;
                    }
                    const char16_t c = t[i];
                    if (c == u'\t') {
                        w += TabWidth(w, m_tabStop);
                    } else if ((c >= 0x20 && c < 0x7F) || (c >= 0xA0 && c <= 0xFF && c != 0xAD)) {
                        w += (inRun && r->Start <= i ? *inRun : plain).Advance(c);
                    } else {
                        w = -1;
                        break;
                    }
                }
                if (w < 0) {
                    w = LayOut(s.Text, s.Runs, p.From, p.To, font(), m_tabStop, false)->lineAt(0).naturalTextWidth();
                    p.Exact = true;
                }
                p.Width = w;
            }
            s.Pieces.push_back(std::move(p));
        }
        s.Whole = s.Reached() >= len;
        grew = true;
    }
    if (grew)
        NoteWidth(s);
}

QTextLayout* CodeView::Laid(Shape& s, size_t k) const {
    Piece& p = s.Pieces[k];
    if (p.Tab)
        return nullptr;
    if (p.Layout)
        return p.Layout.get();
    p.Layout = LayOut(s.Text, s.Runs, p.From, p.To, font(), m_tabStop, true);
    ++s.Laid;
    const qreal w = p.Layout->lineAt(0).naturalTextWidth();
    if (!p.Exact || w != p.Width) {
        // Measured by advances until now: what follows moves with it, a
        // tab piece ending on its stop again.
        p.Width = w;
        p.Exact = true;
        for (size_t j = k + 1; j < s.Pieces.size(); ++j) {
            Piece& q = s.Pieces[j];
            const qreal x = s.Pieces[j - 1].X + s.Pieces[j - 1].Width;
            if (x == q.X)
                break;
            q.X = x;
            if (q.Tab)
                q.Width = TabWidth(x, m_tabStop);
        }
        NoteWidth(s);
    }
    return p.Layout.get();
}

void CodeView::NoteWidth(const Shape& s) const {
    if (s.Whole && s.Index == m_widestLine)
        m_cache->WidestMeasured = true;
    if (s.ReachedX() > m_cache->WidestX || (s.Whole && s.Index == m_widestLine)) {
        m_cache->WidestX = std::max(m_cache->WidestX, s.ReachedX());
        UpdateHorizontalRange();
    }
}

void CodeView::MeasureWidest() const {
    // Once the view shows, the line of the most columns is measured where it
    // is not too long, so that the scroll range ends at the text's end.
    if (m_cache->WidestTried)
        return;
    m_cache->WidestTried = true;
    if (line(m_widestLine).size() > kEagerChars)
        return;
    if (auto it = m_cache->Lines.find(m_widestLine); it != m_cache->Lines.end()) {
        MeasureTo(*it->second, kEverywhere, -1);
        return;
    }
    const std::unique_ptr<Shape> s = MakeShape(m_widestLine);
    MeasureTo(*s, kEverywhere, -1);
}

size_t CodeView::PieceAt(Shape& s, qsizetype column) const {
    MeasureTo(s, kNowhere, column);
    const auto it = std::partition_point(s.Pieces.begin(), s.Pieces.end(),
                                         [&](const Piece& p) { return p.From <= column; });
    return it == s.Pieces.begin() ? 0 : size_t(it - s.Pieces.begin()) - 1;
}

size_t CodeView::PieceAtX(Shape& s, qreal x) const {
    MeasureTo(s, x, -1);
    const auto it =
        std::partition_point(s.Pieces.begin(), s.Pieces.end(), [&](const Piece& p) { return p.X <= x; });
    return it == s.Pieces.begin() ? 0 : size_t(it - s.Pieces.begin()) - 1;
}

qreal CodeView::XOf(qsizetype index, qsizetype column) const {
    Shape& s = ShapeOf(index);
    column = std::clamp<qsizetype>(column, 0, s.Text.size());
    const size_t k = PieceAt(s, column);
    const Piece& p = s.Pieces[k];
    if (p.Tab)
        return column <= p.From ? p.X : p.X + p.Width;
    const QTextLine line = Laid(s, k)->lineAt(0);
    return s.Pieces[k].X + line.cursorToX(int(column - p.From));
}

qsizetype CodeView::ColumnAt(qsizetype index, qreal x, bool onCharacter) const {
    Shape& s = ShapeOf(index);
    const size_t k = PieceAtX(s, x);
    const Piece& p = s.Pieces[k];
    if (p.Tab)
        return onCharacter || x < p.X + p.Width / 2 ? p.From : p.To;
    const QTextLine line = Laid(s, k)->lineAt(0);
    return p.From + line.xToCursor(x - p.X, onCharacter ? QTextLine::CursorOnCharacter
                                                        : QTextLine::CursorBetweenCharacters);
}

void CodeView::DropLayouts(qsizetype first, qsizetype last, qreal left, qreal right) const {
    // Layouts are kept for the lines on view and, of a long line, for the
    // pieces near what shows; the rest are let go.
    for (auto& [index, shape] : m_cache->Lines) {
        Shape& s = *shape;
        if (s.Laid == 0)
            continue;
        const bool onView = index >= first && index <= last;
        if (onView && s.Laid <= 8)
            continue;
        const qreal span = right - left;
        for (Piece& p : s.Pieces)
            if (p.Layout && (!onView || p.X + p.Width < left - span || p.X > right + span)) {
                p.Layout.reset();
                --s.Laid;
            }
    }
}

// ---- Geometry ----

qsizetype CodeView::firstVisibleLine() const { return verticalScrollBar()->value(); }

int CodeView::visibleLines() const { return std::max(1, int(viewport()->height() / LineHeight())); }

qreal CodeView::LineHeight() const { return std::max<qreal>(1, QFontMetricsF(font()).lineSpacing()); }

qreal CodeView::Left() const { return horizontalScrollBar()->value() - kMargin; }

qsizetype CodeView::LineAt(qreal y) const {
    return std::clamp<qsizetype>(firstVisibleLine() + qsizetype(std::floor(y / LineHeight())), 0, lineCount() - 1);
}

qsizetype CodeView::positionAt(const QPointF& point) const {
    const qsizetype index = LineAt(point.y());
    return lineStart(index) + ColumnAt(index, point.x() + Left());
}

qsizetype CodeView::characterAt(const QPointF& point) const {
    const qsizetype index = LineAt(point.y());
    return lineStart(index) + ColumnAt(index, point.x() + Left(), true);
}

qreal CodeView::cursorX(qsizetype position) const {
    position = std::clamp<qsizetype>(position, 0, m_length);
    const qsizetype index = lineOf(position);
    return XOf(index, position - lineStart(index)) - Left();
}

QRect CodeView::cursorRect(qsizetype position) const {
    position = std::clamp<qsizetype>(position, 0, m_length);
    const qreal height = LineHeight();
    const qsizetype row = lineOf(position) - firstVisibleLine();
    return QRect(int(std::floor(cursorX(position))), int(std::floor(row * height)), 1, int(std::ceil(height)));
}

void CodeView::UpdateScrollBars(bool rescan) {
    // The line of the most columns, a tab taken as a whole stop: found again
    // only when the font or the tab stops change.
    if (rescan)
        std::tie(m_widest, m_widestLine) = Widest(m_text, TabChars());
    resizeEvent(nullptr);
}

void CodeView::UpdateHorizontalRange() const {
    // To the end of the widest line measured, with the caret after it; the
    // line of the most columns counts by its columns until it is measured.
    QScrollBar* h = horizontalScrollBar();
    const qreal charWidth = std::max<qreal>(1, QFontMetricsF(font()).horizontalAdvance(u'M'));
    qreal wide = m_cache->WidestX;
    if (!m_cache->WidestMeasured)
        wide = std::max(wide, m_widest * charWidth);
    const qreal content = std::min<qreal>(INT_MAX / 2, kMargin + wide + 1);
    h->setRange(0, std::max(0, int(std::ceil(content)) - viewport()->width()));
    h->setPageStep(viewport()->width());
    h->setSingleStep(int(charWidth));
}

void CodeView::resizeEvent(QResizeEvent* event) {
    if (event)
        QAbstractScrollArea::resizeEvent(event);
    const int lines = visibleLines();
    QScrollBar* v = verticalScrollBar();
    v->setRange(0, int(std::min<qsizetype>(INT_MAX, std::max<qsizetype>(0, lineCount() - lines))));
    v->setPageStep(lines);
    UpdateHorizontalRange();
}

// ---- Painting ----

void CodeView::paintEvent(QPaintEvent*) {
    MeasureWidest();
    QPainter p(viewport());
    const qreal height = LineHeight();
    const qreal ascent = QFontMetricsF(font()).ascent();
    const qreal left = Left();
    const qreal width = viewport()->width();
    const qsizetype first = firstVisibleLine();
    const qsizetype last = std::min(lineCount() - 1, first + qsizetype(viewport()->height() / height) + 1);
    const qsizetype selFrom = selectionStart(), selTo = selectionEnd();
    const QColor highlight = palette().color(QPalette::Highlight);
    QTextCharFormat selected;
    selected.setBackground(highlight);
    selected.setForeground(palette().color(QPalette::HighlightedText));
    const qreal blank = QFontMetricsF(font()).horizontalAdvance(u' ');
    for (qsizetype index = first; index <= last; ++index) {
        Shape& s = ShapeOf(index);
        const qsizetype start = lineStart(index);
        const qreal top = (index - first) * height;
        p.setClipRect(QRectF(0, top, width, height));
        for (size_t k = PieceAtX(s, left);; ++k) {
            if (k >= s.Pieces.size() && !s.Whole)
                MeasureTo(s, left + width, -1);   // again where a layout moved what follows back
            if (k >= s.Pieces.size() || s.Pieces[k].X - left > width)
                break;
            QTextLayout* layout = Laid(s, k);
            const Piece& piece = s.Pieces[k];
            const qsizetype a = std::clamp<qsizetype>(selFrom - start - piece.From, 0, piece.To - piece.From);
            const qsizetype b = std::clamp<qsizetype>(selTo - start - piece.From, 0, piece.To - piece.From);
            if (!layout) {
                if (a < b)
                    p.fillRect(QRectF(piece.X - left, top, piece.Width, height), highlight);
                continue;
            }
            QList<QTextLayout::FormatRange> selection;
            if (a < b)
                selection.append({int(a), int(b - a), selected});
            const QTextLine line = layout->lineAt(0);
            p.setPen(m_color);
            layout->draw(&p, QPointF(piece.X - left, top + ascent - line.ascent()), selection);
        }
        // A selected line break: a blank's width past the line's end.
        const qsizetype end = start + s.Text.size();
        if (s.Whole && index + 1 < lineCount() && selFrom <= end && selTo > end)
            p.fillRect(QRectF(s.ReachedX() - left, top, blank, height), highlight);
    }
    p.setClipping(false);
    if (hasFocus() && lineCount() > 0) {
        const qsizetype index = lineOf(m_position);
        if (index >= first && index <= last) {
            const qreal x = XOf(index, m_position - lineStart(index)) - left;
            p.setPen(m_color);
            p.drawLine(QPointF(x, (index - first) * height), QPointF(x, (index - first + 1) * height - 1));
        }
    }
    DropLayouts(first, last, left, left + width);
}

// ---- Caret and selection ----

void CodeView::MoveCaret(qsizetype position, bool keepAnchor, bool bringOnView) {
    position = std::clamp<qsizetype>(position, 0, m_length);
    const qsizetype oldPosition = m_position, oldAnchor = m_anchor;
    m_position = position;
    if (!keepAnchor)
        m_anchor = position;
    m_goalX = -1;
    if (bringOnView)
        EnsureVisible(m_position);
    SelectionMoved(oldPosition, oldAnchor);
}

void CodeView::SelectionMoved(qsizetype oldPosition, qsizetype oldAnchor) {
    if (oldPosition == m_position && oldAnchor == m_anchor)
        return;
    viewport()->update();
    const bool selecting = hasSelection() || oldPosition != oldAnchor;
    if (selecting)
        emit selectionChanged();
    const auto at = [](qsizetype p) { return int(std::min<qsizetype>(p, INT_MAX)); };
    if (selecting) {
        QAccessibleTextSelectionEvent event(this, at(selectionStart()), at(selectionEnd()));
        event.setCursorPosition(at(m_position));
        QAccessible::updateAccessibility(&event);
    } else {
        QAccessibleTextCursorEvent event(this, at(m_position));
        QAccessible::updateAccessibility(&event);
    }
}

void CodeView::setPosition(qsizetype position, bool keepAnchor) { MoveCaret(position, keepAnchor, true); }

void CodeView::setSelection(qsizetype anchor, qsizetype position) {
    const qsizetype oldPosition = m_position, oldAnchor = m_anchor;
    m_anchor = std::clamp<qsizetype>(anchor, 0, m_length);
    m_position = std::clamp<qsizetype>(position, 0, m_length);
    m_goalX = -1;
    EnsureVisible(m_position);
    SelectionMoved(oldPosition, oldAnchor);
}

void CodeView::selectAll() {
    if (m_length == 0)
        return;
    const qsizetype oldPosition = m_position, oldAnchor = m_anchor;
    m_anchor = 0;
    m_position = m_length;
    SelectionMoved(oldPosition, oldAnchor);
}

void CodeView::ensureVisible(qsizetype position) { EnsureVisible(std::clamp<qsizetype>(position, 0, m_length)); }

void CodeView::EnsureVisible(qsizetype position) {
    const qsizetype index = lineOf(position);
    QScrollBar* v = verticalScrollBar();
    const int lines = visibleLines();
    if (index < v->value())
        v->setValue(int(index));
    else if (index >= v->value() + lines)
        v->setValue(int(index - lines + 1));
    QScrollBar* h = horizontalScrollBar();
    const qreal x = XOf(index, position - lineStart(index));   // widens the range to it when it must
    const int width = viewport()->width();
    if (x < h->value())
        h->setValue(std::max(0, int(x) - width / 4));
    else if (x > h->value() + width - 8)
        h->setValue(int(x) - width * 3 / 4);
}

// ---- Graphemes and words ----

qsizetype CodeView::NextGrapheme(qsizetype position, bool forward) const {
    const qsizetype index = lineOf(position);
    const qsizetype start = lineStart(index), column = position - start;
    const QStringView text = line(index);
    if (forward ? column >= text.size() : column <= 0)
        return std::clamp<qsizetype>(position + (forward ? 1 : -1), 0, m_length);   // over the line break
    const qsizetype b = FindBoundary(text, QTextBoundaryFinder::Grapheme, column, forward,
                                     [](qsizetype, QTextBoundaryFinder::BoundaryReasons) { return true; });
    return start + (b < 0 ? (forward ? text.size() : 0) : b);
}

qsizetype CodeView::NextWordStart(qsizetype position, bool forward) const {
    // The next word's start after the position, or the start of the word
    // before it, over line breaks; the text's end or start where there is none.
    qsizetype index = lineOf(position);
    qsizetype column = position - lineStart(index);
    for (;;) {
        const QStringView text = line(index);
        if (!forward || column >= 0) {
            const qsizetype b = FindBoundary(text, QTextBoundaryFinder::Word, column, forward, WordStart);
            if (b >= 0)
                return lineStart(index) + b;
        } else if (!text.isEmpty()) {
            QTextBoundaryFinder finder(QTextBoundaryFinder::Word, text.first(std::min<qsizetype>(text.size(), 256)));
            if (WordStart(0, finder.boundaryReasons()))
                return lineStart(index);
            const qsizetype b = FindBoundary(text, QTextBoundaryFinder::Word, 0, true, WordStart);
            if (b >= 0)
                return lineStart(index) + b;
        }
        if (forward ? index + 1 >= lineCount() : index == 0)
            return forward ? m_length : 0;
        index += forward ? 1 : -1;
        column = forward ? -1 : line(index).size();
    }
}

std::pair<qsizetype, qsizetype> CodeView::WordAt(qsizetype position) const {
    // The stretch between the word boundaries around the character.
    const qsizetype index = lineOf(position);
    const qsizetype start = lineStart(index);
    const QStringView text = line(index);
    if (text.isEmpty())
        return {position, position};
    qsizetype column = std::min(position - start, text.size());
    if (column == text.size())
        column = NextGrapheme(start + column, false) - start;
    const qsizetype w0 = std::max<qsizetype>(0, column - 4096), w1 = std::min(text.size(), column + 4096);
    QTextBoundaryFinder finder(QTextBoundaryFinder::Word, text.sliced(w0, w1 - w0));
    finder.setPosition(column - w0);
    const qsizetype from = finder.isAtBoundary() ? column - w0 : finder.toPreviousBoundary();
    finder.setPosition(column - w0);
    const qsizetype to = finder.toNextBoundary();
    return {start + w0 + std::max<qsizetype>(0, from), start + (to < 0 ? w1 - w0 : to) + w0};
}

// ---- The clipboard ----

QMimeData* CodeView::selectionMimeData() const {
    // The characters as shown (a colourer's capitals) with the line breaks
    // as given, as plain text and as RTF in the fonts and colours shown.
    const qsizetype from = Raw(selectionStart()), to = Raw(selectionEnd());
    QString plain;
    QList<RtfRun> runs;
    const auto add = [&](QStringView text, const QFont& f, const QColor& c) {
        if (text.isEmpty())
            return;
        plain += text;
        if (!runs.isEmpty() && runs.last().Font == f && runs.last().Color == c)
            runs.last().Text += text;
        else
            runs.append({text.toString(), f, c});
    };
    if (!m_colourer) {
        plain = m_text.mid(from, to - from);
        runs.append({plain, font(), m_color});
    } else {
        const qsizetype lastLine = lineOf(selectionEnd());
        for (qsizetype index = lineOf(selectionStart()); index <= lastLine; ++index) {
            const std::unique_ptr<Shape> s = MakeShape(index);
            const QStringView shown(s->Text);
            const qsizetype raw = RawStart(index);
            const qsizetype a = std::min(std::max(from, raw) - raw, shown.size());
            const qsizetype b = std::max(a, std::min(to, raw + shown.size()) - raw);
            qsizetype at = a;
            for (const Run& r : s->Runs) {
                const qsizetype ra = std::clamp(r.Start, a, b), rb = std::clamp(r.Start + r.Length, a, b);
                if (ra >= rb)
                    continue;
                add(shown.sliced(at, ra - at), font(), m_color);
                add(shown.sliced(ra, rb - ra), r.Font, r.Color);
                at = rb;
            }
            add(shown.sliced(at, b - at), font(), m_color);
            const qsizetype next = index + 1 < lineCount() ? RawStart(index + 1) : m_text.size();
            const qsizetype breakFrom = std::max(from, raw + shown.size()), breakTo = std::min(to, next);
            if (breakFrom < breakTo)
                add(QStringView(m_text).sliced(breakFrom, breakTo - breakFrom), font(), m_color);
        }
    }
    auto* data = new QMimeData;
    data->setText(plain);
    data->setData(QStringLiteral("text/rtf"), WriteRtf(runs));
    return data;
}

void CodeView::copy() const {
    if (!hasSelection())
        return;
    QClipboard* clip = QGuiApplication::clipboard();
    clip->clear();
    clip->setMimeData(selectionMimeData());
}

void CodeView::SetPrimarySelection() const {
    // A selection made with the mouse is the X11 primary selection, for a
    // middle click elsewhere to paste.
    QClipboard* clip = QGuiApplication::clipboard();
    if (hasSelection() && clip->supportsSelection())
        clip->setMimeData(selectionMimeData(), QClipboard::Selection);
}

// ---- Keys ----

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
    const qsizetype start = lineStart(index);
    const qsizetype end = start + line(index).size();
    const auto toLine = [&](qsizetype target) {
        target = std::clamp<qsizetype>(target, 0, lineCount() - 1);
        if (m_goalX < 0)
            m_goalX = XOf(index, m_position - start);
        const qreal goal = m_goalX;
        setPosition(lineStart(target) + ColumnAt(target, goal), shift);
        m_goalX = goal;
    };
    switch (event->key()) {
    case Qt::Key_Left:
        if (!shift && hasSelection() && !ctrl)
            setPosition(selectionStart());
        else
            setPosition(ctrl ? NextWordStart(m_position, false) : NextGrapheme(m_position, false), shift);
        break;
    case Qt::Key_Right:
        if (!shift && hasSelection() && !ctrl)
            setPosition(selectionEnd());
        else
            setPosition(ctrl ? NextWordStart(m_position, true) : NextGrapheme(m_position, true), shift);
        break;
    case Qt::Key_Up: toLine(index - 1); return;
    case Qt::Key_Down: toLine(index + 1); return;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown: {
        // The view moves a page and the caret with it, keeping its place on view.
        const qsizetype by = event->key() == Qt::Key_PageDown ? visibleLines() : -visibleLines();
        QScrollBar* v = verticalScrollBar();
        v->setValue(int(std::clamp<qsizetype>(v->value() + by, 0, v->maximum())));
        toLine(index + by);
        return;
    }
    case Qt::Key_Home: setPosition(ctrl ? 0 : start, shift); break;
    case Qt::Key_End: setPosition(ctrl ? m_length : end, shift); break;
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

// ---- The mouse ----

void CodeView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    const QPointF at = event->position();
    const bool third = m_doubleClicked.isValid() &&
                       !m_doubleClicked.hasExpired(QGuiApplication::styleHints()->mouseDoubleClickInterval()) &&
                       (at - m_doubleClickPoint).manhattanLength() < QApplication::startDragDistance();
    m_doubleClicked.invalidate();
    if (third) {
        // A triple click: the line, with its break.
        const qsizetype index = LineAt(at.y());
        const qsizetype from = lineStart(index);
        setSelection(from, index + 1 < lineCount() ? lineStart(index + 1) : from + line(index).size());
        SetPrimarySelection();
        return;
    }
    MoveCaret(positionAt(at), event->modifiers() & Qt::ShiftModifier, true);
    m_dragging = true;
    m_dragPoint = at;
}

void CodeView::mouseMoveEvent(QMouseEvent* event) {
    if (!(event->buttons() & Qt::LeftButton) || !m_dragging)
        return;
    m_dragPoint = event->position();
    MoveCaret(positionAt(m_dragPoint), true, false);
    if (viewport()->rect().contains(m_dragPoint.toPoint()))
        m_autoScroll.stop();
    else if (!m_autoScroll.isActive())
        m_autoScroll.start(100, this);
}

void CodeView::timerEvent(QTimerEvent* event) {
    if (event->timerId() != m_autoScroll.timerId()) {
        QAbstractScrollArea::timerEvent(event);
        return;
    }
    // Past an edge the view scrolls a step a tick, the ticks the quicker the
    // farther the mouse is, and the selection follows the mouse.
    const QRect r = viewport()->rect();
    const QPoint at = m_dragPoint.toPoint();
    const int dy = std::max(at.y() - r.top(), r.bottom() - at.y()) - r.height();
    const int dx = std::max(at.x() - r.left(), r.right() - at.x()) - r.width();
    if (const int beyond = std::max(dx, dy); beyond >= 0) {
        const int delta = std::max(7, beyond);
        m_autoScroll.start(4900 / (delta * delta), this);
        if (dy > 0)
            verticalScrollBar()->triggerAction(at.y() < r.center().y() ? QAbstractSlider::SliderSingleStepSub
                                                                       : QAbstractSlider::SliderSingleStepAdd);
        if (dx > 0)
            horizontalScrollBar()->triggerAction(at.x() < r.center().x() ? QAbstractSlider::SliderSingleStepSub
                                                                         : QAbstractSlider::SliderSingleStepAdd);
    } else {
        m_autoScroll.stop();
    }
    MoveCaret(positionAt(m_dragPoint), true, false);
}

void CodeView::mouseReleaseEvent(QMouseEvent* event) {
    m_autoScroll.stop();
    if (event->button() == Qt::LeftButton && m_dragging && hasSelection())
        SetPrimarySelection();
    m_dragging = false;
    QAbstractScrollArea::mouseReleaseEvent(event);
}

void CodeView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    m_dragging = false;
    m_autoScroll.stop();
    const auto [from, to] = WordAt(characterAt(event->position()));
    setSelection(from, to);
    m_doubleClicked.start();
    m_doubleClickPoint = event->position();
    SetPrimarySelection();
}

void CodeView::contextMenuEvent(QContextMenuEvent* event) {
    QMenu menu(this);
    QAction* copyAction = menu.addAction(tr("&Copy"), this, [this] { copy(); });
    copyAction->setEnabled(hasSelection());
    QAction* all = menu.addAction(tr("Select All"), this, [this] { selectAll(); });
    all->setEnabled(m_length > 0);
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
        ForgetShown();
        UpdateScrollBars(true);
        viewport()->update();
    }
}
