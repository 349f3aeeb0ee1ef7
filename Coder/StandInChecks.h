#pragma once
// Checks shared by the plans that fill a body once with stand-in characters in
// place of the values: whether what was written could depend on the values.

#include "clsNameFormat.h"

#include <QString>
#include <QStringView>
#include <vector>

namespace StandInChecks {

// Could a stand-in, together with the text around it between two "%", be read
// as one of `inners` (token names without their "%")?
template <typename IsStandIn>
bool MayFormToken(const QString& t, const std::vector<QString>& inners, IsStandIn isStandIn) {
    for (qsizetype x = 0; x < t.size(); ++x) {
        if (!isStandIn(t[x]))
            continue;
        const qsizetype l = t.lastIndexOf(u'%', x);
        const qsizetype r = t.indexOf(u'%', x);
        if (l < 0 || r < 0) {
            x = r < 0 ? t.size() : r;
            continue;
        }
        qsizetype first = l + 1, last = r - 1;
        while (!isStandIn(t[first]))
            ++first;
        while (!isStandIn(t[last]))
            --last;
        const QStringView prefix = QStringView(t).mid(l + 1, first - l - 1);
        const QStringView suffix = QStringView(t).mid(last + 1, r - last - 1);
        for (const QString& inner : inners)
            if (inner.size() >= prefix.size() + suffix.size() && inner.startsWith(prefix, Qt::CaseInsensitive) &&
                inner.endsWith(suffix, Qt::CaseInsensitive))
                return true;
        x = r;
    }
    return false;
}

// A value format looked for at `at`: would a stand-in there make it depend on a value?
template <typename IsStandIn>
bool InFormatAt(const QString& t, qsizetype at, IsStandIn isStandIn) {
    for (auto f : {clsNameFormat::fmtCompress, clsNameFormat::fmtBracket, clsNameFormat::fmtClean}) {
        const QString& tok = clsNameFormat::FormatToken(f);
        for (qsizetype i = 0; i < tok.size() && at + i < t.size(); ++i) {
            if (isStandIn(t[at + i]))
                return true;
            if (t[at + i] != tok[i])
                break;
        }
    }
    return false;
}

} // namespace StandInChecks
