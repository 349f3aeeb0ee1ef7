// The smart-field database: the delivered catalogue, custom smart fields made,
// saved and deleted through the editor, and the failures that must leave the
// database as it was.

#include "OstrevinFixture.h"
#include "clsSFDataTranEdit.h"
#include "clsSFDatabase.h"
#include "clsTmplLib.h"

#include "BuiltInSmartFields.h"

#include <QFile>
#include <QFileInfo>

namespace {

// clang-format off

const QStringList kDataTypes = {
    "binary(#):", "bit:", "char(#):", "datetime:", "decimal:", "float:", "image:", "int:", "money:", "numeric:",
    "real:", "smalldatetime:", "smallint:", "smallmoney:", "sysname:", "text:", "timestamp:", "tinyint:",
    "varbinary(#):", "varchar(#):", "dbBigInt:", "dbBinary:", "dbBoolean:", "dbByte:", "dbChar:", "dbCurrency:",
    "dbDate:", "dbDecimal:", "dbDouble:", "dbFloat:", "dbInteger:", "dbLong:", "dbLongBinary:", "dbMemo:",
    "dbNumeric:", "dbSingle:", "dbText:", "dbTime:", "dbTimeStamp:", "dbVarBinary:",
};
// clang-format on

QStringList NamesOf(const colSFs& sfs) {
    // The collection's order is kept, so comparing the result with a list checks the order as well
    // as the names.
    QStringList out;
    for (const auto& sf : sfs)
        out << sf->Name();
    return out;
}

// Needs a custom smart field: a delivered one has a null DataTrans(), which is dereferenced here.
QStringList DataTypesOf(const clsSF& sf) {
    QStringList out;
    for (const auto& t : *sf.DataTrans())
        out << t->DataType();
    return out;
}

} // namespace

// GoogleTest builds a new fixture for each test, with its own folder and message list. Passes of a
// loop inside one test share them, so such loops have to undo or clear what the previous pass
// left.
class SFDatabase : public OstrevinFixture {};

TEST_F(SFDatabase, DeliveredCatalogueIsCreatedInTheDataFolder) {
    ASSERT_FALSE(QFileInfo::exists(DbPath()));
    clsTmplLib lib;
    EXPECT_FALSE(lib.InitLib());
    ASSERT_TRUE(QFileInfo::exists(DbPath()));

    EXPECT_EQ(NamesOf(*lib.SFs()), BuiltInSmartFieldNames());
    // Delivered smart fields carry no translation list at all, not an empty one.
    for (const auto& sf : *lib.SFs()) {
        EXPECT_FALSE(sf->Custom()) << qPrintable(sf->Name());
        EXPECT_EQ(sf->DataTrans(), nullptr);
        EXPECT_FALSE(sf->Help().isEmpty()) << qPrintable(sf->Name());
    }
    QStringList types;
    // Row ids follow the order of insertion, so this compares the delivered order too.
    for (const auto& row : Sql("SELECT data_type FROM tb_data_types ORDER BY rowid"))
        types << row[0].toString();
    EXPECT_EQ(types, kDataTypes);
    EXPECT_EQ(Count("tb_sf_data_trans"), 0);

    // The editor lists custom smart fields only, hence none here although the library has loaded
    // the whole catalogue.
    clsSFDataTranEdit edit;
    edit.LoadDataTrans();
    EXPECT_EQ(edit.SFs()->Count(), 0);
    EXPECT_TRUE(msgs.shown.isEmpty());
}

TEST_F(SFDatabase, ColumnsAreInTheirFixedOrder) {
    // The INSERT statements further down name no columns, so their values land by position and
    // rely on this order.
    clsSFDatabase::CreateDelivered(DbPath());
    const QList<std::pair<QString, QStringList>> tables = {
        {"tb_smart_flds", {"sf_name", "sf_help", "sf_custom"}},
        {"tb_sf_data_trans", {"sf_name", "sf_data_type", "sf_trans"}},
        {"tb_data_types", {"data_type"}},
    };
    for (const auto& [table, columns] : tables) {
        QStringList got;
        for (const auto& row : Sql("SELECT name FROM pragma_table_info(?) ORDER BY cid", {table}))
            got << row[0].toString();
        EXPECT_EQ(got, columns) << qPrintable(table);
    }
}

