#include "ReplaceAllRun.h"

#include "clsFind.h"
#include "clsPulse.h"
#include "clsSFNames.h"

#include <QStringView>

namespace ReplaceAllRun {

namespace {

bool IsBreak(QChar c) { return c == u'\r' || c == u'\n'; }

// The changes that turn `before` into `after` where the two hold the same
// length from the given places on: the runs of characters that differ (in
// letter case, here).
void CaseChanges(const QString& before, qsizetype from, const QString& after, qsizetype at, qsizetype length,
                 std::vector<TextRanges::Change>& changes, std::vector<QString>& removed) {
    for (qsizetype i = 0; i < length;) {
        if (before[from + i] == after[at + i]) {
            ++i;
            continue;
        }
        const qsizetype run = i;
        while (i < length && before[from + i] != after[at + i])
            ++i;
        changes.push_back({static_cast<qint32>(from + run), static_cast<qint32>(i - run), after.mid(at + run, i - run)});
        removed.push_back(before.mid(from + run, i - run));
    }
}

} // namespace

Plan Make(const QString& text, qint32 first, const clsFind& finder, const QString& with, const colSFs* sfs) {
    Plan plan;
    plan.Inserted = TextRanges::NormaliseBreaks(with);
    const QString what = finder.FindStr();
    const qsizetype length = what.size();
    if (first < 0 || length == 0 || first + length > text.size()) {
        plan.Text = text;
        return plan;
    }
    const Qt::CaseSensitivity cs = finder.FindMode() == 0 ? Qt::CaseSensitive : Qt::CaseInsensitive;
    const bool wholeWord = finder.FindWord();
    const clsSFNames names(sfs);
    const QString& inserted = plan.Inserted;

    // The text before the place reached (`out`, as the run leaves it) and
    // from there on (`in`, the text begun with, with the capitals that
    // recolouring the line reached put in).
    QString in = text;
    QString& out = plan.Text;
    out.reserve(text.size() + text.size() / 8);
    qsizetype pos = 0;
    qsizetype outLineStart = 0;   // where the line that `out` ends on begins
    qsizetype inLineEnd = -1;     // the end of the line `pos` lies on, in `in`
    bool lineSeen = false;        // the step before recoloured the line `pos` lies on
    std::vector<qsizetype> hits;
    auto append = [&](QStringView piece) {
        for (qsizetype i = piece.size() - 1; i >= 0; --i)
            if (IsBreak(piece[i])) {
                outLineStart = out.size() + i + 1;
                break;
            }
        out += piece;
    };

    for (qsizetype hit = first; hit >= 0;) {
        // Worked out aside, the pass ends here when its work is stopped.
        if (hits.size() % 1024 == 1023)
            clsPulse::Beat();
        hits.push_back(hit);
        const QStringView between = QStringView(in).mid(pos, hit - pos);
        bool sameLine = lineSeen;
        for (const QChar c : between)
            if (IsBreak(c)) {
                sameLine = false;
                break;
            }
        append(between);
        const qsizetype start = out.size();
        plan.Steps.push_back({static_cast<qint32>(start)});
        append(inserted);
        pos = hit + length;
        plan.Caret = static_cast<qint32>(out.size());
        if (inLineEnd < pos) {
            inLineEnd = pos;
            while (inLineEnd < in.size() && !IsBreak(in[inLineEnd]))
                ++inLineEnd;
        }

        // The line the new text ends on is recoloured. Where the step before
        // recoloured it already, only the stretch around the change can come
        // out otherwise: from the last character before the change that no
        // name holds (no name reaches across it) to the first one after.
        const qsizetype caret = out.size();
        qsizetype from = outLineStart, to = inLineEnd;
        if (sameLine) {
            from = qMax(start, outLineStart);
            while (from > outLineStart && names.InAName(out[from - 1]))
                --from;
            to = pos;
            while (to < inLineEnd && names.InAName(in[to]))
                ++to;
        }
        QString stretch = out.mid(from);
        stretch += QStringView(in).mid(pos, to - pos);
        const qsizetype head = caret - from;
        // At the line's end a name must start before its last character.
        const auto end = static_cast<qint32>(to == inLineEnd ? stretch.size() : stretch.size() + 1);
        names.Scan(stretch, 0, end, [&](qint32, qint32 at, qint32 n) {
            for (qint32 k = at; k < at + n; ++k) {
                QChar& c = k < head ? out[from + k] : in[pos + k - head];
                c = c.toUpper();
            }
        });
        lineSeen = true;

        // The next search starts behind the new text, as Find Next does.
        hit = -1;
        for (qsizetype look = pos; look <= in.size();) {
            const qsizetype at = in.indexOf(what, look, cs);
            if (at < 0)
                break;
            if (wholeWord) {
                // The character before the hit may be the last one put in.
                const bool atStart = at == pos && out.isEmpty();
                const QChar before = at > pos ? in[at - 1] : (out.isEmpty() ? QChar() : out.back());
                const bool ok = (atStart || clsFind::EndsWordForward(before)) &&
                                (at + length >= in.size() || clsFind::EndsWordForward(in[at + length]));
                if (!ok) {
                    look = at + length;
                    continue;
                }
            }
            hit = at;
            break;
        }
        // The run goes on while the hit selected lies behind the first one;
        // an empty replacement followed at once by a hit ends it there.
        if (hit >= 0 && out.size() + (hit - pos) <= first)
            hit = -1;
    }
    out += QStringView(in).mid(pos);

    // The same as changes to the text begun with: each replacement, and the
    // capitals put in between them.
    qsizetype was = 0, now = 0;
    for (const qsizetype hit : hits) {
        CaseChanges(text, was, out, now, hit - was, plan.Changes, plan.Removed);
        now += hit - was;
        plan.Changes.push_back({static_cast<qint32>(hit), static_cast<qint32>(length), out.mid(now, inserted.size())});
        plan.Removed.push_back(text.mid(hit, length));
        now += inserted.size();
        was = hit + length;
    }
    CaseChanges(text, was, out, now, text.size() - was, plan.Changes, plan.Removed);
    return plan;
}

} // namespace ReplaceAllRun
