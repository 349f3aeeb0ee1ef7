/*
 * Searches the text of one box for a string, selects what it finds, and keeps lists of recent
 * strings in combo boxes and settings. FindNext works out where to start and passes the text to
 * FindNextFrom, while FindPrev does its own backward loop; both finish in EndSearch. They share
 * m_anchorPos, the first accepted hit, which bounds the later searches until one fails and clears
 * it. Positions count from 1 here but from 0 in the box and in QString, hence the many steps of
 * one. Exceptions in a search are logged and give 0.
 */
#include "clsFind.h"

#include "LogError.h"
#include "MsgBox.h"
#include "RuntimeText.h"
#include "clsMousePointer.h"
#include "clsRegSettings.h"
#include "clsTextBox.h"

#include <QComboBox>
#include <QStringView>

namespace {

constexpr qint32 kMRUSize = 10;

// Word delimiters of each direction. A line feed and a tab end a word both
// ways, so a word at the start of a line or behind a tab is found.
const QString kNextDelimiters = QStringLiteral(".\t \r\n,)(");
// Round brackets are in the forward list only, so in "f(x)" the x is a whole word to FindNext but
// not to FindPrev.
const QString kPrevDelimiters = QStringLiteral(". \r\n,\t");

// 1-based position of the first occurrence at or after `start` that lies
// within `text`; 0 for none.
qint32 InStr(qint32 start, QStringView text, const QString& find, Qt::CaseSensitivity cs) {
    // A start just behind the last character is accepted, as FindNext gives one when the selection
    // ends the text; a non-empty string is simply not found there.
    if (start < 1 || start > text.size() + 1)
        return 0;
    const qsizetype at = text.indexOf(find, start - 1, cs);
    return at < 0 ? 0 : static_cast<qint32>(at) + 1;
}

// The start and the end of the text count as delimiters. For "cat" in "a cat," p is 3, so the
// characters tested are text[1], the space, and text[5], the comma.
bool IsWholeWord(const QString& text, qint32 p, qint32 length, const QString& delimiters) {
    if (p > 1 && !delimiters.contains(text[p - 2]))
        return false;
    const qint32 after = p + length;   // 1-based
    if (after <= text.size() && !delimiters.contains(text[after - 1]))
        return false;
    return true;
}

} // namespace

clsFind::clsFind(std::shared_ptr<clsRegSettings> settings) : m_settings(std::move(settings)) {}

void clsFind::setFindControl(clsTextBox* box) {
    // Setting null keeps the region, but any box set after that differs from null and clears it,
    // even the same one.
    if (box && box != m_findControl) {
        m_foundOne = false;
        m_anchorPos = 0;
    }
    m_findControl = box;
}

qint32 clsFind::EndSearch(qint32 hit, qint32 length) {
    if (hit > 0) {
        m_findControl->setSelStart(hit - 1);
        m_findControl->setSelLength(length);
        m_foundOne = true;
        return hit;
    }
    // The wording depends on m_foundOne, so the flag is cleared only afterwards. The reset happens
    // without a prompt too, and the next hit opens a new region.
    if (m_doPrompt)
        MsgBox(m_foundOne ? QStringLiteral("The specified region has been searched.")
                          : QStringLiteral("Search text is not found."),
               vbExclamation);
    m_anchorPos = 0;
    m_foundOne = false;
    return 0;
}

qint32 clsFind::FindNext() {
    try {
        if (!m_findControl || m_findStr.isEmpty())
            return 0;
        const clsTextBox& box = *m_findControl;
        // A selection equal to the search string, in whatever case, is taken for the last hit and
        // stepped over: SelStart 4 and SelLength 3 give start 8. Any other selection is searched
        // from its own first character, here 5.
        const qint32 start = box.SelText().compare(m_findStr, Qt::CaseInsensitive) == 0
                                 ? box.SelStart() + box.SelLength() + 1
                                 : box.SelStart() + 1;
        return FindNextFrom(box.Text(), start);
    } catch (...) {
        LogError(QStringLiteral("FindNext"));
        return 0;
    }
}

