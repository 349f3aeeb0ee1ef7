// Opening and saving the program's files as the user does, each beside two
// peers that do the same job in the same run:
//   - a plain peer that streams the same store format: it reads the file 64 KB
//     at a time and builds the same objects line by line, the fields through
//     the same key table, each distinct database path converted once; it
//     writes the same bytes a piece at a time, a long value's too (checked
//     before anything is timed);
//   - QSettings with its INI format, the same sections, keys and values.
// A data object of 1,000, 10,000 and 100,000 fields, a template of 1 MB and
// 5 MB and a workspace of 200 libraries. The program and its peers run
// interleaved, round after round; the table gives the medians. What is opened
// is let go of outside the timing, for each of them.
//
//   bench_files [--rounds N]
#include "Global.h"
#include "RuntimeText.h"
#include "ScriptedModal.h"
#include "ScriptedMsgBox.h"
#include "ShellFixture.h"
#include "TmplFiles.h"
#include "VexaFiles.h"
#include "clsApp.h"
#include "clsStore.h"
#include "clsTmpl.h"
#include "clsTmplLib.h"
#include "clsVexa.h"
#include "clsVexaLib.h"
#include "colTmplLibs.h"
#include "colTmpls.h"
#include "colVexaLibs.h"
#include "colVexas.h"
#include "mdcCodeGen.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QSettings>
#include <QStringDecoder>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <functional>
#include <map>
#include <vector>

