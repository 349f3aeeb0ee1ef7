#pragma once
// A read-only view of a text of any size: the generated-code window's box and
// the Generate Code dialog's preview. It holds the text once, as it was given
// (its line breaks as they came), and where each line starts; it lays out,
// paints and hit-tests only the lines on view, each through QTextLayout
// (shaping, direction, the caret's x), and of a long line only the stretch
// that shows, so that a text of millions of lines, or a line of a million
// characters, costs no more to show than what is on view. Lines never wrap.
//
// Positions count the characters of the text with each line break (CR LF, CR,
// LF or U+2029) one character, as a plain text box counts them. The user
// moves the caret and selects by grapheme with the keys and the mouse (a
// double click takes a word, a triple click the line), copies (Ctrl+C, the
// context menu) and selects all; nothing changes the text but setText.

#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <QColor>
#include <QElapsedTimer>
#include <QFont>
#include <QPointF>
#include <QString>
#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

class QMimeData;
class QTextLayout;

class CodeView : public QAbstractScrollArea {
    Q_OBJECT
public:
    // A stretch of a line shown in another font and colour, and the line's
    // characters as shown (a colourer may change their letters, not their count).
    struct Run {
        qsizetype Start = 0;   // in the line
        qsizetype Length = 0;
        QFont Font;
        QColor Color;
    };
    // Asked for the runs of a line as it comes on view; `shown` starts as the
    // line's own characters. A line is asked again only after it has long
    // been off view.
    using Colourer = std::function<void(QString& shown, std::vector<Run>& runs)>;

    explicit CodeView(QWidget* parent = nullptr);
    ~CodeView() override;

    // The text shown, kept as given (shared with the caller). The caret goes
    // to the start, nothing selected.
    void setText(const QString& text);
    void clear() { setText(QString()); }
    // The length from which setText reads a text on a thread of its own;
    // tests lower it to take that road with short texts. Returns the one it
    // replaces.
    static qsizetype setAsideChars(qsizetype chars);
    // The text with each line break "\n" (made on the call where the text
    // holds other breaks).
    QString toPlainText() const;
    // The characters between two positions, line breaks "\n".
    QString textBetween(qsizetype from, qsizetype to) const;
    // The count of positions: characters, a line break one.
    qsizetype length() const { return m_length; }
    qsizetype lineCount() const { return qsizetype(m_starts.size()); }
    // The line's characters, without its line break.
    QStringView line(qsizetype index) const;
    // The line a position lies on, and the position where a line begins.
    qsizetype lineOf(qsizetype position) const;
    qsizetype lineStart(qsizetype index) const;

    void setColourer(Colourer colourer);
    void setTextColor(const QColor& color);
    QColor textColor() const { return m_color; }
    void setTabStopDistance(qreal distance);
    qreal tabStopDistance() const { return m_tabStop; }

    qsizetype position() const { return m_position; }
    qsizetype anchor() const { return m_anchor; }
    qsizetype selectionStart() const { return std::min(m_position, m_anchor); }
    qsizetype selectionEnd() const { return std::max(m_position, m_anchor); }
    bool hasSelection() const { return m_position != m_anchor; }
    // The selected characters, line breaks "\n".
    QString selectedText() const;
    // Moves the caret, keeping the anchor where `keepAnchor`; brings it on view.
    void setPosition(qsizetype position, bool keepAnchor = false);
    void setSelection(qsizetype anchor, qsizetype position);
    void selectAll();
    // The selection on the clipboard as plain text and as RTF: its characters
    // as shown (a colourer's capitals) in the fonts and colours shown, each
    // line break as it was given (a CR LF stays a CR LF).
    void copy() const;
    QMimeData* selectionMimeData() const;

    // The next grapheme boundary after, or the one before, a position (over
    // a line break, one position); a long line is read only near it.
    qsizetype NextGrapheme(qsizetype position, bool forward) const;

