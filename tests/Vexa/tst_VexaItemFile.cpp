// The item file (".qmd"): what clsVexa::Save writes and what InitFlds reads.
#include "RuntimeText.h"
#include "VexaTestFiles.h"
#include "clsCommonDialog.h"
#include "clsVexa.h"
#include "clsVexaLib.h"

#include <QDir>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>

namespace {

// Every property of a field, as text, in the order the item file keeps them.
QStringList Props(const clsVexaFld& f) {
    // Flags and the position are turned into text, so one list comparison covers all the
    // properties; the order matches fieldKeys in the order test below.
    return {f.Name(),       f.TableName(),         f.QueryName(),         f.FieldName(),        QString::number(f.Position()),
            f.DataType(),   f.DataLength(),        f.Precision(),         f.DBScale(),          CStr(f.AllowNull()),
            CStr(f.Identity()), CStr(f.ForeignKey()), CStr(f.PrimaryKey()), f.Owner(),          f.DBName(),
            f.DataSourceName(), f.FieldType(),     f.Direction(),         f.ParentType()};
}

// Builds an unsaved object whose three fields carry awkward values: a name with blanks around it,
// a non-ASCII name, empty texts, and texts holding characters the store's own syntax uses. The
// other tests save it under a file name of their own.
std::shared_ptr<clsVexa> Sample() {
    auto v = std::make_shared<clsVexa>();
    v->setName("Order lines");
    v->setVexaType(eStoredProc);
    // The line breaks, including the one at the end, must survive a file that is read line by
    // line. The order test expects one single key for WHERE, so a break written raw would show up
    // there as an extra entry.
    v->setWhereClause("Orders.id = Lines.order_id\r\nAND Lines.qty > 0\r\n");
    struct {
        const char* name;
        bool flags[4];
    } rows[] = {
        {"Orders.id", {false, true, false, true}},
        {" Lines.qty ", {true, false, true, false}},
        {"@Größe", {true, true, true, true}},
    };
    // Counts the rows from 1, like the list's Item and the FIELD1, FIELD2, FIELD3 sections, and
    // picks which field gets an empty value.
    int n = 0;
    for (const auto& r : rows) {
        auto f = v->VexaFlds()->Add(r.name);
        ++n;
        f->setTableName(n == 3 ? "" : "Lines");
        f->setQueryName("spOrders");
        f->setFieldName(QString("col%1").arg(n));
        // Gives 10, 20 and 30, so a stored position can't be mistaken for the field's place in the
        // list.
        f->setPosition(n * 10);
        f->setDataType("varchar");
        f->setDataLength("50");
        f->setPrecision(n == 2 ? "" : "10");
        f->setDBScale("2");
        // The flags stand in the row as AllowNull, Identity, ForeignKey, PrimaryKey. The first two
        // rows are opposites, so each flag is saved at least once as true and once as false.
        f->setAllowNull(r.flags[0]);
        f->setIdentity(r.flags[1]);
        f->setForeignKey(r.flags[2]);
        f->setPrimaryKey(r.flags[3]);
        f->setOwner("dbo");
        // Holds an equals sign and quotes, so the key has to end at the first equals sign of the
        // line and the rest must come back untouched.
        f->setDBName("Sales = \"main\"");
        // Looks like a section header, but must be read as a plain value because it stands after a
        // key.
        f->setDataSourceName("[dsn]");
        f->setFieldType("Column");
        f->setDirection(n == 3 ? "Input" : "");
        f->setParentType("Table");
    }
    return v;
}

// Reads an item file back the way a library adds it.
std::shared_ptr<clsVexa> Load(const QString& path) {
    clsVexaLib lib;
    // The scripted dialog answers with the path, so AddVexa runs without a user. The name it
    // returns is the key for the lookup, and the shared pointer keeps the object alive once the
    // local library is gone.
    clsScriptedCommonDialog dlg;
    dlg.Answers = {{path}};
    const QString name = lib.AddVexa(dlg);
    return lib.Vexas()->Item(name);
}

// Makes writes past `bytes` fail for as long as it lives (root writes anywhere,
// so a read-only folder cannot make a save fail).
class FileSizeLimit {
public:
    // The signal is ignored before the limit drops, because SIGXFSZ ends the process by default;
    // ignored, it lets the write fail with an error instead. The limit holds for the whole
    // process, so keep the scope small.
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &m_old);
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit lim = m_old;
        // Only the soft limit is lowered. The hard limit stays as it was, which lets the
        // destructor raise the soft one again without privileges.
        lim.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &lim);
    }
    ~FileSizeLimit() {
        // Undone in reverse: the limit goes back up first, so no write can meet the low limit with
        // the old handler in place.
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }

