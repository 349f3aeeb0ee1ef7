#include "SmartFieldColouring.h"

#include "Err.h"
#include "LogError.h"
#include "clsLockWindow.h"
#include "clsMousePointer.h"
#include "clsRichTextBox.h"
#include "clsSFNames.h"
#include "colSFs.h"

#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextDocument>
#include <QTextCursor>
#include <algorithm>

namespace General {

namespace {
// Capitals of the same length, so that positions behind stay where they were.
QString Capitals(const QString& s) {
    QString out = s;
    for (QChar& c : out)
        c = c.toUpper();
    return out;
}
} // namespace

namespace {
// What SetSelFont gives a selection, as one format.
QTextCharFormat CharFormat(const QColor& color, const QFont& font) {
    QTextCharFormat f;
    f.setForeground(color);
    f.setFontFamilies(QStringList{font.family()});
    f.setFontWeight(font.bold() ? QFont::Bold : QFont::Normal);
    f.setFontItalic(font.italic());
    f.setFontPointSize(font.pointSizeF() > 0 ? font.pointSizeF() : 10.0);
    f.setFontStrikeOut(font.strikeOut());
    f.setFontUnderline(font.underline());
    return f;
}
} // namespace

void SetSelFont(clsRichTextBox& box, const QColor& color, const QFont& font) {
    box.setSelColor(color);
    box.setSelFontName(font.family());
    box.setSelBold(font.bold());
    box.setSelItalic(font.italic());
    box.setSelFontSize(font.pointSizeF() > 0 ? font.pointSizeF() : 10.0);
    box.setSelStrikeThru(font.strikeOut());
    box.setSelUnderline(font.underline());
}

std::vector<SFOccurrence> SFOccurrences(const QString& text, const colSFs* sfs, qint32 start, qint32 end) {
    if (start < 0 || end < start)
        Raise(ErrNo::InvalidArgument);
    if (!sfs)
        return {};
    const clsSFNames names(sfs);
    std::vector<std::vector<SFOccurrence>> byName(static_cast<size_t>(names.Count()));
    names.Scan(text, start, end, [&](qint32 index, qint32 at, qint32 length) {
        byName[static_cast<size_t>(index)].push_back({at, length});
    });
    std::vector<SFOccurrence> found;
    for (const auto& v : byName)
        found.insert(found.end(), v.begin(), v.end());
    return found;
}

QString CapitalSFs(QString text, const colSFs* sfs) {
    if (!sfs || text.isEmpty())
        return text;
    const clsSFNames names(sfs);
    // Read from the text as it came; written to a copy made at the first name.
    const QString source = text;
    QChar* out = nullptr;
    names.Scan(source, 0, static_cast<qint32>(source.size()) + 1, [&](qint32, qint32 at, qint32 length) {
        if (!out)
            out = text.data();
        for (qint32 k = at; k < at + length; ++k)
            out[k] = out[k].toUpper();
    });
    return text;
}

void InsertColoured(QTextCursor& at, const QString& text, const QTextCharFormat& base, const colSFs* sfs,
                    const SFStyles& styles) {
    QTextCharFormat normal = base;
    normal.merge(CharFormat(styles.NormalColor, styles.NormalFont));
    QTextCharFormat sf = normal;
    sf.merge(CharFormat(styles.SFColor, styles.SFFont));
    // The text goes in whole in the normal style; then each stretch of names
    // (those that overlap or touch as one) takes the smart-field style.
    const int start = at.position();
    at.insertText(text, normal);
    std::vector<SFOccurrence> found = SFOccurrences(text, sfs, 0, static_cast<qint32>(text.size()) + 1);
    std::sort(found.begin(), found.end(), [](const SFOccurrence& a, const SFOccurrence& b) { return a.Start < b.Start; });
    QTextCursor c(at.document());
    for (size_t i = 0; i < found.size();) {
        const qint32 from = found[i].Start;
        qint32 to = from + found[i].Length;
        for (++i; i < found.size() && found[i].Start <= to; ++i)
            to = qMax(to, found[i].Start + found[i].Length);
        to = qMin(to, static_cast<qint32>(text.size()));
        if (to <= from)
            continue;
        c.setPosition(start + from);
        c.setPosition(start + to, QTextCursor::KeepAnchor);
        c.setCharFormat(sf);
    }
}

namespace {
// The lines of a range [start, end), read as far past its end as the longest
// name reaches (a typed line of a big template costs a line), and the
// smart-field occurrences in them.
struct RangeLines {
    qint32 base = 0;
    QString text;
    std::vector<SFOccurrence> occurrences;
    // Where each CR of those lines stands: a place in them as the document
    // counts it loses one for each CR LF before it, a paragraph break there.
    // Names hold no breaks.
    std::vector<qint32> breaks;