TEST_F(SFDatabase, AnExistingDatabaseIsNeverReplaced) {
    clsSFDatabase::CreateDelivered(DbPath());
    Sql("DELETE FROM tb_smart_flds WHERE sf_name = '%DATE%'");
    // The second call finds the file and must leave it alone. One of the 77 delivered rows was
    // deleted, so 76 remain, and loading does not put it back either.
    clsSFDatabase::CreateDelivered(DbPath());
    clsTmplLib lib;
    lib.InitSF();
    EXPECT_EQ(lib.SFs()->Count(), 76);
    EXPECT_EQ(lib.SFs()->Item("%DATE%"), nullptr);
}

// The database is the program's own file: a link in its place, to another
// database, is named and not used, and the database it names is left alone.
TEST_F(SFDatabase, ALinkInPlaceOfTheDatabaseIsNamedAndNotUsed) {
    const QString other = DbPath() + ".elsewhere";
    clsSFDatabase::CreateDelivered(other);
    QFile f(other);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray before = f.readAll();
    f.close();
    ASSERT_TRUE(QFile::link(other, DbPath()));
    clsTmplLib lib;
    // Stays empty if InitLib throws nothing, so the comparison below fails in that case as well.
    QString said;
    try {
        lib.InitLib();
    } catch (const Err& e) {
        said = e.Description();
    }
    EXPECT_EQ(said.toStdString(), ("The smart-field database '" + DbPath() + "' is not used: The file " + DbPath() +
                                   " is a link or not a regular file.")
                                      .toStdString());
    // The link must still be there, not replaced by a new database, and its target must match byte
    // for byte.
    EXPECT_TRUE(QFileInfo(DbPath()).isSymLink());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
}

