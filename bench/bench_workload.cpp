// The shared code-generation workload (a C# class, a SELECT, one INSERT per
// table, a WHERE list and a comment per table) against a floor of our own: a
// writer of that one template that appends the same text, in one pass over
// each section, to one pre-sized std::string. GenCode and the floor run
// interleaved in one process; the ratio of their medians is what counts.
// After them, a data object the writer has not seen: a first call and the
// program's one kept writer given a new copy, beside a floor that works out
// its inputs inside its timing (`--rounds N` sets that table's rounds).
// Last, the first Generate Code of a freshly started program: each round
// starts this benchmark anew twice, once to time the program's first
// generation and once the floor's first call, each in a process that starts
// as the program starts (`--fresh-first N writer|floor`, the child's side;
// `--only fresh` runs this part alone).
//
// The data object follows the workload's generator exactly (its rules are
// repeated in WorkloadFields below); `--check-dataobject N FILE` compares the
// fields made here with a file that generator wrote and exits.
#include "BuiltInSmartFields.h"
#include "clsGenCode.h"
#include "clsTmpl.h"
#include "clsVexa.h"
#include "colSFs.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <benchmark/benchmark.h>

#include "LargePages.h"
#include "Rounds.h"
#include "clsHeapRest.h"

#include <QProcess>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {
// ---------------------------------------------------------------------------
// The data object.

struct WorkloadField {
    std::string fieldName, tableName, dataType, dataLength;
    bool primaryKey, foreignKey, identity;
};

const char* const kTypes[] = {"varchar", "int", "decimal", "datetime", "nvarchar", "bit"};
const char* const kBases[] = {"CustomerName", "Quantity", "UnitPrice", "OrderDate", "Description", "IsActive"};
const char* const kTables[] = {"Customer", "SalesOrder", "OrderLine", "Product",   "Supplier",
                               "Employee", "Invoice",    "Payment",   "Shipment",  "Warehouse",
                               "Category", "Region",     "Address",   "Contact",   "PriceList",
                               "Discount", "Currency",   "TaxRate",   "StockMove", "AuditLog"};
const char* const kObjectName = "CustomerOrders";
const char* const kOwner = "dbo";

// T = clamp(N / 5, 1, 10) tables, each a contiguous run [t*N/T, (t+1)*N/T);
// types cycle over the field index; the first field of each table is its key,
// every 7th field (1-based) a foreign key, the very first field the identity.
std::vector<WorkloadField> WorkloadFields(int n) {
    const int tables = std::max(1, std::min({std::clamp(n / 5, 1, 10), n, int(std::size(kTables))}));
    std::vector<WorkloadField> flds;
    flds.reserve(size_t(n));
    for (int t = 0; t < tables; ++t) {
        const int lo = t * n / tables, hi = (t + 1) * n / tables;
        for (int i = lo; i < hi; ++i) {
            const int k = i % 6;
            const bool sized = k == 0 || k == 4;
            flds.push_back({std::string(kBases[k]) + "_" + std::to_string(i), kTables[t], kTypes[k], sized ? "50" : "",
                            i == lo, (i + 1) % 7 == 0, i == 0});
        }
    }
    return flds;
}

std::shared_ptr<clsVexa> MakeWorkloadVexa(const std::vector<WorkloadField>& flds) {
    auto v = std::make_shared<clsVexa>();
    v->setName(kObjectName);
    v->setVexaType(eTable);
    for (size_t i = 0; i < flds.size(); ++i) {
        const WorkloadField& w = flds[i];
        auto f = v->VexaFlds()->Add(QStringLiteral("F%1").arg(i));
        f->setFieldName(QString::fromStdString(w.fieldName));
        f->setTableName(QString::fromStdString(w.tableName));
        f->setOwner(kOwner);
        f->setDataType(QString::fromStdString(w.dataType));
        f->setDataLength(QString::fromStdString(w.dataLength));
        f->setPrimaryKey(w.primaryKey);
        f->setForeignKey(w.foreignKey);
        f->setIdentity(w.identity);
        f->setPosition(qint32(i + 1));
    }
    return v;
}

QByteArray Resource(const char* name) {
    QFile f(QStringLiteral(":/workload/") + name);
    if (!f.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", name);
        std::exit(1);
    }
    return f.readAll();
}

