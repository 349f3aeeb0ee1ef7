#include "clsUndo.h"

#include "LogError.h"
#include "TextRanges.h"
#include "clsLockWindow.h"
#include "clsTextBox.h"

#include <QScopedValueRollback>
#include <utility>

namespace {
// Characters that end a typed word and so close its entry.
bool EndsWord(char32_t c) {
    switch (c) {
    case 9: case 32: case u'!': case u'.': case u':': case u';': case u'?': return true;
    default: return false;
    }
}
// What closes a typed or redone entry: the above and the line-break characters.
bool EndsTyping(QChar c) { return EndsWord(c.unicode()) || c == u'\n' || c == u'\r'; }
} // namespace

clsUndo::Edit::Edit(clsUndo& undo) : m_undo(undo) {
    // Whatever was announced before and not yet made is over: this is another edit.
    m_undo.EndEdit();
    ++m_undo.m_edits;
}

clsUndo::Edit::~Edit() {
    --m_undo.m_edits;
    m_undo.EndEdit();
}

clsUndo::clsUndo(ColorCodeFn colorCode) : m_colorCode(std::move(colorCode)) {}

clsUndo::~clsUndo() { QObject::disconnect(m_watching); }

void clsUndo::setTxtCtl(clsTextBox* box) {
    QObject::disconnect(m_watching);
    m_txtCtl = box;
    if (box)
        m_watching = QObject::connect(box, &clsTextBox::Changed, box,
                                      [this](qint32 start, const QString& removed, const QString& inserted) {
                                          BoxChanged(start, removed, inserted);
                                      });
}

bool clsUndo::CanUndo() const { return m_ptr != 0 || !m_entries[0].IsNew; }

bool clsUndo::CanRedo() const {
    if (Current().Undone)
        return true;
    return m_entries[static_cast<size_t>(m_ptr < kUndoLevels ? m_ptr + 1 : m_ptr)].Undone;
}

void clsUndo::DropRedo() {
    for (qint32 i = m_ptr + 1; i <= kUndoLevels; ++i)
        m_entries[static_cast<size_t>(i)] = UndoEntry{};
}

void clsUndo::OpenAt(qint32 start, const QString& removed) {
    UndoEntry& e = Current();
    e.StartPos = start;
    e.IsNew = false;
    e.Undone = false;
    e.InsertedText.clear();
    e.RemovedText = removed;
    e.Stretches.clear();
    DropRedo();
}

void clsUndo::PushPointer() {
    if (Current().IsNew)
        return;
    if (m_ptr < kUndoLevels) {
        ++m_ptr;
        Current().IsNew = true;
        return;
    }
    for (qint32 i = 1; i <= kUndoLevels; ++i)
        m_entries[static_cast<size_t>(i - 1)] = std::move(m_entries[static_cast<size_t>(i)]);
    m_entries[static_cast<size_t>(kUndoLevels)] = UndoEntry{};
}

void clsUndo::Expect(eRecord how) {
    // An announcement outside an edit would catch changes nobody made as it.
    if (m_edits > 0 && m_txtCtl) {
        m_record = how;
        m_opened = false;
    }
}

void clsUndo::EndEdit() {
    switch (m_record) {
    case eRecord::OwnEntry: case eRecord::SmartField: PushPointer(); break;
    case eRecord::IntoOpen:
        if (m_opened)
            PushPointer();
        break;
    case eRecord::Typing: case eRecord::Nothing: break;
    }
    m_record = eRecord::Nothing;
    m_opened = false;
}

void clsUndo::BoxChanged(qint32 start, const QString& removed, const QString& inserted) {
    if (m_changing || m_record == eRecord::Nothing)
        return;
    // Called in the middle of the box's own change: a failure is logged here
    // rather than thrown through the box.
    try {
        RecordChange(start, removed, inserted);
    } catch (...) {
        LogError(QStringLiteral("KeyPress"));
    }
}

void clsUndo::RecordChange(qint32 start, const QString& removed, const QString& inserted) {
    const UndoEntry& open = Current();
    const bool isOpen = !open.IsNew && open.Stretches.empty();
    const bool touches = isOpen && start <= open.StartPos + open.InsertedText.size() &&
                         start + removed.size() >= open.StartPos;
    switch (m_record) {
    case eRecord::Nothing: return;
    case eRecord::Typing: RecordTyped(start, removed, inserted); return;
    case eRecord::OwnEntry: case eRecord::IntoOpen: case eRecord::SmartField:
        // The edit's further changes (a paste's capitals) join what it began.
        if ((m_opened && isOpen) || (m_record != eRecord::OwnEntry && touches)) {
            Join(start, removed, inserted);
            const UndoEntry& e = Current();
            if (e.InsertedText.isEmpty() && e.RemovedText.isEmpty())
                Current().IsNew = true;   // nothing left of it
            return;
        }
        PushPointer();
        OpenAt(start, removed);
        Current().InsertedText = inserted;
        m_opened = true;
        return;
    }
}