    // The lines the view shows from the top, and how many fit.
    qsizetype firstVisibleLine() const;
    int visibleLines() const;
    // Where the caret stands for a position: x in the viewport, as painted.
    qreal cursorX(qsizetype position) const;
    // The rectangle of the caret for a position, in the viewport.
    QRect cursorRect(qsizetype position) const;
    // The position nearest to a point of the viewport, and the position of
    // the character under it.
    qsizetype positionAt(const QPointF& point) const;
    qsizetype characterAt(const QPointF& point) const;
    // Scrolls so that the position shows, the caret staying where it is.
    void ensureVisible(qsizetype position);
    // The line as it is painted: its characters and its runs.
    QString shownLine(qsizetype index, std::vector<Run>* runs = nullptr) const;
    // How many times lines were worked out for painting since the text was
    // set: one line each (a view paints only what it shows).
    qsizetype linesPrepared() const { return m_prepared; }

signals:
    void selectionChanged();
    void textChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    bool event(QEvent* event) override;

private:
    struct Piece;   // a stretch of a line laid out as one
    struct Shape;   // a line as painted: its characters, runs and laid-out pieces
    struct Cache;
    Shape& ShapeOf(qsizetype index) const;
    std::unique_ptr<Shape> MakeShape(qsizetype index) const;
    // Measures the line from its start until x `x` and column `column` are passed.
    void MeasureTo(Shape& s, qreal x, qsizetype column) const;
    // The piece of the line that holds the column, or x; measured that far.
    size_t PieceAt(Shape& s, qsizetype column) const;
    size_t PieceAtX(Shape& s, qreal x) const;
    // The piece laid out (none for a tab piece), kept while it shows.
    QTextLayout* Laid(Shape& s, size_t piece) const;
    void NoteWidth(const Shape& s) const;
    void MeasureWidest() const;
    void DropLayouts(qsizetype first, qsizetype last, qreal left, qreal right) const;
    // The x of a column of a line, from the line's start.
    qreal XOf(qsizetype index, qsizetype column) const;
    qsizetype ColumnAt(qsizetype index, qreal x, bool onCharacter = false) const;
    qsizetype LineAt(qreal y) const;
    qreal LineHeight() const;
    qreal Left() const;   // the content's x at the viewport's left edge
    void UpdateScrollBars(bool rescan);
    void UpdateHorizontalRange() const;
    qsizetype TabChars() const;
    void MoveCaret(qsizetype position, bool keepAnchor, bool bringOnView);
    void EnsureVisible(qsizetype position);
    void ForgetShown();
    void SelectionMoved(qsizetype oldPosition, qsizetype oldAnchor);
    void SetPrimarySelection() const;

    // Positions and the text's own offsets.
    qsizetype Raw(qsizetype position) const;
    qsizetype RawStart(qsizetype index) const;
    qsizetype Crlfs(qsizetype index) const;   // the CR LF breaks before the line
    bool CrlfAfter(qsizetype index) const;
    // Steps by word: the next boundary after, or the one before, a position.
    qsizetype NextWordStart(qsizetype position, bool forward) const;
    std::pair<qsizetype, qsizetype> WordAt(qsizetype position) const;

    QString m_text;
    // Where each line begins in the text: the low 32 bits, and the first line
    // of each further 4 Gi characters (none below that), so that the index
    // costs four bytes a line.
    std::vector<quint32> m_starts;
    std::vector<qsizetype> m_high;
    // Which line breaks are CR LF (two characters in the text, one position):
    // a bit a line, with the count before each 64 lines; empty when none is.
    std::vector<quint64> m_crlfBits;
    std::vector<qsizetype> m_crlfBefore;
    qsizetype m_length = 0;
    bool m_plainBreaks = true;      // every line break is "\n"
    qsizetype m_widest = 0;         // the most columns of any line (a wide character two, a tab a stop's worth)
    qsizetype m_widestLine = 0;     // the line that has them
    Colourer m_colourer;
    QColor m_color;
    qreal m_tabStop = 80;
    qsizetype m_position = 0;
    qsizetype m_anchor = 0;
    qreal m_goalX = -1;   // the caret's x kept over Up and Down
    mutable qsizetype m_prepared = 0;
    quint64 m_settings = 0;   // the texts set so far: a newer one wins over a text still read
    std::unique_ptr<Cache> m_cache;
    // The mouse: a drag past an edge scrolls on a timer, as a text box does;
    // a press soon after a double click takes the line.
    QBasicTimer m_autoScroll;
    QPointF m_dragPoint;
    bool m_dragging = false;
    QElapsedTimer m_doubleClicked;
    QPointF m_doubleClickPoint;
};
