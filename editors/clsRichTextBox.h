#pragma once
// The rich text box of the editors, over a QTextEdit (the template box, the
// WHERE box) or a QPlainTextEdit (the generated-code box, read-only, which
// lays out only what is on view): all of them go through it. It counts positions
// as the editors do (from 0, a line break being CR LF) although the document
// keeps paragraphs, and it gives the selection's fonts and colours, the line
// queries and the clipboard's rich form.
//
// The document's own undo is switched off: the editors keep their own buffer.
// Every line break the box is given (CR LF, lone CR, lone LF) becomes one
// paragraph break, and Text gives each back as CR LF; so CR LF text round-trips
// byte for byte and lone CR or LF come back as CR LF.
//
// A position inside a CR LF pair cannot be a caret in a paragraph document: as
// a start it means the end of the line, as the end of a selection the start of
// the next line (the selection takes the whole break).
//
// Once something listens to Changed the box keeps a copy of the document's
// text, so that it can tell what each change of the document took out; the
// copy is kept in pieces, so that a change costs what it changed.
//
// A change of a big text at many places (Replace All, its Undo and Redo) goes
// into a document of its own, built beside the one on view a part at a time,
// which then takes the old one's place: until then the box is as it was, so
// that the work can stop on the way and leave nothing of it behind.

#include "TextPieces.h"
#include "TextRanges.h"
#include "clsTextBox.h"

#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QTextCharFormat>
#include <QTextCursor>
#include <functional>
#include <memory>
#include <vector>

class QAbstractScrollArea;
class QMimeData;
class QTextDocument;
class QPlainTextEdit;
class QTextEdit;

class clsRichTextBox : public clsTextBox {
    Q_OBJECT
public:
    // The adapter of the edit, made on first use as a child of the edit, so it
    // lives exactly as long as the edit does.
    static clsRichTextBox* Of(QTextEdit* edit);
    static clsRichTextBox* Of(QPlainTextEdit* view);

    // The QTextEdit the box is over; none for a plain view.
    QTextEdit* Edit() const { return m_edit; }
    QWidget* Window() const override;

    QString Text() const override;
    // The same for long work (a big text's Replace All and its Undo): read
    // from the box's copy, where the box keeps one, on a thread of its own
    // while the window is served (clsPulse::RunAside).
    QString TextAside() const;
    void setText(const QString& text) override;
    // The same, a part of about `part` characters at a time, whole lines
    // only, each but the first added at the end: `between` runs after each
    // part but the last (long work beats there). `insert`, when given, puts
    // each part but the first in at the cursor (its text in the document's
    // form, and the format the first part was given).
    using PartInsert = std::function<void(QTextCursor& at, const QString& part, const QTextCharFormat& format)>;
    void setTextInParts(const QString& text, qsizetype part, const std::function<void()>& between,
                        const PartInsert& insert = {});
    qint32 TextLength() const override;
    QString TextRange(qint32 start, qint32 length) const override;

    // A document of the box's kind (its fonts, tab stops and margins), not on
    // view, holding a text.
    struct NewDocument {
        std::unique_ptr<QTextDocument> Doc;
        QString Raw;   // its text, a paragraph separator for each line break
    };
    // Builds such a document for `text`, a part of about `part` characters at
    // a time, whole lines each, each put in through `insert` (its text in the
    // document's form, with the format the box types in); `between` runs
    // after each part but the last (long work beats there). What `between`
    // throws is thrown on: the box has not been touched.
    NewDocument BuildDocument(const QString& text, qsizetype part, const std::function<void()>& between,
                              const PartInsert& insert) const;
    // The document built takes the place of the box's own, which is dropped;
    // the caret goes to 0 and the new one is laid out a part at a time from
    // the top, while the program idles. The box's listeners hear of
    // `changes` one by one, each with what `removed` says it took (in order,
    // none overlapping, at their places in the text before any of them): what
    // changed, never the whole texts. `between` runs between the steps (long
    // work beats there) and must not throw: once the new document is on
    // view, the rest follows.
    void TakeDocument(NewDocument built, const std::vector<TextRanges::Change>& changes,
                      const std::vector<QString>& removed, const std::function<void()>& between);
    // Lays the text out down to the line of `pos`, a part at a time, with
    // `between` after each part: the caret put there then costs no more. What
    // `between` throws is thrown on.
    void LayOutTo(qint32 pos, const std::function<void()>& between);

