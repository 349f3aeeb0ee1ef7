#pragma once
// The find engine: searches one box at a time (its FindControl) forwards and
// backwards, with or without regard to case, for whole words or any text, and
// selects the hit. Successive searches form a region: the first hit opens it,
// later searches run on to the end of the text, wrap to its start and stop
// when they come back to that first hit. Positions the engine takes and gives
// count from 1.
//
// The engine also keeps the Find and Replace dialogs' recent strings in the
// settings sections "FIND" and "REPLACE".
//
// The target is a guarded reference: when the window of the box closes, the
// target reads null and a search does nothing.

#include <QPointer>
#include <QString>
#include <QtGlobal>
#include <memory>

class QComboBox;
class clsRegSettings;
#include "clsTextBox.h"

class clsFind {
public:
    explicit clsFind(std::shared_ptr<clsRegSettings> settings);

    // 1-based position of the region's first hit; 0 for no region.
    qint32 AnchorPos() const { return m_anchorPos; }
    void setAnchorPos(qint32 v) { m_anchorPos = v; }
    bool FoundOne() const { return m_foundOne; }
    void setFoundOne(bool v) { m_foundOne = v; }
    // Show a message when a search ends without a hit.
    bool DoPrompt() const { return m_doPrompt; }
    void setDoPrompt(bool v) { m_doPrompt = v; }

    clsTextBox* FindControl() const { return m_findControl; }
    // Another box (not none) starts afresh: no region, nothing found yet.
    void setFindControl(clsTextBox* box);

    // 0 match case, 1 ignore case.
    qint32 FindMode() const { return m_findMode; }
    void setFindMode(qint32 v) { m_findMode = v; }
    QString FindStr() const { return m_findStr; }
    void setFindStr(const QString& v) { m_findStr = v; }
    bool FindWord() const { return m_findWord; }
    void setFindWord(bool v) { m_findWord = v; }

    // Select the next or previous hit; its position, 0 when there is none.
    qint32 FindNext();
    qint32 FindPrev();
    // FindNext from the 1-based position start in text, which the caller
    // read from the box (or knows the box to hold).
    qint32 FindNextFrom(const QString& text, qint32 start);
    // Whether a whole word that FindNext accepts may end at the character (on
    // either side of it).
    static bool EndsWordForward(QChar c);

    bool HoldMRUUpdate() const { return m_holdMRUUpdate; }
    void setHoldMRUUpdate(bool v) { m_holdMRUUpdate = v; }
    // Moves the box's text to the top of its list (at most ten) and writes the
    // list to section sHdr as "Item1" ... "Item10".
    void SaveMRU(QComboBox* C, const QString& sHdr);
    // Appends the section's non-blank strings to the box's list, in key order.
    void LoadMRU(QComboBox* C, const QString& sHdr);

private:
    qint32 EndSearch(qint32 hit, qint32 length);

    std::shared_ptr<clsRegSettings> m_settings;
    QPointer<clsTextBox> m_findControl;
    qint32 m_anchorPos = 0;
    bool m_foundOne = false;
    bool m_doPrompt = true;
    qint32 m_findMode = 1;
    QString m_findStr;
    bool m_findWord = false;
    bool m_holdMRUUpdate = false;
};
