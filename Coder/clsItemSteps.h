#pragma once
// The first-item and last-item rules that every loop item goes through.

#include <QString>

class clsItemText;

class clsItemSteps {
public:
    // First item: removes an AND or OR written before the occurrence at `p`
    // (0-based), with one blank beside it. `p` and `cursor` follow the text.
    static void RemoveJoiner(clsItemText& it, qsizetype& p, qsizetype& cursor);
    // Last item: removes the rightmost comma (or the text & "," around it)
    // between `from` (0-based) and the first "%REMOVE_LAST_COMMA%" at or after
    // it. True when something was removed.
    static bool RemoveLastComma(clsItemText& it, qsizetype from);
    // The same, with the marker already found at `marker`.
    static bool RemoveCommaBefore(clsItemText& it, qsizetype from, qsizetype marker);

    static const QString kRemoveLastComma;
};
