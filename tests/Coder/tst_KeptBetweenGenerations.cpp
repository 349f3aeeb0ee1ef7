// A code writer keeps what it worked out from one generation to the next: the
// template's blocks, plans, translations, a first item written step by step.
// Whatever changes between two generations must show in the second: it
// writes what a new writer going step by step writes.
#include "GenHelper.h"

#include <gtest/gtest.h>

#include <functional>

namespace {
// Builds 18 fields, six for each table: 1 to 6 are Customer, 7 to 12 SalesOrder and 13 to 18
// OrderLine. The changes below pick fields by these numbers. Fields 1, 7 and 13 are the keys, and
// only field 1 is an identity.
std::shared_ptr<clsVexa> Orders() {
    std::vector<FldSpec> flds;
    const char* tables[] = {"Customer", "SalesOrder", "OrderLine"};
    const char* types[] = {"varchar", "int", "bit", "int"};
    for (int t = 0; t < 3; ++t)
        for (int i = 0; i < 6; ++i) {
            // The types repeat after four, so the first and fifth field of each table are varchar
            // with length 50, and the others have no length.
            FldSpec f{QString("%1Col%2").arg(tables[t]).arg(i), tables[t], types[i % 4], i % 4 == 0 ? "50" : ""};
            f.pk = i == 0;
            f.identity = t == 0 && i == 0;
            f.owner = "dbo";
            flds.push_back(f);
        }
    return MakeVexa(flds, eTable, "CustomerOrders");
}

// Blocks whose first and last items have rules of their own (the joiner before
// the key fields is read from the text around a name, so that item goes step
// by step), per-table loops, custom smart fields and a case format.
const QString kTemplate =
    "public class %DATA_OBJ_NAME%\r\n{\r\n%FOR_EACH_FLD%    public %CS_TYPE% %FLD_NAME% { get; set; }\r\n%END_FOR%}\r\n"
    "SELECT%FOR_EACH_FLD% %FLD_NAME%,%REMOVE_LAST_COMMA%%END_FOR% FROM %TABLE_NAME%\r\n"
    "%FOR_EACH_TABLE%INSERT INTO %TABLE_OWNER%.%TABLE_NAME% (%FOR_EACH_FLD_THIS_TABLE%%EXCLUDE_IDENTITY%%FLD_NAME%%SEP,%"
    "%REMOVE_LAST_COMMA%%END_FOR_THIS_TABLE%) VALUES (%FOR_EACH_FLD_THIS_TABLE%%EXCLUDE_IDENTITY%@%FLD_NAME%"
    "%SEP,%%REMOVE_LAST_COMMA%%END_FOR_THIS_TABLE%)\r\n%END_FOR%\r\n"
    "WHERE%FOR_EACH_PK_FLD% AND %PK_FLD_NAME% = @%PK_FLD_NAME%%END_FOR%\r\n"
    "-- references:%FOR_EACH_FK_FLD% %FK_FLD_NAME%%END_FOR%\r\n"
    "%FOR_EACH_TABLE%// Table: %TABLE_NAME%%UCASE%\r\n%END_FOR%";

// Everything a generation reads. Each World builds its own catalogue and data object, so a change
// made to one cannot reach another.
struct World {
    std::shared_ptr<colSFs> sfs = SeparatorCatalogue("string[#]");   // the length shows
    std::shared_ptr<clsVexa> vexa = Orders();
    QString tmpl = kTemplate;
};

// Builds a new template object on each call, even when the text is the same, so a writer can
// recognise an unchanged template only by its text.
clsGenCode::Written Write(clsGenCode& g, const World& w) {
    clsTmpl t;
    t.setText(w.tmpl);
    return g.Write(*w.sfs, *w.vexa, t);
}

QString Generate(clsGenCode& g, const World& w) { return Write(g, w).Text; }

// Counts from 1, like Item, and gives the field itself, so a setter called on it changes the data
// object in place.
clsVexaFld& Field(World& w, int i) { return *w.vexa->VexaFlds()->Item(i); }

TEST(KeptBetweenGenerations, WhatChangesShowsInTheNextGeneration) {
    // Each entry changes one thing that a writer might wrongly take as unchanged. "nothing" is the
    // control. The name given the same text again goes through append and chopped, so equal
    // letters arrive in another buffer. Other entries keep the number of fields or the names of
    // the catalogue's entries and change only what lies beneath them.
    const std::pair<const char*, std::function<void(World&)>> changes[] = {
        {"nothing", [](World&) {}},
        {"a translation's text", [](World& w) { w.sfs->Name("%CS_TYPE%")->DataTrans()->Item(2)->setTranslation("long"); }},
        {"a translation for a type that had none",
         [](World& w) { w.sfs->Name("%SEP,%")->DataTrans()->Add("datetime:")->setTranslation(", "); }},
        {"a translation's data type",
         [](World& w) { w.sfs->Name("%CS_TYPE%")->DataTrans()->Item(3)->setDataType("int:"); }},
        {"a custom smart field's translations replaced",
         [](World& w) {
             // Puts a new collection in place of the old one instead of editing it. Only varchar
             // has a translation now, so a varchar of length 50 gives "char[50]" and other types
             // must no longer show their former text.
             auto trans = std::make_shared<colSFDataTrans>();
             trans->Add("varchar(#):")->setTranslation("char[#]");
             w.sfs->Name("%CS_TYPE%")->setDataTrans(trans);
         }},
        {"another catalogue with the same names", [](World& w) { w.sfs = SeparatorCatalogue("String"); }},
        {"a translation taken out", [](World& w) { w.sfs->Name("%CS_TYPE%")->DataTrans()->Remove(1); }},
        {"a custom smart field taken out of the catalogue", [](World& w) { w.sfs->Remove("%SEP,%"); }},
        {"a smart field no longer custom", [](World& w) { w.sfs->Name("%SEP%")->setCustom(false); }},
        {"a smart field renamed", [](World& w) { w.sfs->Name("%SEP,%")->setName("%SEP;%"); }},
        {"the first key field's name", [](World& w) { Field(w, 1).setFieldName("CustomerKey"); }},
        {"the first key field's data type", [](World& w) { Field(w, 1).setDataType("int"); }},
        {"a field's length", [](World& w) { Field(w, 5).setDataLength("80"); }},
        {"a field's owner", [](World& w) { Field(w, 1).setOwner("sales"); }},
        {"a table's name in other letter case",
         [](World& w) {
             // All six SalesOrder fields change together, so the table remains one table under its
             // new spelling.
             for (int i = 7; i <= 12; ++i)
                 Field(w, i).setTableName("SALESORDER");
         }},
        {"a field moved to another table", [](World& w) { Field(w, 2).setTableName("OrderLine"); }},
        {"a field that becomes a key", [](World& w) { Field(w, 3).setPrimaryKey(true); }},
        {"a field that becomes a foreign key", [](World& w) { Field(w, 9).setForeignKey(true); }},
        {"a field that becomes the identity", [](World& w) { Field(w, 8).setIdentity(true); }},
        {"a field's data type that reads IDENTITY", [](World& w) { Field(w, 9).setDataType("Identity"); }},
        {"a field's name given the same text again",
         [](World& w) { Field(w, 4).setFieldName(QString(Field(w, 4).FieldName()).append(u'x').chopped(1)); }},
        {"a field's name holding a \"%\"", [](World& w) { Field(w, 10).setFieldName("Odd%Name"); }},
        {"a field's table name taken away", [](World& w) { Field(w, 18).setTableName(QString()); }},
        {"a field added",
         [](World& w) {
             auto f = w.vexa->VexaFlds()->Add("Extra");
             f->setFieldName("Extra");
             f->setTableName("OrderLine");
             f->setDataType("int");
             // The next number after the 18 existing fields.
             f->setPosition(19);
         }},
        {"a field taken out", [](World& w) { w.vexa->VexaFlds()->Remove(7); }},
        {"a field put in another's place",
         [](World& w) {
             // The replacement has the name and table of the field taken out, and the count is 18
             // again. Only the object, its place and its type differ, so comparing names or counts
             // would not notice the exchange.
             auto& flds = *w.vexa->VexaFlds();
             const auto old = flds.Item(2);
             flds.Remove(2);
             auto f = flds.Add("Replacement");
             f->setFieldName(old->FieldName());
             f->setTableName(old->TableName());
             f->setDataType("varchar");
             f->setDataLength("10");
         }},
        {"the fields all gone",
         [](World& w) {
             // Removing the first item moves the others down, so 1 stays valid until the
             // collection is empty.
             while (w.vexa->VexaFlds()->Count() > 0)
                 w.vexa->VexaFlds()->Remove(1);
         }},
        {"the template", [](World& w) { w.tmpl.replace("// Table: ", "-- table "); }},
    };
    for (const auto& [why, change] : changes) {
        World w;
        clsGenCode kept;
        kept.setUsePlans(true);
        // Checks that the template really goes the one-pass way. If it did not, the comparisons
        // below would pass without testing what a writer keeps.
        ASSERT_TRUE(Write(kept, w).OnePass);
        Generate(kept, w);   // a second time: everything it keeps is in use
        change(w);
        const QString next = Generate(kept, w);
        // The reference has never seen the state before the change and goes step by step, so it
        // cannot share a mistake that comes from something kept.
        clsGenCode fresh;
        fresh.setUsePlans(false);
        const QString expected = Generate(fresh, w);
        EXPECT_EQ(next, expected) << why;
        // Once more with nothing changed: what the writer kept from the changed data object holds.
        EXPECT_EQ(Generate(kept, w), expected) << why << ", the generation after";
    }
}

// One writer, several data objects and catalogues by turns.
TEST(KeptBetweenGenerations, WritersServeOneDataObjectAfterAnother) {
    // Both worlds have the same template; b differs in its translations, in its first field's name
    // and in the name of its first table. Anything kept from one and used for the other would show
    // there.
    World a, b;
    b.sfs = SeparatorCatalogue("text");
    Field(b, 1).setFieldName("Id");
    for (int i = 1; i <= 6; ++i)
        Field(b, i).setTableName("Client");
    // Both writers live through all 15 generations and differ only in the plan setting.
    clsGenCode kept, fresh;
    kept.setUsePlans(true);
    fresh.setUsePlans(false);
    // The order covers a repeat of the same world, a switch to the other and a return. A round
    // ends with a and the next begins with it, so a also comes three times running.
    for (int round = 0; round < 3; ++round)
        for (const World* w : {&a, &a, &b, &b, &a}) {
            const QString text = Generate(kept, *w);
            EXPECT_EQ(text, Generate(fresh, *w)) << "round " << round;
        }
}
} // namespace