void clsUndo::RecordTyped(qint32 start, QString removed, const QString& inserted) {
    // Several characters at once (an input method's commit) are recorded as
    // if typed one after the other: each word ending closes its entry.
    qsizetype from = 0;
    do {
        qsizetype to = from;
        while (to < inserted.size() && !EndsTyping(inserted[to]))
            ++to;
        if (to < inserted.size()) {
            ++to;
            if (inserted[to - 1] == u'\r' && to < inserted.size() && inserted[to] == u'\n')
                ++to;   // a line break is its two characters
        }
        const QString piece = inserted.mid(from, to - from);
        const UndoEntry& open = Current();
        if (!open.IsNew && removed.isEmpty() && open.Stretches.empty() &&
            start == open.StartPos + open.InsertedText.size()) {
            Current().InsertedText += piece;
            DropRedo();
        } else {
            PushPointer();
            OpenAt(start, removed);
            Current().InsertedText = piece;
        }
        if (!piece.isEmpty() && EndsTyping(piece.back()))
            PushPointer();
        start += static_cast<qint32>(piece.size());
        removed.clear();
        from = to;
    } while (from < inserted.size());
}

void clsUndo::Join(qint32 start, QString removed, QString inserted) {
    UndoEntry& e = Current();
    const qint32 entryEnd = e.StartPos + static_cast<qint32>(e.InsertedText.size());
    // A change clear of the entry joins it through the text between them,
    // which neither changed.
    if (start > entryEnd) {
        const QString between = m_txtCtl->TextRange(entryEnd, start - entryEnd);
        removed.prepend(between);
        inserted.prepend(between);
        start = entryEnd;
    } else if (start + removed.size() < e.StartPos) {
        const qint32 gap = e.StartPos - start - static_cast<qint32>(removed.size());
        const QString between = m_txtCtl->TextRange(start + static_cast<qint32>(inserted.size()), gap);
        removed += between;
        inserted += between;
    }
    // Both now cover one stretch of the text between the two changes: the
    // entry's inserted text and the change's removed text, overlapping.
    const qint32 changeEnd = start + static_cast<qint32>(removed.size());
    QString took = removed.left(qMax(0, e.StartPos - start)) + e.RemovedText;
    if (changeEnd > entryEnd)
        took += QStringView(removed).sliced(entryEnd - start);
    QString put = e.InsertedText.left(qMax(0, start - e.StartPos)) + inserted;
    if (entryEnd > changeEnd)
        put += QStringView(e.InsertedText).sliced(changeEnd - e.StartPos);
    e.StartPos = qMin(e.StartPos, start);
    e.RemovedText = std::move(took);
    e.InsertedText = std::move(put);
    DropRedo();
}

void clsUndo::Record(const std::vector<TextRanges::Change>& changes, const std::vector<QString>& removed) {
    if (changes.empty())
        return;
    std::vector<UndoStretch> stretches;
    stretches.reserve(changes.size());
    for (size_t i = 0; i < changes.size(); ++i)
        stretches.push_back({changes[i].Start, i < removed.size() ? removed[i] : QString(), changes[i].Text});
    PushPointer();
    OpenAt(changes.front().Start, QString());
    Current().Stretches = std::move(stretches);
    PushPointer();
}

void clsUndo::CutText() {
    PushPointer();
    Expect(eRecord::OwnEntry);
}
void clsUndo::PasteText() { CutText(); }
void clsUndo::ReplaceText() { CutText(); }

void clsUndo::KeyDown(int& keyCode, Qt::KeyboardModifiers shift) {
    if (!m_txtCtl)
        return;
    // Backspace and Delete, with Ctrl a word, are each an entry of their own.
    if (keyCode == Qt::Key_Backspace || (keyCode == Qt::Key_Delete && !shift.testFlag(Qt::ShiftModifier))) {
        CutText();
        return;
    }
    if (shift.testFlag(Qt::ControlModifier) && keyCode == Qt::Key_Z && !CanUndo())
        keyCode = 0;
    switch (keyCode) {
    case Qt::Key_Down: case Qt::Key_Up: case Qt::Key_Home: case Qt::Key_End:
    case Qt::Key_Left: case Qt::Key_Right: case Qt::Key_PageUp: case Qt::Key_PageDown:
        PushPointer();
        break;
    default: break;
    }
}