    qint32 SelStart() const override;
    void setSelStart(qint32 pos) override;
    qint32 SelLength() const override;
    void setSelLength(qint32 length) override;
    QString SelText() const override;
    // The new text takes the format of the first selected character, or the
    // insertion point's format when nothing is selected.
    void setSelText(const QString& text) override;

    // Replaces several stretches in one change of the document, each new text
    // in the format of the first character it replaces, as setSelText gives
    // it. The changes are in order and do not overlap; their places are those
    // of the text before any of them.
    void ReplaceRanges(const std::vector<TextRanges::Change>& changes);

    qint32 LineCount() const override;
    qint32 LineFromChar(qint32 pos) const override;
    qint32 LineIndex(qint32 line) const override;
    qint32 LineLength(qint32 pos) const override;
    // The text of lines first..last (CR LF between them), without the whole
    // text: what the colouring of a few lines needs of a big template.
    QString LinesText(qint32 first, qint32 last) const;
    // A document cursor over what setSelStart(start) and setSelLength(length)
    // would select, leaving the box's own selection (and view) alone.
    QTextCursor RangeCursor(qint32 start, qint32 length) const;
    // The line at the top of the view, and scrolling the view by whole lines.
    qint32 FirstVisibleLine() const;
    void LineScroll(qint32 lines);

    // Fonts and colours of the selection: of its first character, or of the
    // insertion point (what is typed next) when nothing is selected.
    QColor SelColor() const;
    void setSelColor(const QColor& color);
    QString SelFontName() const;
    void setSelFontName(const QString& name);
    double SelFontSize() const;
    void setSelFontSize(double points);
    bool SelBold() const;
    void setSelBold(bool on);
    bool SelItalic() const;
    void setSelItalic(bool on);
    bool SelStrikeThru() const;
    void setSelStrikeThru(bool on);
    bool SelUnderline() const;
    void setSelUnderline(bool on);

    // Holds the document's change notices, and so its layout, until the
    // outermost holder ends: a bulk change (colouring a whole template) is
    // laid out once instead of once per step.
    class Batch {
    public:
        explicit Batch(clsRichTextBox& box);
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        QTextCursor m_cursor;
    };

    // Where colouring is left to be done later, the one who does it says so
    // here: before anything of the box reads the character formats of a
    // stretch (the selection's fonts, the clipboard's rich form) it is called
    // with that stretch in document positions, [from, to), and completes it.
    // Printing and other readers of the document call NeedFormats themselves.
    void setFormatsNeeded(std::function<void(int from, int to)> complete) { m_formatsNeeded = std::move(complete); }
    void NeedFormats(int from, int to) const {
        if (m_formatsNeeded)
            m_formatsNeeded(from, to);
    }

    // The selection as RTF (fonts and colours only).
    QByteArray SelRTF() const;
    // The selection for the clipboard: plain text, HTML and RTF ("text/rtf").
    QMimeData* SelMimeData() const;

signals:
    // Another document is on view (TakeDocument): whoever follows the
    // document follows the new one.
    void DocumentTaken();

protected:
    void connectNotify(const QMetaMethod& signal) override;

private:
    explicit clsRichTextBox(QTextEdit* edit);
    explicit clsRichTextBox(QPlainTextEdit* view);

    // A change of the document, as QTextDocument::contentsChange tells it.
    void DocumentChanged(int position, int removed, int added);

    QTextDocument* Doc() const;
    QTextCursor Cursor() const;
    void SetCursor(const QTextCursor& cursor);

    // Box position <-> document position.
    int DocPos(qint32 boxPos, bool asEnd) const;
    qint32 BoxPos(int docPos) const;
    qint32 LineStart(int blockNumber) const;
    qreal LineTop(int line) const;
    QTextCharFormat SelFormat() const;
    QFont SelFont() const;
    void MergeSel(const QTextCharFormat& format);

    QAbstractScrollArea* m_view;
    QTextEdit* m_edit = nullptr;
    QPlainTextEdit* m_plain = nullptr;
    std::function<void(int, int)> m_formatsNeeded;
    // The document's text as of its last change (a paragraph separator for
    // each break), kept once Changed has listeners.
    TextPieces m_copy;
    QMetaObject::Connection m_following;
};
