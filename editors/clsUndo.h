#pragma once
// The undo buffer of one template window. It does not watch the box: the
// window hands it the box's key events and calls it before each edit that a
// command makes. Typing is recorded word by word, each Backspace, Delete, cut,
// paste, replacement and smart-field insertion as one entry; eleven entries
// are held, so the ten latest closed edits can be taken back.
//
// Beyond the bare recording rules the buffer keeps its entries true to the
// text:
// - an open entry describes the text only while the caret sits at its end;
//   when typing resumes anywhere else (after Page Up/Down, a find hit, Select
//   All, a click) the entry is closed first and a new one begins;
// - a new edit after Undo drops the entries that were undone, so Redo never
//   re-applies an edit recorded before the new one;
// - Delete without a selection records the character it removes (a line break
//   as its CR LF pair); Ctrl+Delete and Ctrl+Backspace, which would remove a
//   word the buffer cannot know, are consumed;
// - a Backspace that the key-down did not see (while the smart-field list is
//   open) takes its character off the open entry;
// - a smart-field insertion keeps the characters typed before the "%" in the
//   same entry.
//
// An edit that changes many stretches of the text at once (Replace All) is
// one entry too: one Undo takes all of it back and one Redo makes it again.
//
// Undo and Redo change the text through the box's selection and then have the
// owner recolour the changed range; an entry of several stretches goes
// through the owner's way of changing several at once, when it has one.

#include "TextRanges.h"

#include <QPointer>
#include <QString>
#include <QtGlobal>
#include <Qt>
#include <array>
#include <functional>
#include <vector>

class clsTextBox;

// One of the stretches an edit of several changed.
struct UndoStretch {
    qint32 Start = 0;      // where it lies in the text before the edit
    QString Removed;
    QString Inserted;
};

struct UndoEntry {
    QString RemovedText;   // what the edit removed ("" for nothing)
    QString InsertedText;  // what it inserted ("" for a deletion)
    qint32 StartPos = 0;   // where it begins, from 0, CR LF counting two
    bool Undone = false;   // undone, can be redone
    bool IsNew = true;     // empty and ready for the next edit
    // An edit of several stretches at once, in order, none overlapping; the
    // two texts above are then empty and StartPos is the first stretch's.
    std::vector<UndoStretch> Stretches;
};

class clsUndo {
public:
    using ColorCodeFn = std::function<void(qint32 nStart, qint32 nStop)>;
    // Makes several changes to the box's text at once and recolours them; the
    // changes are in order, none overlapping, at their places in the text
    // before any of them.
    using ChangeTextFn = std::function<void(const std::vector<TextRanges::Change>& changes)>;

    explicit clsUndo(ColorCodeFn colorCode = {});

    bool CanUndo() const;
    bool CanRedo() const;

    // Record a command's edit of the current selection; call before the text changes.
    void CutText();
    void PasteText(const QString& sClipText);
    void ReplaceText(const QString& sNewText);
    // Records a replacement made elsewhere as one entry of its own: at start,
    // removed taken, inserted put in (line breaks as the box keeps them).
    void Record(qint32 start, const QString& removed, const QString& inserted);
    // Records changes made elsewhere all at once as one entry: the changes as
    // ChangeTextFn takes them, and what each of them removed.
    void Record(const std::vector<TextRanges::Change>& changes, const std::vector<QString>& removed);

    // A key-down of the box (Qt key, modifiers); sets keyCode to 0 to consume it.
    void KeyDown(int& keyCode, Qt::KeyboardModifiers shift);
    // A typed character (its code: 8 Backspace, 9 Tab, 13 Enter ...), before the box takes it.
    void KeyPress(char32_t keyAscii);
    // Several characters the box takes at once (an input method's commit), in
    // place of the selection, as if typed one after the other.
    void KeyPressText(const QString& text);
    // Closes the current entry.
    void PushPointer();
    // After the owner replaced the "%" and what followed it by sFieldName,
    // with the caret behind the name.
    void SmartField(const QString& sFieldName);

    void setTxtCtl(clsTextBox* box) { m_txtCtl = box; }
    void setColorCode(ColorCodeFn colorCode) { m_colorCode = std::move(colorCode); }
    // Without it an entry of several stretches is changed through the box's
    // selection, stretch by stretch, and recoloured through ColorCode.
    void setChangeText(ChangeTextFn changeText) { m_changeText = std::move(changeText); }

    void Undo();
    void Redo();

    qint32 UndoLevels() const { return kUndoLevels; }
    qint32 UndoPtr() const { return m_ptr; }
    const UndoEntry& Entry(qint32 index) const { return m_entries.at(static_cast<size_t>(index)); }

private:
    static constexpr qint32 kUndoLevels = 10;

    UndoEntry& Current() { return m_entries[static_cast<size_t>(m_ptr)]; }
    const UndoEntry& Current() const { return m_entries[static_cast<size_t>(m_ptr)]; }
    void Open();
    void OpenAt(qint32 start, const QString& removed);
    void DropRedo();
    void RecordBackspace();
    void RecordCommand(const QString& inserted);
    // Records one typed character at caret (over the selection when selected);
    // returns the caret behind it.
    qint32 TypeAt(char32_t keyAscii, qint32 caret, bool selected);
    // Takes an entry of several stretches back (undo) or makes it again.
    void ChangeStretches(const UndoEntry& e, bool undo);

    std::array<UndoEntry, kUndoLevels + 1> m_entries{};
    qint32 m_ptr = 0;
    QPointer<clsTextBox> m_txtCtl;
    ColorCodeFn m_colorCode;
    ChangeTextFn m_changeText;
    bool m_backspaceSeen = false;   // the key-down of the coming Backspace was recorded
};
