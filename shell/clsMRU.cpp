/*
 * Holds the latest items handed to UpdateList in four slots, keeps them in the settings between
 * runs and reopens them from the File menu. Load fills the slots on construction and closes gaps;
 * UpdateList puts an item in front and calls ShowList, which writes the captions; the destructor
 * saves. An empty name marks an unused slot. The static helpers cut long captions and take
 * password items out of connect strings, and need no object.
 */
#include "clsMRU.h"

#include "Err.h"
#include "LogError.h"
#include "TRDunmere.h"
#include "TRMenu.h"
#include "TRTool.h"
#include "TextLimit.h"
#include "clsRegSettings.h"

#include <QStringList>

namespace {
const QString kSection = QStringLiteral("MRU");
constexpr qsizetype kLongName = 45;

// Numbers run from 1, as in the settings and the tool ids, so Key("File", 2) belongs to
// m_entries[1].
QString Key(const char* stem, int n) { return QLatin1String(stem) + QString::number(n); }

// The items of a connect string, split at the semicolons that stand outside
// braces. A brace value ends at a lone "}" ("}}" stands for one "}"); one
// that never closes runs to the end of the string.
QStringList ConnectItems(const QString& connect) {
    QStringList items;
    QString item;
    bool afterEquals = false, inBraces = false;
    for (qsizetype i = 0; i < connect.size(); ++i) {
        const QChar c = connect[i];
        if (inBraces) {
            item += c;
            if (c == u'}') {
                if (i + 1 < connect.size() && connect[i + 1] == u'}')
                    item += connect[++i];
                else
                    inBraces = false;
            }
            continue;
        }
        if (c == u';') {
            items << item;
            item.clear();
            afterEquals = false;
            continue;
        }
        item += c;
        // Only the first "=" of an item can open a brace value. In "a=b={c;d}" the brace is plain
        // text, and the semicolon inside it splits.
        if (c == u'=' && !afterEquals) {
            afterEquals = true;
            // The value opens with a brace, blanks before it allowed.
            qsizetype j = i + 1;
            while (j < connect.size() && connect[j] == u' ')
                ++j;
            if (j < connect.size() && connect[j] == u'{') {
                item += connect.mid(i + 1, j - i);
                i = j;
                inBraces = true;
            }
        }
    }
    // The last item goes in even when empty: "a;" gives two items, so joining them puts the
    // semicolon back.
    items << item;
    return items;
}

bool IsPasswordItem(const QString& item) {
    const qsizetype eq = item.indexOf(u'=');
    if (eq < 0)
        return false;
    const QString key = item.left(eq).trimmed();
    return key.compare(QLatin1String("PWD"), Qt::CaseInsensitive) == 0 ||
           key.compare(QLatin1String("PASSWORD"), Qt::CaseInsensitive) == 0;
}
} // namespace

clsMRU::clsMRU(std::shared_ptr<clsRegSettings> settings) : m_settings(std::move(settings)) { Load(); }

clsMRU::~clsMRU() {
    // An exception must not leave a destructor, so a failed save is only logged.
    try {
        Save();
    } catch (...) {
        LogError(QStringLiteral("Class_Terminate"));
    }
}

void clsMRU::Load() {
    for (int n = 1; n <= 4; ++n)
        m_entries[n - 1].name = m_settings->GetSetting(kSection, Key("File", n), {});
    // A type that is no number drops its entry; the others load on.
    std::array<bool, 4> dropped{};
    for (int n = 1; n <= 4; ++n) {
        try {
            m_entries[n - 1].fileType = m_settings->GetNumber(kSection, Key("Type", n), QStringLiteral("0"));
        } catch (...) {
            LogError(QStringLiteral("Class_Initialize"));
            dropped[n - 1] = true;
        }
    }
    for (int n = 1; n <= 4; ++n)
        m_entries[n - 1].connect = StripPassword(m_settings->GetSetting(kSection, Key("Connect", n), {}));
    // The entries in use close up, so that the list stays numbered from 1.
    std::array<Entry, 4> kept{};
    size_t used = 0;
    // With slot 2 dropped, the entries of slots 1, 3 and 4 move to 1, 2 and 3; slot 4 is left
    // empty, for Save to blank.
    for (size_t i = 0; i < 4; ++i)
        if (!dropped[i] && !m_entries[i].name.isEmpty())
            kept[used++] = m_entries[i];
    m_entries = kept;
}

