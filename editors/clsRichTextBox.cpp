#include "clsRichTextBox.h"

#include "Err.h"
#include "RtfWriter.h"
#include "TextRanges.h"
#include "clsPulse.h"

#include <QAbstractTextDocumentLayout>
#include <QMetaMethod>
#include <QScopeGuard>
#include <QMimeData>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QtMath>

#include <exception>

namespace {
// A text longer than this goes into the document a part of about this size
// at a time.
constexpr qsizetype kOnePart = 256 * 1024;
// LayOutTo lays out about this many characters between two calls of its `between`.
constexpr int kLayOutPart = 32 * 1024;

// The text with every break (CR LF, lone CR or LF, paragraph separator) one
// `mark`. One pass, as a whole template goes through here.
QString OneMarkABreak(const QString& text, QChar mark) {
    QString t(text.size(), Qt::Uninitialized);
    QChar* out = t.data();
    const QChar* in = text.constData();
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = in[i];
        if (c == u'\r' || c == u'\n' || c == QChar::ParagraphSeparator) {
            *out++ = mark;
            if (c == u'\r' && i + 1 < n && in[i + 1] == u'\n')
                ++i;
        } else {
            *out++ = c;
        }
    }
    t.truncate(out - t.constData());
    return t;
}

// Text as the document holds it: every break a paragraph separator.
QString ToRaw(const QString& text) { return OneMarkABreak(text, QChar::ParagraphSeparator); }

// Text for the document's cursor: every break one "\n", which the cursor
// turns into a paragraph break.
QString ToDocument(const QString& text) { return OneMarkABreak(text, u'\n'); }

// The document's characters from `from` to `to`, a paragraph separator for
// each break; the whole text in one copy.
QString DocumentText(const QTextDocument* doc, int from, int to) {
    if (from == 0 && to >= doc->characterCount() - 1) {
        QString all = doc->toRawText();
        all.truncate(to);
        return all;
    }
    QTextCursor c(const_cast<QTextDocument*>(doc));
    c.setPosition(from);
    c.setPosition(to, QTextCursor::KeepAnchor);
    return c.selectedText();
}
} // namespace

clsRichTextBox* clsRichTextBox::Of(QTextEdit* edit) {
    if (!edit)
        return nullptr;
    if (auto* box = edit->findChild<clsRichTextBox*>(QString(), Qt::FindDirectChildrenOnly))
        return box;
    return new clsRichTextBox(edit);
}

clsRichTextBox* clsRichTextBox::Of(QPlainTextEdit* view) {
    if (!view)
        return nullptr;
    if (auto* box = view->findChild<clsRichTextBox*>(QString(), Qt::FindDirectChildrenOnly))
        return box;
    return new clsRichTextBox(view);
}

clsRichTextBox::clsRichTextBox(QTextEdit* edit) : clsTextBox(edit), m_view(edit), m_edit(edit) {
    m_edit->setUndoRedoEnabled(false);
    m_edit->setAcceptRichText(false);
}

clsRichTextBox::clsRichTextBox(QPlainTextEdit* view) : clsTextBox(view), m_view(view), m_plain(view) {
    m_plain->setUndoRedoEnabled(false);
}

QWidget* clsRichTextBox::Window() const { return m_view; }

QTextDocument* clsRichTextBox::Doc() const { return m_edit ? m_edit->document() : m_plain->document(); }

QTextCursor clsRichTextBox::Cursor() const { return m_edit ? m_edit->textCursor() : m_plain->textCursor(); }

void clsRichTextBox::SetCursor(const QTextCursor& cursor) {
    if (m_edit)
        m_edit->setTextCursor(cursor);
    else
        m_plain->setTextCursor(cursor);
}

qint32 clsRichTextBox::LineStart(int blockNumber) const {
    return Doc()->findBlockByNumber(blockNumber).position() + blockNumber;
}