    RangeLines(clsRichTextBox& box, const colSFs* sfs, qint32 start, qint32 end) {
        qint32 longest = 0;
        if (sfs)
            for (const auto& sf : *sfs)
                longest = qMax(longest, static_cast<qint32>(sf->Name().size()));
        const qint32 firstLine = box.LineFromChar(start);
        const qint32 lastLine = box.LineFromChar(qMin(box.TextLength(), end + longest));
        base = box.LineIndex(firstLine);
        text = box.LinesText(firstLine, lastLine);
        occurrences = SFOccurrences(text, sfs, start - base, end - base);
        for (qsizetype at = text.indexOf(u'\r'); at >= 0; at = text.indexOf(u'\r', at + 2))
            breaks.push_back(static_cast<qint32>(at));
    }
    // The document's place of `offset` in the lines, the first of them at `docBase`.
    int DocPos(int docBase, qint32 offset) const {
        const auto before = std::lower_bound(breaks.begin(), breaks.end(), offset) - breaks.begin();
        return docBase + offset - static_cast<int>(before);
    }
};

// Colours [start, end): normal first, then every occurrence in the smart-field
// style, and in capitals when asked. Only the box's own cursor-free document
// changes: the selection and view are the caller's to keep.
void ColourRange(clsRichTextBox& box, const colSFs* sfs, qint32 start, qint32 end, const SFStyles& styles,
                 bool capitals) {
    const RangeLines range(box, sfs, start, end);
    const std::vector<SFOccurrence>& occurrences = range.occurrences;
    // Laid out once at the end of the block. The ranges are changed through
    // a cursor of their own, so the box's selection and view stay where
    // they are; and inside the block no cursor asks the layout where it is.
    const clsRichTextBox::Batch batch(box);
    const int docBase = box.RangeCursor(range.base, 0).position();
    auto docPos = [&](qint32 offset) { return range.DocPos(docBase, offset); };
    QTextCursor c = box.RangeCursor(start, end - start);
    if (c.hasSelection())
        c.mergeCharFormat(CharFormat(styles.NormalColor, styles.NormalFont));
    const QTextCharFormat sf = CharFormat(styles.SFColor, styles.SFFont);
    for (const SFOccurrence& o : occurrences) {
        c.setPosition(docPos(o.Start));
        c.setPosition(docPos(o.Start + o.Length), QTextCursor::KeepAnchor);
        if (!c.hasSelection())
            continue;
        c.mergeCharFormat(sf);
        if (!capitals)
            continue;
        const QString selected = c.selectedText();
        const QString upper = Capitals(selected);
        if (upper != selected) {
            // In the format of the first character, as a typed replacement would be.
            QTextCursor first(c.document());
            first.setPosition(c.selectionStart() + 1);
            c.insertText(upper, first.charFormat());
        }
    }
}
} // namespace

void HighLightSF(clsRichTextBox& box, const colSFs* sfs, qint32 start, qint32 end, const SFStyles& styles) {
    clsMousePointer pointer;
    try {
        pointer.SetMouse(vbHourglass);
        if (start < 0 || end < start)
            Raise(ErrNo::InvalidArgument);
        const clsLockWindow lock(box.Window());
        const qint32 selStart = box.SelStart();
        const qint32 selLength = box.SelLength();
        const qint32 firstVisible = box.FirstVisibleLine();
        ColourRange(box, sfs, start, end, styles, true);
        box.setSelStart(0);
        box.setSelStart(selStart);
        box.setSelLength(selLength);
        box.LineScroll(firstVisible - box.FirstVisibleLine());
    } catch (...) {
        LogError(QStringLiteral("HighLightSF"));
    }
}

namespace {
// Whether merging `want` into `have` would leave it as it is.
bool Holds(const QTextCharFormat& have, const QMap<int, QVariant>& want) {
    for (auto it = want.cbegin(); it != want.cend(); ++it)
        if (have.property(it.key()) != it.value())
            return false;
    return true;
}
} // namespace

void RecolourSF(clsRichTextBox& box, const colSFs* sfs, qint32 start, qint32 end, const SFStyles& styles,
                bool capitals) {
    if (start < 0 || end < start)
        Raise(ErrNo::InvalidArgument);
    // The occurrences as HighLightSF finds them.
    RangeLines read(box, sfs, start, end);
    const std::vector<SFOccurrence>& occurrences = read.occurrences;
    QString& lines = read.text;
    const clsRichTextBox::Batch batch(box);
    QTextDocument* doc = box.RangeCursor(start, 0).document();
    const int docBase = box.RangeCursor(read.base, 0).position();
    auto docPos = [&](qint32 offset) { return read.DocPos(docBase, offset); };
    const QTextCursor range = box.RangeCursor(start, end - start);
    const int from = range.selectionStart(), to = range.selectionEnd();

    // What each character should hold: the smart-field style over the
    // occurrences, the normal one over the rest of the range.
    std::vector<std::pair<int, int>> covered;
    covered.reserve(occurrences.size());
    for (const SFOccurrence& o : occurrences) {
        const int a = docPos(o.Start), b = docPos(o.Start + o.Length);
        if (a < b)
            covered.emplace_back(a, b);
    }
    std::sort(covered.begin(), covered.end());
    struct Want {
        int From, To;
        bool SF;
    };
    std::vector<Want> wants;
    int at = from;
    for (const auto& [a, b] : covered) {
        if (b <= at)
            continue;
        if (at < a) {
            wants.push_back({at, qMin(a, qMax(at, to)), false});
            at = a;
        }
        if (!wants.empty() && wants.back().SF && wants.back().To >= a)
            wants.back().To = qMax(wants.back().To, b);
        else
            wants.push_back({qMax(a, at), b, true});
        at = qMax(at, b);
    }
    if (at < to)
        wants.push_back({at, to, false});
    wants.erase(std::remove_if(wants.begin(), wants.end(), [](const Want& w) { return w.From >= w.To; }),
                wants.end());
    if (wants.empty())
        return;

    // One pass over the fragments of the lines: the stretches whose format
    // differs from what they should hold.
    const QTextCharFormat normal = CharFormat(styles.NormalColor, styles.NormalFont);
    const QTextCharFormat sf = CharFormat(styles.SFColor, styles.SFFont);
    const QMap<int, QVariant> normalProps = normal.properties(), sfProps = sf.properties();
    std::vector<Want> changes;
    const int limit = wants.back().To;
    size_t w = 0;
    for (QTextBlock b = doc->findBlock(from); b.isValid() && b.position() < limit; b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment frag = it.fragment();
            const int fs = frag.position(), fe = fs + frag.length();
            if (fe <= from)
                continue;
            if (fs >= limit)
                break;
            while (w < wants.size() && wants[w].To <= fs)
                ++w;
            const QTextCharFormat have = frag.charFormat();
            for (size_t k = w; k < wants.size() && wants[k].From < fe; ++k) {
                const int a = qMax(fs, wants[k].From), e = qMin(fe, wants[k].To);
                if (a >= e || Holds(have, wants[k].SF ? sfProps : normalProps))
                    continue;
                if (!changes.empty() && changes.back().SF == wants[k].SF && changes.back().To == a)
                    changes.back().To = e;
                else
                    changes.push_back({a, e, wants[k].SF});
            }
        }
    }
    QTextCursor c(doc);
    for (const Want& change : changes) {
        c.setPosition(change.From);
        c.setPosition(change.To, QTextCursor::KeepAnchor);
        c.mergeCharFormat(change.SF ? sf : normal);
    }
    if (!capitals)
        return;
    // The names in capitals, each in the format of its first character.
    for (const SFOccurrence& o : occurrences) {
        const QString name = lines.mid(o.Start, o.Length);
        const QString upper = Capitals(name);
        if (upper == name)
            continue;
        c.setPosition(docPos(o.Start));
        c.setPosition(docPos(o.Start + o.Length), QTextCursor::KeepAnchor);
        if (!c.hasSelection())
            continue;
        QTextCursor first(doc);
        first.setPosition(c.selectionStart() + 1);
        c.insertText(upper, first.charFormat());
        lines.replace(o.Start, o.Length, upper);
    }
}