// Names that must reach the database as they stand, quotes and all.
TEST_F(SFDatabase, CustomSmartFieldIsCreatedSavedAndDeleted) {
    // The last name would close a string literal and empty tb_data_types if it were pasted into a
    // statement; the count of 40 data types after the insert shows that it was not.
    const QStringList names = {"%VB_TYPE%", "%O'Brien's%", "%x'); DELETE FROM tb_data_types; --%"};
    // The passes share one database. Each ends by deleting its smart field, so each starts again
    // from the 77 delivered ones and can expect 78 after its own insert.
    for (const QString& name : names) {
        SCOPED_TRACE(qPrintable(name));
        clsSFDataTranEdit edit;
        edit.LoadDataTrans();
        ASSERT_TRUE(edit.NewDataTrans(name));
        EXPECT_EQ(Count("tb_smart_flds"), 78);
        // A new smart field gets one row per data type, with an empty translation, so that saving
        // later has a row to update for each.
        EXPECT_EQ(Sql("SELECT count(*) FROM tb_sf_data_trans WHERE sf_name = ? AND sf_trans = ''", {name})
                      .value(0)
                      .value(0)
                      .toInt(),
                  40);
        EXPECT_EQ(Count("tb_data_types"), 40);

        auto sf = edit.SFs()->Item(name);
        ASSERT_NE(sf, nullptr);
        EXPECT_TRUE(sf->Custom());
        // The table keeps the delivered order, but the list in memory is sorted without regard to
        // case: "decimal:" is fifth in kDataTypes and comes after "dbVarBinary:" here.
        QStringList sorted = kDataTypes;
        std::sort(sorted.begin(), sorted.end(),
                  [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
        EXPECT_EQ(DataTypesOf(*sf), sorted);

        sf->DataTrans()->Item("varchar(#):")->setTranslation("String * #");
        // Translations change in memory only until SaveDataTrans. The next line finds "dbText:" by
        // another spelling, as keys ignore letter case.
        sf->DataTrans()->Item("DBTEXT:")->setTranslation("It's \"text\"");
        ASSERT_TRUE(edit.SaveDataTrans(name));

        // A library sees it last in its catalogue, translations included.
        clsTmplLib lib;
        lib.InitSF();
        ASSERT_EQ(lib.SFs()->Count(), 78);
        // Positions count from 1, so 78 is the last entry.
        auto loaded = lib.SFs()->Item(78);
        EXPECT_EQ(loaded->Name(), name);
        EXPECT_TRUE(loaded->Custom());
        EXPECT_EQ(loaded->DataTrans()->Count(), 40);
        EXPECT_EQ(loaded->DataTrans()->Item("varchar(#):")->Translation(), "String * #");
        EXPECT_EQ(loaded->DataTrans()->Item("dbText:")->Translation(), "It's \"text\"");
        EXPECT_EQ(loaded->DataTrans()->Item("int:")->Translation(), "");

        // So does a second editor.
        clsSFDataTranEdit again;
        again.LoadDataTrans();
        ASSERT_EQ(again.SFs()->Count(), 1);
        EXPECT_EQ(again.SFs()->Item(name)->DataTrans()->Item("dbText:")->Translation(), "It's \"text\"");

        // Deleting must take the 40 translation rows along with the smart field's own row, and
        // drop it from the editor's list.
        ASSERT_TRUE(edit.DeleteDataTrans(name));
        EXPECT_EQ(edit.SFs()->Count(), 0);
        EXPECT_EQ(Count("tb_smart_flds"), 77);
        EXPECT_EQ(Count("tb_sf_data_trans"), 0);
    }
}

TEST_F(SFDatabase, NullHelpAndTranslationReadAsEmpty) {
    clsSFDatabase::CreateDelivered(DbPath());
    // The 1 marks the row as custom, without which no translations would be expected. Only one
    // data type is stored for it, and the load has to accept fewer than 40.
    Sql("INSERT INTO tb_smart_flds VALUES ('%N%', NULL, 1)");
    Sql("INSERT INTO tb_sf_data_trans VALUES ('%N%', 'int:', NULL)");
    clsTmplLib lib;
    lib.InitSF();
    auto sf = lib.SFs()->Item("%N%");
    ASSERT_NE(sf, nullptr);
    EXPECT_EQ(sf->Help(), "");
    EXPECT_EQ(sf->DataTrans()->Item("int:")->Translation(), "");
    clsSFDataTranEdit edit;
    edit.LoadDataTrans();
    EXPECT_EQ(edit.SFs()->Item("%N%")->DataTrans()->Item("int:")->Translation(), "");
}

TEST_F(SFDatabase, ATakenNameIsRefusedInAnyLetterCase) {
    clsSFDataTranEdit edit;
    edit.LoadDataTrans();
    ASSERT_TRUE(edit.NewDataTrans("%VB_TYPE%"));
    // The database folds ASCII letters only, so the refusal of "%änderung%" has to come from the
    // program's own comparison.
    ASSERT_TRUE(edit.NewDataTrans("%ÄNDERUNG%"));
    const auto before = Snapshot();
    for (const QString name : {"%DATE%", "%date%", "%Vb_Type%", "%änderung%"}) {
        // The message list grows over the whole test; clearing it lets each pass expect exactly
        // one box.
        msgs.shown.clear();
        EXPECT_FALSE(edit.NewDataTrans(name)) << qPrintable(name);
        ASSERT_EQ(msgs.shown.size(), 1);
        // The message repeats the name as it was typed, not as it is stored.
        EXPECT_EQ(msgs.shown[0].prompt,
                  QString("Smart Field '%1' already exists. Please select another name.").arg(name));
        EXPECT_EQ(msgs.shown[0].buttons, vbOKOnly | vbInformation);
    }
    EXPECT_EQ(Snapshot(), before);
    EXPECT_EQ(edit.SFs()->Count(), 2);
    // And every library still loads its catalogue.
    clsTmplLib lib;
    lib.InitSF();
    // 77 delivered and the two made above; a refused name that had slipped in would stop this load
    // as a duplicate key.
    EXPECT_EQ(lib.SFs()->Count(), 79);
}

TEST_F(SFDatabase, NewSmartFieldIsAllOrNothing) {
    clsSFDatabase::CreateDelivered(DbPath());
    // "dbText:" stands in the middle of the data types, so other rows may already be in when the
    // trigger aborts. They and the smart field's own row must be rolled back together.
    Sql("CREATE TRIGGER refuse BEFORE INSERT ON tb_sf_data_trans WHEN NEW.sf_data_type = 'dbText:' "
        "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    const auto before = Snapshot();
    clsSFDataTranEdit edit;
    edit.LoadDataTrans();
    // A failed creation throws, whereas a failed save or delete returns false. ErrorOf gives 0
    // when nothing is thrown.
    EXPECT_NE(ErrorOf([&] { edit.NewDataTrans("%VB_TYPE%"); }), 0);
    EXPECT_EQ(Snapshot(), before);
    EXPECT_EQ(edit.SFs()->Count(), 0);
}

TEST_F(SFDatabase, FailedSaveChangesNothing) {
    struct Case {
        const char* what;
        const char* trigger;         // makes the database refuse part-way, or none
        const char* droppedInMemory; // a stored data type left without a translation, or none
    };
    const Case cases[] = {
        {"database refuses the last row",
         "CREATE TRIGGER refuse BEFORE UPDATE ON tb_sf_data_trans WHEN NEW.sf_data_type = 'varchar(#):' "
         "BEGIN SELECT RAISE(ABORT, 'refused'); END",
         nullptr},
        {"a data type has no translation", nullptr, "int:"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts each case on a fresh database; otherwise the name would be taken and the first
        // case's trigger would still be in force.
        QFile::remove(DbPath());
        clsSFDataTranEdit edit;
        edit.LoadDataTrans();
        ASSERT_TRUE(edit.NewDataTrans("%O'T%"));
        if (c.trigger)
            Sql(c.trigger);
        const auto before = Snapshot();
        auto sf = edit.SFs()->Item("%O'T%");
        // Every translation is changed, so even a single row written before the failure shows in
        // the snapshot. "varchar(#):" sorts last, which leaves the most updates to undo.
        for (const auto& t : *sf->DataTrans())
            t->setTranslation("changed " + t->DataType());
        // Leaves 39 translations in memory against 40 stored rows. The save must refuse this
        // instead of writing the 39.
        if (c.droppedInMemory)
            sf->DataTrans()->Remove(QString(c.droppedInMemory));
        EXPECT_FALSE(edit.SaveDataTrans("%O'T%"));
        EXPECT_EQ(Snapshot(), before);
        EXPECT_TRUE(msgs.shown.isEmpty());
    }
}

TEST_F(SFDatabase, FailedDeleteChangesNothing) {
    clsSFDataTranEdit edit;
    edit.LoadDataTrans();
    ASSERT_TRUE(edit.NewDataTrans("%VB_TYPE%"));
    // Blocks the translation rows only. Should the smart field's own row go first, it has to come
    // back, and the editor must go on listing it.
    Sql("CREATE TRIGGER refuse BEFORE DELETE ON tb_sf_data_trans BEGIN SELECT RAISE(ABORT, 'refused'); END");
    const auto before = Snapshot();
    EXPECT_FALSE(edit.DeleteDataTrans("%VB_TYPE%"));
    EXPECT_EQ(Snapshot(), before);
    EXPECT_NE(edit.SFs()->Item("%VB_TYPE%"), nullptr);
}

TEST_F(SFDatabase, EditorBeforeLoadHasNoDatabase) {
    clsSFDataTranEdit edit;
    // Without LoadDataTrans the editor has no database to work on: save and delete answer false,
    // while creating throws.
    EXPECT_FALSE(edit.SaveDataTrans("%X%"));
    EXPECT_FALSE(edit.DeleteDataTrans("%X%"));
    EXPECT_EQ(ErrorOf([&] { edit.NewDataTrans("%X%"); }), ErrNo::SFObjectNotSet);
}

TEST_F(SFDatabase, UnreadableDatabaseGivesOneErrorNamingTheFile) {
    struct Case {
        const char* what;
        std::function<void()> damage;
        qint32 error;
        const char* why;   // SQLite's reason, in one sentence
    };
    const Case cases[] = {
        {"not a database",
         [&] {
             // A page of plain letters lacks the header that SQLite looks for. The assertion below
             // leaves only the lambda when it fails, not the test.
             QFile f(DbPath());
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
             f.write(QByteArray(4096, 'x'));
         },
         ErrNo::SFNotADatabase, "file is not a database"},
        {"a table missing",
         [&] {
             // Here the file is a valid database, so the fault shows only when the missing table
             // is read.
             clsSFDatabase::CreateDelivered(DbPath());
             Sql("DROP TABLE tb_data_types");
         },
         ErrNo::SFNotADatabase, "no such table: tb_data_types"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(DbPath());
        c.damage();
        clsTmplLib lib;
        QString description;
        // Both values go into one arg call, so a percent sign in the path cannot be taken for a
        // placeholder.
        const QString message =
            QStringLiteral("The smart-field database '%1' cannot be read: %2.").arg(DbPath(), c.why);
        EXPECT_EQ(ErrorOf([&] { lib.InitLib(); }, &description), c.error);
        EXPECT_EQ(description, message);
        EXPECT_EQ(lib.SFs()->Count(), 0);
        // The editor opens the database on its own, so it has to give the same error and text. The
        // error number is the firmer check: description keeps the library's text if nothing is
        // thrown here.
        clsSFDataTranEdit edit;
        EXPECT_EQ(ErrorOf([&] { edit.LoadDataTrans(); }, &description), c.error);
        EXPECT_EQ(description, message);
    }
}

TEST_F(SFDatabase, MissingDatabaseThatCannotBeCreatedIsNamed) {
    // A data folder below a plain file can never be made.
    QFile blocker(Dir() + "/file");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // Replaces the folder chosen in SetUp before anything has used it; TearDown puts the earlier
    // value back.
    qputenv("QUILLMAKER_DATA_DIR", (Dir() + "/file/sub").toUtf8());
    clsTmplLib lib;
    QString description;
    // A path that cannot be created has its own error, distinct from a file that exists but cannot
    // be read.
    EXPECT_EQ(ErrorOf([&] { lib.InitSF(); }, &description), ErrNo::SFFileNotFound);
    EXPECT_TRUE(description.contains(Dir() + "/file/sub/sf.qms")) << qPrintable(description);
}

TEST_F(SFDatabase, NamesDifferingOnlyInCaseStopTheLoad) {
    // Written by another tool: the database's own key folds ASCII letters only.
    clsSFDatabase::CreateDelivered(DbPath());
    // The key accepts both rows because Ä and ä differ for it, while the collection in memory
    // treats them as one name.
    Sql("INSERT INTO tb_smart_flds VALUES ('%ÄB%', '', 0), ('%äb%', '', 0)");
    clsTmplLib lib;
    EXPECT_EQ(ErrorOf([&] { lib.InitSF(); }), ErrNo::DuplicateKey);
    // The 77 delivered entries and the first new one were added before the second raised the
    // error; the load keeps what it had read.
    EXPECT_EQ(lib.SFs()->Count(), 78);
}