namespace {

QTemporaryDir& Folder() {
    static QTemporaryDir dir;
    return dir;
}
QString P(const QString& name) { return Folder().filePath(name); }

// ---------------------------------------------------------------------------
// The plain peer: the store's format, streamed.

namespace Plain {

// As a careful plain program escapes and unescapes: the runs between two
// escapes go over whole, each in one append.
bool NeedsEscape(QChar c, QChar special) {
    return c == u'\\' || c == u'\r' || c == u'\n' || c == u'\t' || c == QChar(0) || c == special ||
           (special == u'=' && c == u'[');
}

void Escape(QString& out, QStringView s, QChar special) {
    qsizetype run = 0;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        if (!NeedsEscape(c, special))
            continue;
        out.append(s.sliced(run, i - run));
        run = i + 1;
        switch (c.unicode()) {
        case u'\\': out += QLatin1String("\\\\"); break;
        case u'\r': out += QLatin1String("\\r"); break;
        case u'\n': out += QLatin1String("\\n"); break;
        case u'\t': out += QLatin1String("\\t"); break;
        case 0: out += QLatin1String("\\0"); break;
        default:
            out += u'\\';
            out += c;
        }
    }
    out.append(s.sliced(run));
}

bool Unescape(QStringView s, QString& out) {
    out.clear();
    out.reserve(s.size());
    qsizetype run = 0;
    for (qsizetype i; (i = s.indexOf(u'\\', run)) >= 0; run = i + 2) {
        out.append(s.sliced(run, i - run));
        if (i + 1 == s.size())
            return false;
        switch (s[i + 1].unicode()) {
        case u'r': out += u'\r'; break;
        case u'n': out += u'\n'; break;
        case u't': out += u'\t'; break;
        case u'0': out += QChar(0); break;
        case u'\\': case u'=': case u'[': case u']': out += s[i + 1]; break;
        default: return false;
        }
    }
    out.append(s.sliced(run));
    return true;
}

// Writes sections and values in the order given, a piece at a time.
class Writer {
public:
    explicit Writer(const QString& path) : m_file(path) {
        if (!m_file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            qFatal("the peer cannot write %s", qPrintable(path));
        // Room for what is pending and a piece of a value escaped whole.
        m_text.reserve(2 * kPiece + 256);
        m_text += QLatin1String(clsStore::kSignature) + u'\n';
    }
    void Value(const QString& section, const QString& key, const QString& value) {
        if (section != m_section) {
            m_text += u'[';
            Escape(m_text, section, u']');
            m_text += QLatin1String("]\n");
            m_section = section;
        }
        Escape(m_text, key, u'=');
        m_text += u'=';
        // A long value (a template's text is one line) is escaped and written a
        // piece at a time, never cut between the halves of a surrogate pair:
        // it is never held whole, escaped, nor grown by reallocation.
        QStringView rest = value;
        while (m_text.size() + rest.size() > kPiece) {
            // What fills the piece; none when the key has filled it already.
            qsizetype take = std::max<qsizetype>(kPiece - m_text.size(), 0);
            if (take > 0 && rest[take - 1].isHighSurrogate())
                ++take;
            Escape(m_text, rest.first(take), QChar());
            rest = rest.sliced(take);
            Flush();
        }
        Escape(m_text, rest, QChar());
        m_text += u'\n';
        if (m_text.size() >= kPiece)
            Flush();
    }
    void Commit() {
        m_text += QLatin1String(clsStore::kEndLine) + u'\n';
        Flush();
        if (!m_file.commit())
            qFatal("the peer cannot write %s", qPrintable(m_file.fileName()));
    }

private:
    static constexpr qsizetype kPiece = 1 << 15;
    void Flush() {
        const QByteArray bytes = m_text.toUtf8();
        if (m_file.write(bytes) != bytes.size())
            qFatal("the peer cannot write %s", qPrintable(m_file.fileName()));
        m_text.resize(0);
    }
    QSaveFile m_file;
    QString m_text;
    QString m_section;
};

// Hands each value of a store file to `value(section, key, text, owned)` in
// file order, reading 64 KB at a time; `owned`, when given, holds the text
// and may be taken (a value that had escapes to undo).
using OnValue = std::function<void(QStringView, QStringView, QStringView, QString*)>;
void Read(const QString& path, const OnValue& value) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        qFatal("the peer cannot read %s", qPrintable(path));
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString pending, section, unescaped;
    QByteArray bytes(1 << 16, Qt::Uninitialized);
    bool signature = false;
    const auto line = [&](QStringView l) {
        if (l.endsWith(u'\r'))
            l.chop(1);
        if (!signature) {
            signature = true;
            if (l != QLatin1String(clsStore::kSignature))
                qFatal("%s is not a store", qPrintable(path));
            return;
        }
        if (l.isEmpty() || l == QLatin1String(clsStore::kEndLine))
            return;
        if (l.startsWith(u'[')) {
            if (!Unescape(l.sliced(1, l.size() - 2), section))
                qFatal("%s is damaged", qPrintable(path));
            return;
        }
        qsizetype eq = 0;
        while (eq < l.size() && l[eq] != u'=')
            eq += l[eq] == u'\\' ? 2 : 1;
        const QStringView key = l.first(eq), text = l.sliced(eq + 1);
        if (!key.contains(u'\\') && !text.contains(u'\\')) {
            value(section, key, text, nullptr);
            return;
        }
        QString k;
        if (!Unescape(key, k) || !Unescape(text, unescaped))
            qFatal("%s is damaged", qPrintable(path));
        value(section, k, unescaped, &unescaped);
    };
    // Each piece is decoded straight after what is pending. What is pending
    // was searched for a line end before: only the new text is searched, so
    // a line of many pieces costs no more than its length.
    qsizetype searched = 0;
    for (;;) {
        const qint64 got = f.read(bytes.data(), bytes.size());
        if (got <= 0)
            break;
        const qsizetype held = pending.size();
        pending.resize(held + utf8.requiredSpace(got));
        const QChar* end = utf8.appendToBuffer(pending.data() + held, QByteArrayView(bytes.constData(), got));
        pending.truncate(end - pending.constData());
        qsizetype start = 0;
        for (qsizetype stop; (stop = pending.indexOf(u'\n', searched)) >= 0; start = searched = stop + 1)
            line(QStringView(pending).sliced(start, stop - start));
        pending.remove(0, start);
        searched = pending.size();
    }
    if (!pending.isEmpty())
        line(pending);
}

} // namespace Plain

// ---------------------------------------------------------------------------
// Timing, interleaved rounds and the table of medians.

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// The time this thread has run, in ms: under a load that leaves each job a
// part of a core, it says more than the wall clock does.
double CpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n == 0 ? 0 : n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

QString LoadAverage() {
    QFile f(QStringLiteral("/proc/loadavg"));
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("?");
    return QString::fromLatin1(f.readAll()).section(u' ', 0, 0);
}