// Compares the fields made here with the generator's JSON; empty when they agree.
std::string CompareWithJson(const std::vector<WorkloadField>& flds, const QByteArray& json) {
    const QJsonObject doc = QJsonDocument::fromJson(json).object();
    const QJsonArray arr = doc.value("fields").toArray();
    if (doc.value("name").toString() != kObjectName)
        return "name differs";
    if (doc.value("fieldCount").toInt() != int(flds.size()) || arr.size() != qsizetype(flds.size()))
        return "field count differs";
    std::map<std::string, int> tables;
    for (size_t i = 0; i < flds.size(); ++i) {
        const QJsonObject o = arr[qsizetype(i)].toObject();
        const WorkloadField& w = flds[i];
        tables[w.tableName] = 1;
        if (o.value("FieldName").toString().toStdString() != w.fieldName ||
            o.value("TableName").toString().toStdString() != w.tableName || o.value("Owner").toString() != kOwner ||
            o.value("DataType").toString().toStdString() != w.dataType ||
            o.value("DataLength").toString().toStdString() != w.dataLength ||
            o.value("PrimaryKey").toBool() != w.primaryKey || o.value("ForeignKey").toBool() != w.foreignKey ||
            o.value("Identity").toBool() != w.identity || o.keys().size() != 8)
            return "field " + std::to_string(i) + " differs";
    }
    if (doc.value("tableCount").toInt() != int(tables.size()))
        return "table count differs";
    return {};
}

std::shared_ptr<colSFs> WorkloadCatalogue() {
    auto sfs = std::make_shared<colSFs>();
    for (const QString& t : BuiltInSmartFieldNames())
        sfs->Add(t);
    const QJsonArray customs = QJsonDocument::fromJson(Resource("custom-smart-fields.json")).object().value("custom").toArray();
    for (const QJsonValue& c : customs) {
        auto sf = sfs->Add(c.toObject().value("name").toString());
        sf->setCustom(true);
        for (const QJsonValue& t : c.toObject().value("trans").toArray())
            sf->DataTrans()->Add(t.toArray()[0].toString())->setTranslation(t.toArray()[1].toString());
    }
    return sfs;
}

// ---------------------------------------------------------------------------
// The floor: this one template written by hand.

const char* CsType(const std::string& dataType) {
    if (dataType == "varchar" || dataType == "nvarchar")
        return "string";
    if (dataType == "int")
        return "int";
    if (dataType == "decimal")
        return "decimal";
    if (dataType == "datetime")
        return "DateTime";
    return "bool";
}

struct FloorInput {
    const std::vector<WorkloadField>& flds;
    std::vector<const char*> csTypes;                  // per field
    std::vector<std::pair<size_t, size_t>> tableRuns;  // [first, end) of each table's fields
    std::vector<std::string> upperTables;
    explicit FloorInput(const std::vector<WorkloadField>& f) : flds(f) {
        csTypes.reserve(flds.size());
        for (size_t i = 0; i < flds.size(); ++i) {
            csTypes.push_back(CsType(flds[i].dataType));
            if (i == 0 || flds[i].tableName != flds[i - 1].tableName)
                tableRuns.push_back({i, i});
            tableRuns.back().second = i + 1;
        }
        for (const auto& [a, b] : tableRuns) {
            std::string u = flds[a].tableName;
            for (char& c : u)
                c = char(std::toupper(static_cast<unsigned char>(c)));
            upperTables.push_back(u);
        }
    }
};

void Put(std::string& out, const std::string& s) { out.append(s); }
void Put(std::string& out, const char* s) { out.append(s, std::strlen(s)); }
template <size_t N>
void PutLit(std::string& out, const char (&s)[N]) {
    out.append(s, N - 1);
}

