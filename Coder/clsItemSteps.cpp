/*
 * Edits a loop item at its edges: the first item loses the AND or OR before it, the last its final
 * comma. Both go through clsItemText::Replace, which moves the positions passed as marks along
 * with the text.
 */
#include "clsItemSteps.h"

#include "clsItemText.h"

const QString clsItemSteps::kRemoveLastComma = QStringLiteral("%REMOVE_LAST_COMMA%");

void clsItemSteps::RemoveJoiner(clsItemText& it, qsizetype& p, qsizetype& cursor) {
    // A word longer than kShortWord comes without its text: it is no joiner.
    clsItemText::Word w = it.WordBefore(p + 1);
    QString upper = w.text.toUpper();
    if (upper != u"AND" && upper != u"OR") {
        w = it.WordBefore(p + 1 - w.size);
        upper = w.text.toUpper();
    }
    qsizetype n = 0;
    if (upper == u"OR")
        n = 2;
    else if (upper == u"AND" || upper == u"AND @")
        n = 3;
    if (n == 0)
        return;
    qsizetype at = w.start - 1;   // 0-based start of the joiner
    // One blank goes too, preferably the following one: "x AND y" becomes "x y".
    if (at + n < it.Size() && it.At(at + n) == u' ')
        ++n;
    else if (at > 0 && it.At(at - 1) == u' ')
        --at, ++n;
    it.Replace(at, n, QString(), -1, {&p, &cursor});
}

bool clsItemSteps::RemoveLastComma(clsItemText& it, qsizetype from) {
    const qsizetype marker = it.Find(kRemoveLastComma, from);
    if (marker < 0)
        return false;
    return RemoveCommaBefore(it, from, marker);
}

bool clsItemSteps::RemoveCommaBefore(clsItemText& it, qsizetype from, qsizetype marker) {
    qsizetype c = marker - 1;
    while (c >= from && c >= 0 && it.At(c) != u',')
        --c;
    if (c < from || c < 0)
        return false;
    // The comma is the fourth of these five characters, so the match starts at c - 3.
    if (c >= 3 && it.Mid(c - 3, 5) == u"& \",\"")
        it.Replace(c - 3, 5, QString(), -1, {}, clsItemText::lOther);
    else
        it.Replace(c, 1, QString(), -1, {}, clsItemText::lOther);
    return true;
}
