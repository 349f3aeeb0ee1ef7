#pragma once
// A read-only view of a text of any size: the generated-code window's box and
// the Generate Code dialog's preview. It holds the text once, as one string
// with its line breaks made "\n", and where each line starts; it paints only
// the lines on view and only the part of a line that shows, so that a text of
// millions of lines, or a line of a million characters, costs no more to show
// than what is on view. Lines never wrap.
//
// Positions count the characters of the text with each line break one
// character, as a plain text box counts them. The user moves the caret and
// selects with the keys and the mouse, copies (Ctrl+C, the context menu) and
// selects all; nothing changes the text but setText.

#include <QAbstractScrollArea>
#include <QColor>
#include <QFont>
#include <QString>
#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

class QMimeData;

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

    // The text shown: shared with the caller where it holds no CR or
    // paragraph separator, else a copy with each CR LF, CR and U+2029 made
    // "\n". The caret goes to the start, nothing selected.
    void setText(const QString& text);
    void clear() { setText(QString()); }
    // The length from which setText reads a text on a thread of its own;
    // tests lower it to take that road with short texts. Returns the one it
    // replaces.
    static qsizetype setAsideChars(qsizetype chars);
    // The text as shown, line breaks "\n".
    const QString& toPlainText() const { return m_text; }
    qsizetype length() const { return m_text.size(); }
    qsizetype lineCount() const { return qsizetype(m_starts.size()); }
    // The line's characters, without its line break.
    QStringView line(qsizetype index) const;
    // The line a position lies on.
    qsizetype lineOf(qsizetype position) const;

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
    // The selection on the clipboard as plain text and as HTML in the view's font.
    void copy() const;
    QMimeData* selectionMimeData() const;

    // The lines the view shows from the top, and how many fit.
    qsizetype firstVisibleLine() const;
    int visibleLines() const;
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
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool event(QEvent* event) override;

private:
    struct Shown;   // a line as painted: its characters and runs
    const Shown& ShownLine(qsizetype index) const;
    qreal Advance(const QFont* font, QChar c) const;
    // Where the column of the line begins, from the line's start.
    qreal XOf(qsizetype index, qsizetype column) const;
    // The column nearest to x on the line.
    qsizetype ColumnAt(qsizetype index, qreal x) const;
    qsizetype PositionAt(const QPoint& point) const;
    qreal LineHeight() const;
    void UpdateScrollBars(bool rescan);
    qsizetype TabChars() const;
    void EnsureCaretVisible();
    void ForgetShown();

    QString m_text;
    // Where each line begins: the low 32 bits, and the first line of each
    // further 4 Gi characters (none below that), so that the index costs
    // four bytes a line.
    std::vector<quint32> m_starts;
    std::vector<qsizetype> m_high;
    qsizetype Start(qsizetype index) const;
    qsizetype m_widest = 0;            // the most characters, a tab counted as a stop's worth, of any line
    Colourer m_colourer;
    QColor m_color;
    qreal m_tabStop = 80;
    qsizetype m_position = 0;
    qsizetype m_anchor = 0;
    qreal m_goalX = -1;   // the caret's x kept over Up and Down
    mutable qsizetype m_prepared = 0;
    quint64 m_settings = 0;   // the texts set so far: a newer one wins over a text still read
    struct Cache;
    std::unique_ptr<Cache> m_cache;
};
