// Opening and saving the program's files as the user does, each beside a peer
// that does the same job with a plain std::unordered_map and a line writer:
//   - a data object of 1,000, 10,000 and 100,000 fields (time per field, the
//     median of five runs);
//   - a template of 1 MB and 5 MB (time per MB);
//   - a workspace of 200 libraries, opened by the explorer (time per library).
// The peer reads and writes the same values, converted the same way, in the
// same kind of file; only the store is different.
#include "Global.h"
#include "ScriptedModal.h"
#include "ScriptedMsgBox.h"
#include "ShellFixture.h"
#include "VexaFiles.h"
#include "clsApp.h"
#include "clsStore.h"
#include "clsTmpl.h"
#include "clsTmplLib.h"
#include "clsVexa.h"
#include "clsVexaLib.h"
#include "colTmplLibs.h"
#include "colVexaLibs.h"
#include "mdcCodeGen.h"

#include <QApplication>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <unordered_map>

namespace {

QTemporaryDir& Folder() {
    static QTemporaryDir dir;
    return dir;
}
QString P(const QString& name) { return Folder().filePath(name); }

// ---------------------------------------------------------------------------
// The peer: sections and keys in a hash map, one "section\x1fkey=value" line
// each, backslash escapes for line breaks.

struct QStringHash {
    size_t operator()(const QString& s) const { return qHash(s); }
};
using PeerMap = std::unordered_map<QString, QString, QStringHash>;

QString PeerEscape(const QString& s) {
    QString out = s;
    out.replace(u'\\', QLatin1String("\\\\")).replace(u'\r', QLatin1String("\\r")).replace(u'\n', QLatin1String("\\n"));
    return out;
}
QString PeerUnescape(QStringView s) {
    if (!s.contains(u'\\'))
        return s.toString();
    QString out;
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s[i] == u'\\' && i + 1 < s.size()) {
            const QChar c = s[++i];
            out += c == u'r' ? QChar(u'\r') : c == u'n' ? QChar(u'\n') : c;
        } else {
            out += s[i];
        }
    }
    return out;
}

class PeerWriter {
public:
    void Write(const QString& section, const QString& key, const QString& value) {
        m_text += section;
        m_text += QChar(0x1f);
        m_text += key;
        m_text += u'=';
        m_text += PeerEscape(value);
        m_text += u'\n';
    }
    void Save(const QString& path) const {
        QSaveFile f(path);
        const QByteArray bytes = m_text.toUtf8();
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
            qFatal("peer cannot write %s", qPrintable(path));
    }

private:
    QString m_text;
};