void clsMRU::Save() {
    for (int n = 1; n <= 4; ++n)
        if (!m_entries[n - 1].name.isEmpty())
            m_settings->SaveSetting(kSection, Key("File", n), m_entries[n - 1].name);
    for (int n = 1; n <= 4; ++n)
        if (!m_entries[n - 1].name.isEmpty())
            m_settings->SaveSetting(kSection, Key("Type", n), QString::number(m_entries[n - 1].fileType));
    for (int n = 1; n <= 4; ++n)
        if (!m_entries[n - 1].name.isEmpty())
            m_settings->SaveSetting(kSection, Key("Connect", n), StripPassword(m_entries[n - 1].connect));
    // A slot left unused by a dropped entry is blanked (an empty value reads
    // as absent), so neither the entry nor its connect string comes back.
    for (int n = 1; n <= 4; ++n) {
        if (!m_entries[n - 1].name.isEmpty())
            continue;
        for (const char* stem : {"File", "Type", "Connect"})
            if (!m_settings->GetSetting(kSection, Key(stem, n), {}).isEmpty())
                m_settings->SaveSetting(kSection, Key(stem, n), {});
    }
}

QString clsMRU::Name(qint16 n) const { return n >= 1 && n <= 4 ? m_entries[n - 1].name : QString(); }
qint32 clsMRU::FileType(qint16 n) const { return n >= 1 && n <= 4 ? m_entries[n - 1].fileType : 0; }
QString clsMRU::Connect(qint16 n) const { return n >= 1 && n <= 4 ? m_entries[n - 1].connect : QString(); }

void clsMRU::UpdateList(const QString& name, qint32 fileType, const QString& connect) {
    // With A, B, C, D held, C again gives k = 2 and the order C, A, B, D; a new E gives k = 3 and
    // E, A, B, C.
    size_t k = 3;   // not held: the oldest entry drops out
    for (size_t i = 0; i < 4; ++i)
        if (m_entries[i].name == name) {
            k = i;
            break;
        }
    for (size_t i = k; i > 0; --i)
        m_entries[i] = m_entries[i - 1];
    // The connect string is held as given and stripped by Save, so until the list is destroyed
    // Reopen passes on the whole string.
    m_entries[0] = {name, fileType, connect};
    ShowList();
}

void clsMRU::ShowList() {
    try {
        // Without a form UpdateList still records the item; it is shown by the first ShowList
        // after setMRUForm.
        if (!m_bars)
            return;
        TRMenu* file = m_bars->Menu(QStringLiteral("ID_mnuFile"));
        if (!file)
            Raise(ErrNo::InvalidArgument, QStringLiteral("There is no File menu."));
        for (int n = 1; n <= 4; ++n) {
            const Entry& e = m_entries[n - 1];
            if (e.name.isEmpty())
                continue;
            const QString id = Key("ID_MRU", n);
            TRTool* tool = m_bars->Tool(id);
            if (!tool)
                Raise(ErrNo::InvalidArgument, QStringLiteral("There is no tool \"%1\".").arg(id));
            tool->setVisible(true);
            // Shortening comes before the doubling of "&", so the added characters do not count
            // toward the limit and no pair is cut in half.
            QString caption = e.name.size() > kLongName ? MakeName(e.name, e.fileType) : e.name;
            caption.replace(u'&', QStringLiteral("&&"));   // an "&" in a path is no access key
            TREntry* entry = file->Item(id);
            if (!entry)
                Raise(ErrNo::InvalidArgument, QStringLiteral("The File menu has no entry \"%1\".").arg(id));
            entry->setCaption(u'&' + QString::number(n) + u' ' + caption);
        }
        const TRTool* first = m_bars->Tool(QStringLiteral("ID_MRU1"));
        if (first && first->Visible()) {
            const qint32 at = file->Index(QStringLiteral("ID_MRU1"));
            const TREntry* before = file->Item(at - 1);
            // ShowList runs at each update, so a separator already standing before the first entry
            // must not get a second one beside it.
            if (at > 0 && (!before || before->ID() != u"separator"))
                file->Add(QStringLiteral("separator"), at);
        }
    } catch (...) {
        LogError(QStringLiteral("ShowList"));
    }
}

void clsMRU::Reopen(qint16 n) {
    // A copy, because an opener that records the item again through UpdateList shifts the entries.
    const QString name = Name(n);
    // This also stops unused and unknown numbers, since Name gives an empty text for both.
    if (name.trimmed().size() <= 2)
        return;
    switch (FileType(n)) {
    case ftAccessDB: if (m_openers.Access) m_openers.Access(true, name); break;
    case ftVexaLib: if (m_openers.VexaLib) m_openers.VexaLib(true, name); break;
    case ftODBCDB: if (m_openers.ODBC) m_openers.ODBC(true, name, Connect(n)); break;
    case ftTmplLib: if (m_openers.TmplLib) m_openers.TmplLib(true, name); break;
    case ftWorkspace: if (m_openers.Workspace) m_openers.Workspace(name); break;
    default: break;
    }
}