private:
    // The limits found at construction, put back by the destructor.
    rlimit m_old{};
    void (*m_oldHandler)(int) = nullptr;
};

} // namespace

TEST(VexaItemFile, EveryPropertyRoundTrips) {
    QTemporaryDir dir;
    const auto v = Sample();
    v->setFileName(dir.filePath("Order lines.qmd"));
    ASSERT_TRUE(v->Save());

    const auto back = Load(v->FileName());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->Name(), "Order lines");
    EXPECT_EQ(back->VexaType(), eStoredProc);
    EXPECT_EQ(back->WhereClause(), v->WhereClause());
    EXPECT_EQ(back->FileName(), v->FileName());
    ASSERT_EQ(back->VexaFlds()->Count(), 3);
    // Item counts from 1. The index is printed on failure to tell which field differs.
    for (qint32 i = 1; i <= 3; ++i)
        EXPECT_EQ(Props(*back->VexaFlds()->Item(i)), Props(*v->VexaFlds()->Item(i))) << i;
}

// An Access database is named by its path: the item file keeps that path
// relative to itself, so a folder holding the database and its data objects
// can be moved or copied and still finds the database; a name that is not a
// path (an ODBC source or database) is kept as it is.
TEST(VexaItemFile, ADatabaseFileIsKeptRelativeToTheItemFile) {
    QTemporaryDir dir;
    struct Case {
        const char* item;     // the item file, in the folder
        const char* database; // the field's DBName and DataSourceName; "@" is the folder
        const char* stored;
    } cases[] = {
        {"shop/a.qmd", "@/shop/fruit.mdb", "./fruit.mdb"},
        {"shop/objects/a.qmd", "@/shop/fruit.mdb", "../fruit.mdb"},
        {"shop/a.qmd", "@/shop/data/fruit.mdb", "./data/fruit.mdb"},
        {"shop/a.qmd", "pubs", "pubs"},
        {"shop/a.qmd", "", ""},
    };
    for (const auto& c : cases) {
        // Names without the "@" mark, such as "pubs" and the empty one, pass through unchanged and
        // must be stored that way.
        const QString database = QString(c.database).replace("@", dir.path());
        const QString item = dir.filePath(c.item);
        // The temporary folder starts out empty and Save doesn't create folders; a missing one
        // makes it fail with PathNotFound, as a later test shows.
        QDir().mkpath(QFileInfo(item).absolutePath());
        clsVexa v;
        v.setName("a");
        auto f = v.VexaFlds()->Add("Fruit.Fruit");
        f->setDBName(database);
        f->setDataSourceName(database);
        v.setFileName(item);
        ASSERT_TRUE(v.Save());
        // Looks at the raw stored text first. The round trip below would also pass if the whole
        // path had been stored.
        const clsStore st = LoadStore(item);
        EXPECT_EQ(st.ReadValue("FIELD1", "DBName"), c.stored) << c.item << " " << c.database;
        EXPECT_EQ(st.ReadValue("FIELD1", "DataSourceName"), c.stored) << c.item << " " << c.database;
        // Loading must turn the relative text back into the full path. No .mdb file is ever
        // created here, so both directions work on the path text alone.
        const auto back = Load(item);
        ASSERT_TRUE(back);
        EXPECT_EQ(back->VexaFlds()->Item(1)->DBName(), database) << c.item;
        EXPECT_EQ(back->VexaFlds()->Item(1)->DataSourceName(), database) << c.item;
    }
    // The folder moved: the data object names the database at its new place.
    QTemporaryDir moved;
    clsVexa v;
    v.setName("a");
    v.VexaFlds()->Add("Fruit.Fruit")->setDBName(dir.filePath("shop/fruit.mdb"));
    v.setFileName(dir.filePath("shop/b.qmd"));
    ASSERT_TRUE(v.Save());
    ASSERT_TRUE(QFile::rename(dir.filePath("shop/b.qmd"), moved.filePath("b.qmd")));
    // The file still says "./fruit.mdb", which is now resolved against the new folder.
    EXPECT_EQ(Load(moved.filePath("b.qmd"))->VexaFlds()->Item(1)->DBName(), moved.filePath("fruit.mdb"));
    // A path written whole (by hand, or before paths were kept relative) reads as it stands.
    QFile file(moved.filePath("b.qmd"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // DBName is the only property holding this text, so the replacement changes just that value
    // and leaves the rest of the file as Save wrote it.
    QByteArray bytes = file.readAll().replace("./fruit.mdb", "/data/fruit.mdb");
    file.close();
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
    file.close();
    EXPECT_EQ(Load(moved.filePath("b.qmd"))->VexaFlds()->Item(1)->DBName(), "/data/fruit.mdb");
}

TEST(VexaItemFile, SectionsKeysAndValuesStandInTheirOrder) {
    QTemporaryDir dir;
    const auto v = Sample();
    v->setFileName(dir.filePath("a.qmd"));
    v->Save();

    const QStringList fieldKeys = {"Name",      "TableName", "QueryName",  "FieldName",  "Position",
                                   "DataType",  "DataLength", "Precision", "DBScale",    "AllowNull",
                                   "Identity",  "ForeignKey", "PrimaryKey", "Owner",     "DBName",
                                   "DataSourceName", "FieldType", "Direction", "ParentType"};
    // The five leading keys plus 19 for each of the three fields make 62 entries. Empty values
    // count too: the second field has no precision, yet its key must be written.
    QList<QPair<QString, QString>> expected = {
        {"VERSION", "TYPE"}, {"VERSION", "NUMBER"}, {"DATAOBJECT", "NAME"}, {"DATAOBJECT", "TYPE"}, {"WHERE", "TEXT"}};
    for (int n = 1; n <= 3; ++n)
        for (const auto& k : fieldKeys)
            expected.append({QString("FIELD%1").arg(n), k});
    EXPECT_EQ(KeysInOrder(v->FileName()), expected);

    const clsStore st = LoadStore(v->FileName());
    EXPECT_EQ(st.ReadValue("VERSION", "TYPE"), "Data Object");
    EXPECT_EQ(st.ReadValue("VERSION", "NUMBER"), "1.00");
    // The type is stored as the number of the enum value, here 2 for eStoredProc, while the flags
    // below are stored as the words True and False.
    EXPECT_EQ(st.ReadValue("DATAOBJECT", "TYPE"), "2");
    EXPECT_EQ(st.ReadValue("FIELD1", "Position"), "10");
    EXPECT_EQ(st.ReadValue("FIELD1", "AllowNull"), "False");
    EXPECT_EQ(st.ReadValue("FIELD1", "PrimaryKey"), "True");
}

TEST(VexaItemFile, SavingAgainReplacesTheWholeFile) {
    QTemporaryDir dir;
    const auto v = Sample();
    v->setFileName(dir.filePath("a.qmd"));
    v->Save();
    // Both changes make the content shorter, so anything left from the first save would show up as
    // a third field or an old where clause.
    v->VexaFlds()->Remove(3);
    v->setWhereClause("");
    v->Save();

    const clsStore st = LoadStore(v->FileName());
    EXPECT_EQ(st.ReadValue("FIELD2", "Name"), " Lines.qty ");
    // A missing key reads as empty text, which here means that the section is gone.
    EXPECT_EQ(st.ReadValue("FIELD3", "Name"), "");
    EXPECT_EQ(st.ReadValue("WHERE", "TEXT"), "");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"a.qmd"});   // no temporary left behind
}

