/*
 * Builds small objects in memory and checks the counts and lookups they give back. Make turns rows
 * of table, key flags and direction into fields, and the counting tests compare totals against
 * those rows. The other tests cover the state of new objects, swapping the field collection, and
 * finding members by name.
 */
#include "clsVexa.h"
#include "colVexaLibs.h"
#include "colVexas.h"

#include <gtest/gtest.h>

namespace {
struct Fld {
    const char* table;
    bool pk, fk;
    const char* direction;
};

// Fields get the names f1, f2 and so on, so rows that share a table still have distinct names.
std::shared_ptr<clsVexa> Make(std::initializer_list<Fld> flds) {
    auto v = std::make_shared<clsVexa>();
    int n = 0;
    for (const auto& f : flds) {
        auto fld = v->VexaFlds()->Add(QString("f%1").arg(++n));
        fld->setTableName(f.table);
        fld->setPrimaryKey(f.pk);
        fld->setForeignKey(f.fk);
        fld->setDirection(f.direction);
    }
    return v;
}
} // namespace

TEST(VexaModel, NewObjectsStartEmpty) {
    clsVexa v;
    EXPECT_EQ(v.VexaType(), eTable);
    EXPECT_EQ(v.VexaFlds()->Count(), 0);
    for (qint32 kind : {0, 1, 2})
        EXPECT_EQ(v.FldCountThisTable(kind, "T"), 0);
    // One sum covers four counts, provided none is negative.
    EXPECT_EQ(v.PrimaryKeyCount() + v.ForeignKeyCount() + v.ParamCount() + v.RsltColCount(), 0);
    colVexaFlds c;
    auto f = c.Add("x");
    EXPECT_EQ(f->Name(), "x");
    EXPECT_EQ(f->Position(), 0);
    EXPECT_FALSE(f->AllowNull() || f->Identity() || f->PrimaryKey() || f->ForeignKey());
}

TEST(VexaModel, Counters) {
    auto v = Make({
        {"Orders", true, false, ""},
        {"orders", true, true, ""},
        {"Lines", false, true, ""},
        {"", false, false, "Input"},
        {"", false, false, "input"},
        {"", false, false, "Input "},
        {"Orders", false, false, "Output"},
    });
    // Rows one and two are primary keys, rows two and three foreign keys. Of the three input
    // spellings just one counts, so case and the trailing space matter in a direction.
    EXPECT_EQ(v->PrimaryKeyCount(), 2);
    EXPECT_EQ(v->ForeignKeyCount(), 2);
    EXPECT_EQ(v->ParamCount(), 1);
    EXPECT_EQ(v->RsltColCount(), 1);
    struct {
        qint32 kind;
        const char* table;
        qint32 count;
    } cases[] = {
        {0, "ORDERS", 3}, {1, "Orders", 2}, {2, "orders", 1}, {2, "Lines", 1},
        {0, "", 3},       {3, "Orders", 0}, {-1, "", 0},
    };
    for (auto& c : cases)
        EXPECT_EQ(v->FldCountThisTable(c.kind, c.table), c.count) << c.kind << c.table;
}

TEST(VexaModel, NewFieldCollectionChangesEveryCount) {
    auto v = Make({{"T", true, true, "Input"}});
    // Holding the old collection shows that the swap leaves its field in place.
    auto replaced = v->VexaFlds();
    v->setVexaFlds(std::make_shared<colVexaFlds>());
    EXPECT_EQ(v->PrimaryKeyCount(), 0);
    EXPECT_EQ(v->ParamCount(), 0);
    EXPECT_EQ(replaced->Count(), 1);
}

TEST(VexaModel, CollectionsFileExistingMembersByName) {
    colVexaFlds flds;
    auto f = std::make_shared<clsVexaFld>();
    f->setName("Id");
    flds.AddNew(f);
    EXPECT_EQ(flds.Item("ID"), f);
    colVexas vexas;
    auto v = vexas.Add("Customers");
    EXPECT_EQ(v->Name(), "Customers");
    colVexaLibs libs;
    auto lib = libs.Add("Lib1");
    lib->setFileName("/data/x/lib1.qol");
    EXPECT_EQ(lib->InitDir(), "/data/x");
    // A blank file name leaves the folder from the earlier path.
    lib->setFileName("  ");
    EXPECT_EQ(lib->InitDir(), "/data/x");
}