int g_rounds = 7;
// --only JOB and --contender NAME narrow a run down, for a profiler.
QString g_only, g_contender;

struct Times {
    double wall = 0, cpu = 0;   // ms
};

// One job and its two peers; each `run` returns the time it took, leaving
// outside what it times whatever it lets go of afterwards.
struct Contender {
    const char* name;
    std::function<Times()> run;
};

struct Row {
    QString job, size, unit;
    double items = 1;   // fields, MB or libraries: the cost per item divides by it
    std::vector<double> medians, cpuMedians;
    QString load;
};
std::vector<Row>& Rows() {
    static std::vector<Row> rows;
    return rows;
}

// The small blocks that the one before let go of wait in the allocator's
// quick lists until a larger request makes it merge them all: that falls on
// whoever runs next. A request of a few KB, untimed, merges them first, so
// that each starts as the others do.
void TidyAllocator() {
    void* volatile block = std::malloc(4096);
    std::free(block);
}

bool Wanted(const QString& job, const QString& size) {
    return g_only.isEmpty() || (job + u' ' + size).contains(g_only);
}

void Compare(const QString& job, const QString& size, const QString& unit, double items,
             const std::vector<Contender>& contenders) {
    if (!Wanted(job, size))
        return;
    std::vector<std::vector<double>> wall(contenders.size()), cpu(contenders.size());
    const QString loadBefore = LoadAverage();
    // Each round begins with another of them, so that none always follows the same one.
    for (int r = 0; r < g_rounds; ++r)
        for (size_t turn = 0; turn < contenders.size(); ++turn) {
            const size_t c = (size_t(r) + turn) % contenders.size();
            if (g_contender.isEmpty() || g_contender == QLatin1String(contenders[c].name)) {
                TidyAllocator();
                const Times t = contenders[c].run();
                wall[c].push_back(t.wall);
                cpu[c].push_back(t.cpu);
            }
        }
    Row row{job, size, unit, items, {}, {}, loadBefore + u'-' + LoadAverage()};
    for (size_t c = 0; c < contenders.size(); ++c) {
        row.medians.push_back(Median(wall[c]));
        row.cpuMedians.push_back(Median(cpu[c]));
    }
    std::printf("%-22s %-15s", qPrintable(job), qPrintable(size));
    for (size_t c = 0; c < contenders.size(); ++c)
        std::printf("  %s %8.2f ms", contenders[c].name, row.medians[c]);
    if (contenders.size() > 1)
        std::printf("  program/plain %.2fx (cpu %.2fx)", row.medians[0] / row.medians[1],
                    row.cpuMedians[0] / row.cpuMedians[1]);
    std::printf("  load %s\n", qPrintable(row.load));
    std::fflush(stdout);
    Rows().push_back(std::move(row));
}

template <class F> Times Timed(F&& f) {
    const double c0 = CpuMs();
    const auto t0 = Clock::now();
    f();
    return {Ms(Clock::now() - t0), CpuMs() - c0};
}

// ---------------------------------------------------------------------------
// A data object of n fields, as a table reader makes one from an Access file.

std::shared_ptr<clsVexa> MakeVexa(int n) {
    auto v = std::make_shared<clsVexa>();
    v->setName(QStringLiteral("Orders"));
    v->setWhereClause(QStringLiteral("Orders.id = Lines.order_id\r\nAND Lines.qty > 0"));
    const QString db = P("fruit.mdb");
    for (int i = 1; i <= n; ++i) {
        auto f = v->VexaFlds()->Add(QStringLiteral("Field%1").arg(i));
        f->setTableName(QStringLiteral("Table%1").arg(i / 50));
        f->setFieldName(QStringLiteral("Field%1").arg(i));
        f->setPosition(i);
        f->setDataType(i % 3 ? QStringLiteral("VarChar") : QStringLiteral("Long"));
        f->setDataLength(QStringLiteral("50"));
        f->setAllowNull(i % 2);
        f->setPrimaryKey(i == 1);
        f->setOwner(QStringLiteral("dbo"));
        f->setDBName(db);
        f->setFieldType(QStringLiteral("Column"));
    }
    return v;
}