std::string Floor(const FloorInput& in) {
    const auto& flds = in.flds;
    std::string out;
    out.reserve(1024 + flds.size() * 160);
    PutLit(out, "// ------------------------------------------------------------\n// Data object: ");
    Put(out, kObjectName);
    PutLit(out, "\n// ------------------------------------------------------------\npublic class ");
    Put(out, kObjectName);
    PutLit(out, "\n{\n");
    for (size_t i = 0; i < flds.size(); ++i) {
        PutLit(out, "    public ");
        Put(out, in.csTypes[i]);
        out += ' ';
        Put(out, flds[i].fieldName);
        PutLit(out, " { get; set; }\n");
    }
    PutLit(out, "}\n\nSELECT");
    for (size_t i = 0; i < flds.size(); ++i) {
        out += ' ';
        Put(out, flds[i].fieldName);
        if (i + 1 < flds.size())
            out += ',';
    }
    PutLit(out, " FROM ");
    if (!flds.empty())
        Put(out, flds[0].tableName);
    PutLit(out, "\n\n");
    for (const auto& [a, b] : in.tableRuns) {
        // The identity field is left out; the last one listed loses its separator.
        size_t last = b;
        while (last > a && flds[last - 1].identity)
            --last;
        PutLit(out, "INSERT INTO ");
        Put(out, flds[a].tableName);
        PutLit(out, " (");
        for (size_t i = a; i < b; ++i) {
            if (flds[i].identity)
                continue;
            Put(out, flds[i].fieldName);
            if (i + 1 < last)
                PutLit(out, ", ");
        }
        PutLit(out, ") VALUES (");
        for (size_t i = a; i < b; ++i) {
            if (flds[i].identity)
                continue;
            out += '@';
            Put(out, flds[i].fieldName);
            if (i + 1 < last)
                PutLit(out, ", ");
        }
        PutLit(out, ")\n");
    }
    PutLit(out, "\nWHERE");
    bool firstKey = true;
    for (const WorkloadField& f : flds) {
        if (!f.primaryKey)
            continue;
        if (!firstKey)
            PutLit(out, " AND");
        firstKey = false;
        out += ' ';
        Put(out, f.fieldName);
        PutLit(out, " = @");
        Put(out, f.fieldName);
    }
    PutLit(out, "\n\n");
    for (const std::string& u : in.upperTables) {
        PutLit(out, "// Table: ");
        Put(out, u);
        out += '\n';
    }
    return out;
}

// ---------------------------------------------------------------------------

struct Workload {
    std::vector<WorkloadField> flds;
    FloorInput floor;
    std::shared_ptr<clsVexa> vexa;
    std::shared_ptr<colSFs> sfs = WorkloadCatalogue();
    clsTmpl tmpl;
    clsGenCode gen;
    explicit Workload(int n) : flds(WorkloadFields(n)), floor(flds), vexa(MakeWorkloadVexa(flds)) {
        tmpl.setText(QString::fromUtf8(Resource("dataobject.template.txt")));
        gen.setUserName("bench");
    }
};

Workload& WorkloadFor(int n) {
    static std::map<int, std::unique_ptr<Workload>> loads;
    auto& w = loads[n];
    if (!w)
        w = std::make_unique<Workload>(n);
    return *w;
}

std::string FirstDifference(const std::string& a, const std::string& b) {
    size_t i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i])
        ++i;
    if (i == a.size() && i == b.size())
        return {};
    const size_t from = i > 120 ? i - 120 : 0;
    return "at byte " + std::to_string(i) + ":\n--- one\n" + a.substr(from, 240) + "\n--- other\n" +
           b.substr(from, 240) + "\n";
}

struct Figures {
    double genUs, floorUs;
    std::string load;   // the load average at the start and at the end
};

