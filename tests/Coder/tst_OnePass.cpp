// The one-pass road: for the templates it takes on it gives exactly the text
// of the step-by-step road, and it declines wherever names or the text around
// tokens could make the order of the passes matter.
#include "GenHelper.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

namespace {
// Runs each template through one generator twice, first with its initial plan setting and then
// with plans off, and compares the two texts. BothRoads does this and also reports whether the
// one-pass road was used, since equal texts alone do not show it. Fixed templates over the
// two-table object from Shop must be taken on, a list of awkward ones must be declined, and random
// ones have to agree, with a floor on how many are taken. The random test also keeps one generator
// alive across its rounds, to cover state that lasts from call to call.
struct Roads {
    QString onePass, steps;
    bool took;
};

// Pins the user name, date and locale, so that templates with %DATE% or %USER_NAME% do not depend
// on the machine or the day, and separate generators set up this way can be compared.
void FixDayAndUser(clsGenCode& g) {
    g.setUserName("jdoe");
    g.setClock([] { return QDate(2024, 3, 7); });
    g.setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
}

Roads BothRoads(const QString& text, const clsVexa& v, const colSFs& sfs) {
    clsGenCode g;
    FixDayAndUser(g);
    clsTmpl t;
    t.setText(text);
    Roads r;
    // This run has to come first: setUsePlans(false) below stays in force on g, and the first run
    // is meant to use the generator's initial setting.
    const clsGenCode::Written written = g.Write(sfs, v, t);
    r.onePass = written.Text;
    r.took = written.OnePass;
    g.setUsePlans(false);
    r.steps = g.GenCode(sfs, v, t);
    return r;
}

// The custom smart fields after the first in the order given.
std::shared_ptr<colSFs> Customs(std::initializer_list<const char*> then = {"%SEP,%", "%SEP%"}) {
    auto sfs = CatalogueWithCustom("%CS_TYPE%", {{"varchar(#):", "string"}, {"int:", "int"}, {"bit:", "bool"}});
    for (const char* name : then) {
        auto sf = sfs->Add(name);
        sf->setCustom(true);
        // The three types get the same translation, so %SEP,% gives a comma and a space for int,
        // varchar and bit fields alike, and %SEP% gives nothing. The name is wrapped in QString
        // because comparing two const char pointers would compare addresses.
        for (const char* type : {"varchar(#):", "int:", "bit:"})
            sf->DataTrans()->Add(type)->setTranslation(QString(name) == "%SEP,%" ? ", " : "");
    }
    return sfs;
}

// Six fields in two tables with different owners. Each table has one primary key and one foreign
// key, so key loops and their per-table forms find an item in both, and the space in "Order Items"
// gives the name formats something to change.
std::shared_ptr<clsVexa> Shop() {
    auto v = MakeVexa({{"ID", "Orders", "int", "4", true, false, true, {}, "dbo"},
                       {"customer_id", "Orders", "int", "4", false, true, false, {}, "dbo"},
                       {"Note", "Orders", "varchar", "50", false, false, false, {}, "dbo"},
                       {"LineID", "Lines", "int", "4", true, false, false, {}, "sales"},
                       {"Qty", "Lines", "int", "4", false, false, false, {}, "sales"},
                       {"Done", "Lines", "bit", "1", false, true, false, {}, "sales"}},
                      eTable, "Order Items");
    v->VexaFlds()->Item(1)->setDBName("Shop");
    return v;
}

struct Case {
    const char* name;
    QString tmpl;
};

class TakenOn : public ::testing::TestWithParam<Case> {};

// The check on took carries the weight: a declined template gives the steps' text as well, so the
// comparison alone would pass without the one-pass road being used.
TEST_P(TakenOn, GivesTheStepsText) {
    const Roads r = BothRoads(GetParam().tmpl, *Shop(), *Customs());
    EXPECT_TRUE(r.took);
    EXPECT_EQ(r.onePass, r.steps);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TakenOn,
    ::testing::Values(
        Case{"ClassAndLists",
             "public class %DATA_OBJ_NAME%%COMPRESS_NAME%\n{\n%FOR_EACH_FLD%    public %CS_TYPE% %FLD_NAME% { get; set; }\n"
             "%END_FOR%}\n\nSELECT%FOR_EACH_FLD% %FLD_NAME%,%REMOVE_LAST_COMMA%%END_FOR% FROM %TABLE_NAME%\n"},
        Case{"PerTableInserts",
             "%FOR_EACH_TABLE%INSERT INTO %TABLE_OWNER%.%TABLE_NAME% (%FOR_EACH_FLD_THIS_TABLE%%EXCLUDE_IDENTITY%"
             "%FLD_NAME%%SEP,%%REMOVE_LAST_COMMA%%END_FOR_THIS_TABLE%) VALUES (%FOR_EACH_FLD_THIS_TABLE%"
             "%EXCLUDE_IDENTITY%@%FLD_NAME%%SEP,%%REMOVE_LAST_COMMA%%END_FOR_THIS_TABLE%)\n%END_FOR%\n"
             "%FOR_EACH_TABLE%// Table: %TABLE_NAME%%UCASE%\n%END_FOR%"},
        Case{"KeysWithJoiners", "WHERE%FOR_EACH_PK_FLD% AND %PK_FLD_NAME% = @%PK_FLD_NAME%%END_FOR%\r\n"
                                "%FOR_EACH_FK_FLD% OR %FK_FLD_NAME% IS NULL%END_FOR%"},
        Case{"BlocksOnLinesOfTheirOwn",
             "Header %DATE% by %USER_NAME% from %DB_NAME%\r\n\t%FOR_EACH_FLD%%EXCLUDE_PK_FLDS%\r\n\t\t%FLD_NAME%%CAPTION% "
             "%FLD_TYPE% #%FLD_POS_BASE_1%,%REMOVE_LAST_COMMA%\r\n\t%END_FOR%\r\n%FOR_EACH_TABLE%\r\n"
             "-- %TABLE_NAME%%BRACKET%\r\n%FOR_EACH_PK_FLD_THIS_TABLE%\r\n  key %PK_FLD_NAME%%LCASE%\r\n"
             "%END_FOR_THIS_TABLE%\r\n%END_FOR%\r\nEnd %FLD_COUNT% %PK_FLD_COUNT% %FK_FLD_COUNT%\r\n"},
        Case{"EmptyBlocksAndCompanions",
             "[%FOR_EACH_FK_FLD%%EXCLUDE_FK_FLDS%(x)%END_FOR%] %FOR_EACH_FLD%(%FLD_NAME% in %TABLE_NAME%%CLEAN%) "
             "%END_FOR%%TABLE_NAME% %DATA_OBJ_NAME%%CLEAN%"},
        Case{"NoTokens", "plain text\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// Where it declines, the steps give the text.
TEST(OnePass, DeclinesWhereTheOrderOfPassesCouldMatter) {
    // Each row puts one field named fieldName through tmpl. In the first row the expanded loop
    // leaves %TABLE_OWNER%USER_NAME%DATE%, where the closing percent sign of one token and the
    // opening one of the next spell %USER_NAME% around the field's name. Which token is replaced
    // first then decides the text. The third row sets up the same clash with the template's own
    // text.
    struct {
        const char* why;
        QString tmpl;
        QString fieldName;
    } cases[] = {
        {"a name that spells a token between two", "%TABLE_OWNER%%FOR_EACH_FLD%%FLD_NAME%%END_FOR%%DATE%", "USER_NAME"},
        {"a name that is part of a token's name", "%TABLE_OWNER%%FOR_EACH_FLD%%FLD_NAME%%END_FOR%%DATE%", "FLD"},
        {"text between tokens that spells one", "%DATE%USER_NAME%TABLE_NAME%", "x"},
        {"a name holding a percent sign", "%FOR_EACH_FLD%%FLD_NAME% %END_FOR%", "a%b"},
        {"a case format after a stacked format", "%FOR_EACH_FLD%%FLD_NAME%%CLEAN%%UCASE% %END_FOR%", "a"},
        {"a case format whose word runs on", "%FOR_EACH_FLD%x%FLD_NAME%%UCASE%%END_FOR%", "a"},
        {"a token in another case", "%date%", "a"},
        {"a WHERE loop", "%FOR_EACH_WHERE_CLAUSE%%WHERE_LEFT_COLUMN%%END_FOR%", "a"},
        {"a loop inside a loop", "%FOR_EACH_PK_FLD%%FOR_EACH_FLD%x%END_FOR%y%END_FOR%", "a"},
        {"a loop without its end", "%FOR_EACH_FLD%%FLD_NAME%", "a"},
        {"a lone percent sign", "100% %DATE%", "a"},
        {"an item token outside its loop", "%FLD_NAME%", "a"},
    };
    for (const auto& c : cases) {
        auto v = MakeVexa({{c.fieldName, "T", "int", "4", true}}, eTable, "Obj", "a = b");
        const Roads r = BothRoads(c.tmpl, *v, *Customs());
        EXPECT_FALSE(r.took) << c.why;
        EXPECT_EQ(r.onePass, r.steps) << c.why;
    }
}

// Shop's fields are taken on as a table in the cases above, so the changed type is what makes the
// difference. Only eQuery is tried, and only the refusal is checked, not the text.
TEST(OnePass, OtherDataObjectsGoStepByStep) {
    auto v = Shop();
    v->setVexaType(eQuery);
    EXPECT_FALSE(BothRoads("%DATA_OBJ_NAME%", *v, *Customs()).took);
}

// Random templates made of what real templates hold, and random names: the
// one-pass text, whenever it is given, is the steps' text. So is the text of
// one code writer kept from round to round (it keeps its loop plans) while
// the custom smart fields change their names and order.
TEST(OnePass, RandomTemplatesAgreeWithTheSteps) {
    const QStringList values = {"%DATA_OBJ_NAME%", "%TABLE_NAME%", "%TABLE_OWNER%", "%DATE%", "%USER_NAME%",
                                "%FLD_COUNT%",     "%DB_NAME%",    "%BRACKET%",     "%CLEAN%", "%COMPRESS_NAME%",
                                "%UCASE%",         "%LCASE%",      "%CAPTION%",     "%CAPITALIZE%"};
    const QStringList items = {"%FLD_NAME%", "%FLD_TYPE%", "%FLD_POS_BASE_0%", "%FLD_POS_BASE_1%", "%CS_TYPE%",
                               "%SEP,%",     "%SEP%",      "%REMOVE_LAST_COMMA%", "%TABLE_NAME%", "%UCASE%",
                               "%COMPRESS_NAME%", "%CAPTION%"};
    const QStringList texts = {" ", ", ", ",", "\r\n", "\t", "AND ", " OR ", "(", ")", "@", "x", "_", "= ", "\"", ""};
    const QStringList loops = {"%FOR_EACH_FLD%", "%FOR_EACH_PK_FLD%", "%FOR_EACH_FK_FLD%"};
    // DATE, FLD and SEP are the names of tokens or parts of them, "x,y" holds a comma that the
    // last-comma rule may meet, and the empty name leaves the text on either side of it touching.
    const QStringList names = {"ID", "order_id", "Unit Price", "DATE", "FLD", "x,y", "Größe", "a_b_c", "SEP", ""};
    // The seed is fixed, so a failing round comes back on the next run; adding or removing a draw
    // shifts the rounds after it.
    QRandomGenerator rng(20261214);
    auto pick = [&](const QStringList& l) { return l[int(rng.bounded(l.size()))]; };
    auto body = [&](const QStringList& tokens) {
        QString b;
        for (int i = int(rng.bounded(6)); i > 0; --i)
            b += rng.bounded(2) ? pick(tokens) : pick(texts);
        return b;
    };
    const std::shared_ptr<colSFs> catalogues[] = {Customs(), Customs({"%SEP%", "%SEP,%"}), Customs({"%SEP%"})};
    clsGenCode kept;
    FixDayAndUser(kept);
    int taken = 0;
    const int rounds = 1500;
    for (int round = 0; round < rounds; ++round) {
        QString tmpl;
        for (int part = int(rng.bounded(6)); part > 0; --part) {
            switch (rng.bounded(4)) {
            case 0: tmpl += pick(texts) + pick(values); break;
            case 1:
                tmpl += pick(texts) + pick(loops) + (rng.bounded(3) ? "" : "%EXCLUDE_IDENTITY%") + body(items) +
                        "%END_FOR%";
                break;
            case 2:
                tmpl += pick(texts) + "%FOR_EACH_TABLE%" + body(values) + "%FOR_EACH_FLD_THIS_TABLE%" + body(items) +
                        "%END_FOR_THIS_TABLE%" + body(values) + "%END_FOR%";
                break;
            default: tmpl += pick(texts); break;
            }
        }
        std::vector<FldSpec> flds;
        for (int i = int(rng.bounded(6)); i > 0; --i) {
            FldSpec f{pick(names), rng.bounded(2) ? "Orders" : pick(names), rng.bounded(2) ? "int" : "varchar", "9"};
            f.pk = rng.bounded(3) == 0;
            f.fk = rng.bounded(3) == 0;
            f.identity = rng.bounded(5) == 0;
            f.owner = rng.bounded(2) ? "dbo" : pick(names);
            flds.push_back(f);
        }
        auto v = MakeVexa(flds, eTable, pick(names));
        const colSFs& sfs = *catalogues[rng.bounded(3)];
        const Roads r = BothRoads(tmpl, *v, sfs);
        ASSERT_EQ(r.onePass, r.steps) << "template: " << tmpl.toStdString();
        clsTmpl t;
        t.setText(tmpl);
        // The plans of kept are not switched off at any point, so this compares a generator that
        // carries state from earlier rounds with the reference text of a new one.
        ASSERT_EQ(kept.GenCode(sfs, *v, t), r.steps) << "template: " << tmpl.toStdString();
        // Again with nothing changed: what the writer keeps for the same fields is used.
        ASSERT_EQ(kept.GenCode(sfs, *v, t), r.steps) << "template, once more: " << tmpl.toStdString();
        // took counts as 0 or 1, and with 1500 rounds more than 500 must be taken for the final
        // check to pass.
        taken += r.took;
    }
    // Most of these are taken on, so that the comparison means something.
    EXPECT_GT(taken, rounds / 3);
}
} // namespace