// The text must match what the box holds, because EndSearch selects the hit there by position
// alone.
qint32 clsFind::FindNextFrom(const QString& text, qint32 start) {
    clsMousePointer pointer;
    try {
        if (!m_findControl || m_findStr.isEmpty())
            return 0;
        pointer.SetMouse(vbHourglass);
        const QStringView whole(text);
        const qint32 length = static_cast<qint32>(m_findStr.size());
        const Qt::CaseSensitivity cs = m_findMode == 0 ? Qt::CaseSensitive : Qt::CaseInsensitive;

        start = qMax(start, 1);
        bool wrapped = false;
        qint32 hit = 0;
        for (;;) {
            // Before the anchor, or after wrapping, the view is cut to its first m_anchorPos
            // characters and a hit must end within them. With the anchor at 5, a string of two
            // characters can be found at 4 at the latest.
            const bool inRegion = m_anchorPos > 0 && (start < m_anchorPos || wrapped);
            const qint32 p = InStr(start, inRegion ? whole.left(m_anchorPos) : whole, m_findStr, cs);
            if (p == 0) {
                // A search wraps at most once, so it always ends.
                if (wrapped || start == 1 || start < m_anchorPos)
                    break;
                start = 1;
                wrapped = true;
                continue;
            }
            if (m_findWord && !IsWholeWord(text, p, length, kNextDelimiters)) {
                start = p + length;
                continue;
            }
            // Only an accepted hit opens the region; a match rejected as part of a word does not.
            if (m_anchorPos == 0)
                m_anchorPos = p;
            hit = p;
            break;
        }
        return EndSearch(hit, length);
    } catch (...) {
        LogError(QStringLiteral("FindNext"));
        return 0;
    }
}

bool clsFind::EndsWordForward(QChar c) { return kNextDelimiters.contains(c); }

qint32 clsFind::FindPrev() {
    clsMousePointer pointer;
    try {
        if (!m_findControl || m_findStr.isEmpty())
            return 0;
        pointer.SetMouse(vbHourglass);
        clsTextBox& box = *m_findControl;
        const QString text = box.Text();
        const qint32 textLength = static_cast<qint32>(text.size());
        const qint32 length = static_cast<qint32>(m_findStr.size());
        const Qt::CaseSensitivity cs = m_findMode == 0 ? Qt::CaseSensitive : Qt::CaseInsensitive;

        // SelStart is the number of characters before the selection, so the stretch searched ends
        // where the selection begins.
        qint32 n = qMax(box.SelStart(), 1);
        qint32 hit = 0;
        for (;;) {
            const qsizetype at = QStringView(text).left(qMin(n, textLength)).lastIndexOf(m_findStr, -1, cs);
            const qint32 p = at < 0 ? 0 : static_cast<qint32>(at) + 1;
            // Coming down from behind, the search ends once the nearest match is at the anchor or
            // before it. Without a region the anchor is 0, so this ends it when nothing is found.
            if (n >= m_anchorPos && p <= m_anchorPos)
                break;
            if (n < m_anchorPos && p == 0) {
                // The search has just run from the end of the text, so jumping there again would
                // find nothing new.
                if (n == textLength)
                    break;
                n = textLength;
                continue;
            }
            if (m_findWord && !IsWholeWord(text, p, length, kPrevDelimiters)) {
                // The next match must end before the rejected one begins: a rejected match at 8
                // leaves the first 7 characters.
                n = p - 1;
                continue;
            }
            if (m_anchorPos == 0)
                m_anchorPos = p;
            hit = p;
            break;
        }
        return EndSearch(hit, length);
    } catch (...) {
        LogError(QStringLiteral("FindPrev"));
        return 0;
    }
}

void clsFind::SaveMRU(QComboBox* C, const QString& sHdr) {
    if (m_holdMRUUpdate || !C)
        return;
    try {
        // Read before the list changes, since removing or inserting items can alter the current
        // text.
        const QString text = C->currentText();
        const int found = C->findText(text, Qt::MatchFixedString);
        if (found == 0) {
            // The same string in another case: the one just typed takes its place.
            if (C->itemText(0) != text)
                C->setItemText(0, text);
        } else {
            // An entry found further down moves up and the count stays the same; a new one pushes
            // out the last of ten.
            if (found > 0)
                C->removeItem(found);
            else if (C->count() >= kMRUSize)
                C->removeItem(C->count() - 1);
            C->insertItem(0, text);
            C->setCurrentIndex(0);
        }
        if (!m_settings)
            return;
        m_settings->SaveSetting(sHdr, QStringLiteral("Item1"), text);
        // Blank entries and the text already written as Item1 use up no number, so the keys
        // written run on without gaps.
        qint32 key = 2;
        for (int i = 0; i < C->count() && key <= kMRUSize; ++i) {
            const QString entry = C->itemText(i);
            if (entry != text && !Trim(entry).isEmpty())
                m_settings->SaveSetting(sHdr, QStringLiteral("Item%1").arg(key++), entry);
        }
    } catch (...) {
        LogError(QStringLiteral("SaveMRU"));
    }
}

void clsFind::LoadMRU(QComboBox* C, const QString& sHdr) {
    if (!C || !m_settings)
        return;
    // Strings are added behind what the box already lists, so loading twice lists them twice. The
    // try is inside the loop so that one failing key does not cost the later ones.
    for (qint32 i = 1; i <= kMRUSize; ++i) {
        try {
            const QString value = m_settings->GetSetting(sHdr, QStringLiteral("Item%1").arg(i), QString());
            if (!Trim(value).isEmpty())
                C->addItem(value);
        } catch (...) {
            // A string that cannot be read is skipped.
        }
    }
}