std::string LoadAverage() {
    QFile f(QStringLiteral("/proc/loadavg"));
    if (!f.open(QIODevice::ReadOnly))
        return "?";
    return QString::fromLatin1(f.readAll()).section(u' ', 0, 0).toStdString();
}
std::map<int, Figures>& Results() {
    static std::map<int, Figures> r;
    return r;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

void BM_Workload(benchmark::State& state) {
    const int n = int(state.range(0));
    Workload& w = WorkloadFor(n);
    const std::string gen = w.gen.GenCode(*w.sfs, *w.vexa, w.tmpl).toStdString();
    const std::string floor = Floor(w.floor);
    std::string diff = FirstDifference(gen, floor);
    if (diff.empty() && n == 10)
        diff = FirstDifference(gen, Resource("output-10.txt").toStdString());
    if (!diff.empty()) {
        std::fprintf(stderr, "GenCode, the floor and the expected text differ %s", diff.c_str());
        state.SkipWithError("outputs differ");
        return;
    }
    // Each iteration runs both, GenCode first in one and the floor first in
    // the next, so that load on the machine falls on both alike.
    using Clock = std::chrono::steady_clock;
    std::vector<double> genUs, floorUs;
    const auto us = [](Clock::time_point a, Clock::time_point b) {
        return std::chrono::duration<double, std::micro>(b - a).count();
    };
    const std::string loadBefore = LoadAverage();
    bool genFirst = true;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        if (genFirst)
            benchmark::DoNotOptimize(w.gen.GenCode(*w.sfs, *w.vexa, w.tmpl));
        else
            benchmark::DoNotOptimize(Floor(w.floor));
        const auto t1 = Clock::now();
        if (genFirst)
            benchmark::DoNotOptimize(Floor(w.floor));
        else
            benchmark::DoNotOptimize(w.gen.GenCode(*w.sfs, *w.vexa, w.tmpl));
        const auto t2 = Clock::now();
        genUs.push_back(genFirst ? us(t0, t1) : us(t1, t2));
        floorUs.push_back(genFirst ? us(t1, t2) : us(t0, t1));
        genFirst = !genFirst;
    }
    const Figures f{Median(genUs), Median(floorUs), loadBefore + "-" + LoadAverage()};
    Results()[n] = f;
    state.counters["gencode_us"] = f.genUs;
    state.counters["floor_us"] = f.floorUs;
    state.counters["ratio"] = f.genUs / f.floorUs;
    state.counters["gen_ns_per_fld"] = f.genUs * 1000 / n;
    state.counters["floor_ns_per_fld"] = f.floorUs * 1000 / n;
    state.counters["out_bytes"] = double(gen.size());
}

BENCHMARK(BM_Workload)->Arg(10)->Arg(30)->Arg(100)->Arg(300)->Arg(1000)->Arg(1500)->Arg(2000)->Arg(3000)->Arg(10000)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

// ---------------------------------------------------------------------------
// A data object the writer has not seen, as a Generate Code meets it: a first
// call (a new writer, a new data object) and the program's one writer, kept
// from size to size and round to round, given a new copy of the same data
// object each round. Both are made outside the clock. Beside them the floor
// works out its inputs (C# types, table runs, names in capitals) inside its
// timing, as a writer must that has not seen the data object.

int g_newRounds = 5;

struct NewDataFigures {
    Rounds::Times first, kept, floor;
    std::string load;
};

void NewDataObject(int n, clsGenCode& programWriter, std::vector<std::pair<int, NewDataFigures>>& out) {
    const std::vector<WorkloadField> flds = WorkloadFields(n);
    const auto sfs = WorkloadCatalogue();
    clsTmpl tmpl;
    tmpl.setText(QString::fromUtf8(Resource("dataobject.template.txt")));
    const std::string expected = Floor(FloorInput(flds));
    auto check = [&](const QString& got, const char* what) {
        const std::string diff = FirstDifference(got.toStdString(), expected);
        if (!diff.empty()) {
            std::fprintf(stderr, "%s and the floor differ at %d fields %s", what, n, diff.c_str());
            std::exit(1);
        }
    };
    check(programWriter.GenCode(*sfs, *MakeWorkloadVexa(flds), tmpl), "the program's writer");
    const auto first = [&] {
        auto writer = std::make_unique<clsGenCode>();
        writer->setUserName("bench");
        const auto vexa = MakeWorkloadVexa(flds);
        QString got;
        const Rounds::Times t = Rounds::Timed([&] { got = writer->GenCode(*sfs, *vexa, tmpl); });
        check(got, "a first call");
        return t;
    };
    const auto kept = [&] {
        const auto vexa = MakeWorkloadVexa(flds);
        QString got;
        const Rounds::Times t = Rounds::Timed([&] { got = programWriter.GenCode(*sfs, *vexa, tmpl); });
        check(got, "the program's writer");
        return t;
    };
    const auto floor = [&] {
        std::string got;
        const Rounds::Times t = Rounds::Timed([&] { got = Floor(FloorInput(flds)); });
        benchmark::DoNotOptimize(got);
        return t;
    };
    NewDataFigures f;
    const auto m = Rounds::Interleave(g_newRounds, {first, kept, floor}, &f.load);
    f.first = m[0];
    f.kept = m[1];
    f.floor = m[2];
    out.emplace_back(n, f);
}