void clsUndo::KeyPress(char32_t keyAscii) {
    if (!m_txtCtl)
        return;
    // Backspace (8) was announced with its key-down, or by the owner as an
    // unseen deletion.
    if (keyAscii < 32 && keyAscii != 9 && keyAscii != 10 && keyAscii != 13)
        return;
    Expect(eRecord::Typing);
}

void clsUndo::KeyPressText() {
    Expect(eRecord::Typing);
}

void clsUndo::UnseenDeletion() { Expect(eRecord::IntoOpen); }

void clsUndo::SmartField() { Expect(eRecord::SmartField); }

void clsUndo::ChangeStretches(const UndoEntry& e, bool undo) {
    // As changes to the text as it stands: undone, each stretch lies where
    // the ones before it moved it, and its inserted text goes.
    std::vector<TextRanges::Change> changes;
    changes.reserve(e.Stretches.size());
    qint32 shift = 0;
    for (const UndoStretch& s : e.Stretches) {
        if (undo)
            changes.push_back({s.Start + shift, static_cast<qint32>(s.Inserted.size()), s.Removed});
        else
            changes.push_back({s.Start, static_cast<qint32>(s.Removed.size()), s.Inserted});
        shift += static_cast<qint32>(s.Inserted.size() - s.Removed.size());
    }
    // The caret ends behind the last text put in.
    qint32 moved = 0;
    for (size_t i = 0; i + 1 < changes.size(); ++i)
        moved += static_cast<qint32>(changes[i].Text.size()) - changes[i].Length;
    const qint32 caret = changes.back().Start + moved + static_cast<qint32>(changes.back().Text.size());
    if (m_changeText) {
        m_changeText(changes, caret);
        return;
    }
    for (auto c = changes.rbegin(); c != changes.rend(); ++c) {
        m_txtCtl->setSelStart(c->Start);
        m_txtCtl->setSelLength(c->Length);
        m_txtCtl->setSelText(c->Text);
    }
    if (m_colorCode)
        m_colorCode(changes.front().Start, caret);
    m_txtCtl->setSelStart(caret);
}

void clsUndo::Undo() {
    try {
        if (!m_txtCtl || !CanUndo())
            return;
        EndEdit();
        const clsLockWindow lock(m_txtCtl->Window());
        const QScopedValueRollback changing(m_changing, true);
        if (Current().IsNew)
            --m_ptr;
        UndoEntry& e = Current();
        if (!e.Stretches.empty()) {
            ChangeStretches(e, true);
            e.Undone = true;
            e.IsNew = true;
            return;
        }
        m_txtCtl->setSelStart(e.StartPos);
        m_txtCtl->setSelLength(static_cast<qint32>(e.InsertedText.size()));
        // What Redo gives back is what this takes: the colouring may have put
        // names of the entry's text in capitals since it was recorded.
        e.InsertedText = m_txtCtl->SelText();
        m_txtCtl->setSelText(e.RemovedText);
        if (m_colorCode)
            m_colorCode(e.StartPos, e.StartPos + static_cast<qint32>(e.RemovedText.size()));
        e.Undone = true;
        e.IsNew = true;
    } catch (...) {
        LogError(QStringLiteral("Undo"));
    }
}

void clsUndo::Redo() {
    try {
        if (!m_txtCtl || !CanRedo())
            return;
        EndEdit();
        const clsLockWindow lock(m_txtCtl->Window());
        const QScopedValueRollback changing(m_changing, true);
        if (!Current().Undone && m_ptr < kUndoLevels)
            ++m_ptr;
        UndoEntry& e = Current();
        if (!e.Stretches.empty()) {
            // Made again, it is closed: nothing typed next belongs to it.
            ChangeStretches(e, false);
            e.IsNew = false;
            e.Undone = false;
            PushPointer();
            return;
        }
        m_txtCtl->setSelStart(e.StartPos);
        m_txtCtl->setSelLength(static_cast<qint32>(e.RemovedText.size()));
        e.RemovedText = m_txtCtl->SelText();   // as Undo keeps what it takes
        m_txtCtl->setSelText(e.InsertedText);
        if (m_colorCode)
            m_colorCode(e.StartPos, e.StartPos + static_cast<qint32>(e.InsertedText.size()));
        e.IsNew = false;
        e.Undone = false;
        if (!e.InsertedText.isEmpty() && EndsTyping(e.InsertedText.back()))
            PushPointer();
    } catch (...) {
        LogError(QStringLiteral("Redo"));
    }
}
