#include "clsRichTextBox.h"

#include "Err.h"
#include "RtfWriter.h"
#include "TextRanges.h"
#include "clsPulse.h"

#include <QAbstractTextDocumentLayout>
#include <QMimeData>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextEdit>
#include <QtMath>

#include <exception>

namespace {
// A text longer than this goes into the document a part of about this size
// at a time.
constexpr qsizetype kOnePart = 256 * 1024;

// Text for the document: every break (CR LF, lone CR or LF, paragraph
// separator) one "\n", which the cursor turns into a paragraph break. One
// pass, as a whole template goes through here.
QString ToDocument(const QString& text) {
    QString t(text.size(), Qt::Uninitialized);
    QChar* out = t.data();
    const QChar* in = text.constData();
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = in[i];
        if (c == u'\r') {
            *out++ = u'\n';
            if (i + 1 < n && in[i + 1] == u'\n')
                ++i;
        } else {
            *out++ = c == QChar::ParagraphSeparator ? QChar(u'\n') : c;
        }
    }
    t.truncate(out - t.constData());
    return t;
}
} // namespace

clsRichTextBox* clsRichTextBox::Of(QTextEdit* edit) {
    if (!edit)
        return nullptr;
    if (auto* box = edit->findChild<clsRichTextBox*>(QString(), Qt::FindDirectChildrenOnly))
        return box;
    return new clsRichTextBox(edit);
}

clsRichTextBox::clsRichTextBox(QTextEdit* edit) : clsTextBox(edit), m_edit(edit) {
    m_edit->setUndoRedoEnabled(false);
    m_edit->setAcceptRichText(false);
}

QWidget* clsRichTextBox::Window() const { return m_edit; }

qint32 clsRichTextBox::LineStart(int blockNumber) const {
    return m_edit->document()->findBlockByNumber(blockNumber).position() + blockNumber;
}

qint32 clsRichTextBox::BoxPos(int docPos) const {
    const QTextBlock block = m_edit->document()->findBlock(docPos);
    return docPos + (block.isValid() ? block.blockNumber() : m_edit->document()->blockCount() - 1);
}

int clsRichTextBox::DocPos(qint32 boxPos, bool asEnd) const {
    const QTextDocument* doc = m_edit->document();
    boxPos = qBound(0, boxPos, TextLength());
    // The last line that starts at or before the position.
    int lo = 0, hi = doc->blockCount() - 1;
    while (lo < hi) {
        const int mid = (lo + hi + 1) / 2;
        if (LineStart(mid) <= boxPos)
            lo = mid;
        else
            hi = mid - 1;
    }
    const QTextBlock block = doc->findBlockByNumber(lo);
    const int offset = boxPos - LineStart(lo);
    const int length = block.length() - 1;
    if (offset <= length)
        return block.position() + offset;
    // Between CR and LF.
    return block.position() + length + (asEnd ? 1 : 0);
}

QString clsRichTextBox::Text() const {
    // The document's characters in one copy, each paragraph break a CR LF
    // (the one that ends the document, when the copy holds it, left out).
    const QTextDocument* doc = m_edit->document();
    const QString raw = doc->toRawText();
    const qsizetype length = qMin<qsizetype>(raw.size(), doc->characterCount() - 1);
    QString out(length + doc->blockCount() - 1, Qt::Uninitialized);
    QChar* to = out.data();
    const QChar* from = raw.constData();
    for (qsizetype i = 0; i < length; ++i) {
        if (from[i] == QChar::ParagraphSeparator) {
            *to++ = u'\r';
            *to++ = u'\n';
        } else {
            *to++ = from[i];
        }
    }
    out.truncate(to - out.constData());
    return out;
}