TEST(VexaItemFile, FailedSaveLeavesTheOldFileWhole) {
    QTemporaryDir dir;
    const auto v = Sample();
    v->setFileName(dir.filePath("a.qmd"));
    v->Save();
    const QByteArray before = ReadBytes(v->FileName());

    // Twenty more fields make the new content larger than the old file, whose size is the limit
    // below, so the write has to fail partway.
    for (int i = 0; i < 20; ++i)
        v->VexaFlds()->Add(QString("extra%1").arg(i));
    qint32 err = 0;
    {
        // The inner block lifts the limit before the checks run, so it can't disturb any output
        // they write.
        FileSizeLimit limit(static_cast<rlim_t>(before.size()));
        err = ErrorOf([&] { v->Save(); });
    }
    EXPECT_NE(err, 0);
    EXPECT_EQ(ReadBytes(v->FileName()), before);

    // A second way to fail: the folder doesn't exist, and here the exact error is expected.
    v->setFileName(dir.filePath("no/such/folder/a.qmd"));
    EXPECT_EQ(ErrorOf([&] { v->Save(); }), ErrNo::PathNotFound);
}

// InitFlds reads from an opened store; the cases differ only in the stored texts.
TEST(VexaItemFile, ReadingRules) {
    struct Case {
        const char* what;
        QList<Value> values;   // on top of one complete field
        qint32 err;
        std::function<void(const clsVexa&)> check;
    };
    const auto fld = [](const clsVexa& v, int i) { return v.VexaFlds()->Item(i); };
    // TYPE and the flags are strict and raise TypeMismatch on other text or none, while Position
    // takes the leading number or 0. Halves go to the even neighbour, so 2.5 gives 2 and 3.5 gives
    // 4. Field names clash regardless of case: "ID" is a duplicate of "Id". Cases that expect an
    // error have no check function.
    const Case cases[] = {
        {"type as stored", {{"DATAOBJECT", "TYPE", "1"}}, 0, [](const clsVexa& v) { EXPECT_EQ(v.VexaType(), eQuery); }},
        {"type fraction rounds", {{"DATAOBJECT", "TYPE", "1.6"}}, 0,
         [](const clsVexa& v) { EXPECT_EQ(v.VexaType(), eStoredProc); }},
        {"type half to even", {{"DATAOBJECT", "TYPE", "2.5"}}, 0,
         [](const clsVexa& v) { EXPECT_EQ(v.VexaType(), eStoredProc); }},
        {"type not a number", {{"DATAOBJECT", "TYPE", "Table"}}, ErrNo::TypeMismatch, nullptr},
        {"type empty", {{"DATAOBJECT", "TYPE", ""}}, ErrNo::TypeMismatch, nullptr},
        {"where as stored", {{"WHERE", "TEXT", "  a = 1\r\n  OR b = 'x'  "}}, 0,
         [](const clsVexa& v) { EXPECT_EQ(v.WhereClause(), "  a = 1\r\n  OR b = 'x'  "); }},
        {"position leading number", {{"FIELD1", "Position", "12abc"}}, 0,
         [&](const clsVexa& v) { EXPECT_EQ(fld(v, 1)->Position(), 12); }},
        {"position none", {{"FIELD1", "Position", "abc"}}, 0,
         [&](const clsVexa& v) { EXPECT_EQ(fld(v, 1)->Position(), 0); }},
        {"position missing", {{"FIELD1", "Position", ""}}, 0,
         [&](const clsVexa& v) { EXPECT_EQ(fld(v, 1)->Position(), 0); }},
        {"position half to even", {{"FIELD1", "Position", "2.5"}, {"FIELD2", "Name", "b"}, {"FIELD2", "Position", "3.5"},
                                   {"FIELD2", "AllowNull", "0"}, {"FIELD2", "Identity", "0"},
                                   {"FIELD2", "ForeignKey", "0"}, {"FIELD2", "PrimaryKey", "0"}},
         0, [&](const clsVexa& v) {
             EXPECT_EQ(fld(v, 1)->Position(), 2);
             EXPECT_EQ(fld(v, 2)->Position(), 4);
         }},
        {"flags as numbers", {{"FIELD1", "AllowNull", "-1"}, {"FIELD1", "Identity", "0"}, {"FIELD1", "ForeignKey", "2"},
                              {"FIELD1", "PrimaryKey", "false"}},
         0, [&](const clsVexa& v) {
             EXPECT_TRUE(fld(v, 1)->AllowNull());
             EXPECT_FALSE(fld(v, 1)->Identity());
             EXPECT_TRUE(fld(v, 1)->ForeignKey());
             EXPECT_FALSE(fld(v, 1)->PrimaryKey());
         }},
        {"flag other text", {{"FIELD1", "Identity", "Yes"}}, ErrNo::TypeMismatch, nullptr},
        {"flag missing", {{"FIELD1", "AllowNull", ""}}, ErrNo::TypeMismatch, nullptr},
        {"missing text key reads empty", {}, 0, [&](const clsVexa& v) { EXPECT_EQ(fld(v, 1)->Owner(), ""); }},
        {"name with blanks as read", {{"FIELD1", "Name", "  Id "}}, 0,
         [&](const clsVexa& v) { EXPECT_EQ(fld(v, 1)->Name(), "  Id "); }},
        {"list ends at a blank name", {{"FIELD2", "Name", "   "}, {"FIELD3", "Name", "c"}}, 0,
         [](const clsVexa& v) { EXPECT_EQ(v.VexaFlds()->Count(), 1); }},
        {"list ends at a missing section", {{"FIELD3", "Name", "c"}}, 0,
         [](const clsVexa& v) { EXPECT_EQ(v.VexaFlds()->Count(), 1); }},
        {"duplicate field name", {{"FIELD2", "Name", "ID"}}, ErrNo::DuplicateKey, nullptr},
    };
    for (const auto& c : cases) {
        clsStore st;
        // The base values are written first, so a case that names the same key replaces the base
        // value, and other keys are added to it.
        for (const auto& v : QList<Value>{{"DATAOBJECT", "TYPE", "0"},
                                          {"FIELD1", "Name", "Id"},
                                          {"FIELD1", "AllowNull", "True"},
                                          {"FIELD1", "Identity", "False"},
                                          {"FIELD1", "ForeignKey", "False"},
                                          {"FIELD1", "PrimaryKey", "True"}} +
                                  c.values)
            st.WriteValue(v.section, v.key, v.value);
        clsVexaLib lib;
        // InitFlds fills an object that is already in the library, and does so only while it has
        // no fields, so each case starts with a new library and an empty "X".
        lib.Vexas()->Add("X");
        EXPECT_EQ(ErrorOf([&] { lib.InitFlds("X", st); }), c.err) << c.what;
        if (c.check)
            c.check(*lib.Vexas()->Item("X"));
    }
}