// Every value of a data object's item file, in the order the program writes them.
void ForEachValue(const clsVexa& v, const QString& path,
                  const std::function<void(const QString&, const QString&, const QString&)>& put) {
    using namespace VexaFiles;
    put(kVersionSection, kTypeKey, kItemType);
    put(kVersionSection, kNumberKey, kVersionNumber);
    put(kDataObjectSection, kNameKey, v.Name());
    put(kDataObjectSection, kTypeKey, QString::number(static_cast<qint32>(v.VexaType())));
    put(kWhereSection, kTextKey, v.WhereClause());
    const auto& keys = FieldKeys();
    const auto& names = FieldKeyNames();
    FieldPaths paths(path);
    qint32 n = 0;
    for (const auto& fld : *v.VexaFlds()) {
        const QString section = FieldSection(++n);
        put(section, kFieldNameKey, fld->Name());
        for (size_t i = 0; i < keys.size(); ++i)
            put(section, names[i], paths.Stored(keys[i], keys[i].toText(*fld)));
    }
}

void SavePlain(const clsVexa& v, const QString& path) {
    Plain::Writer w(path);
    ForEachValue(v, path, [&](const QString& s, const QString& k, const QString& t) { w.Value(s, k, t); });
    w.Commit();
}

void SaveQSettings(const clsVexa& v, const QString& path) {
    QFile::remove(path);
    QSettings ini(path, QSettings::IniFormat);
    ForEachValue(v, path, [&](const QString& s, const QString& k, const QString& t) { ini.setValue(s + u'/' + k, t); });
    ini.sync();
    if (ini.status() != QSettings::NoError)
        qFatal("QSettings cannot write %s", qPrintable(path));
}

// A library file that lists one item file, written as the program writes it.
void WriteLibrary(const QString& libPath, const QString& type, const QString& item) {
    using namespace LibraryFileKeys;
    clsStore st;
    st.StoreFile(libPath);
    st.WriteValue(kVersionSection, kTypeKey, type);
    st.WriteValue(kVersionSection, kNumberKey, kVersionNumber);
    st.WriteValue(kLibrarySection, kNameKey, QStringLiteral("Library"));
    st.WriteValue(kLibrarySection, FileKey(1), item);
    st.SaveStore();
}

// The plain peer's data object: the fields built line by line through the
// key table, in the order the file holds them.
std::shared_ptr<clsVexa> OpenPlainItem(const QString& item) {
    using namespace VexaFiles;
    auto v = std::make_shared<clsVexa>();
    const auto& keys = FieldKeys();
    const auto& names = FieldKeyNames();
    FieldPaths paths(item);
    std::shared_ptr<clsVexaFld> fld;
    size_t next = 0;   // the key expected next: the keys come in the order written
    Plain::Read(item, [&](QStringView section, QStringView key, QStringView text, QString*) {
        if (section.startsWith(QLatin1String("FIELD"))) {
            if (key == kFieldNameKey) {
                fld = v->VexaFlds()->Add(text.toString());
                next = 0;
                return;
            }
            size_t i = next;
            if (i >= keys.size() || names[i] != key)
                for (i = 0; i < keys.size() && names[i] != key; ++i) {
                }
            if (fld && i < keys.size()) {
                keys[i].fromText(*fld, paths.Read(keys[i], text.toString()));
                next = i + 1;
            }
        } else if (section == kDataObjectSection) {
            if (key == kNameKey)
                v->setName(text.toString());
            else if (key == kTypeKey)
                v->setVexaType(static_cast<eVexaType>(CLng(text.toString())));
        } else if (section == kWhereSection && key == kTextKey) {
            v->setWhereClause(text.toString());
        }
    });
    return v;
}

// The items a library file lists, as full paths.
QStringList PlainLibraryItems(const QString& libPath) {
    QStringList items;
    Plain::Read(libPath, [&](QStringView section, QStringView key, QStringView text, QString*) {
        if (section == LibraryFileKeys::kLibrarySection && key.startsWith(LibraryFileKeys::kFileKey))
            items << clsStore::FullPath(libPath, text.toString());
    });
    return items;
}