void clsRichTextBox::setText(const QString& text) {
    const QString plain = ToDocument(text);
    if (plain.size() <= kOnePart) {
        m_edit->setPlainText(plain);
        return;
    }
    // A big text goes in a part at a time, whole lines each, and long work
    // beats between the parts, so that the window answers meanwhile. What a
    // change to the document tells its layout waits for the end of the edit
    // block, and nothing paints the box until then; a close asked for
    // meanwhile still gets the whole text into the box first.
    m_edit->setPlainText(QString());
    const QTextCharFormat format = m_edit->currentCharFormat();
    const bool painting = m_edit->updatesEnabled();
    if (painting)
        m_edit->setUpdatesEnabled(false);
    std::exception_ptr stopped;
    {
        QTextCursor c(m_edit->document());
        c.beginEditBlock();
        for (qsizetype at = 0; at < plain.size();) {
            const qsizetype lineEnd = plain.indexOf(u'\n', qMin(at + kOnePart, plain.size() - 1));
            const qsizetype end = lineEnd < 0 ? plain.size() : lineEnd + 1;
            c.insertText(plain.mid(at, end - at), format);
            at = end;
            if (!stopped) {
                try {
                    clsPulse::Beat();
                } catch (...) {
                    stopped = std::current_exception();
                }
            }
        }
        // The whole text in the one format, as setPlainText leaves it.
        c.select(QTextCursor::Document);
        c.setCharFormat(format);
        c.endEditBlock();
    }
    m_edit->setTextCursor(QTextCursor(m_edit->document()));
    if (painting)
        m_edit->setUpdatesEnabled(true);
    if (stopped)
        std::rethrow_exception(stopped);
}

qint32 clsRichTextBox::TextLength() const {
    const QTextDocument* doc = m_edit->document();
    return doc->characterCount() - 1 + doc->blockCount() - 1;
}

qint32 clsRichTextBox::SelStart() const { return BoxPos(m_edit->textCursor().selectionStart()); }

void clsRichTextBox::setSelStart(qint32 pos) {
    QTextCursor c = m_edit->textCursor();
    c.setPosition(DocPos(pos, false));
    m_edit->setTextCursor(c);
}

qint32 clsRichTextBox::SelLength() const {
    const QTextCursor c = m_edit->textCursor();
    return BoxPos(c.selectionEnd()) - BoxPos(c.selectionStart());
}

void clsRichTextBox::setSelLength(qint32 length) {
    if (length < 0)
        Raise(ErrNo::InvalidArgument);
    const qint32 start = SelStart();
    const qint32 end = length >= TextLength() - start ? TextLength() : start + length;
    QTextCursor c = m_edit->textCursor();
    c.setPosition(DocPos(start, false));
    c.setPosition(DocPos(end, true), QTextCursor::KeepAnchor);
    m_edit->setTextCursor(c);
}

QString clsRichTextBox::SelText() const {
    QString t = m_edit->textCursor().selectedText();
    t.replace(QChar::ParagraphSeparator, QStringLiteral("\r\n"));
    return t;
}

void clsRichTextBox::setSelText(const QString& text) {
    QTextCursor c = m_edit->textCursor();
    QTextCharFormat format = c.charFormat();
    if (c.hasSelection()) {
        QTextCursor first(m_edit->document());
        first.setPosition(c.selectionStart() + 1);
        format = first.charFormat();
    }
    c.insertText(ToDocument(text), format);
    m_edit->setTextCursor(c);
}