PeerMap PeerLoad(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        qFatal("peer cannot read %s", qPrintable(path));
    const QString text = QString::fromUtf8(f.readAll());
    PeerMap map;
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype stop = text.indexOf(u'\n', start);
        if (stop < 0)
            stop = text.size();
        const QStringView line = QStringView(text).sliced(start, stop - start);
        const qsizetype eq = line.indexOf(u'=');
        if (eq > 0)
            map.try_emplace(line.first(eq).toString(), PeerUnescape(line.sliced(eq + 1)));
        start = stop + 1;
    }
    return map;
}
QString PeerRead(const PeerMap& map, const QString& section, const QString& key) {
    const auto it = map.find(section + QChar(0x1f) + key);
    return it == map.end() ? QString() : it->second;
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

void PerItem(benchmark::State& state, const char* name, double items) {
    state.counters[name] = benchmark::Counter(items, benchmark::Counter::kIsIterationInvariantRate |
                                                         benchmark::Counter::kInvert);
}

void BM_DataObjectSave(benchmark::State& state) {
    const auto v = MakeVexa(static_cast<int>(state.range(0)));
    v->setFileName(P("save.qmd"));
    for (auto _ : state)
        v->Save();
    PerItem(state, "per_field", double(state.range(0)));
}

void BM_DataObjectSavePeer(benchmark::State& state) {
    using namespace VexaFiles;
    const auto v = MakeVexa(static_cast<int>(state.range(0)));
    const QString path = P("save.peer");
    for (auto _ : state) {
        PeerWriter w;
        w.Write(kVersionSection, kTypeKey, kItemType);
        w.Write(kVersionSection, kNumberKey, kVersionNumber);
        w.Write(kDataObjectSection, kNameKey, v->Name());
        w.Write(kDataObjectSection, kTypeKey, QString::number(static_cast<qint32>(v->VexaType())));
        w.Write(kWhereSection, kTextKey, v->WhereClause());
        qint32 n = 0;
        for (const auto& fld : *v->VexaFlds()) {
            const QString section = FieldSection(++n);
            w.Write(section, kFieldNameKey, fld->Name());
            for (const auto& k : FieldKeys())
                w.Write(section, QLatin1String(k.key), StoredText(k, path, k.toText(*fld)));
        }
        w.Save(path);
    }
    PerItem(state, "per_field", double(state.range(0)));
}

// Opened as the explorer opens it: the library file's store, then InitLib.
void BM_DataObjectOpen(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const auto v = MakeVexa(n);
    v->setFileName(P("open.qmd"));
    v->Save();
    clsStore libStore;
    libStore.WriteValue(QStringLiteral("LIBRARY"), QStringLiteral("FILE1"), QStringLiteral("open.qmd"));
    for (auto _ : state) {
        auto lib = std::make_unique<clsVexaLib>();
        lib->setFileName(P("open.qol"));
        lib->InitLib(&libStore);
        if (lib->Vexas()->Item(1)->VexaFlds()->Count() != n)
            state.SkipWithError("fields lost");
        state.PauseTiming();   // the open ends here; letting go of it is not timed
        lib.reset();
        state.ResumeTiming();
    }
    PerItem(state, "per_field", double(n));
}

void BM_DataObjectOpenPeer(benchmark::State& state) {
    using namespace VexaFiles;
    const int n = static_cast<int>(state.range(0));
    const QString path = P("open.peer");
    {
        PeerWriter w;
        const auto v = MakeVexa(n);
        w.Write(kVersionSection, kTypeKey, kItemType);
        w.Write(kDataObjectSection, kNameKey, v->Name());
        w.Write(kDataObjectSection, kTypeKey, QStringLiteral("0"));
        w.Write(kWhereSection, kTextKey, v->WhereClause());
        qint32 i = 0;
        for (const auto& fld : *v->VexaFlds()) {
            const QString section = FieldSection(++i);
            w.Write(section, kFieldNameKey, fld->Name());
            for (const auto& k : FieldKeys())
                w.Write(section, QLatin1String(k.key), StoredText(k, path, k.toText(*fld)));
        }
        w.Save(path);
    }
    for (auto _ : state) {
        auto held = std::make_unique<clsVexa>();
        clsVexa& v = *held;
        {
            const PeerMap map = PeerLoad(path);
            v.setName(PeerRead(map, kDataObjectSection, kNameKey));
            v.setWhereClause(PeerRead(map, kWhereSection, kTextKey));
            for (qint32 i = 1;; ++i) {
                const QString section = FieldSection(i);
                const QString name = PeerRead(map, section, kFieldNameKey);
                if (name.trimmed().isEmpty())
                    break;
                const auto fld = v.VexaFlds()->Add(name);
                for (const auto& k : FieldKeys())
                    k.fromText(*fld, ReadText(k, path, PeerRead(map, section, QLatin1String(k.key))));
            }
        }
        if (v.VexaFlds()->Count() != n)
            state.SkipWithError("fields lost");
        state.PauseTiming();   // as for the program, letting go of the data object is not timed
        held.reset();
        state.ResumeTiming();
    }
    PerItem(state, "per_field", double(n));
}

// Each size is timed five times over and the median printed: one run of a
// few iterations on a busy machine says little about a cost per field.
void DataObjectSizes(benchmark::internal::Benchmark* b) {
    b->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
}
BENCHMARK(BM_DataObjectSave)->Apply(DataObjectSizes);
BENCHMARK(BM_DataObjectSavePeer)->Apply(DataObjectSizes);
BENCHMARK(BM_DataObjectOpen)->Apply(DataObjectSizes);
BENCHMARK(BM_DataObjectOpenPeer)->Apply(DataObjectSizes);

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

void BM_TemplateSave(benchmark::State& state) {
    clsTmpl t;
    t.setName(QStringLiteral("Big"));
    t.setText(TemplateText(static_cast<int>(state.range(0))));
    t.setFileName(P("save.qmt"));
    for (auto _ : state)
        t.Save();
    PerItem(state, "per_MB", double(state.range(0)));
}

void BM_TemplateSavePeer(benchmark::State& state) {
    const QString text = TemplateText(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        PeerWriter w;
        w.Write(QStringLiteral("VERSION"), QStringLiteral("TYPE"), QStringLiteral("Template"));
        w.Write(QStringLiteral("VERSION"), QStringLiteral("NUMBER"), QStringLiteral("1.00"));
        w.Write(QStringLiteral("TEMPLATE"), QStringLiteral("NAME"), QStringLiteral("Big"));
        w.Write(QStringLiteral("TEMPLATE"), QStringLiteral("TEXT"), text);
        w.Save(P("save.peer"));
    }
    PerItem(state, "per_MB", double(state.range(0)));
}

void BM_TemplateOpen(benchmark::State& state) {
    clsTmpl t;
    t.setName(QStringLiteral("Big"));
    t.setText(TemplateText(static_cast<int>(state.range(0))));
    t.setFileName(P("open.qmt"));
    t.Save();
    for (auto _ : state) {
        // What the template library does for each item file.
        clsStore st;
        st.StoreFile(P("open.qmt"));
        st.LoadStore();
        clsTmpl in;
        in.setName(st.ReadValue(QStringLiteral("TEMPLATE"), QStringLiteral("NAME")));
        in.setText(st.ReadValue(QStringLiteral("TEMPLATE"), QStringLiteral("TEXT")));
        benchmark::DoNotOptimize(in.Text().size());
    }
    PerItem(state, "per_MB", double(state.range(0)));
}

void BM_TemplateOpenPeer(benchmark::State& state) {
    {
        PeerWriter w;
        w.Write(QStringLiteral("TEMPLATE"), QStringLiteral("NAME"), QStringLiteral("Big"));
        w.Write(QStringLiteral("TEMPLATE"), QStringLiteral("TEXT"), TemplateText(static_cast<int>(state.range(0))));
        w.Save(P("open.peer"));
    }
    for (auto _ : state) {
        const PeerMap map = PeerLoad(P("open.peer"));
        clsTmpl in;
        in.setName(PeerRead(map, QStringLiteral("TEMPLATE"), QStringLiteral("NAME")));
        in.setText(PeerRead(map, QStringLiteral("TEMPLATE"), QStringLiteral("TEXT")));
        benchmark::DoNotOptimize(in.Text().size());
    }
    PerItem(state, "per_MB", double(state.range(0)));
}

BENCHMARK(BM_TemplateSave)->Arg(1)->Arg(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TemplateSavePeer)->Arg(1)->Arg(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TemplateOpen)->Arg(1)->Arg(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TemplateOpenPeer)->Arg(1)->Arg(5)->Unit(benchmark::kMillisecond);

// ---------------------------------------------------------------------------
// A workspace of n libraries, half of data objects and half of templates,
// each holding two small items.

struct WorkspaceFiles {
    QString workspace;
    QStringList libraries;
    QStringList items;
};

const WorkspaceFiles& MakeWorkspace(int n) {
    static std::map<int, WorkspaceFiles> made;
    if (made.count(n))
        return made[n];
    WorkspaceFiles& w = made[n];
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
        const QString name = QStringLiteral("Library %1").arg(i);
        const QString file = QStringLiteral("lib%1.%2").arg(i).arg(vexa ? "qol" : "qtl");
        clsStore lib;
        lib.StoreFile(dir + u'/' + file);
        lib.WriteValue(QStringLiteral("VERSION"), QStringLiteral("TYPE"),
                       vexa ? QStringLiteral("Data Object Library") : QStringLiteral("Template Library"));
        lib.WriteValue(QStringLiteral("VERSION"), QStringLiteral("NUMBER"), QStringLiteral("1.00"));
        lib.WriteValue(QStringLiteral("LIBRARY"), QStringLiteral("NAME"), name);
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
            w.items << dir + u'/' + item;
        }
        lib.SaveStore();
        ws.WriteValue(QStringLiteral("FILES"), QStringLiteral("FILE%1").arg(i), file);
        ws.WriteValue(file, QStringLiteral("TYPE"), vexa ? QStringLiteral("1") : QStringLiteral("3"));
        w.libraries << dir + u'/' + file;
    }
    ws.SaveStore();
    return w;
}