std::shared_ptr<clsVexa> OpenPlain(const QString& libPath) { return OpenPlainItem(PlainLibraryItems(libPath).value(0)); }

// QSettings' data object: read as the program reads its store, field by field.
std::shared_ptr<clsVexa> OpenQSettings(const QString& path) {
    using namespace VexaFiles;
    auto v = std::make_shared<clsVexa>();
    QSettings ini(path, QSettings::IniFormat);
    v->setName(ini.value(kDataObjectSection + u'/' + kNameKey).toString());
    v->setVexaType(static_cast<eVexaType>(CLng(ini.value(kDataObjectSection + u'/' + kTypeKey).toString())));
    v->setWhereClause(ini.value(kWhereSection + u'/' + kTextKey).toString());
    const auto& keys = FieldKeys();
    const auto& names = FieldKeyNames();
    FieldPaths paths(path);
    for (qint32 n = 1;; ++n) {
        ini.beginGroup(FieldSection(n));
        const QString name = ini.value(kFieldNameKey).toString();
        if (IsBlank(name))
            break;
        const auto fld = v->VexaFlds()->Add(name);
        for (size_t i = 0; i < keys.size(); ++i)
            keys[i].fromText(*fld, paths.Read(keys[i], ini.value(names[i]).toString()));
        ini.endGroup();
    }
    return v;
}

// QSettings keeps what it read of a file for the next QSettings of the same
// file: each open is given a fresh copy, made outside the timing.
QString FreshCopy(const QString& path) {
    static int n = 0;
    const QString copy = P(QStringLiteral("fresh%1.ini").arg(++n));
    if (!QFile::copy(path, copy))
        qFatal("cannot copy %s", qPrintable(path));
    return copy;
}

QByteArray Bytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The same data object, whoever opened it.
bool Same(const clsVexa& a, const clsVexa& b) {
    if (a.Name() != b.Name() || a.WhereClause() != b.WhereClause() || a.VexaType() != b.VexaType() ||
        a.VexaFlds()->Count() != b.VexaFlds()->Count())
        return false;
    const auto& keys = VexaFiles::FieldKeys();
    for (qint32 i = 1; i <= a.VexaFlds()->Count(); ++i) {
        const auto& fa = *a.VexaFlds()->Item(i);
        const auto& fb = *b.VexaFlds()->Item(i);
        if (fa.Name() != fb.Name())
            return false;
        for (const auto& k : keys)
            if (k.toText(fa) != k.toText(fb))
                return false;
    }
    return true;
}

// As the explorer opens a library: its file's store, then InitLib.
std::unique_ptr<clsVexaLib> OpenVexaLib(const QString& lib) {
    clsStore libStore;
    libStore.StoreFile(lib);
    libStore.LoadStore();
    auto l = std::make_unique<clsVexaLib>();
    l->setFileName(lib);
    l->InitLib(&libStore);
    return l;
}

void DataObjects() {
    for (const int n : {1000, 10000, 100000}) {
        const QString fields = QStringLiteral("%L1 fields").arg(n);
        if (!Wanted(QStringLiteral("save a data object"), fields) && !Wanted(QStringLiteral("open a data object"), fields))
            continue;
        const auto v = MakeVexa(n);
        const QString item = P(QStringLiteral("do%1.qmd").arg(n));
        const QString plain = P(QStringLiteral("do%1.plain.qmd").arg(n));
        const QString ini = P(QStringLiteral("do%1.ini").arg(n));
        v->setFileName(item);
        v->Save();
        SavePlain(*v, plain);
        SaveQSettings(*v, ini);
        if (Bytes(item) != Bytes(plain))
            qFatal("the plain peer does not write what the program writes");
        Compare(QStringLiteral("save a data object"), fields, QStringLiteral("field"), n,
                {{"program", [&] { return Timed([&] { v->Save(); }); }},
                 {"plain", [&] { return Timed([&] { SavePlain(*v, plain); }); }},
                 {"QSettings", [&] { return Timed([&] { SaveQSettings(*v, ini); }); }}});

        const QString lib = P(QStringLiteral("do%1.qol").arg(n));
        WriteLibrary(lib, VexaFiles::kLibType, QFileInfo(item).fileName());
        const auto openProgram = [&] { return OpenVexaLib(lib); };
        if (!Same(*openProgram()->Vexas()->Item(1), *v) || !Same(*OpenPlain(lib), *v) ||
            !Same(*OpenQSettings(FreshCopy(ini)), *v))
            qFatal("an open lost or changed fields");
        Compare(QStringLiteral("open a data object"), fields, QStringLiteral("field"), n,
                {{"program",
                  [&] {
                      std::unique_ptr<clsVexaLib> l;
                      return Timed([&] { l = openProgram(); });   // l goes after, untimed
                  }},
                 {"plain",
                  [&] {
                      std::shared_ptr<clsVexa> o;
                      return Timed([&] { o = OpenPlain(lib); });
                  }},
                 {"QSettings", [&] {
                      std::shared_ptr<clsVexa> o;
                      const QString copy = FreshCopy(ini);
                      const Times ms = Timed([&] { o = OpenQSettings(copy); });
                      QFile::remove(copy);
                      return ms;
                  }}});
    }
}