void ColourSF(clsRichTextBox& box, const colSFs* sfs, qint32 start, qint32 end, const SFStyles& styles) {
    if (start < 0 || end < start)
        Raise(ErrNo::InvalidArgument);
    ColourRange(box, sfs, start, end, styles, false);
}

QString MultiTabText(const QString& selected, bool outdent) {
    QString t = selected;
    if (outdent) {
        if (t.startsWith(u'\t'))
            t.remove(0, 1);
        qsizetype at = t.indexOf(QStringLiteral("\r\n"));
        while (at >= 0 && at + 2 < t.size()) {
            if (t[at + 2] == u'\t')
                t.remove(at + 2, 1);
            at = t.indexOf(QStringLiteral("\r\n"), at + 2);
        }
    } else {
        t.prepend(u'\t');
        qsizetype at = t.indexOf(QStringLiteral("\r\n"));
        while (at >= 0 && at + 2 < t.size()) {
            t.insert(at + 2, u'\t');
            at = t.indexOf(QStringLiteral("\r\n"), at + 3);
        }
    }
    return t;
}

void MultiTab(clsTextBox& box, Qt::KeyboardModifiers shift) {
    try {
        const clsLockWindow lock(box.Window());
        const qint32 s = box.SelStart();
        const QString t = MultiTabText(box.SelText(), shift.testFlag(Qt::ShiftModifier));
        box.setSelText(t);
        box.setSelStart(s);
        box.setSelLength(static_cast<qint32>(t.size()));
    } catch (...) {
        LogError(QStringLiteral("MultiTab"));
    }
}

} // namespace General