void NewDataObjects() {
    clsGenCode programWriter;   // the program makes one at start-up and keeps it
    programWriter.setUserName("bench");
    std::vector<std::pair<int, NewDataFigures>> rows;
    for (const int n : {10, 100, 1000, 1500, 2000, 3000, 10000, 100000})
        NewDataObject(n, programWriter, rows);
    std::printf("\nA data object the writer has not seen, medians of %d interleaved rounds (wall clock; the ratios\n"
                "of the thread's processor time after them):\n", g_newRounds);
    std::printf("%8s %12s %12s %12s %8s %8s %8s %8s %10s %10s %10s %20s   %s\n", "fields", "first (us)", "kept (us)",
                "floor (us)", "first/fl", "kept/fl", "cpu", "cpu", "first/fld", "kept/fld", "floor/fld",
                "page faults f/k/fl", "load");
    for (const auto& [n, f] : rows)
        std::printf("%8d %12.1f %12.1f %12.1f %7.2fx %7.2fx %7.2fx %7.2fx %7.0f ns %7.0f ns %7.0f ns %6.0f/%6.0f/%6.0f   %s\n",
                    n, f.first.wall * 1000, f.kept.wall * 1000, f.floor.wall * 1000, f.first.wall / f.floor.wall,
                    f.kept.wall / f.floor.wall, f.first.cpu / f.floor.cpu, f.kept.cpu / f.floor.cpu,
                    f.first.wall * 1e6 / n, f.kept.wall * 1e6 / n, f.floor.wall * 1e6 / n, f.first.faults,
                    f.kept.faults, f.floor.faults, f.load.c_str());
    std::fflush(stdout);
}

// ---------------------------------------------------------------------------
// The first Generate Code of a freshly started program. The child's side: the
// data object, the catalogue, the template and the program's one writer are
// made before the clock, as the program has them when the user asks; then the
// first call is timed, a second one right after it, and a third after the
// rest that gives the freed memory back (as the program does a few seconds
// after its last busy pointer). The floor's child times its calls the same
// way. Prints wall, processor time and pages of new memory of each call.

int FreshFirst(int n, const std::string& who) {
    const std::vector<WorkloadField> flds = WorkloadFields(n);
    const auto sfs = WorkloadCatalogue();
    clsTmpl tmpl;
    tmpl.setText(QString::fromUtf8(Resource("dataobject.template.txt")));
    const auto vexa = MakeWorkloadVexa(flds);
    clsGenCode writer;   // the program makes its one writer at start-up
    writer.setUserName("bench");
    std::vector<Rounds::Times> calls;
    std::string first;
    for (int call = 0; call < 3; ++call) {
        if (call == 2)
            clsHeapRest::Trim();
        if (who == "writer") {
            QString got;
            calls.push_back(Rounds::Timed([&] { got = writer.GenCode(*sfs, *vexa, tmpl); }));
            if (call == 0)
                first = got.toStdString();
        } else {
            std::string got;
            calls.push_back(Rounds::Timed([&] { got = Floor(FloorInput(flds)); }));
            if (call == 0)
                first = got;
        }
    }
    // Checked after the clock: the two children must write the same text.
    if (who == "writer" && !FirstDifference(first, Floor(FloorInput(flds))).empty())
        return 1;
    for (const Rounds::Times& t : calls)
        std::printf("%.4f %.4f %.0f ", t.wall, t.cpu, t.faults);
    std::printf("\n");
    return 0;
}

