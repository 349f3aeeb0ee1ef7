#pragma once
// What the editors' rules ask of a text box: its text, its selection and its
// lines, with positions counted from 0 and a line break counted as the two
// characters CR LF. The undo buffer, the find engine and the indenting work on
// this and nothing else, so they run without a window.
//
// A box is a QObject so that holders can keep a guarded reference to it: the
// adapter of a window's QTextEdit dies with the edit, and a QPointer to it
// then reads null. It tells its listeners of every change of its text, in
// its own positions, with what the change took out and put in.

#include <QObject>
#include <QString>
#include <QStringView>
#include <QtGlobal>

class QWidget;

class clsTextBox : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    virtual QString Text() const = 0;
    // Replaces the whole text; the caret goes to 0.
    virtual void setText(const QString& text) = 0;
    virtual qint32 TextLength() const { return static_cast<qint32>(Text().size()); }
    // `length` characters of the text from `start` on (both clamped to it).
    virtual QString TextRange(qint32 start, qint32 length) const { return Text().mid(start, length); }

    virtual qint32 SelStart() const = 0;
    // Places the caret (clamped to 0..length) and empties the selection.
    virtual void setSelStart(qint32 pos) = 0;
    virtual qint32 SelLength() const = 0;
    // Selects from SelStart on (clamped to the end of the text); raises 5 when negative.
    virtual void setSelLength(qint32 length) = 0;
    virtual QString SelText() const = 0;
    // Replaces the selection; the caret ends behind the new text, nothing selected.
    virtual void setSelText(const QString& text) = 0;

    // Lines are the text's hard lines (between line breaks), counted from 0.
    virtual qint32 LineCount() const;
    // The line that holds the position (clamped into the text).
    virtual qint32 LineFromChar(qint32 pos) const;
    // The position of the line's first character; -1 for no such line.
    virtual qint32 LineIndex(qint32 line) const;
    // The length of the line that holds the position, without its line break.
    virtual qint32 LineLength(qint32 pos) const;

    // The widget whose drawing a bulk change locks; none for a box without one.
    virtual QWidget* Window() const { return nullptr; }

signals:
    // The text changed, whoever changed it: at `start`, `removed` went and
    // `inserted` came (line breaks as CR LF), narrowed to what differs; a
    // change of formats alone is none. A box that must keep a copy of its
    // text to know what went keeps it only while this has listeners.
    void Changed(qint32 start, const QString& removed, const QString& inserted);

protected:
    // Tells of a replacement of `removed` by `inserted` at `start`, narrowed
    // to the characters that differ; nothing when none do.
    void ReportChange(qint32 start, QStringView removed, QStringView inserted);
};