// ---------------------------------------------------------------------------
// A template of n MB: lines of text and smart fields.

QString TemplateText(int mb) {
    QString text;
    const qsizetype size = qsizetype(mb) * 1024 * 1024;
    text.reserve(size + 100);
    for (int i = 0; text.size() < size; ++i)
        text += QStringLiteral("\tm_%FLD_NAME% = rs(\"%FLD_NAME%\") ' %TABLE_NAME% line %1\r\n").arg(i);
    return text;
}

std::unique_ptr<clsTmpl> OpenTemplatePlain(const QString& item) {
    using namespace TmplFiles;
    auto in = std::make_unique<clsTmpl>();
    Plain::Read(item, [&](QStringView section, QStringView key, QStringView text, QString* owned) {
        if (section == kTemplateSection && key == kNameKey)
            in->setName(text.toString());
        else if (section == kTemplateSection && key == kTextKey)
            in->setText(owned ? std::exchange(*owned, QString()) : text.toString());
    });
    return in;
}

void Templates() {
    using namespace TmplFiles;
    for (const int mb : {1, 5}) {
        const QString size = QStringLiteral("%1 MB").arg(mb);
        if (!Wanted(QStringLiteral("save a template"), size) && !Wanted(QStringLiteral("open a template file"), size))
            continue;
        clsTmpl t;
        t.setName(QStringLiteral("Big"));
        t.setText(TemplateText(mb));
        const QString item = P(QStringLiteral("t%1.qmt").arg(mb));
        const QString plain = P(QStringLiteral("t%1.plain.qmt").arg(mb));
        const QString ini = P(QStringLiteral("t%1.ini").arg(mb));
        t.setFileName(item);
        const auto put = [&](const std::function<void(const QString&, const QString&, const QString&)>& w) {
            w(kVersionSection, kTypeKey, kItemType);
            w(kVersionSection, kNumberKey, kVersionNumber);
            w(kTemplateSection, kNameKey, t.Name());
            w(kTemplateSection, kTextKey, t.Text());
        };
        const auto savePlain = [&] {
            Plain::Writer w(plain);
            put([&](const QString& s, const QString& k, const QString& v) { w.Value(s, k, v); });
            w.Commit();
        };
        const auto saveIni = [&] {
            QFile::remove(ini);
            QSettings s(ini, QSettings::IniFormat);
            put([&](const QString& sec, const QString& k, const QString& v) { s.setValue(sec + u'/' + k, v); });
            s.sync();
        };
        t.Save();
        savePlain();
        saveIni();
        if (Bytes(item) != Bytes(plain))
            qFatal("the plain peer does not write what the program writes");
        Compare(QStringLiteral("save a template"), size, QStringLiteral("MB"), mb,
                {{"program", [&] { return Timed([&] { t.Save(); }); }},
                 {"plain", [&] { return Timed(savePlain); }},
                 {"QSettings", [&] { return Timed(saveIni); }}});

        // What the template library does for each item file.
        const auto openProgram = [&] {
            clsStore st;
            st.StoreFile(item);
            st.LoadStore();
            auto in = std::make_unique<clsTmpl>();
            in->setName(st.ReadValue(kTemplateSection, kNameKey));
            in->setText(st.ReadValue(kTemplateSection, kTextKey));
            return in;
        };
        const auto openPlain = [&] { return OpenTemplatePlain(plain); };
        const auto openIni = [&](const QString& file) {
            auto in = std::make_unique<clsTmpl>();
            QSettings s(file, QSettings::IniFormat);
            in->setName(s.value(kTemplateSection + u'/' + kNameKey).toString());
            in->setText(s.value(kTemplateSection + u'/' + kTextKey).toString());
            return in;
        };
        if (openProgram()->Text() != t.Text() || openPlain()->Text() != t.Text() || openIni(FreshCopy(ini))->Text() != t.Text())
            qFatal("an open changed the template");
        Compare(QStringLiteral("open a template file"), size, QStringLiteral("MB"), mb,
                {{"program",
                  [&] {
                      std::unique_ptr<clsTmpl> o;
                      return Timed([&] { o = openProgram(); });
                  }},
                 {"plain",
                  [&] {
                      std::unique_ptr<clsTmpl> o;
                      return Timed([&] { o = openPlain(); });
                  }},
                 {"QSettings", [&] {
                      std::unique_ptr<clsTmpl> o;
                      const QString copy = FreshCopy(ini);
                      const Times ms = Timed([&] { o = openIni(copy); });
                      QFile::remove(copy);
                      return ms;
                  }}});
    }
}

