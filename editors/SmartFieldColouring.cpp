#include "SmartFieldColouring.h"

#include "Err.h"
#include "LogError.h"
#include "clsLockWindow.h"
#include "clsMousePointer.h"
#include "clsRichTextBox.h"
#include "colSFs.h"

#include <QHash>
#include <QTextCharFormat>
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

namespace {
// Folds a UTF-16 unit as a case-insensitive search compares it.
inline char16_t Fold(char16_t c) {
    if (c < 128)
        return (c >= u'A' && c <= u'Z') ? char16_t(c + 32) : c;
    return QChar::toCaseFolded(c);
}

// The catalogue's names ready for one pass over a text: each folded, and
// grouped by their first two folded units (names of one unit by that unit).
// A name holding a surrogate pair is searched for on its own, as the string
// search does.
struct NameTable {
    struct Entry {
        qint32 Index;   // catalogue order
        QString Folded;
    };
    std::vector<QString> Names;
    std::vector<bool> First = std::vector<bool>(65536, false);
    QHash<quint32, std::vector<Entry>> ByPair;
    QHash<char16_t, std::vector<Entry>> Single;
    std::vector<qint32> Apart;

    explicit NameTable(const colSFs* sfs) {
        if (!sfs)
            return;
        for (const auto& sf : *sfs) {
            const QString name = sf->Name();
            const auto index = static_cast<qint32>(Names.size());
            Names.push_back(name);
            if (name.isEmpty())
                continue;
            bool surrogates = false;
            QString folded(name.size(), Qt::Uninitialized);
            for (qsizetype i = 0; i < name.size(); ++i) {
                surrogates = surrogates || name[i].isSurrogate();
                folded[i] = QChar(Fold(name[i].unicode()));
            }
            if (surrogates) {
                Apart.push_back(index);
                continue;
            }
            First[folded[0].unicode()] = true;
            if (folded.size() == 1)
                Single[folded[0].unicode()].push_back({index, folded});
            else
                ByPair[(quint32(folded[0].unicode()) << 16) | folded[1].unicode()].push_back({index, folded});
        }
    }
};

// Calls found(catalogue index, start, length) for every occurrence the rule
// takes in [start, end), name by name left to right, without overlapping
// the same name's previous one.
template <typename Found>
void ScanSFs(const QString& text, const NameTable& table, qint32 start, qint32 end, Found&& found) {
    std::vector<qint32> next(table.Names.size(), start);
    const char16_t* t = reinterpret_cast<const char16_t*>(text.constData());
    const qint32 size = static_cast<qint32>(text.size());
    const qint32 last = qMin(end - 1, size);   // first characters lie before end - 1
    auto take = [&](const NameTable::Entry& e, qint32 at) {
        const auto length = static_cast<qint32>(e.Folded.size());
        if (at < next[e.Index] || at + length > size)
            return;
        const char16_t* f = reinterpret_cast<const char16_t*>(e.Folded.constData());
        for (qint32 k = 2; k < length; ++k)
            if (Fold(t[at + k]) != f[k])
                return;
        next[e.Index] = at + length;
        found(e.Index, at, length);
    };
    for (qint32 at = qMax(start, 0); at < last; ++at) {
        const char16_t c0 = Fold(t[at]);
        if (!table.First[c0])
            continue;
        if (const auto s = table.Single.constFind(c0); s != table.Single.cend())
            for (const auto& e : *s)
                if (at >= next[e.Index]) {
                    next[e.Index] = at + 1;
                    found(e.Index, at, 1);
                }
        if (at + 1 < size)
            if (const auto p = table.ByPair.constFind((quint32(c0) << 16) | Fold(t[at + 1])); p != table.ByPair.cend())
                for (const auto& e : *p)
                    take(e, at);
    }
    for (const qint32 index : table.Apart) {
        const QString& name = table.Names[index];
        const auto length = static_cast<qint32>(name.size());
        for (qsizetype at = text.indexOf(name, start, Qt::CaseInsensitive); at >= 0 && at < end - 1;
             at = text.indexOf(name, at + length, Qt::CaseInsensitive))
            found(index, static_cast<qint32>(at), length);
    }
}
} // namespace

std::vector<SFOccurrence> SFOccurrences(const QString& text, const colSFs* sfs, qint32 start, qint32 end) {
    if (start < 0 || end < start)
        Raise(ErrNo::InvalidArgument);
    if (!sfs)
        return {};
    const NameTable table(sfs);
    std::vector<std::vector<SFOccurrence>> byName(table.Names.size());
    ScanSFs(text, table, start, end, [&](qint32 index, qint32 at, qint32 length) {
        byName[index].push_back({at, length});
    });
    std::vector<SFOccurrence> found;
    for (const auto& v : byName)
        found.insert(found.end(), v.begin(), v.end());
    return found;
}

QString CapitalSFs(QString text, const colSFs* sfs) {
    if (!sfs || text.isEmpty())
        return text;
    const NameTable table(sfs);
    // Read from the text as it came; written to a copy made at the first name.
    const QString source = text;
    QChar* out = nullptr;
    ScanSFs(source, table, 0, static_cast<qint32>(source.size()) + 1, [&](qint32, qint32 at, qint32 length) {
        if (!out)
            out = text.data();
        for (qint32 k = at; k < at + length; ++k)
            out[k] = out[k].toUpper();
    });
    return text;
}

namespace {
// Colours [start, end): normal first, then every occurrence in the smart-field
// style, and in capitals when asked. Only the box's own cursor-free document
// changes: the selection and view are the caller's to keep.
void ColourRange(clsRichTextBox& box, const colSFs* sfs, qint32 start, qint32 end, const SFStyles& styles,
                 bool capitals) {
    // Only the lines of the range are read, and as far past its end as the
    // longest name reaches: a typed line of a big template costs a line.
    qint32 longest = 0;
    if (sfs)
        for (const auto& sf : *sfs)
            longest = qMax(longest, static_cast<qint32>(sf->Name().size()));
    const qint32 firstLine = box.LineFromChar(start);
    const qint32 lastLine = box.LineFromChar(qMin(box.TextLength(), end + longest));
    const qint32 base = box.LineIndex(firstLine);
    const QString lines = box.LinesText(firstLine, lastLine);
    const std::vector<SFOccurrence> occurrences = SFOccurrences(lines, sfs, start - base, end - base);
    // A place in those lines as the document counts it: each CR LF
    // between them is one paragraph break there. Names hold no breaks.
    std::vector<qint32> breaks;
    for (qsizetype at = lines.indexOf(u'\r'); at >= 0; at = lines.indexOf(u'\r', at + 2))
        breaks.push_back(static_cast<qint32>(at));
    // Laid out once at the end of the block. The ranges are changed through
    // a cursor of their own, so the box's selection and view stay where
    // they are; and inside the block no cursor asks the layout where it is.
    const clsRichTextBox::Batch batch(box);
    const int docBase = box.RangeCursor(base, 0).position();
    auto docPos = [&](qint32 offset) {
        const auto before = std::lower_bound(breaks.begin(), breaks.end(), offset) - breaks.begin();
        return docBase + offset - static_cast<int>(before);
    };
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
