/*
 * Swaps loop blocks in a template text for the items that the caller's writer makes from their
 * bodies. Expand drives a clsTokenScan over the text: it reads the modifiers, finds the end token,
 * has the writer build the expansion from the cut body, and only then takes the token, skips the
 * block and lets PutExpansion add the result to the scan's output. The line-break rules turn on
 * one fact, whether the raw body starts with a line break.
 */
#include "clsLoopBlocks.h"

#include "GenBeat.h"

#include "clsPassSink.h"
#include "clsTokenScan.h"

#include <algorithm>
#include <cstring>

namespace {
const QString kExclIdentity = QStringLiteral("%EXCLUDE_IDENTITY%");
const QString kExclPK = QStringLiteral("%EXCLUDE_PK_FLDS%");
const QString kExclFK = QStringLiteral("%EXCLUDE_FK_FLDS%");
const QString kCRLF = QStringLiteral("\r\n");
} // namespace

// A body that starts on the token's own line is kept as it is. Otherwise trailing line breaks and
// tabs go in whatever mix they come, while the leading break stays to part the items:
// "\r\n\tA\r\n\t" gives "\r\n\tA".
QString clsLoopBlocks::CutBody(QStringView raw) {
    if (!raw.startsWith(kCRLF))
        return raw.toString();
    qsizetype n = raw.size();
    for (;;) {
        if (n >= 2 && raw.mid(n - 2, 2) == kCRLF)
            n -= 2;
        else if (n >= 1 && raw[n - 1] == u'\t')
            n -= 1;
        else
            break;
    }
    return raw.left(n).toString();
}

QString clsLoopBlocks::Expand(const QString& text, const Family& family, const ItemWriter& write,
                              QString* buffer) {
    const qsizetype first = clsTokenScan::FindCI(text, 0, family.loopToken);
    if (first < 0)
        return text;
    clsTokenScan scan(text, family.loopToken, buffer, first);
    while (scan.Next()) {
        const QStringView after = scan.After();
        clsFldLoopWriter::Switches sw;
        qsizetype j = 0;
        if (family.readModifiers) {
            // Each at the same place, in this order only.
            struct {
                const QString& token;
                bool& on;
            } mods[] = {{kExclIdentity, sw.identity}, {kExclPK, sw.primaryKey}, {kExclFK, sw.foreignKey}};
            // j moves only past a modifier that matched, so one out of order is not read: in
            // "%EXCLUDE_PK_FLDS%%EXCLUDE_IDENTITY%" the second stays in the body.
            for (auto& m : mods)
                if (after.mid(j).startsWith(m.token, Qt::CaseInsensitive)) {
                    m.on = true;
                    j += m.token.size();
                }
        }
        const qsizetype e = clsTokenScan::FindCI(after, j, family.endToken);
        if (e < 0)
            break;   // no end: this loop token and every later one stay
        const QStringView raw = after.mid(j, e - j);
        const bool ownLines = raw.startsWith(kCRLF);
        QString expansion = write(CutBody(raw), sw);

        scan.Take();   // the loop token
        // e counts from the start of `after`, not from j, so the modifiers are skipped along with
        // the body.
        scan.Skip(e + family.endToken.size());
        // A non-empty expansion is not searched again (see the class comment);
        // an empty one joins the texts on either side.
        QString& out = scan.Out();
        if (!PutExpansion(out, expansion, ownLines))
            scan.Changed(out.size());
    }
    return scan.Finish();
}

bool clsLoopBlocks::PutExpansion(QString& out, QStringView expansion, bool ownLines) {
    // The indentation or blanks before the loop token belong to the block.
    qsizetype b = out.size();
    while (b > 0 && (out[b - 1] == u'\t' || out[b - 1] == u' '))
        --b;
    out.truncate(b);
    qsizetype lead = 0;
    if (ownLines) {
        // Both sides bring a line break here, and keeping both would leave an empty line. With
        // "A\r\n\t" before the token and "\r\n\tx\r\n" as the expansion, the result is "A\r\n\tx".
        if (out.size() >= 2 && out.endsWith(kCRLF) && expansion.startsWith(kCRLF))
            lead = 2;
    } else {
        while (expansion.mid(lead, 2) == kCRLF)
            lead += 2;
    }
    qsizetype tail = expansion.size();
    // An expansion of line breaks alone ends with tail equal to lead and gives false, although the
    // blanks before the token are already gone.
    while (tail - 2 >= lead && expansion.mid(tail - 2, 2) == kCRLF)
        tail -= 2;
    AppendText(out, expansion.mid(lead, tail - lead));
    return tail != lead;
}

// `text` must not be a view of `out`, since growing `out` can move its characters.
void clsLoopBlocks::AppendText(QString& out, QStringView text) {
    if (text.isEmpty())
        return;
    GenBeat::Work(text.size());
    const qsizetype at = out.size();
    // At least doubling the capacity keeps many small appends from copying the whole output each
    // time.
    if (out.capacity() < at + text.size())
        out.reserve(std::max(at + text.size(), 2 * out.capacity()));
    out.resize(at + text.size());
    clsPassSink::CopyChars(out.data() + at, text.data(), text.size());
}