// ---------------------------------------------------------------------------
// A workspace of n libraries, half of data objects and half of templates,
// each holding two small items; the peer builds the same libraries and items
// from the same files, without the explorer's trees.

struct WorkspaceFiles {
    QString workspace;
};

WorkspaceFiles MakeWorkspace(int n) {
    WorkspaceFiles w;
    const QString dir = P(QStringLiteral("ws%1").arg(n));
    QDir().mkpath(dir);
    clsStore ws;
    w.workspace = dir + QStringLiteral("/Work.qmw");
    ws.StoreFile(w.workspace);
    ws.WriteValue(QStringLiteral("WORKSPACE"), QStringLiteral("NAME"), w.workspace);
    ws.WriteValue(QStringLiteral("VERSION"), QStringLiteral("TYPE"), QStringLiteral("Workspace"));
    ws.WriteValue(QStringLiteral("VERSION"), QStringLiteral("NUMBER"), QStringLiteral("1.00"));
    for (int i = 1; i <= n; ++i) {
        const bool vexa = i % 2;
        const QString file = QStringLiteral("lib%1.%2").arg(i).arg(vexa ? "qol" : "qtl");
        clsStore lib;
        lib.StoreFile(dir + u'/' + file);
        lib.WriteValue(QStringLiteral("VERSION"), QStringLiteral("TYPE"),
                       vexa ? QStringLiteral("Data Object Library") : QStringLiteral("Template Library"));
        lib.WriteValue(QStringLiteral("VERSION"), QStringLiteral("NUMBER"), QStringLiteral("1.00"));
        lib.WriteValue(QStringLiteral("LIBRARY"), QStringLiteral("NAME"), QStringLiteral("Library %1").arg(i));
        for (int k = 1; k <= 2; ++k) {
            const QString item = QStringLiteral("item%1-%2.%3").arg(i).arg(k).arg(vexa ? "qmd" : "qmt");
            if (vexa) {
                const auto v = MakeVexa(10);
                v->setName(QStringLiteral("Object %1").arg(k));
                v->setFileName(dir + u'/' + item);
                v->Save();
            } else {
                clsTmpl t;
                t.setName(QStringLiteral("Template %1").arg(k));
                t.setText(QStringLiteral("%FOR_EACH_FLD%\r\n\t%FLD_NAME%\r\n%END_FOR%\r\n"));
                t.setFileName(dir + u'/' + item);
                t.Save();
            }
            lib.WriteValue(QStringLiteral("LIBRARY"), QStringLiteral("FILE%1").arg(k), item);
        }
        lib.SaveStore();
        ws.WriteValue(QStringLiteral("FILES"), QStringLiteral("FILE%1").arg(i), file);
        ws.WriteValue(file, QStringLiteral("TYPE"), vexa ? QStringLiteral("1") : QStringLiteral("3"));
    }
    ws.SaveStore();
    return w;
}