void BM_WorkspaceOpen(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const WorkspaceFiles& files = MakeWorkspace(n);
    TempSurroundings env;
    ScriptedMsgBox box;
    ScriptedModal modal;
    clsApp app;
    if (Global::SubMain() != Global::eStartUp::Running) {
        state.SkipWithError("the program did not start");
        return;
    }
    for (auto _ : state) {
        app.Explorer->OpenWorkSpace(files.workspace);
        if (app.VexaLibs->Count() + app.TmplLibs->Count() != n)
            state.SkipWithError("libraries lost");
        state.PauseTiming();
        app.Explorer->CloseAll();
        state.ResumeTiming();
    }
    PerItem(state, "per_library", double(n));
    app.Abandon();
}

// The same files read through the peer: the workspace, each library and its items.
void BM_WorkspaceOpenPeer(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const WorkspaceFiles& files = MakeWorkspace(n);
    for (auto _ : state) {
        qsizetype values = 0;
        for (const QString& f : QStringList{files.workspace} + files.libraries + files.items) {
            QFile in(f);
            in.open(QIODevice::ReadOnly);
            const QByteArray bytes = in.readAll();
            const QString text = QString::fromUtf8(bytes);
            PeerMap map;
            for (const QString& line : text.split(u'\n')) {
                const qsizetype eq = line.indexOf(u'=');
                if (eq > 0)
                    map.try_emplace(line.first(eq), PeerUnescape(QStringView(line).sliced(eq + 1)));
            }
            values += qsizetype(map.size());
        }
        benchmark::DoNotOptimize(values);
    }
    PerItem(state, "per_library", double(n));
}

BENCHMARK(BM_WorkspaceOpen)->Arg(200)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_WorkspaceOpenPeer)->Arg(200)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
