#include "clsSFColouring.h"

#include "Err.h"
#include "LogError.h"
#include "clsLockWindow.h"
#include "clsMousePointer.h"
#include "clsPulse.h"
#include "clsRichTextBox.h"
#include "colSFs.h"

#include <QElapsedTimer>
#include <QScopeGuard>
#include <QFontMetrics>
#include <QScreen>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>

eLineMark LineMarkForKeyPress(char32_t keyAscii) {
    if (keyAscii == 8 || keyAscii == 9 || (keyAscii >= 32 && keyAscii <= 127))
        return eLineMark::Mark;
    return eLineMark::None;
}

eLineMark LineMarkForKeyDown(int qtKey) {
    switch (qtKey) {
    case Qt::Key_Delete: return eLineMark::Mark;
    case Qt::Key_Down: case Qt::Key_Up: case Qt::Key_Home: case Qt::Key_End:
    case Qt::Key_Return: case Qt::Key_Enter: case Qt::Key_PageDown: case Qt::Key_PageUp:
        return eLineMark::CaretLine;
    default: return eLineMark::None;
    }
}

// HoldEditStatus on for the guard's life, off after it whatever it was before.
class clsSFColouring::Hold {
public:
    explicit Hold(const std::function<void(bool)>& hold) : m_hold(hold) {
        if (m_hold)
            m_hold(true);
    }
    ~Hold() {
        if (m_hold)
            m_hold(false);
    }
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;

private:
    const std::function<void(bool)>& m_hold;
};

namespace {
// Idle colouring goes this many lines at a time, for about this long a turn.
constexpr int kLinesAStep = 200;
constexpr qint64 kTurnMs = 8;
// How long the user must leave the box alone before the turns go on.
constexpr int kQuietMs = 250;

int LineOf(const QTextDocument* doc, int position) { return doc->findBlock(position).blockNumber(); }

// An opened text of more characters than this goes into the box in parts of
// about this size.
constexpr qsizetype kOpenPart = 128 * 1024;

// As many lines as the screen can show: the view of a window still hidden
// may not have its size yet.
int ScreenPage(const QTextEdit* edit) {
    int height = edit->viewport()->height();
    if (const QScreen* screen = edit->screen())
        height = qMax(height, screen->availableGeometry().height());
    return height / qMax(1, QFontMetrics(edit->font()).lineSpacing()) + 1;
}

// A cursor over lines [first, last]: from the first's start to the last's end.
// Placed inside an edit block, where a cursor does not ask the layout for its
// place on the line: far down a big text that would lay out all before it.
QTextCursor LinesCursor(QTextDocument* doc, int first, int last) {
    QTextCursor block(doc);
    block.beginEditBlock();
    QTextCursor c(doc);
    c.setPosition(doc->findBlockByNumber(first).position());
    const QTextBlock end = doc->findBlockByNumber(last);
    c.setPosition(end.position() + end.length() - 1, QTextCursor::KeepAnchor);
    block.endEditBlock();
    return c;
}
// The line at the top of the view. At the top of the text without asking the
// layout, which may not have reached the lines the view shows yet.
int TopLine(const QTextEdit* edit) {
    if (edit->verticalScrollBar()->value() <= 0)
        return 0;
    return edit->cursorForPosition(QPoint(0, 0)).blockNumber();
}
} // namespace

clsSFColouring::clsSFColouring(clsRichTextBox* box, SFStyles styles) : m_box(box), m_styles(std::move(styles)) {
    m_idle = std::make_unique<QTimer>();
    m_idle->setInterval(0);
    QObject::connect(m_idle.get(), &QTimer::timeout, m_idle.get(), [this] { IdleTurn(); });
}

clsSFColouring::~clsSFColouring() = default;