// The peer's workspace: every library with its items.
struct PlainWorkspace {
    std::vector<std::shared_ptr<clsVexa>> vexas;
    std::vector<std::unique_ptr<clsTmpl>> tmpls;
};

std::unique_ptr<PlainWorkspace> OpenWorkspacePlain(const QString& path) {
    auto w = std::make_unique<PlainWorkspace>();
    QStringList libraries;
    Plain::Read(path, [&](QStringView section, QStringView, QStringView text, QString*) {
        if (section == QLatin1String("FILES"))
            libraries << clsStore::FullPath(path, text.toString());
    });
    for (const QString& lib : libraries)
        for (const QString& item : PlainLibraryItems(lib)) {
            if (lib.endsWith(QLatin1String(".qol")))
                w->vexas.push_back(OpenPlainItem(item));
            else
                w->tmpls.push_back(OpenTemplatePlain(item));
        }
    return w;
}

void Workspaces() {
    const int n = 200;
    if (!Wanted(QStringLiteral("open a workspace"), QStringLiteral("%1 libraries").arg(n)))
        return;
    const WorkspaceFiles files = MakeWorkspace(n);
    TempSurroundings env;
    ScriptedMsgBox box;
    ScriptedModal modal;
    clsApp app;
    if (Global::SubMain() != Global::eStartUp::Running)
        qFatal("the program did not start");
    const auto program = [&] {
        const Times ms = Timed([&] { app.Explorer->OpenWorkSpace(files.workspace); });
        if (app.VexaLibs->Count() + app.TmplLibs->Count() != n)
            qFatal("libraries lost");
        app.Explorer->CloseAll();
        return ms;
    };
    const auto plain = [&] {
        std::unique_ptr<PlainWorkspace> w;
        const Times ms = Timed([&] { w = OpenWorkspacePlain(files.workspace); });
        if (w->vexas.size() + w->tmpls.size() != size_t(2 * n))
            qFatal("items lost");
        return ms;
    };
    Compare(QStringLiteral("open a workspace"), QStringLiteral("%1 libraries").arg(n), QStringLiteral("library"), n,
            {{"program", program}, {"plain", plain}});
    app.Abandon();
}

// Medians of the wall-clock time; the cost per item and the ratio also from
// the thread's own time, which the machine's load sways less.
void PrintTable() {
    std::printf("\n%-22s %-15s %11s %11s %11s %8s %13s %13s %8s  %s\n", "job", "size", "program", "plain",
                "QSettings", "ratio", "program/item", "plain/item", "cpu", "load");
    for (const Row& r : Rows()) {
        std::printf("%-22s %-15s", qPrintable(r.job), qPrintable(r.size));
        for (size_t c = 0; c < 3; ++c)
            if (c < r.medians.size())
                std::printf(" %8.1f ms", r.medians[c]);
            else
                std::printf(" %11s", "");
        const auto per = [&](double ms) { return r.items ? ms * 1000 / r.items : 0; };
        std::printf(" %7.2fx %7.2f us/%-5s %5.2f us/%-5s %7.2fx  %s\n", r.medians[0] / r.medians[1],
                    per(r.cpuMedians[0]), qPrintable(r.unit), per(r.cpuMedians[1]), qPrintable(r.unit),
                    r.cpuMedians[0] / r.cpuMedians[1], qPrintable(r.load));
    }
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--rounds") == 0)
            g_rounds = std::max(1, std::atoi(argv[i + 1]));
        else if (std::strcmp(argv[i], "--only") == 0)
            g_only = QString::fromLocal8Bit(argv[i + 1]);
        else if (std::strcmp(argv[i], "--contender") == 0)
            g_contender = QString::fromLocal8Bit(argv[i + 1]);
    std::printf("Opening and saving files, medians of %d interleaved rounds (load average %s)\n", g_rounds,
                qPrintable(LoadAverage()));
    DataObjects();
    Templates();
    Workspaces();
    PrintTable();
    return 0;
}