void clsRichTextBox::ReplaceRanges(const std::vector<TextRanges::Change>& changes) {
    if (changes.empty())
        return;
    QTextDocument* doc = m_edit->document();
    // The document's places of the changes, walking the lines once, as
    // DocPos finds them one by one.
    const qint32 textLength = TextLength();
    QTextBlock block = doc->begin();
    qint32 line = 0;
    auto place = [&](qint32 boxPos, bool asEnd) {
        boxPos = qBound(0, boxPos, textLength);
        for (QTextBlock next = block.next(); next.isValid() && next.position() + line + 1 <= boxPos;
             next = block.next()) {
            block = next;
            ++line;
        }
        const int offset = boxPos - (block.position() + line);
        const int length = block.length() - 1;
        return offset <= length ? block.position() + offset : block.position() + length + (asEnd ? 1 : 0);
    };
    std::vector<std::pair<int, int>> places;
    places.reserve(changes.size());
    for (const TextRanges::Change& c : changes) {
        const int from = place(c.Start, false);
        places.emplace_back(from, qMax(from, place(c.Start + c.Length, true)));
    }
    // From the last to the first, so that the places ahead stay true.
    const Batch batch(*this);
    for (size_t i = changes.size(); i-- > 0;) {
        const auto [from, to] = places[i];
        QTextCursor c(doc);
        c.setPosition(from);
        c.setPosition(to, QTextCursor::KeepAnchor);
        QTextCharFormat format = c.charFormat();
        if (c.hasSelection()) {
            QTextCursor first(doc);
            first.setPosition(from + 1);
            format = first.charFormat();
        }
        c.insertText(ToDocument(changes[i].Text), format);
    }
}

qint32 clsRichTextBox::LineCount() const { return m_edit->document()->blockCount(); }

qint32 clsRichTextBox::LineFromChar(qint32 pos) const {
    return m_edit->document()->findBlock(DocPos(pos, false)).blockNumber();
}

qint32 clsRichTextBox::LineIndex(qint32 line) const {
    if (line < 0 || line >= LineCount())
        return -1;
    return LineStart(line);
}

QString clsRichTextBox::LinesText(qint32 first, qint32 last) const {
    QString out;
    QTextBlock b = m_edit->document()->findBlockByNumber(qMax(0, first));
    for (qint32 n = qMax(0, first); b.isValid() && n <= last; b = b.next(), ++n) {
        if (n > first)
            out += QStringLiteral("\r\n");
        out += b.text();
    }
    return out;
}

QTextCursor clsRichTextBox::RangeCursor(qint32 start, qint32 length) const {
    if (length < 0)
        Raise(ErrNo::InvalidArgument);
    const qint32 from = BoxPos(DocPos(start, false));
    const qint32 end = length >= TextLength() - from ? TextLength() : from + length;
    QTextCursor c(m_edit->document());
    c.setPosition(DocPos(from, false));
    c.setPosition(DocPos(end, true), QTextCursor::KeepAnchor);
    return c;
}

qint32 clsRichTextBox::LineLength(qint32 pos) const {
    return m_edit->document()->findBlock(DocPos(pos, false)).length() - 1;
}

qreal clsRichTextBox::LineTop(int line) const {
    if (line <= 0)
        return 0;
    const QTextBlock block = m_edit->document()->findBlockByNumber(line);
    return m_edit->document()->documentLayout()->blockBoundingRect(block).top();
}

qint32 clsRichTextBox::FirstVisibleLine() const {
    // The last line whose top lies at or above the top of the view.
    const int top = m_edit->verticalScrollBar()->value();
    int lo = 0, hi = LineCount() - 1;
    while (lo < hi) {
        const int mid = (lo + hi + 1) / 2;
        if (LineTop(mid) <= top)
            lo = mid;
        else
            hi = mid - 1;
    }
    return lo;
}

void clsRichTextBox::LineScroll(qint32 lines) {
    if (lines == 0)
        return;
    const int target = qBound(0, FirstVisibleLine() + lines, LineCount() - 1);
    m_edit->verticalScrollBar()->setValue(qCeil(LineTop(target)));
}

QTextCharFormat clsRichTextBox::SelFormat() const {
    const QTextCursor c = m_edit->textCursor();
    NeedFormats(c.block().position(), c.selectionEnd() + 1);
    if (!c.hasSelection())
        return m_edit->currentCharFormat();
    QTextCursor first(m_edit->document());
    first.setPosition(c.selectionStart() + 1);
    return first.charFormat();
}

QFont clsRichTextBox::SelFont() const { return SelFormat().font().resolve(m_edit->document()->defaultFont()); }