qint32 clsRichTextBox::BoxPos(int docPos) const {
    const QTextBlock block = Doc()->findBlock(docPos);
    return docPos + (block.isValid() ? block.blockNumber() : Doc()->blockCount() - 1);
}

int clsRichTextBox::DocPos(qint32 boxPos, bool asEnd) const {
    const QTextDocument* doc = Doc();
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

namespace {
// The first `length` characters of the document's text as the box gives
// them: each paragraph separator a CR LF. One pass.
QString BoxText(const QString& raw, qsizetype length, qsizetype breaks) {
    QString out(length + breaks, Qt::Uninitialized);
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
} // namespace

QString clsRichTextBox::Text() const {
    // The document's characters in one copy, each paragraph break a CR LF
    // (the one that ends the document, when the copy holds it, left out).
    const QTextDocument* doc = Doc();
    const QString raw = doc->toRawText();
    return BoxText(raw, qMin<qsizetype>(raw.size(), doc->characterCount() - 1), doc->blockCount() - 1);
}

QString clsRichTextBox::TextAside() const {
    if (!m_following)
        return Text();
    // The worker reads a copy of the pieces of its own, whose strings it
    // shares: nothing the window does meanwhile reaches them.
    const TextPieces copy = m_copy;
    const qsizetype breaks = Doc()->blockCount() - 1;
    QString out;
    clsPulse::RunAside([&] {
        const QString raw = copy.ToString();
        out = BoxText(raw, raw.size(), breaks);
    });
    return out;
}

void clsRichTextBox::setText(const QString& text) {
    const QString plain = ToDocument(text);
    if (!m_edit) {
        m_plain->setPlainText(plain);
        return;
    }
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

void clsRichTextBox::setTextInParts(const QString& text, qsizetype part, const std::function<void()>& between,
                                    const PartInsert& insert) {
    const QString all = ToDocument(text);
    part = qMax<qsizetype>(part, 1);
    qsizetype from = 0;
    QTextCharFormat format;   // what setPlainText gave the first part, for the rest too
    do {
        qsizetype to = all.size();
        if (to - from > part) {
            // Up to the end of a line, so that no part ends inside one.
            const qsizetype lineEnd = all.lastIndexOf(u'\n', from + part - 1);
            const qsizetype next = lineEnd >= from ? lineEnd : all.indexOf(u'\n', from + part);
            to = next < 0 ? all.size() : next + 1;
        }
        const QString piece = QStringView(all).sliced(from, to - from).toString();
        if (from == 0) {
            m_edit->setPlainText(piece);
            format = m_edit->currentCharFormat();
        } else {
            // Each part is a change of its own, laid out as it goes in. The
            // cursor is placed inside an edit block, where it does not ask
            // the layout for its place on the line.
            QTextDocument* doc = m_edit->document();
            QTextCursor end(doc);
            end.beginEditBlock();
            end.setPosition(doc->characterCount() - 1);
            if (insert)
                insert(end, piece, format);
            else
                end.insertText(piece, format);
            end.endEditBlock();
        }
        from = to;
        if (from < all.size() && between)
            between();
    } while (from < all.size());
}

// Once followed, the document stays followed as long as the box lives: the
// template box's listeners live as long as it does.
void clsRichTextBox::connectNotify(const QMetaMethod& signal) {
    if (signal != QMetaMethod::fromSignal(&clsTextBox::Changed) || m_following)
        return;
    const QTextDocument* doc = Doc();
    m_copy.Assign(DocumentText(doc, 0, doc->characterCount() - 1));
    m_following = connect(doc, &QTextDocument::contentsChange, this, &clsRichTextBox::DocumentChanged);
}

void clsRichTextBox::DocumentChanged(int position, int removed, int added) {
    // The document also reports format changes, and counts its last
    // paragraph's end in a change that reaches it: what the text now holds
    // there is read back and compared with the copy, and only the stretch
    // that differs is told, so a key typed into a big template costs what it
    // changed.
    const QTextDocument* doc = Doc();
    const int end = qMin(position + added, doc->characterCount() - 1);
    const QString now = DocumentText(doc, qMin(position, end), end);
    const QString before = m_copy.Mid(position, removed);
    const TextRanges::SharedEnds same = TextRanges::Shared(before, now);
    const qsizetype took = before.size() - same.Head - same.Tail;
    const qsizetype put = now.size() - same.Head - same.Tail;
    if (took == 0 && put == 0)
        return;
    // As the box gives its text: each paragraph separator a CR LF.
    const QString crlf = QStringLiteral("\r\n");
    const QString out =
        QStringView(before).sliced(same.Head, took).toString().replace(QChar::ParagraphSeparator, crlf);
    const QString in = QStringView(now).sliced(same.Head, put).toString().replace(QChar::ParagraphSeparator, crlf);
    if (position == 0 && before.size() >= m_copy.Size())
        m_copy.Assign(now);
    else
        m_copy.Replace(position, before.size(), now);
    ReportChange(BoxPos(position + static_cast<int>(same.Head)), out, in);
}

qint32 clsRichTextBox::TextLength() const {
    const QTextDocument* doc = Doc();
    return doc->characterCount() - 1 + doc->blockCount() - 1;
}

QString clsRichTextBox::TextRange(qint32 start, qint32 length) const {
    QString t = RangeCursor(qMax(0, start), qMax(0, length)).selectedText();
    t.replace(QChar::ParagraphSeparator, QStringLiteral("\r\n"));
    return t;
}

clsRichTextBox::NewDocument clsRichTextBox::BuildDocument(const QString& text, qsizetype part,
                                                          const std::function<void()>& between,
                                                          const PartInsert& insert) const {
    if (!m_edit)
        Raise(ErrNo::InvalidArgument);
    NewDocument built;
    // One pass over the whole text: beside the window, which goes on answering.
    clsPulse::RunAside([&] { built.Raw = ToRaw(text); });
    const QString& raw = built.Raw;
    const QTextDocument* own = Doc();
    built.Doc = std::make_unique<QTextDocument>();
    QTextDocument* doc = built.Doc.get();
    doc->setUndoRedoEnabled(false);
    doc->setDefaultFont(own->defaultFont());
    doc->setDefaultTextOption(own->defaultTextOption());
    doc->setDocumentMargin(own->documentMargin());
    doc->setIndentWidth(own->indentWidth());
    doc->setUseDesignMetrics(own->useDesignMetrics());
    doc->setDefaultCursorMoveStyle(own->defaultCursorMoveStyle());
    const QTextCharFormat format = m_edit->currentCharFormat();
    part = qMax<qsizetype>(part, 1);
    // One edit of the document, in which no cursor asks for a layout (it has
    // none yet): the parts cost what their text does.
    QTextCursor at(doc);
    at.beginEditBlock();
    const auto endEdit = qScopeGuard([&] { at.endEditBlock(); });
    for (qsizetype from = 0; from < raw.size();) {
        qsizetype to = raw.size();
        if (to - from > part) {
            // To the end of a line, so that no part ends inside one.
            const qsizetype lineEnd = raw.indexOf(QChar::ParagraphSeparator, from + part - 1);
            to = lineEnd < 0 ? raw.size() : lineEnd + 1;
        }
        const QString piece = QStringView(raw).sliced(from, to - from).toString();
        if (insert)
            insert(at, piece, format);
        else
            at.insertText(piece, format);
        from = to;
        if (from < raw.size() && between)
            between();
    }
    return built;
}

void clsRichTextBox::TakeDocument(NewDocument built, const std::vector<TextRanges::Change>& changes,
                                  const std::vector<QString>& removed, const std::function<void()>& between) {
    if (!m_edit || !built.Doc)
        Raise(ErrNo::InvalidArgument);
    const auto step = [&] {
        if (between)
            between();
    };
    const bool following = static_cast<bool>(m_following);
    if (following)
        disconnect(m_following);
    m_following = {};
    // The view at the top of the text on view, laid out there, before the
    // new text comes: it shows its top, and nothing below it is laid out at
    // once.
    m_view->verticalScrollBar()->setValue(0);
    // The old document is dropped here rather than with the text control that
    // made it; the new one belongs to the edit.
    std::unique_ptr<QTextDocument> old(Doc());
    old->setParent(nullptr);
    QTextDocument* doc = built.Doc.release();
    doc->setParent(m_edit);
    m_edit->setDocument(doc);
    if (following) {
        m_copy.Assign(built.Raw);
        m_following = connect(doc, &QTextDocument::contentsChange, this, &clsRichTextBox::DocumentChanged);
    }
    step();
    old.reset();
    step();
    emit DocumentTaken();
    if (!following)
        return;
    // Each change as the text stood after the ones before it.
    qint32 moved = 0;
    for (size_t i = 0; i < changes.size(); ++i) {
        const TextRanges::Change& c = changes[i];
        ReportChange(c.Start + moved, i < removed.size() ? QStringView(removed[i]) : QStringView(), c.Text);
        moved += static_cast<qint32>(c.Text.size()) - c.Length;
        if (i % 4096 == 4095)
            step();
    }
}

void clsRichTextBox::LayOutTo(qint32 pos, const std::function<void()>& between) {
    if (!m_edit)
        return;
    QTextDocument* doc = Doc();
    QAbstractTextDocumentLayout* layout = doc->documentLayout();
    const QTextBlock target = doc->findBlock(DocPos(pos, false));
    // Asking for a line's place lays the text out down to it, from where the
    // layout has got to: at once where it has got there already.
    for (int at = kLayOutPart; at < target.position(); at += kLayOutPart) {
        layout->blockBoundingRect(doc->findBlock(at));
        if (between)
            between();
    }
    layout->blockBoundingRect(target);
}

qint32 clsRichTextBox::SelStart() const { return BoxPos(Cursor().selectionStart()); }

void clsRichTextBox::setSelStart(qint32 pos) {
    QTextCursor c = Cursor();
    c.setPosition(DocPos(pos, false));
    SetCursor(c);
}

qint32 clsRichTextBox::SelLength() const {
    const QTextCursor c = Cursor();
    return BoxPos(c.selectionEnd()) - BoxPos(c.selectionStart());
}

void clsRichTextBox::setSelLength(qint32 length) {
    if (length < 0)
        Raise(ErrNo::InvalidArgument);
    const qint32 start = SelStart();
    const qint32 end = length >= TextLength() - start ? TextLength() : start + length;
    QTextCursor c = Cursor();
    c.setPosition(DocPos(start, false));
    c.setPosition(DocPos(end, true), QTextCursor::KeepAnchor);
    SetCursor(c);
}

QString clsRichTextBox::SelText() const {
    QString t = Cursor().selectedText();
    t.replace(QChar::ParagraphSeparator, QStringLiteral("\r\n"));
    return t;
}

void clsRichTextBox::setSelText(const QString& text) {
    QTextCursor c = Cursor();
    QTextCharFormat format = c.charFormat();
    if (c.hasSelection()) {
        QTextCursor first(Doc());
        first.setPosition(c.selectionStart() + 1);
        format = first.charFormat();
    }
    c.insertText(ToDocument(text), format);
    SetCursor(c);
}

void clsRichTextBox::ReplaceRanges(const std::vector<TextRanges::Change>& changes) {
    if (changes.empty())
        return;
    QTextDocument* doc = Doc();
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

qint32 clsRichTextBox::LineCount() const { return Doc()->blockCount(); }

qint32 clsRichTextBox::LineFromChar(qint32 pos) const {
    return Doc()->findBlock(DocPos(pos, false)).blockNumber();
}

qint32 clsRichTextBox::LineIndex(qint32 line) const {
    if (line < 0 || line >= LineCount())
        return -1;
    return LineStart(line);
}

QString clsRichTextBox::LinesText(qint32 first, qint32 last) const {
    QString out;
    QTextBlock b = Doc()->findBlockByNumber(qMax(0, first));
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
    QTextCursor c(Doc());
    c.setPosition(DocPos(from, false));
    c.setPosition(DocPos(end, true), QTextCursor::KeepAnchor);
    return c;
}

qint32 clsRichTextBox::LineLength(qint32 pos) const {
    return Doc()->findBlock(DocPos(pos, false)).length() - 1;
}

qreal clsRichTextBox::LineTop(int line) const {
    if (line <= 0)
        return 0;
    // A plain view scrolls by lines and lays out only what it shows.
    if (m_plain)
        return line;
    const QTextBlock block = Doc()->findBlockByNumber(line);
    return Doc()->documentLayout()->blockBoundingRect(block).top();
}

qint32 clsRichTextBox::FirstVisibleLine() const {
    // The last line whose top lies at or above the top of the view.
    const int top = m_view->verticalScrollBar()->value();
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
    m_view->verticalScrollBar()->setValue(qCeil(LineTop(target)));
}

QTextCharFormat clsRichTextBox::SelFormat() const {
    const QTextCursor c = Cursor();
    NeedFormats(c.block().position(), c.selectionEnd() + 1);
    if (!c.hasSelection())
        return (m_edit ? m_edit->currentCharFormat() : m_plain->currentCharFormat());
    QTextCursor first(Doc());
    first.setPosition(c.selectionStart() + 1);
    return first.charFormat();
}

QFont clsRichTextBox::SelFont() const { return SelFormat().font().resolve(Doc()->defaultFont()); }

void clsRichTextBox::MergeSel(const QTextCharFormat& format) {
    QTextCursor c = Cursor();
    if (c.hasSelection())
        c.mergeCharFormat(format);
    else
        m_edit ? m_edit->mergeCurrentCharFormat(format) : m_plain->mergeCurrentCharFormat(format);
}

QColor clsRichTextBox::SelColor() const {
    const QTextCharFormat f = SelFormat();
    return f.hasProperty(QTextFormat::ForegroundBrush) ? f.foreground().color() : m_view->palette().color(QPalette::Text);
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

clsRichTextBox::Batch::Batch(clsRichTextBox& box) : m_cursor(box.Doc()) { m_cursor.beginEditBlock(); }

clsRichTextBox::Batch::~Batch() { m_cursor.endEditBlock(); }

QByteArray clsRichTextBox::SelRTF() const {
    const QTextCursor c = Cursor();
    const int from = c.selectionStart(), to = c.selectionEnd();
    NeedFormats(from, to);
    const QFont base = Doc()->defaultFont();
    const QColor text = m_view->palette().color(QPalette::Text);
    QList<RtfRun> runs;
    auto add = [&](const QString& t, const QTextCharFormat& f) {
        RtfRun run{t, f.font().resolve(base), f.hasProperty(QTextFormat::ForegroundBrush) ? f.foreground().color() : text};
        if (!runs.isEmpty() && runs.last().Font == run.Font && runs.last().Color == run.Color)
            runs.last().Text += t;
        else
            runs.append(run);
    };
    for (QTextBlock b = Doc()->findBlock(from); b.isValid() && b.position() <= to; b = b.next()) {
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
    const QTextCursor c = Cursor();
    NeedFormats(c.selectionStart(), c.selectionEnd());
    auto* data = new QMimeData;
    data->setText(SelText());
    data->setHtml(QTextDocumentFragment(Cursor()).toHtml());
    data->setData(QStringLiteral("text/rtf"), SelRTF());
    return data;
}
