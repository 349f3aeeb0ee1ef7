#include "clsUndo.h"

#include "LogError.h"
#include "TextRanges.h"
#include "clsLockWindow.h"
#include "clsTextBox.h"

#include <utility>

namespace {
// Characters that end a typed word and so close its entry.
bool EndsWord(char32_t c) {
    switch (c) {
    case 9: case 32: case u'!': case u'.': case u':': case u';': case u'?': return true;
    default: return false;
    }
}
// What Redo treats as the end of a word: the above and the line-break characters.
bool EndsRedoneWord(QChar c) { return EndsWord(c.unicode()) || c == u'\n' || c == u'\r'; }
} // namespace

clsUndo::clsUndo(ColorCodeFn colorCode) : m_colorCode(std::move(colorCode)) {}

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

void clsUndo::Open() { OpenAt(m_txtCtl->SelStart(), m_txtCtl->SelText()); }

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

void clsUndo::RecordCommand(const QString& inserted) {
    if (!m_txtCtl)
        return;
    Record(m_txtCtl->SelStart(), m_txtCtl->SelText(), inserted);
}

void clsUndo::Record(qint32 start, const QString& removed, const QString& inserted) {
    PushPointer();
    OpenAt(start, removed);
    Current().InsertedText = inserted;
    PushPointer();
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

void clsUndo::CutText() { RecordCommand(QString()); }
// The box keeps every line break as CR LF, so that is what it will hold.
void clsUndo::PasteText(const QString& sClipText) { RecordCommand(TextRanges::NormaliseBreaks(sClipText)); }
void clsUndo::ReplaceText(const QString& sNewText) { RecordCommand(TextRanges::NormaliseBreaks(sNewText)); }

void clsUndo::RecordBackspace() {
    PushPointer();
    if (m_txtCtl->SelLength() > 0) {
        Open();
    } else {
        const QString text = m_txtCtl->Text();
        const TextRanges::Range r = TextRanges::BackspaceRange(text, m_txtCtl->SelStart());
        if (r.Length > 0)
            OpenAt(r.Start, text.mid(r.Start, r.Length));
    }
    PushPointer();
}

void clsUndo::KeyDown(int& keyCode, Qt::KeyboardModifiers shift) {
    if (!m_txtCtl)
        return;
    m_backspaceSeen = keyCode == Qt::Key_Backspace;
    const bool ctrl = shift.testFlag(Qt::ControlModifier);
    if ((keyCode == Qt::Key_Backspace || keyCode == Qt::Key_Delete) && ctrl && m_txtCtl->SelLength() == 0) {
        PushPointer();
        keyCode = 0;
        return;
    }
    if (keyCode == Qt::Key_Backspace) {
        RecordBackspace();
        return;
    }
    if (ctrl && keyCode == Qt::Key_Z && !CanUndo())
        keyCode = 0;
    if (keyCode == Qt::Key_Delete && !shift.testFlag(Qt::ShiftModifier)) {
        if (m_txtCtl->SelLength() > 0) {
            CutText();
        } else {
            PushPointer();
            const QString text = m_txtCtl->Text();
            const TextRanges::Range r = TextRanges::DeleteRange(text, m_txtCtl->SelStart());
            if (r.Length > 0) {
                OpenAt(r.Start, text.mid(r.Start, r.Length));
                PushPointer();
            }
        }
    }
    switch (keyCode) {
    case Qt::Key_Down: case Qt::Key_Up: case Qt::Key_Home: case Qt::Key_End:
    case Qt::Key_Left: case Qt::Key_Right: case Qt::Key_PageUp: case Qt::Key_PageDown:
        PushPointer();
        break;
    default: break;
    }
}

void clsUndo::KeyPress(char32_t keyAscii) {
    try {
        if (!m_txtCtl)
            return;
        if (keyAscii == 8) {
            if (std::exchange(m_backspaceSeen, false))
                return;
            // The key-down went past the buffer (the smart-field list was
            // open): the box deletes the character before the caret, most
            // often the last one typed into the open entry.
            UndoEntry& e = Current();
            if (!e.IsNew && m_txtCtl->SelLength() == 0 && !e.InsertedText.isEmpty() &&
                m_txtCtl->SelStart() == e.StartPos + e.InsertedText.size()) {
                e.InsertedText.chop(TextRanges::BackspaceRange(e.InsertedText, e.InsertedText.size()).Length);
                if (e.InsertedText.isEmpty() && e.RemovedText.isEmpty())
                    e.IsNew = true;
            } else {
                RecordBackspace();
            }
            return;
        }
        TypeAt(keyAscii, m_txtCtl->SelStart(), m_txtCtl->SelLength() > 0);
    } catch (...) {
        LogError(QStringLiteral("KeyPress"));
    }
}

void clsUndo::KeyPressText(const QString& text) {
    try {
        if (!m_txtCtl)
            return;
        qint32 caret = m_txtCtl->SelStart();
        bool selected = m_txtCtl->SelLength() > 0;
        for (const uint c : text.toUcs4()) {
            caret = TypeAt(c, caret, selected);
            selected = false;
        }
    } catch (...) {
        LogError(QStringLiteral("KeyPress"));
    }
}

qint32 clsUndo::TypeAt(char32_t keyAscii, qint32 caret, bool selected) {
    m_backspaceSeen = false;
    if (keyAscii < 32 && keyAscii != 9 && keyAscii != 10 && keyAscii != 13)
        return caret;
    const UndoEntry& open = Current();
    if (!open.IsNew && (selected || caret != open.StartPos + open.InsertedText.size()))
        PushPointer();
    if (Current().IsNew)
        OpenAt(caret, selected ? m_txtCtl->SelText() : QString());
    else
        DropRedo();
    UndoEntry& e = Current();
    const QString typed =
        keyAscii == 13 || keyAscii == 10 ? QStringLiteral("\r\n") : QString::fromUcs4(&keyAscii, 1);
    e.InsertedText += typed;
    if (keyAscii == 13 || EndsWord(keyAscii))
        PushPointer();
    return caret + static_cast<qint32>(typed.size());
}

void clsUndo::SmartField(const QString& sFieldName) {
    if (!m_txtCtl)
        return;
    const qint32 nameStart = m_txtCtl->SelStart() - static_cast<qint32>(sFieldName.size());
    UndoEntry& e = Current();
    if (!e.IsNew && nameStart >= e.StartPos && nameStart <= e.StartPos + e.InsertedText.size()) {
        // The "%" and what followed it were the tail of this entry.
        e.InsertedText = e.InsertedText.left(nameStart - e.StartPos) + sFieldName;
        DropRedo();
    } else {
        PushPointer();
        OpenAt(qMax(nameStart, 0), QString());
        Current().InsertedText = sFieldName;
    }
    PushPointer();
}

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
        m_changeText(changes);
    } else {
        for (auto c = changes.rbegin(); c != changes.rend(); ++c) {
            m_txtCtl->setSelStart(c->Start);
            m_txtCtl->setSelLength(c->Length);
            m_txtCtl->setSelText(c->Text);
        }
        if (m_colorCode)
            m_colorCode(changes.front().Start, caret);
    }
    m_txtCtl->setSelStart(caret);
}

void clsUndo::Undo() {
    try {
        if (!m_txtCtl || !CanUndo())
            return;
        const clsLockWindow lock(m_txtCtl->Window());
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
        const clsLockWindow lock(m_txtCtl->Window());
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
        m_txtCtl->setSelText(e.InsertedText);
        if (m_colorCode)
            m_colorCode(e.StartPos, e.StartPos + static_cast<qint32>(e.InsertedText.size()));
        e.IsNew = false;
        e.Undone = false;
        if (!e.InsertedText.isEmpty() && EndsRedoneWord(e.InsertedText.back()))
            PushPointer();
    } catch (...) {
        LogError(QStringLiteral("Redo"));
    }
}
