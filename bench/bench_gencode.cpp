// Generation speed: a realistic template of about 150 lines with field,
// key-field, table, per-table and WHERE loops, name formats and a custom
// smart field, against data objects of 10 to 10,000 fields, beside a writer
// that produces the same text by hand (the floor no template engine beats),
// the two interleaved in the same rounds.
//
// After them, a data object the writer has not seen: a first call and the
// program's one kept writer given a new copy, beside the same hand-written
// writer; then what the process holds once it has rested after a generation
// of 100,000 fields, beside what it held before.
//
// Last, a field loop whose body is long (2,000 and 32,000 lines, 7 fields),
// the two in the same rounds: the time per line written; then the same where
// the first item looks for a joiner before every name and meets no word.
//
// It runs as a plain process: nothing tunes the allocator from outside.
//
//   bench_gencode [--rounds N] [--only fields|memory|loops]
#include "Catalogue.h"
#include "clsGenCode.h"
#include "clsTmpl.h"

#include <QCoreApplication>
#include <QStringList>
#include <benchmark/benchmark.h>

#include "ProcStatus.h"
#include "Rounds.h"
#include "clsHeapRest.h"

#include <QEventLoop>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

namespace {
int g_rounds = 31;

const char* kWords[] = {"order_id", "unit_price", "ship_date", "customer_name", "qty", "is_active", "note"};
struct TypeSpec {
    const char* type;
    const char* length;
    const char* typeText;
    const char* vbType;
};
const TypeSpec kTypes[] = {{"int", "4", "int", "Long"},
                           {"varchar", "50", "varchar(50)", "String * 50"},
                           {"bit", "1", "bit", "Boolean"},
                           {"datetime", "8", "datetime", "Date"},
                           {"nvarchar", "40", "nvarchar(40)", "String * 40"}};

int TableCount(int n) { return std::clamp(n / 5, 1, 10); }

struct Field {
    QString name, table;
    const TypeSpec* type;
    bool pk, fk, identity;
};

// Fields spread over the tables in runs; the first of each table is its key.
std::vector<Field> Fields(int n) {
    std::vector<Field> flds;
    const int tables = TableCount(n);
    const int per = (n + tables - 1) / tables;
    for (int i = 0; i < n; ++i) {
        const int t = i / per;
        flds.push_back({QString("%1_%2").arg(kWords[i % 7]).arg(i), QString("Sales Table %1").arg(t), &kTypes[i % 5],
                        i % per == 0, i % per != 0 && i % 7 == 3, i == 0});
    }
    return flds;
}

std::shared_ptr<clsVexa> Vexa(const std::vector<Field>& flds) {
    std::vector<FldSpec> fields;
    for (const Field& f : flds) {
        FldSpec s{f.name, f.table, f.type->type, f.type->length, f.pk, f.fk, f.identity};
        s.owner = "dbo";
        fields.push_back(s);
    }
    auto v = MakeVexa(fields, eTable, "Order Entry", "T0.ID = T1.OrderID\r\nAND T1.ID = T2.LineID\r\nAND T2.Qty >= 1");
    v->VexaFlds()->Item(1)->setDBName("Shop");
    return v;
}

std::shared_ptr<colSFs> Catalogue() {
    return CatalogueWithCustom(
        "%VB_TYPE%", {{"int:", "Long"}, {"varchar(#):", "String * #"}, {"bit:", "Boolean"}, {"datetime:", "Date"}});
}

// Static stretches shared by the template and the hand-written reference.
const QString kBoiler1 = QStringLiteral(
    "Option Explicit\n\n"
    "' Keeps one record in memory; Load fills it, Save writes it back.\n"
    "Private m_Dirty As Boolean\n"
    "Private m_IsNew As Boolean\n"
    "Private m_Conn As ADODB.Connection\n\n"
    "Private Sub Class_Initialize()\n"
    "    m_IsNew = True\n"
    "    m_Dirty = False\n"
    "End Sub\n\n"
    "Private Sub Class_Terminate()\n"
    "    Set m_Conn = Nothing\n"
    "End Sub\n\n"
    "Public Property Set Connection(ByVal oConn As ADODB.Connection)\n"
    "    Set m_Conn = oConn\n"
    "End Property\n\n"
    "Public Property Get IsDirty() As Boolean\n"
    "    IsDirty = m_Dirty\n"
    "End Property\n\n"
    "Public Property Get IsNew() As Boolean\n"
    "    IsNew = m_IsNew\n"
    "End Property\n\n");
const QString kBoiler2 = QStringLiteral(
    "Public Function Save() As Boolean\n"
    "    On Error GoTo ErrHandler\n"
    "    Dim cmd As ADODB.Command\n"
    "    Set cmd = New ADODB.Command\n"
    "    Set cmd.ActiveConnection = m_Conn\n"
    "    If m_IsNew Then\n"
    "        cmd.CommandText = SQL_INSERT\n"
    "    Else\n"
    "        cmd.CommandText = SQL_UPDATE & SQL_WHERE\n"
    "    End If\n"
    "    cmd.Execute\n"
    "    m_IsNew = False\n"
    "    m_Dirty = False\n"
    "    Save = True\n"
    "    Exit Function\n"
    "ErrHandler:\n"
    "    LogError CLASS_NAME & \".Save\"\n"
    "    Save = False\n"
    "End Function\n\n"
    "Public Function Delete() As Boolean\n"
    "    On Error GoTo ErrHandler\n"
    "    m_Conn.Execute \"DELETE FROM \" & TABLE_NAME & \" WHERE \" & SQL_WHERE\n"
    "    Delete = True\n"
    "    Exit Function\n"
    "ErrHandler:\n"
    "    LogError CLASS_NAME & \".Delete\"\n"
    "    Delete = False\n"
    "End Function\n\n"
    "Private Sub LogError(ByVal sProc As String)\n"
    "    Dim f As Integer\n"
    "    f = FreeFile\n"
    "    Open App.Path & \"\\error.log\" For Append As #f\n"
    "    Print #f, Now, sProc, Err.Number, Err.Description\n"
    "    Close #f\n"
    "End Sub\n\n");

QString Template() {
    QString t;
    t += "'------------------------------------------------------------\n"
         "' %DATA_OBJ_NAME% data class\n"
         "' Generated %DATE% by %USER_NAME% from %DB_NAME%\n"
         "' Fields: %FLD_COUNT%, key fields: %PK_FLD_COUNT%, foreign keys: %FK_FLD_COUNT%\n"
         "'------------------------------------------------------------\n";
    t += kBoiler1;
    t += "Private Const CLASS_NAME As String = \"cls%DATA_OBJ_NAME%%COMPRESS_NAME%\"\n"
         "Private Const TABLE_NAME As String = \"%TABLE_NAME%%BRACKET%\"\n\n"
         "%FOR_EACH_FLD%\n"
         "Private m_%FLD_NAME%%COMPRESS_NAME% As %VB_TYPE% ' %FLD_TYPE% #%FLD_POS_BASE_1%\n"
         "%END_FOR%\n\n"
         "%FOR_EACH_FLD%\n"
         "' %FLD_NAME%%CAPTION%\n"
         "Public Property Get %FLD_NAME%%COMPRESS_NAME%() As %VB_TYPE%\n"
         "    %FLD_NAME%%COMPRESS_NAME% = m_%FLD_NAME%%COMPRESS_NAME%\n"
         "End Property\n"
         "%END_FOR%\n\n"
         "Private Const SQL_INSERT As String = \"INSERT INTO %TABLE_NAME%%BRACKET% "
         "(%FOR_EACH_FLD%%EXCLUDE_IDENTITY%%FLD_NAME%, %REMOVE_LAST_COMMA%%END_FOR%) VALUES "
         "(%FOR_EACH_FLD%%EXCLUDE_IDENTITY%@%FLD_NAME%, %REMOVE_LAST_COMMA%%END_FOR%)\"\n"
         "Private Const SQL_UPDATE As String = \"UPDATE %TABLE_NAME%%BRACKET% SET "
         "%FOR_EACH_FLD%%EXCLUDE_IDENTITY%%EXCLUDE_PK_FLDS%%FLD_NAME% = @%FLD_NAME%, %REMOVE_LAST_COMMA%%END_FOR% \"\n"
         "Private Const SQL_WHERE As String = _\n"
         "%FOR_EACH_PK_FLD%\n"
         "    \"AND %PK_FLD_NAME% = @%PK_FLD_NAME%%UCASE% \" & _\n"
         "%END_FOR%\n"
         "    \"\"\n"
         "Private Const SQL_JOIN As String = _\n"
         "%FOR_EACH_WHERE_CLAUSE%\n"
         "    \" %WHERE_AND/OR% %WHERE_LEFT_COLUMN% %WHERE_OPERATOR% %WHERE_RIGHT_COLUMN%\" & _\n"
         "%END_FOR%\n"
         "    \"\"\n\n"
         "%FOR_EACH_FK_FLD%\n"
         "' %FK_FLD_NAME% points into %TABLE_NAME%\n"
         "%END_FOR%\n\n";
    t += kBoiler2;
    t += "' Schema\n"
         "%FOR_EACH_TABLE%\n"
         "' ---- %TABLE_NAME% ----\n"
         "' CREATE TABLE %TABLE_OWNER%.%TABLE_NAME%%BRACKET% (\n"
         "%FOR_EACH_FLD_THIS_TABLE%\n"
         "'     %FLD_NAME% %FLD_TYPE%,%REMOVE_LAST_COMMA%\n"
         "%END_FOR_THIS_TABLE%\n"
         "' )\n"
         "%END_FOR%\n"
         "' End of %DATA_OBJ_NAME%\n";
    return t.replace("\n", "\r\n");
}

QString Compress(const QString& name) {   // what "%COMPRESS_NAME%" makes of these names
    QString out;
    bool upper = true;
    for (QChar c : name) {
        if (c == u'_') {
            upper = true;
            continue;
        }
        out += upper ? c.toUpper() : c;
        upper = false;
    }
    return out;
}
QString Caption(const QString& name) {   // and "%CAPTION%"
    QString out;
    bool upper = true;
    for (QChar c : name) {
        if (c == u'_') {
            out += u' ';
            upper = true;
            continue;
        }
        out += upper ? c.toUpper() : c;
        upper = false;
    }
    return out;
}

// The same text, written by hand: one walk over the fields, section by section.
QString Reference(const std::vector<Field>& flds, const QString& date) {
    const QString n = QString::number(flds.size());
    int pkCount = 0, fkCount = 0;
    for (const Field& f : flds) {
        pkCount += f.pk;
        fkCount += f.fk;
    }
    const QString objName = "Order Entry";
    QString members, props, insCols, insVals, updSet, where, fks;
    std::map<QString, QString> tableCols;   // in table order (the names sort as they come)
    QStringList tableOrder;
    const Field* lastIns = nullptr;
    const Field* lastUpd = nullptr;
    for (const Field& f : flds) {
        if (!f.identity)
            lastIns = &f;
        if (!f.identity && !f.pk)
            lastUpd = &f;
    }
    bool firstPk = true;
    for (size_t i = 0; i < flds.size(); ++i) {
        const Field& f = flds[i];
        const QString c = Compress(f.name);
        members += "Private m_" + c + " As " + f.type->vbType + " ' " + f.type->typeText + " #" +
                   QString::number(i + 1) + "\r\n";
        props += "' " + Caption(f.name) + "\r\nPublic Property Get " + c + "() As " + f.type->vbType + "\r\n    " + c +
                 " = m_" + c + "\r\nEnd Property\r\n";
        if (!f.identity) {
            const bool last = &f == lastIns;
            insCols += f.name + (last ? " " : ", ");
            insVals += "@" + f.name + (last ? " " : ", ");
        }
        if (!f.identity && !f.pk)
            updSet += f.name + " = @" + f.name + (&f == lastUpd ? " " : ", ");
        if (f.pk) {
            where += QString("    \"") + (firstPk ? "" : "AND ") + f.name + " = @" + f.name.toUpper() + " \" & _\r\n";
            firstPk = false;
        }
        if (f.fk)
            fks += "' " + f.name + " points into " + f.table + "\r\n";
        if (!tableCols.count(f.table))
            tableOrder << f.table;
        tableCols[f.table] += "'     " + f.name + " " + f.type->typeText + ",\r\n";
    }
    const QString table0 = flds.empty() ? QString() : flds[0].table;
    QString out;
    out.reserve(members.size() * 6);
    out += "'------------------------------------------------------------\r\n' " + objName + " data class\r\n' Generated " +
           date + " by jdoe from Shop\r\n' Fields: " + n + ", key fields: " + QString::number(pkCount) +
           ", foreign keys: " + QString::number(fkCount) +
           "\r\n'------------------------------------------------------------\r\n";
    out += QString(kBoiler1).replace("\n", "\r\n");
    out += "Private Const CLASS_NAME As String = \"clsOrderEntry\"\r\nPrivate Const TABLE_NAME As String = \"[" + table0 +
           "]\"\r\n\r\n";
    out += members;
    out += "\r\n";
    out += props;
    out += "\r\nPrivate Const SQL_INSERT As String = \"INSERT INTO [" + table0 + "] (" + insCols + ") VALUES (" + insVals +
           ")\"\r\nPrivate Const SQL_UPDATE As String = \"UPDATE [" + table0 + "] SET" + updSet +
           " \"\r\nPrivate Const SQL_WHERE As String = _\r\n" + where +
           "    \"\"\r\nPrivate Const SQL_JOIN As String = _\r\n"
           "    \" T0.ID = T1.OrderID\" & _\r\n    \" AND T1.ID = T2.LineID\" & _\r\n    \" AND T2.Qty >= 1\" & _\r\n"
           "    \"\"\r\n\r\n";
    out += fks;
    out += "\r\n";
    out += QString(kBoiler2).replace("\n", "\r\n");
    out += "' Schema\r\n";
    for (const QString& t : tableOrder) {
        QString cols = tableCols[t];
        cols.chop(3);   // the last column loses its comma
        out += "' ---- " + t + " ----\r\n' CREATE TABLE dbo.[" + t + "] (\r\n" + cols + "\r\n' )\r\n";
    }
    out += "' End of " + objName + "\r\n";
    return out;
}

struct Setup {
    std::vector<Field> flds;
    std::shared_ptr<clsVexa> vexa;
    std::shared_ptr<colSFs> sfs = Catalogue();
    clsTmpl tmpl;
    clsGenCode gen;
    QString date;
    explicit Setup(int n) : flds(Fields(n)), vexa(Vexa(flds)) {
        tmpl.setText(Template());
        gen.setUserName("jdoe");
        gen.setClock([] { return QDate(2024, 3, 7); });
        gen.setLocale(QLocale::c());
        date = QLocale::c().toString(QDate(2024, 3, 7), QLocale::ShortFormat);
    }
};

Setup& SetupFor(int n) {
    static std::map<int, std::unique_ptr<Setup>> setups;
    auto& s = setups[n];
    if (!s)
        s = std::make_unique<Setup>(n);
    return *s;
}

// GenCode and the hand-written writer, each a batch of calls at a time, in
// the same rounds; the batch is as many calls as take the hand-written one
// about 5 ms, so that a turn is long enough for the clocks.
void Compare(int n) {
    Setup& s = SetupFor(n);
    const QString expected = Reference(s.flds, s.date);
    const QString got = s.gen.GenCode(*s.sfs, *s.vexa, s.tmpl);
    if (got != expected) {
        qsizetype i = 0;
        while (i < got.size() && i < expected.size() && got[i] == expected[i])
            ++i;
        std::fprintf(stderr, "differs at %lld:\n--- got\n%s\n--- expected\n%s\n", static_cast<long long>(i),
                     qPrintable(got.mid(std::max<qsizetype>(0, i - 200), 400)),
                     qPrintable(expected.mid(std::max<qsizetype>(0, i - 200), 400)));
        std::exit(1);
    }
    int batch = 1;
    const auto hand = [&] {
        return Rounds::Timed([&] {
            for (int i = 0; i < batch; ++i)
                benchmark::DoNotOptimize(Reference(s.flds, s.date));
        });
    };
    const auto gen = [&] {
        return Rounds::Timed([&] {
            for (int i = 0; i < batch; ++i)
                benchmark::DoNotOptimize(s.gen.GenCode(*s.sfs, *s.vexa, s.tmpl));
        });
    };
    while (hand().wall < 5 && batch < (1 << 20))
        batch *= 2;
    std::string load;
    const auto m = Rounds::Interleave(g_rounds, {gen, hand}, &load);
    const double genUs = m[0].wall * 1000 / batch, handUs = m[1].wall * 1000 / batch;
    std::printf("%8d %14.1f %16.1f %7.2fx %7.2fx %10.0f ns %10.0f ns   %s\n", n, genUs, handUs, genUs / handUs,
                m[0].cpu / m[1].cpu, genUs * 1000 / n, handUs * 1000 / n, load.c_str());
    std::fflush(stdout);
}
// A data object the writer has not seen, as a Generate Code meets it: a first
// call (a new writer, a new data object) and the program's one writer, kept
// from size to size and round to round, given a new copy of the same data
// object each round; both made outside the clock. The hand-written writer
// works out everything it needs from the fields inside its timing.
void NewDataObject(int n, clsGenCode& programWriter) {
    Setup& s = SetupFor(n);
    const QString expected = Reference(s.flds, s.date);
    auto check = [&](const QString& got, const char* what) {
        if (got != expected) {
            std::fprintf(stderr, "%s differs from the hand-written text at %d fields\n", what, n);
            std::exit(1);
        }
    };
    auto setUp = [](clsGenCode& g) {
        g.setUserName("jdoe");
        g.setClock([] { return QDate(2024, 3, 7); });
        g.setLocale(QLocale::c());
    };
    setUp(programWriter);
    check(programWriter.GenCode(*s.sfs, *Vexa(s.flds), s.tmpl), "the program's writer");
    const auto first = [&] {
        auto writer = std::make_unique<clsGenCode>();
        setUp(*writer);
        const auto vexa = Vexa(s.flds);
        QString got;
        const Rounds::Times t = Rounds::Timed([&] { got = writer->GenCode(*s.sfs, *vexa, s.tmpl); });
        check(got, "a first call");
        return t;
    };
    const auto kept = [&] {
        const auto vexa = Vexa(s.flds);
        QString got;
        const Rounds::Times t = Rounds::Timed([&] { got = programWriter.GenCode(*s.sfs, *vexa, s.tmpl); });
        check(got, "the program's writer");
        return t;
    };
    const auto hand = [&] {
        QString got;
        const Rounds::Times t = Rounds::Timed([&] { got = Reference(s.flds, s.date); });
        benchmark::DoNotOptimize(got);
        return t;
    };
    std::string load;
    const int rounds = std::min(g_rounds, n >= 10000 ? 5 : 11);
    const auto m = Rounds::Interleave(rounds, {first, kept, hand}, &load);
    std::printf("%8d %12.1f %12.1f %12.1f %7.2fx %7.2fx %7.2fx %7.2fx %7.0f ns %7.0f ns %7.0f ns   %s\n", n,
                m[0].wall * 1000, m[1].wall * 1000, m[2].wall * 1000, m[0].wall / m[2].wall, m[1].wall / m[2].wall,
                m[0].cpu / m[2].cpu, m[1].cpu / m[2].cpu, m[0].wall * 1e6 / n, m[1].wall * 1e6 / n, m[2].wall * 1e6 / n,
                load.c_str());
    std::fflush(stdout);
}

// Lets the process rest as the program does between generations: the event loop runs for a while.
void Rest(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// What the process holds at rest, then after a generation of `n` fields (its text let go of) and the
// rest that follows it, and at the generation's peak.
void MemoryAfterRest(int n, clsGenCode& programWriter) {
    Setup& s = SetupFor(n);
    const auto vexa = Vexa(s.flds);
    Rest(clsHeapRest::kRestMs + 1000);
    const double before = ProcStatus::StatusMB("VmRSS:");
    ProcStatus::ResetPeak();
    {
        const QString text = programWriter.GenCode(*s.sfs, *vexa, s.tmpl);
        benchmark::DoNotOptimize(text);
    }
    const double peak = ProcStatus::StatusMB("VmHWM:");
    const double kept = ProcStatus::StatusMB("VmRSS:");
    Rest(clsHeapRest::kRestMs + 1000);
    const double after = ProcStatus::StatusMB("VmRSS:");
    std::printf("%8d %10.1f MB %10.1f MB %10.1f MB %10.1f MB %8.3f   %s\n", n, before, peak, kept, after, after / before,
                Rounds::LoadAverage().c_str());
    std::fflush(stdout);
}

// A template of one field loop whose body is `lines` lines, each with a name in it.
QString LongLoop(int lines) {
    QString t = QStringLiteral("%FOR_EACH_FLD%\r\n");
    for (int i = 1; i <= lines; ++i)
        t += QStringLiteral("L%1\t%FLD_NAME%\tx = y + 1; // \u00dcn\u00efc\u00f8d\u00e9 \u5b57\r\n").arg(i, 6, 10, QChar(u'0'));
    return t + QStringLiteral("%END_FOR%\r\n");
}

// The same, where the first item's rule looks for a joiner before every name and finds no word for a long
// way: an "AND" opens the body, and its lines hold signs alone besides the name.
QString LongJoinerLoop(int lines) {
    QString t = QStringLiteral("%FOR_EACH_FLD%AND");
    for (int i = 1; i <= lines; ++i)
        t += QStringLiteral("\t(%FLD_NAME% = ?) || -- \u00b7\u00b7 \u2014\r\n");
    return t + QStringLiteral("%END_FOR%\r\n");
}

// The two loops in the same rounds: the time per line written, and the larger's beside the smaller's.
// `firstName` names the first field, whose values the first item writes.
void LongLoops(int smaller, int larger, QString (*loop)(int), const QString& firstName) {
    std::vector<FldSpec> fields;
    for (int i = 0; i < 7; ++i)
        fields.push_back({i == 0 ? firstName : QStringLiteral("Field%1").arg(i), "Orders", "int", "4"});
    const auto vexa = MakeVexa(fields);
    const auto sfs = Catalogue();
    clsTmpl small, large;
    small.setText(loop(smaller));
    large.setText(loop(larger));
    clsGenCode gen;
    gen.setUserName("jdoe");
    auto run = [&](const clsTmpl& t) {
        return [&] {
            QString got;
            const Rounds::Times times = Rounds::Timed([&] { got = gen.GenCode(*sfs, *vexa, t); });
            benchmark::DoNotOptimize(got);
            return times;
        };
    };
    std::string load;
    const auto m = Rounds::Interleave(std::min(g_rounds, 11), {run(small), run(large)}, &load);
    const double linesSmall = 7.0 * smaller, linesLarge = 7.0 * larger;
    std::printf("%8d %10.1f ms %8.0f ns %8.0f ns\n%8d %10.1f ms %8.0f ns %8.0f ns   larger / smaller per line: %.2f "
                "(cpu %.2f)   %s\n",
                smaller, m[0].wall, m[0].wall * 1e6 / linesSmall, m[0].cpu * 1e6 / linesSmall, larger, m[1].wall,
                m[1].wall * 1e6 / linesLarge, m[1].cpu * 1e6 / linesLarge,
                (m[1].wall / linesLarge) / (m[0].wall / linesSmall), (m[1].cpu / linesLarge) / (m[0].cpu / linesSmall),
                load.c_str());
    std::fflush(stdout);
}
} // namespace

int main(int argc, char** argv) {
    // As the program does at its start: freed memory stays while work follows.
    clsHeapRest::Keep();
    QCoreApplication app(argc, argv);
    g_rounds = Rounds::Count(argc, argv, g_rounds);
    // "--only fields|memory|loops" runs one part alone.
    std::string only;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::string(argv[i]) == "--only")
            only = argv[i + 1];
    const auto wanted = [&](const char* part) { return only.empty() || only == part; };
    clsGenCode programWriter;   // the program makes one at start-up and keeps it
    if (wanted("fields")) {
        std::printf("GenCode beside a hand-written writer of the same text, medians of %d interleaved rounds\n",
                    g_rounds);
        std::printf("%8s %14s %16s %8s %8s %13s %13s   %s\n", "fields", "GenCode (us)", "hand-written (us)", "ratio",
                    "cpu", "GenCode/field", "hand/field", "load");
        for (const int n : {10, 100, 1000, 10000, 100000})
            Compare(n);
        std::printf("\nA data object the writer has not seen (a first call; the program's kept writer), beside the\n"
                    "hand-written writer, medians of interleaved rounds (at most 11; 5 from 10,000 fields on), wall "
                    "clock;\nthe ratios of the thread's processor time after them\n");
        std::printf("%8s %12s %12s %12s %8s %8s %8s %8s %10s %10s %10s   %s\n", "fields", "first (us)", "kept (us)",
                    "hand (us)", "first/h", "kept/h", "cpu", "cpu", "first/fld", "kept/fld", "hand/fld", "load");
        for (const int n : {10, 1000, 1500, 2000, 3000, 10000, 100000})
            NewDataObject(n, programWriter);
    }
    if (wanted("memory")) {
        std::printf("\nWhat the process holds (VmRSS) at rest, at the peak of a generation, right after it and "
                    "after the rest\nthat follows it (%d ms and a second)\n", clsHeapRest::kRestMs);
        std::printf("%8s %13s %13s %13s %13s %8s   %s\n", "fields", "before", "peak", "after it", "after rest",
                    "after/before", "load");
        MemoryAfterRest(100000, programWriter);
    }
    if (wanted("loops")) {
        std::printf("\nA field loop of a long body over 7 fields, the two sizes in the same rounds (at most 11): "
                    "medians,\nper line written by the wall clock and by processor time\n");
        std::printf("%8s %13s %11s %11s\n", "lines", "GenCode", "per line", "cpu/line");
        LongLoops(2000, 32000, LongLoop, QStringLiteral("Field0"));
        std::printf("\nThe same, the first field named with signs alone and an \"AND\" opening the body: the first "
                    "item looks\nfor a joiner before every name, with no word before it on its line\n");
        std::printf("%8s %13s %11s %11s\n", "lines", "GenCode", "per line", "cpu/line");
        LongLoops(2000, 32000, LongJoinerLoop, QStringLiteral("#$"));
    }
    return 0;
}