// The parent's side: the two children in turn, each round beginning with the
// other one. Medians of the rounds, with the spread of each round's ratio.
void FreshProcesses(int rounds) {
    std::printf("\nA freshly started program's Generate Code beside the floor's call in a fresh process, %d rounds\n"
                "(a process for each, in turn): its first call, the second right after it, and a third after the\n"
                "rest that gives the freed memory back; medians, ms by the wall clock, ratios by the thread's\n"
                "processor time with the rounds' lowest and highest; pages of new memory, writer / floor\n", rounds);
    std::printf("%8s %-13s %11s %11s %8s %14s %10s   %s\n", "fields", "call", "writer", "floor", "cpu", "rounds",
                "pages", "load");
    const char* const calls[] = {"first", "second", "after a rest"};
    for (const int n : {1000, 10000, 100000}) {
        std::vector<std::vector<double>> figures[2];   // writer, floor: each round's nine figures
        const std::string before = LoadAverage();
        for (int r = 0; r < rounds; ++r)
            for (int turn = 0; turn < 2; ++turn) {
                const int who = (r + turn) % 2;
                QProcess child;
                child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
                child.start(QCoreApplication::applicationFilePath(),
                            {QStringLiteral("--fresh-first"), QString::number(n),
                             who == 0 ? QStringLiteral("writer") : QStringLiteral("floor")});
                std::vector<double> f;
                if (child.waitForFinished(600000) && child.exitStatus() == QProcess::NormalExit &&
                    child.exitCode() == 0)
                    for (const QByteArray& v : child.readAllStandardOutput().simplified().split(' '))
                        f.push_back(v.toDouble());
                if (f.size() != 9) {
                    std::fprintf(stderr, "the fresh process at %d fields failed\n", n);
                    std::exit(1);
                }
                figures[who].push_back(f);
            }
        const std::string load = before + "-" + LoadAverage();
        for (size_t call = 0; call < 3; ++call) {
            const auto median = [&](int who, size_t i) {
                std::vector<double> v;
                for (const auto& f : figures[who])
                    v.push_back(f[3 * call + i]);
                return Rounds::Median(v);
            };
            std::vector<double> ratios;   // each round's writer / floor, processor time
            for (int r = 0; r < rounds; ++r)
                ratios.push_back(figures[0][size_t(r)][3 * call + 1] / figures[1][size_t(r)][3 * call + 1]);
            const auto [lo, hi] = std::minmax_element(ratios.begin(), ratios.end());
            char spread[40], pages[40];
            std::snprintf(spread, sizeof spread, "%.2f-%.2fx", *lo, *hi);
            std::snprintf(pages, sizeof pages, "%.0f/%.0f", median(0, 2), median(1, 2));
            std::printf("%8d %-13s %8.3f ms %8.3f ms %7.2fx %14s %10s   %s\n", n, calls[call], median(0, 0),
                        median(1, 0), median(0, 1) / median(1, 1), spread, pages, load.c_str());
        }
        std::fflush(stdout);
    }
}

void PrintTable() {
    if (Results().empty())
        return;
    std::printf("\nShared workload, medians of interleaved runs:\n");
    std::printf("%8s %14s %12s %8s %16s %16s   %s\n", "fields", "GenCode (us)", "floor (us)", "ratio", "GenCode/field",
                "floor/field", "load");
    for (const auto& [n, f] : Results())
        std::printf("%8d %14.2f %12.2f %7.2fx %13.0f ns %13.0f ns   %s\n", n, f.genUs, f.floorUs, f.genUs / f.floorUs,
                    f.genUs * 1000 / n, f.floorUs * 1000 / n, f.load.c_str());
}
} // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "--fresh-first") == 0) {
        // The child starts as the program does: large pages asked for, freed memory kept.
        LargePages::StartWithThem(argv);
        clsHeapRest::Keep();
        QCoreApplication app(argc, argv);
        return FreshFirst(std::atoi(argv[2]), argv[3]);
    }
    QCoreApplication app(argc, argv);
    if (argc == 4 && std::strcmp(argv[1], "--check-dataobject") == 0) {
        QFile f(QString::fromLocal8Bit(argv[3]));
        if (!f.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "cannot read %s\n", argv[3]);
            return 2;
        }
        const std::string diff = CompareWithJson(WorkloadFields(std::atoi(argv[2])), f.readAll());
        std::printf("%s\n", diff.empty() ? "same data object" : diff.c_str());
        return diff.empty() ? 0 : 1;
    }
    // The generator's own data object for 10 fields must come out of the rules above.
    const std::string diff = CompareWithJson(WorkloadFields(10), Resource("dataobject-10.json"));
    if (!diff.empty()) {
        std::fprintf(stderr, "the data object for 10 fields differs from the generator's: %s\n", diff.c_str());
        return 1;
    }
    // "--rounds N": the rounds of the new-data-object table (taken out before the library reads the rest).
    g_newRounds = Rounds::Count(argc, argv, g_newRounds);
    // "--only fresh": the fresh processes alone.
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--only") == 0 && std::strcmp(argv[i + 1], "fresh") == 0) {
            FreshProcesses(std::max(g_newRounds, 7));
            return 0;
        }
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--rounds") == 0) {
            for (int j = i; j + 2 <= argc; ++j)
                argv[j] = argv[j + 2];
            argc -= 2;
            break;
        }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    PrintTable();
    NewDataObjects();
    FreshProcesses(std::max(g_newRounds, 7));
    return 0;
}