QString clsMRU::MakeName(const QString& text, qint32 fileType) {
    // The dots are added whatever the length, so the caller first checks that the text is too
    // long, as ShowList does.
    if (fileType == ftODBCDB)
        return TextLimit::Head(text, 42) + QStringLiteral("...");
    // Folders give way from the left, one at a time, until the text is
    // short enough or no folder is left between two slashes.
    QString out = text;
    qsizetype start = 0;
    for (;;) {
        const qsizetype a = out.indexOf(u'/', start);
        if (a < 0)
            break;
        const qsizetype b = out.indexOf(u'/', a + 1);
        if (b < 0)
            break;
        // "/home/user/projects/archive/libraries/orders.vxl" has 48 characters. Replacing "home"
        // gives 47, "user" 46 and "projects" 41, which ends the loop with
        // "/.../.../.../archive/libraries/orders.vxl". The next search starts at a + 4, the slash
        // behind the dots, because it also opens the following folder.
        out = out.left(a + 1) + QStringLiteral("...") + out.mid(b);
        start = a + 4;
        if (out.size() < kLongName)
            break;
    }
    // The part behind the last slash never gives way above, so a long file name is cut in the
    // middle: 7 + 3 + 35 = 45 characters.
    if (out.size() > kLongName)
        out = TextLimit::Head(out, 7) + QStringLiteral("...") + TextLimit::Tail(out, 35);
    return out;
}

QString clsMRU::StripPassword(const QString& connect) {
    QStringList items = ConnectItems(connect);
    const qsizetype before = items.size();
    items.removeIf(IsPasswordItem);
    if (items.size() == before)
        return connect;
    // What is left of "DSN=a;PWD=b;" keeps its closing semicolon: "DSN=a;".
    if (items.size() == 1 && items.first().isEmpty())
        return {};
    return items.join(u';');
}

// Copies the text character by character and jumps over each password item: "Login DSN=a;pwd =
// {x;y};UID=b" becomes "Login DSN=a;UID=b". ConnectItems does not serve here, as the connect
// string may stand in the middle of a sentence.
QString clsMRU::StripPasswordsInText(const QString& text) {
    auto isWordChar = [](QChar c) { return c.isLetterOrNumber() || c == u'_'; };
    QString out;
    qsizetype i = 0;
    while (i < text.size()) {
        qsizetype keyEnd = -1;
        // Only the left side is tested here, which keeps "OLDPWD=". On the right, the "=" demanded
        // below rules out "PWDX=".
        if (i == 0 || !isWordChar(text[i - 1]))
            for (const QLatin1String word : {QLatin1String("PASSWORD"), QLatin1String("PWD")})
                if (text.mid(i, word.size()).compare(word, Qt::CaseInsensitive) == 0) {
                    keyEnd = i + word.size();
                    break;
                }
        qsizetype eq = keyEnd;
        while (eq >= 0 && eq < text.size() && text[eq] == u' ')
            ++eq;
        if (keyEnd < 0 || eq >= text.size() || text[eq] != u'=') {
            out += text[i++];
            continue;
        }
        // The value: in braces ("}}" is a brace inside), or up to ";" or the line's end.
        qsizetype j = eq + 1;
        while (j < text.size() && text[j] == u' ')
            ++j;
        if (j < text.size() && text[j] == u'{') {
            // A brace that never closes takes the rest of the text with it.
            for (++j; j < text.size(); ++j) {
                if (text[j] != u'}')
                    continue;
                if (j + 1 < text.size() && text[j + 1] == u'}') {
                    ++j;
                    continue;
                }
                ++j;
                break;
            }
        }
        // After a closing brace this also drops whatever stands between it and the separator or
        // line end.
        while (j < text.size() && text[j] != u';' && text[j] != u'\n' && text[j] != u'\r')
            ++j;
        // In "DSN=a;PWD=b" no semicolon follows the value, so the one before it goes and "DSN=a"
        // is left.
        if (j < text.size() && text[j] == u';')
            ++j;   // the separator after it
        else if (out.endsWith(u';'))
            out.chop(1);   // the last item: the separator before it
        i = j;
    }
    return out;
}