void clsSFColouring::OpenText(const QString& text) {
    try {
        if (text.size() <= kOpenPart || !m_box) {
            ShowText(General::CapitalSFs(text, m_sfs.get()));
            return;
        }
        // A big text goes in under the busy pointer a part at a time, the
        // window answering between the parts; the names are put in capitals
        // aside meanwhile.
        clsMousePointer pointer;
        pointer.SetMouse(vbHourglass);
        clsPulse::Restart();
        QString capitals;
        clsPulse::RunAside([&] { capitals = General::CapitalSFs(text, m_sfs.get()); });
        m_pending.clear();
        m_idle->stop();
        m_lineChanged = false;
        // What shows first is coloured with the first part, the rest of that
        // part waits for the idle turns. Every later part goes in coloured,
        // laid out once: coloured afterwards, each line would be laid out
        // again, and each idle turn's layout pass costs what the whole text's
        // length does.
        QTextDocument* doc = m_box->Edit()->document();
        int firstLines = 0;
        m_box->setTextInParts(
            capitals, kOpenPart,
            [&] {
                if (firstLines == 0) {
                    firstLines = doc->blockCount();
                    const clsRichTextBox::Batch batch(*m_box);
                    m_pending.push_back(LinesCursor(doc, 0, firstLines - 1));
                    ColourLines(0, 3 * ScreenPage(m_box->Edit()));
                }
                clsPulse::Beat();
            },
            [&](QTextCursor& at, const QString& part, const QTextCharFormat& format) {
                General::InsertColoured(at, part, format, m_sfs.get(), m_styles);
            });
        capitals.clear();
        // The first part's stretch grew as the later parts went in at its end.
        if (firstLines > 0)
            Drop(firstLines, doc->blockCount() - 1);
        if (firstLines == 0) {
            const clsRichTextBox::Batch batch(*m_box);
            m_pending.push_back(LinesCursor(doc, 0, doc->blockCount() - 1));
            ColourLines(0, 3 * ScreenPage(m_box->Edit()));
        }
        if (Pending())
            m_idle->start(0);
    } catch (...) {
        LogError(QStringLiteral("mdcTmpl_ColorCode"));
    }
}

void clsSFColouring::ShowText(const QString& capitals) {
    try {
        m_pending.clear();
        m_idle->stop();
        m_lineChanged = false;
        if (!m_box)
            return;
        {
            // One change for the document's layout: a new text, which it lays
            // out a part at a time, rather than a text and then a change to it.
            const clsRichTextBox::Batch batch(*m_box);
            m_box->setText(capitals);
            QTextDocument* doc = m_box->Edit()->document();
            m_pending.push_back(LinesCursor(doc, 0, doc->blockCount() - 1));
            // The view is at the top of a text just set; a window still
            // hidden may not have its size yet, so as many lines as the
            // screen can show.
            const QTextEdit* edit = m_box->Edit();
            int height = edit->viewport()->height();
            if (const QScreen* screen = edit->screen())
                height = qMax(height, screen->availableGeometry().height());
            const int page = height / qMax(1, QFontMetrics(edit->font()).lineSpacing()) + 1;
            ColourLines(0, 3 * page);
        }
        if (Pending())
            m_idle->start(0);
    } catch (...) {
        LogError(QStringLiteral("mdcTmpl_ColorCode"));
    }
}

clsRichTextBox::NewDocument clsSFColouring::PrepareText(const QString& text) {
    if (!m_box)
        Raise(ErrNo::InvalidArgument);
    // The idle turns wait meanwhile: what they would colour is about to go.
    // Stopped on the way, they go on as before.
    const bool idle = m_idle->isActive();
    m_idle->stop();
    auto again = qScopeGuard([&] {
        if (idle && Pending())
            m_idle->start();
    });
    clsRichTextBox::NewDocument prepared = m_box->BuildDocument(
        text, kOpenPart, [] { clsPulse::Beat(); },
        [&](QTextCursor& at, const QString& part, const QTextCharFormat& format) {
            General::InsertColoured(at, part, format, m_sfs.get(), m_styles);
        });
    again.dismiss();
    return prepared;
}