TEST(VexaItemFile, FieldsAlreadyThereAreKept) {
    clsStore st;
    st.WriteValue("DATAOBJECT", "TYPE", "2");
    st.WriteValue("WHERE", "TEXT", "x");
    // This field has no flags, so reading it would raise TypeMismatch; the call passes because the
    // object already has a field.
    st.WriteValue("FIELD1", "Name", "New");
    clsVexaLib lib;
    const auto v = lib.Vexas()->Add("X");
    v->VexaFlds()->Add("Old");
    lib.InitFlds("X", st);
    EXPECT_EQ(v->VexaFlds()->Count(), 1);
    EXPECT_EQ(v->VexaFlds()->Item(1)->Name(), "Old");
    EXPECT_EQ(v->WhereClause(), "");
    // The stored type 2 isn't taken over either: an object with fields is left alone entirely, not
    // just its field list.
    EXPECT_EQ(v->VexaType(), eTable);
}

TEST(VexaItemFile, FailedReadKeepsWhatWasRead) {
    clsStore st;
    st.WriteValue("DATAOBJECT", "TYPE", "1");
    st.WriteValue("WHERE", "TEXT", "a = b");
    st.WriteValue("FIELD1", "Name", "Id");
    for (const char* k : {"AllowNull", "Identity", "ForeignKey", "PrimaryKey"})
        st.WriteValue("FIELD1", k, "False");
    st.WriteValue("FIELD2", "Name", "Qty");   // its flags are missing
    clsVexaLib lib;
    const auto v = lib.Vexas()->Add("X");
    // The where clause, the type and the first field are read before the second field fails, and
    // nothing is rolled back.
    EXPECT_EQ(ErrorOf([&] { lib.InitFlds("X", st); }), ErrNo::TypeMismatch);
    EXPECT_EQ(v->WhereClause(), "a = b");
    EXPECT_EQ(v->VexaType(), eQuery);
    // Leaves open whether the half-read second field stays in the list; only the first one is
    // promised.
    ASSERT_GE(v->VexaFlds()->Count(), 1);
    EXPECT_EQ(v->VexaFlds()->Item(1)->Name(), "Id");
    // A name the library doesn't hold is an error of its own, whatever the store contains.
    EXPECT_EQ(ErrorOf([&] { lib.InitFlds("Nobody", st); }), ErrNo::InvalidArgument);
}
