#pragma once
// Checks shared by the plans that fill a body once with stand-in characters in
// place of the values: whether what was written could depend on the values.
// Each looks only near the place a step changed or reads, so that a plan of a
// long body costs what its steps cost.

#include "clsItemText.h"
#include "clsNameFormat.h"

#include <QString>
#include <QStringView>
#include <algorithm>
#include <vector>

namespace StandInChecks {

// Stand-ins side by side beyond this many are taken as able to form a token
// (looking further would cost more than the plan saves).
constexpr qsizetype kFar = 4096;

// After a change that wrote [from, to): could a stand-in, together with the
// text around it between two "%", be read as one of `inners` (token names
// without their "%"; `longest` the longest of them)? Only the stretches between
// two "%" that the change touched can have become so. A stretch holding more
// characters than any name, besides its stand-ins, never can.
template <typename IsStandIn>
bool MayFormTokenNear(const clsItemText& t, qsizetype from, qsizetype to, const std::vector<QString>& inners,
                      qsizetype longest, IsStandIn isStandIn) {
    const qsizetype size = t.Size();
    // The stretch around each of these places: the change's start, and right after each "%" it wrote.
    std::vector<qsizetype> places{from};
    for (qsizetype i = from; i < to; ++i)
        if (t.At(i) == u'%')
            places.push_back(i + 1);
    for (const qsizetype x : places) {
        qsizetype literal = 0, steps = 0;
        auto count = [&](QChar c) {
            if (!isStandIn(c))
                ++literal;
            ++steps;
        };
        qsizetype l = x - 1;
        for (; l >= 0 && t.At(l) != u'%' && literal <= longest && steps <= kFar; --l)
            count(t.At(l));
        qsizetype r = x;
        for (; l >= 0 && r < size && t.At(r) != u'%' && literal <= longest && steps <= kFar; ++r)
            count(t.At(r));
        if (steps > kFar)
            return true;
        if (l < 0 || r >= size || literal > longest || t.At(r) != u'%')
            continue;
        qsizetype first = l + 1, last = r - 1;
        while (first < r && !isStandIn(t.At(first)))
            ++first;
        if (first == r)
            continue;   // no stand-in in it
        while (!isStandIn(t.At(last)))
            --last;
        const QString prefix = t.Mid(l + 1, first - l - 1);
        const QString suffix = t.Mid(last + 1, r - last - 1);
        for (const QString& inner : inners)
            if (inner.size() >= prefix.size() + suffix.size() && inner.startsWith(prefix, Qt::CaseInsensitive) &&
                inner.endsWith(suffix, Qt::CaseInsensitive))
                return true;
    }
    return false;
}

// A value format looked for at `at`: would a stand-in there make it depend on a value?
template <typename IsStandIn>
bool InFormatAt(const clsItemText& text, qsizetype at, IsStandIn isStandIn) {
    const QString t = text.Mid(at, clsNameFormat::FormatToken(clsNameFormat::fmtCompress).size());
    for (auto f : {clsNameFormat::fmtCompress, clsNameFormat::fmtBracket, clsNameFormat::fmtClean}) {
        const QString& tok = clsNameFormat::FormatToken(f);
        for (qsizetype i = 0; i < tok.size() && i < t.size(); ++i) {
            if (isStandIn(t[i]))
                return true;
            if (t[i] != tok[i])
                break;
        }
    }
    return false;
}

// Whether a stand-in lies in [from, to).
template <typename IsStandIn>
bool StandInIn(const clsItemText& t, qsizetype from, qsizetype to, IsStandIn isStandIn) {
    for (qsizetype i = std::max<qsizetype>(from, 0); i < std::min(to, t.Size()); ++i)
        if (isStandIn(t.At(i)))
            return true;
    return false;
}

// The first item's joiner rule at a value's token at `p` reads the words before
// it (clsItemSteps::RemoveJoiner): could a stand-in be among what it reads?
template <typename IsStandIn>
bool JoinerReadsStandIn(const clsItemText& t, qsizetype p, IsStandIn isStandIn) {
    // Going back from `end` over what is no word's: a stand-in met there is read. Else the index
    // of the word's character found (-1: none), all after it known free of stand-ins.
    auto back = [&](qsizetype end, bool& standIn) {
        for (qsizetype i = end - 1; i >= 0; --i) {
            const QChar c = t.At(i);
            if (isStandIn(c)) {
                standIn = true;
                return i;
            }
            char32_t u = c.unicode();
            if (c.isLowSurrogate() && i > 0 && t.At(i - 1).isHighSurrogate())
                u = QChar::surrogateToUcs4(t.At(i - 1), c);
            if (clsNameFormat::IsWordChar(u))
                return i;
        }
        return qsizetype(-1);
    };
    bool standIn = false;
    const qsizetype word1 = back(p, standIn);
    if (standIn)
        return true;
    const clsItemText::Word w = t.WordBefore(p + 1);
    const qsizetype ws = w.start;
    const qsizetype end2 = p - w.size;
    const qsizetype word2 = back(end2, standIn);
    if (standIn)
        return true;
    const qsizetype ws2 = t.WordBefore(end2 + 1).start;
    // What the rule reads: from the blank before the earlier word to the token.
    qsizetype lo = std::min(ws > 0 ? ws - 2 : 0, ws2 > 0 ? ws2 - 2 : 0);
    lo = std::max<qsizetype>(0, lo - 1);
    // The stretches gone over above are known free of stand-ins.
    for (qsizetype i = std::min(p, t.Size() - 1); i >= lo; --i) {
        if (i > word1 && i < p)
            i = word1 + 1;
        else if (i > word2 && i < end2)
            i = word2 + 1;
        else if (isStandIn(t.At(i)))
            return true;
    }
    return false;
}

} // namespace StandInChecks