void clsSFColouring::ShowPrepared(clsRichTextBox::NewDocument prepared, const std::vector<TextRanges::Change>& changes,
                                  const std::vector<QString>& removed, const std::function<void()>& between) {
    m_pending.clear();
    m_idle->stop();
    m_lineChanged = false;
    if (m_box)
        m_box->TakeDocument(std::move(prepared), changes, removed, between);
}

void clsSFColouring::ColourShown() {
    if (!Pending() || !m_box)
        return;
    try {
        const QTextEdit* edit = m_box->Edit();
        const int lineHeight = qMax(1, QFontMetrics(edit->font()).lineSpacing());
        const int page = edit->viewport()->height() / lineHeight + 1;
        const int top = TopLine(edit);
        ColourLines(qMax(0, top - page), top + 2 * page);
    } catch (...) {
        LogError(QStringLiteral("mdcTmpl_ColorCode"));
    }
}

void clsSFColouring::Complete(int from, int to) {
    if (!Pending() || !m_box)
        return;
    try {
        const QTextDocument* doc = m_box->Edit()->document();
        ColourLines(LineOf(doc, qMax(0, from)), LineOf(doc, qBound(0, to, doc->characterCount() - 1)));
    } catch (...) {
        LogError(QStringLiteral("mdcTmpl_ColorCode"));
    }
}

bool clsSFColouring::ColourLines(int first, int last) {
    if (!m_box)
        return false;
    clsRichTextBox& box = *m_box;
    const QTextDocument* doc = box.Edit()->document();
    last = qMin(last, doc->blockCount() - 1);
    // The pending lines in [first, last], stretch by stretch.
    std::vector<std::pair<int, int>> todo;
    for (const QTextCursor& p : m_pending) {
        const int a = qMax(first, LineOf(doc, p.selectionStart()));
        const int b = qMin(last, LineOf(doc, p.selectionEnd()));
        if (a <= b)
            todo.emplace_back(a, b);
    }
    if (todo.empty())
        return false;
    Drop(first, last);
    const clsRichTextBox::Batch batch(box);
    for (const auto& [a, b] : todo) {
        // To the start of the next line, so that the range holds all of line b.
        const qint32 end = b + 1 < box.LineCount() ? box.LineIndex(b + 1) : box.TextLength();
        General::ColourSF(box, m_sfs.get(), box.LineIndex(a), end, m_styles);
    }
    if (!Pending())
        m_idle->stop();
    return true;
}

void clsSFColouring::Drop(int first, int last) {
    if (!m_box)
        return;
    QTextDocument* doc = m_box->Edit()->document();
    std::vector<QTextCursor> kept;
    for (const QTextCursor& p : m_pending) {
        if (p.isNull())
            continue;
        const int a = LineOf(doc, p.selectionStart());
        const int b = LineOf(doc, p.selectionEnd());
        if (b < first || a > last) {
            kept.push_back(p);
            continue;
        }
        if (a < first)
            kept.push_back(LinesCursor(doc, a, first - 1));
        if (b > last)
            kept.push_back(LinesCursor(doc, last + 1, b));
    }
    m_pending = std::move(kept);
}

void clsSFColouring::LinesReplaced(qint32 from, qint32 to) {
    m_lineChanged = false;
    if (!m_box)
        return;
    try {
        QTextDocument* doc = m_box->Edit()->document();
        const int first = m_box->LineFromChar(from);
        const int last = qMax(first, m_box->LineFromChar(to));
        Drop(first, last);
        auto at = m_pending.begin();
        while (at != m_pending.end() && LineOf(doc, at->selectionStart()) < first)
            ++at;
        m_pending.insert(at, LinesCursor(doc, first, last));
        ColourShown();
        if (Pending())
            m_idle->start(0);
    } catch (...) {
        LogError(QStringLiteral("mdcTmpl_ColorCode"));
    }
}

void clsSFColouring::UserBusy() {
    if (Pending())
        m_idle->start(kQuietMs);
}

