#pragma once
// The undo buffer of one template window. The window hands it the box's key
// events and calls it before each edit that a command makes; those calls
// decide how edits are grouped. What an entry holds is read from the box
// itself: the box tells of every change of its text (clsTextBox::Changed),
// and the changes that come between such a call and the end of the edit
// (clsUndo::Edit) are recorded exactly as the box made them, whatever the key
// seemed to ask: a Delete that took an emoji with its skin tone, a Backspace
// that took a surrogate pair, a word deleted with Ctrl, a commit of an input
// method. Changes outside an edit (the colouring's capitals between edits,
// Undo and Redo themselves) are not recorded.
//
// Typing is recorded word by word, each Backspace, Delete, cut, paste,
// replacement, indent and smart-field insertion as one entry; eleven entries
// are held, so the ten latest closed edits can be taken back.
//
// Beyond the bare recording rules the buffer keeps its entries true to the
// text:
// - typing goes into the open entry only where it continues it; anywhere else
//   (after Page Up/Down, a find hit, Select All, a click) a new one begins;
// - a new edit after Undo drops the entries that were undone, so Redo never
//   re-applies an edit recorded before the new one;
// - a deletion whose key-down the buffer did not see (while the smart-field
//   list is open) comes off the open entry where it touches it;
// - a smart-field insertion keeps the characters typed before the "%" in the
//   same entry.
//
// An edit that changes many stretches of the text at once (Replace All) is
// one entry too, recorded by the window: one Undo takes all of it back and
// one Redo makes it again.
//
// Undo and Redo change the text through the box's selection and then have the
// owner recolour the changed range; an entry of several stretches goes
// through the owner's way of changing several at once, when it has one.

#include "TextRanges.h"

#include <QMetaObject>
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
    // One edit: the box's changes from the call that announces it (KeyDown,
    // KeyPress, CutText ...) to the end of this scope are what it recorded.
    // The window opens one around each key and input-method event it lets
    // the box act on, and around each edit of its own.
    class Edit {
    public:
        explicit Edit(clsUndo& undo);
        ~Edit();
        Edit(const Edit&) = delete;
        Edit& operator=(const Edit&) = delete;

    private:
        clsUndo& m_undo;
    };

    using ColorCodeFn = std::function<void(qint32 nStart, qint32 nStop)>;
    // Makes several changes to the box's text at once, recolours them and puts
    // the caret at `caret`; the changes are in order, none overlapping, at
    // their places in the text before any of them.
    using ChangeTextFn = std::function<void(const std::vector<TextRanges::Change>& changes, qint32 caret)>;

    explicit clsUndo(ColorCodeFn colorCode = {});
    ~clsUndo();
    clsUndo(const clsUndo&) = delete;
    clsUndo& operator=(const clsUndo&) = delete;

    bool CanUndo() const;
    bool CanRedo() const;

    // A command's edit of the current selection (cut or delete, paste,
    // replacement, indent), one entry of its own; call inside its Edit,
    // before the text changes.
    void CutText();
    void PasteText();
    void ReplaceText();
    // Records changes made elsewhere all at once as one entry: the changes as
    // ChangeTextFn takes them, and what each of them removed.
    void Record(const std::vector<TextRanges::Change>& changes, const std::vector<QString>& removed);

    // A key-down of the box (Qt key, modifiers); sets keyCode to 0 to consume it.
    void KeyDown(int& keyCode, Qt::KeyboardModifiers shift);
    // A typed character (its code: 9 Tab, 13 Enter ...), before the box
    // takes it. A Backspace (8) adds nothing: its key-down, or UnseenDeletion
    // where the smart-field list had the key-down, announced it.
    void KeyPress(char32_t keyAscii);
    // Several characters the box takes at once (an input method's commit), in
    // place of the selection, as if typed one after the other.
    void KeyPressText();
    // A deletion by a key whose key-down the buffer did not see (the
    // smart-field list had it): it comes off the open entry where it touches
    // it, and is an entry of its own elsewhere.
    void UnseenDeletion();
    // Closes the current entry.
    void PushPointer();
    // The owner is about to replace the "%" and what followed it by a smart
    // field's name: one entry with what was typed before the "%".
    void SmartField();

    void setTxtCtl(clsTextBox* box);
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

    // How the changes of the edit under way are recorded.
    enum class eRecord {
        Nothing,     // no edit announced: not recorded
        Typing,      // typed: continues the open entry where it goes on from its end
        OwnEntry,    // one entry of its own, closed when the edit ends
        IntoOpen,    // joins the open entry where it touches it, else an entry of its own
        SmartField,  // as IntoOpen, and the entry is closed when the edit ends
    };

    UndoEntry& Current() { return m_entries[static_cast<size_t>(m_ptr)]; }
    const UndoEntry& Current() const { return m_entries[static_cast<size_t>(m_ptr)]; }
    void OpenAt(qint32 start, const QString& removed);
    void DropRedo();
    // Announces the edit under way; only inside an Edit.
    void Expect(eRecord how);
    void EndEdit();
    // A change the box made (its Changed signal), and its recording.
    void BoxChanged(qint32 start, const QString& removed, const QString& inserted);
    void RecordChange(qint32 start, const QString& removed, const QString& inserted);
    void RecordTyped(qint32 start, QString removed, const QString& inserted);
    // Joins a change that came after the current open entry's edit to it.
    void Join(qint32 start, QString removed, QString inserted);
    // Takes an entry of several stretches back (undo) or makes it again.
    void ChangeStretches(const UndoEntry& e, bool undo);

    std::array<UndoEntry, kUndoLevels + 1> m_entries{};
    qint32 m_ptr = 0;
    QPointer<clsTextBox> m_txtCtl;
    QMetaObject::Connection m_watching;
    ColorCodeFn m_colorCode;
    ChangeTextFn m_changeText;
    int m_edits = 0;                       // Edit scopes open
    eRecord m_record = eRecord::Nothing;   // what the edit under way records
    bool m_opened = false;                 // the edit under way opened the current entry
    bool m_changing = false;               // Undo or Redo is changing the box
};
