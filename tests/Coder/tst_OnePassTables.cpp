// The one-pass road on data objects large enough that most items and tables
// are written from plans (the first and the last of each block aside):
// random templates with several per-table loops in a table block, modifiers,
// blocks on lines of their own, blanks before loop tokens and case formats
// after names, against data objects of up to twenty fields over up to six
// tables. Whenever the road is taken its text is the steps' text.
#include "GenHelper.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

namespace {
std::shared_ptr<colSFs> Customs() { return SeparatorCatalogue(); }

struct Roads {
    QString onePass, steps;
    bool took;
};

Roads BothRoads(clsGenCode& g, const QString& text, const clsVexa& v, const colSFs& sfs) {
    clsTmpl t;
    t.setText(text);
    Roads r;
    g.setUsePlans(true);
    const clsGenCode::Written written = g.Write(sfs, v, t);
    r.onePass = written.Text;
    r.took = written.OnePass;
    g.setUsePlans(false);
    r.steps = g.GenCode(sfs, v, t);
    return r;
}

// The first and the last item of a block have rules of their own that read the
// text around a token: the joiner before it, the last comma before the marker.
// Where a name stands in that text, the item must come out as the steps write it.
TEST(OnePassTables, EdgeItemsWhoseRulesReadNames) {
    struct {
        const char* why;
        QString tmpl;
        std::vector<const char*> names;
    } cases[] = {
        {"a first name that is a joiner before the next token", "%FOR_EACH_FLD%[%FLD_NAME% %FLD_TYPE%];%END_FOR%",
         {"AND", "b", "c", "d"}},
        {"a first name OR before the next token", "%FOR_EACH_FLD%(%FLD_NAME% %FLD_POS_BASE_1%)%END_FOR%",
         {"OR", "b", "c"}},
        {"a last name holding a comma before the marker",
         "%FOR_EACH_FLD%%FLD_TYPE% %FLD_NAME%%REMOVE_LAST_COMMA%%END_FOR%", {"a", "b", "x,y"}},
        {"a last name with a comma, the comma of the body after it",
         "[%FOR_EACH_FLD%%FLD_TYPE%:%FLD_NAME%,%REMOVE_LAST_COMMA% %END_FOR%]", {"a", "b,c", "d,e"}},
        {"names without either", "%FOR_EACH_FLD% AND %FLD_NAME% %FLD_TYPE%,%REMOVE_LAST_COMMA%%END_FOR%",
         {"a", "b", "c", "d"}},
        {"a first table named as a joiner before its name again",
         "%FOR_EACH_TABLE%[%TABLE_NAME% %TABLE_NAME%]%FOR_EACH_FLD_THIS_TABLE% %FLD_NAME%%END_FOR_THIS_TABLE%;%END_FOR%",
         {"AND", "Qty2", "Part9"}},
    };
    const auto sfs = Customs();
    for (const auto& c : cases) {
        std::vector<FldSpec> flds;
        for (const char* n : c.names)
            flds.push_back({n, n, "int", "4"});   // a table of each name as well
        auto v = MakeVexa(flds, eTable, "Obj");
        clsGenCode g;
        const Roads r = BothRoads(g, c.tmpl, *v, *sfs);
        EXPECT_EQ(r.onePass, r.steps) << c.why;
    }
}

TEST(OnePassTables, LargeDataObjectsAgreeWithTheSteps) {
    const QStringList values = {"%DATA_OBJ_NAME%", "%TABLE_NAME%", "%TABLE_OWNER%", "%DATE%", "%USER_NAME%",
                                "%FLD_COUNT%", "%BRACKET%", "%CLEAN%", "%COMPRESS_NAME%", "%UCASE%", "%LCASE%",
                                "%CAPTION%", "%REMOVE_LAST_COMMA%"};
    const QStringList items = {"%FLD_NAME%", "%FLD_TYPE%", "%FLD_POS_BASE_1%", "%CS_TYPE%", "%SEP,%", "%SEP%",
                               "%REMOVE_LAST_COMMA%", "%TABLE_NAME%", "%UCASE%", "%CLEAN%", "%CAPTION%", "@"};
    const QStringList texts = {" ", ", ", ",", "\r\n", "\t", " AND ", " OR ", "(", ")", "x", "= ", "\"", "", "  ",
                               "\r\n\t"};
    const QStringList loops = {"%FOR_EACH_FLD%", "%FOR_EACH_PK_FLD%", "%FOR_EACH_FK_FLD%"};
    const QStringList nested = {"%FOR_EACH_FLD_THIS_TABLE%", "%FOR_EACH_PK_FLD_THIS_TABLE%",
                                "%FOR_EACH_FK_FLD_THIS_TABLE%"};
    const QStringList modifiers = {"", "", "%EXCLUDE_IDENTITY%", "%EXCLUDE_PK_FLDS%", "%EXCLUDE_FK_FLDS%"};
    const QStringList names = {"ID", "order_id", "Unit Price", "Qty", "a,b", "Größe", "AND", "x_y", "DATE", ""};
    const QStringList tableNames = {"Orders", "Lines", "Parts", "orders", "Stock Items", "a,b", "T"};
    QRandomGenerator rng(20261215);
    auto pick = [&](const QStringList& l) { return l[int(rng.bounded(l.size()))]; };
    auto body = [&](const QStringList& tokens, int most) {
        QString b = rng.bounded(3) ? QString() : QStringLiteral("\r\n\t");
        for (int i = int(rng.bounded(most)); i > 0; --i)
            b += rng.bounded(2) ? pick(tokens) : pick(texts);
        return b;
    };
    const auto sfs = Customs();
    clsGenCode g;
    g.setUserName("jdoe");
    g.setClock([] { return QDate(2024, 3, 7); });
    g.setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    int taken = 0;
    const int rounds = 800;
    for (int round = 0; round < rounds; ++round) {
        QString tmpl;
        for (int part = 1 + int(rng.bounded(4)); part > 0; --part) {
            switch (rng.bounded(3)) {
            case 0: tmpl += pick(texts) + pick(values); break;
            case 1:
                tmpl += pick(texts) + pick(loops) + pick(modifiers) + body(items, 6) + "%END_FOR%";
                break;
            default: {
                tmpl += pick(texts) + "%FOR_EACH_TABLE%" + body(values, 4);
                for (int n = 1 + int(rng.bounded(3)); n > 0; --n)
                    tmpl += pick(texts) + pick(nested) + pick(modifiers) + body(items, 6) + "%END_FOR_THIS_TABLE%" +
                            body(values, 3);
                tmpl += "%END_FOR%";
                break;
            }
            }
        }
        std::vector<FldSpec> flds;
        const int tables = 1 + int(rng.bounded(6));
        const int count = int(rng.bounded(21));
        for (int i = 0; i < count; ++i) {
            const QString table = tableNames[std::min(int(tableNames.size()) - 1, i * tables / std::max(count, 1))];
            FldSpec f{rng.bounded(4) ? QStringLiteral("F%1_%2").arg(rng.bounded(100)).arg(i) : pick(names), table,
                      rng.bounded(3) ? "int" : rng.bounded(2) ? "varchar" : "bit", "9"};
            f.pk = rng.bounded(3) == 0;
            f.fk = rng.bounded(3) == 0;
            f.identity = rng.bounded(6) == 0;
            f.owner = rng.bounded(3) ? "dbo" : pick(names);
            flds.push_back(f);
        }
        auto v = MakeVexa(flds, eTable, pick(names));
        const Roads r = BothRoads(g, tmpl, *v, *sfs);
        ASSERT_EQ(r.onePass, r.steps) << "template: " << tmpl.toStdString() << "\nfields: " << count;
        taken += r.took;
    }
    // Most random templates hold something the road declines (a case format with no word before it, a
    // name that is part of a token's name); enough are taken for the comparison to mean something.
    EXPECT_GT(taken, rounds / 4);
}
} // namespace