void clsSFColouring::IdleTurn() {
    if (!Pending() || !m_box) {
        m_idle->stop();
        return;
    }
    m_idle->setInterval(0);
    try {
        QElapsedTimer turn;
        turn.start();
        const QTextDocument* doc = m_box->Edit()->document();
        // From the view downwards first, then what lies above it.
        const int top = TopLine(m_box->Edit());
        // One change for the layout at the end of the turn: each change makes
        // it place every line below again, which in a big text costs more
        // than the colouring.
        const clsRichTextBox::Batch batch(*m_box);
        while (Pending() && turn.elapsed() < kTurnMs) {
            const QTextCursor* next = &m_pending.front();
            for (const QTextCursor& p : m_pending)
                if (LineOf(doc, p.selectionEnd()) >= top) {
                    next = &p;
                    break;
                }
            const int from = qMax(top, LineOf(doc, next->selectionStart()));
            const int start = LineOf(doc, next->selectionEnd()) >= from ? from : LineOf(doc, next->selectionStart());
            ColourLines(start, start + kLinesAStep - 1);
        }
    } catch (...) {
        m_pending.clear();
        m_idle->stop();
        LogError(QStringLiteral("mdcTmpl_ColorCode"));
    }
}

void clsSFColouring::ColorCode(qint32 nStart, qint32 nStop) {
    const Hold hold(m_hold);
    try {
        if (m_box) {
            General::HighLightSF(*m_box, m_sfs.get(), nStart, nStop, m_styles);
            // The whole text coloured leaves nothing for later.
            if (nStart <= 0 && nStop >= m_box->TextLength()) {
                m_pending.clear();
                m_idle->stop();
            }
        }
    } catch (...) {
        LogError(QStringLiteral("mdcTmpl_ColorCode"));
    }
}

void clsSFColouring::ColourAsIs(qint32 nStart, qint32 nStop) {
    const Hold hold(m_hold);
    try {
        if (m_box)
            General::RecolourSF(*m_box, m_sfs.get(), nStart, nStop, m_styles, false);
    } catch (...) {
        LogError(QStringLiteral("mdcTmpl_ColorCode"));
    }
}

void clsSFColouring::ColorCodePaste(const QString& sClipText) {
    const Hold hold(m_hold);
    try {
        if (!m_box)
            return;
        clsRichTextBox& box = *m_box;
        const qint32 p = box.SelStart();
        box.setSelText(sClipText);
        // The box may have turned lone line feeds into CR LF: measure what went in.
        const qint32 pastedEnd = box.SelStart();
        const qint32 start = box.LineIndex(box.LineFromChar(p));
        qint32 end = box.LineIndex(box.LineFromChar(pastedEnd) + 1);
        if (end < 0)
            end = box.TextLength();
        General::HighLightSF(box, m_sfs.get(), start, end, m_styles);
    } catch (...) {
        LogError(QStringLiteral("mdcTmpl_ColorCodePaste"));
    }
}

void clsSFColouring::HighLightLine(bool bUseStartPos) {
    if (!m_lineChanged || !m_box)
        return;
    const Hold hold(m_hold);
    try {
        // Only what the edit changed takes new formats: the rest of the line
        // holds them already, and a change to the formats of a long line
        // costs a layout of the whole line for each stretch.
        clsMousePointer pointer;
        pointer.SetMouse(vbHourglass);
        clsRichTextBox& box = *m_box;
        const qint32 pos = bUseStartPos ? m_linePos : box.SelStart();
        const qint32 start = box.LineIndex(box.LineFromChar(pos));
        const qint32 length = box.LineLength(pos);
        General::RecolourSF(box, m_sfs.get(), start, start + length, m_styles);
        m_lineChanged = false;
    } catch (...) {
        LogError(QStringLiteral("mdcTmpl_HighLightLine"));
    }
}

void clsSFColouring::MarkEdit() {
    if (!m_box)
        return;
    m_lineChanged = true;
    m_linePos = m_box->SelStart();
    if (m_box->SelColor() != m_styles.NormalColor)
        General::SetSelFont(*m_box, m_styles.NormalColor, m_styles.NormalFont);
}
