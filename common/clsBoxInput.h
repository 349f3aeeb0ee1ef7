#pragma once
// What comes into a line box from the user: typed, pasted (Ctrl+V,
// Shift+Insert, the context menu's Paste, the middle button's selection),
// dropped or committed by an input method. The characters the box refuses
// are taken out, where it refuses some, and what goes beyond the box's limit
// is left out a whole character at a time (TextLimit): never half of an emoji
// nor the accent of a letter. QLineEdit::setMaxLength would cut in the middle
// of either, so a limited box has no maximum length of its own. A paste is an
// undo step of its own, as QLineEdit's is; texts the program sets are kept as
// they are.
//
//     clsBoxInput::Of(box).SetLimit(255);

#include <QClipboard>
#include <QObject>
#include <QString>
#include <functional>

class QLineEdit;

class clsBoxInput : public QObject {
    Q_OBJECT
public:
    // The text with the characters a box refuses taken out.
    using Filter = std::function<QString(const QString&)>;

    // The box's input, made on first use with no limit and no filter; it
    // lives as long as the box.
    static clsBoxInput& Of(QLineEdit* box);

    // The most UTF-16 code units the user may give the box; -1 for no limit.
    void SetLimit(qsizetype units) { m_limit = units; }
    qsizetype Limit() const { return m_limit; }
    void SetFilter(Filter filter) { m_filter = std::move(filter); }

    // Inserts the text as a paste does, filtered and cut to the room left,
    // in place of the selection. Nothing in a read-only box.
    void Insert(const QString& text);
    // What of the text the box would take now in place of its selection.
    QString Taken(const QString& text) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit clsBoxInput(QLineEdit* box);
    QString Filtered(const QString& text) const { return m_filter ? m_filter(text) : text; }
    qsizetype Room() const;
    void PasteFrom(QClipboard::Mode mode);

    QLineEdit* m_box;
    qsizetype m_limit = -1;
    Filter m_filter;
};