void clsRichTextBox::MergeSel(const QTextCharFormat& format) {
    QTextCursor c = m_edit->textCursor();
    if (c.hasSelection())
        c.mergeCharFormat(format);
    else
        m_edit->mergeCurrentCharFormat(format);
}

QColor clsRichTextBox::SelColor() const {
    const QTextCharFormat f = SelFormat();
    return f.hasProperty(QTextFormat::ForegroundBrush) ? f.foreground().color() : m_edit->palette().color(QPalette::Text);
}
void clsRichTextBox::setSelColor(const QColor& color) {
    QTextCharFormat f;
    f.setForeground(color);
    MergeSel(f);
}
QString clsRichTextBox::SelFontName() const { return SelFont().family(); }
void clsRichTextBox::setSelFontName(const QString& name) {
    QTextCharFormat f;
    f.setFontFamilies(QStringList{name});
    MergeSel(f);
}
double clsRichTextBox::SelFontSize() const { return SelFont().pointSizeF(); }
void clsRichTextBox::setSelFontSize(double points) {
    QTextCharFormat f;
    f.setFontPointSize(points);
    MergeSel(f);
}
bool clsRichTextBox::SelBold() const { return SelFont().bold(); }
void clsRichTextBox::setSelBold(bool on) {
    QTextCharFormat f;
    f.setFontWeight(on ? QFont::Bold : QFont::Normal);
    MergeSel(f);
}
bool clsRichTextBox::SelItalic() const { return SelFont().italic(); }
void clsRichTextBox::setSelItalic(bool on) {
    QTextCharFormat f;
    f.setFontItalic(on);
    MergeSel(f);
}
bool clsRichTextBox::SelStrikeThru() const { return SelFont().strikeOut(); }
void clsRichTextBox::setSelStrikeThru(bool on) {
    QTextCharFormat f;
    f.setFontStrikeOut(on);
    MergeSel(f);
}
bool clsRichTextBox::SelUnderline() const { return SelFont().underline(); }
void clsRichTextBox::setSelUnderline(bool on) {
    QTextCharFormat f;
    f.setFontUnderline(on);
    MergeSel(f);
}

clsRichTextBox::Batch::Batch(clsRichTextBox& box) : m_cursor(box.m_edit->document()) { m_cursor.beginEditBlock(); }

clsRichTextBox::Batch::~Batch() { m_cursor.endEditBlock(); }

QByteArray clsRichTextBox::SelRTF() const {
    const QTextCursor c = m_edit->textCursor();
    const int from = c.selectionStart(), to = c.selectionEnd();
    NeedFormats(from, to);
    const QFont base = m_edit->document()->defaultFont();
    const QColor text = m_edit->palette().color(QPalette::Text);
    QList<RtfRun> runs;
    auto add = [&](const QString& t, const QTextCharFormat& f) {
        RtfRun run{t, f.font().resolve(base), f.hasProperty(QTextFormat::ForegroundBrush) ? f.foreground().color() : text};
        if (!runs.isEmpty() && runs.last().Font == run.Font && runs.last().Color == run.Color)
            runs.last().Text += t;
        else
            runs.append(run);
    };
    for (QTextBlock b = m_edit->document()->findBlock(from); b.isValid() && b.position() <= to; b = b.next()) {
        if (b.position() > from)
            add(QStringLiteral("\r\n"), b.charFormat());
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment frag = it.fragment();
            const int s = qMax(from, frag.position()), e = qMin(to, frag.position() + frag.length());
            if (s < e)
                add(frag.text().mid(s - frag.position(), e - s), frag.charFormat());
        }
    }
    return WriteRtf(runs);
}

QMimeData* clsRichTextBox::SelMimeData() const {
    const QTextCursor c = m_edit->textCursor();
    NeedFormats(c.selectionStart(), c.selectionEnd());
    auto* data = new QMimeData;
    data->setText(SelText());
    data->setHtml(QTextDocumentFragment(m_edit->textCursor()).toHtml());
    data->setData(QStringLiteral("text/rtf"), SelRTF());
    return data;
}
