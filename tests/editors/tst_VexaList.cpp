// The field list's rules without a window: moving, deleting, adding, kinds and the join proposal.
#include "Err.h"
#include "clsVexaFld.h"
#include "clsVexaList.h"

#include <gtest/gtest.h>

namespace {

// A list of items "t.a", "t.b" … whose selection is given by a mask such as "x..x".
clsVexaList::Items Make(const QString& names, const QString& mask) {
    // Each letter of names becomes one item, selected where the mask has an x at the same index,
    // so the mask must be at least as long. Make("abc", "..x") selects only "t.c".
    clsVexaList::Items items;
    for (int i = 0; i < names.size(); ++i)
        items.push_back({QStringLiteral("t.") + names[i], "int", "db|Tables", 7, mask[i] == u'x'});
    return items;
}

// Cuts the two characters "t." from each key, so a whole order can be compared as one word such as
// "acbde".
QString Names(const clsVexaList::Items& items) {
    QString out;
    for (const auto& it : items)
        out += it.Key.mid(2);
    return out;
}

} // namespace

// The number returned is the new index of the item moved last, or -1 if none moved. Promote works
// from the top: with ".x.x." b goes to 0, then d to 2. Demote works from the bottom: with "x.x.x"
// e is stuck, c goes to 3, then a to 1.
TEST(VexaList, PromoteAndDemoteMoveSelectedItemsButNotABlockAtTheEdge) {
    struct Case {
        const char* mask;
        const char* promoted;
        int promotedLast;
        const char* demoted;
        int demotedLast;
    } cases[] = {
        {".....", "abcde", -1, "abcde", -1},
        {"x....", "abcde", -1, "bacde", 1},
        {"xx...", "abcde", -1, "cabde", 1},   // the block goes down as one
        {"...xx", "abdec", 3, "abcde", -1},   // a block at the bottom stays
        {"..x..", "acbde", 1, "abdce", 3},
        {"x.x.x", "acbed", 3, "badce", 1},
        {".x.x.", "badce", 2, "acbed", 2},
    };
    for (const auto& c : cases) {
        auto up = Make("abcde", c.mask);
        EXPECT_EQ(clsVexaList::Promote(up), c.promotedLast) << c.mask;
        EXPECT_EQ(Names(up), c.promoted) << c.mask;
        // A second list is made because Promote has already changed the first.
        auto down = Make("abcde", c.mask);
        EXPECT_EQ(clsVexaList::Demote(down), c.demotedLast) << c.mask;
        EXPECT_EQ(Names(down), c.demoted) << c.mask;
    }
    // The selection travels with the items.
    auto up = Make("abcde", "..x..");
    clsVexaList::Promote(up);
    EXPECT_TRUE(up[1].Selected);
    EXPECT_FALSE(up[2].Selected);
}

TEST(VexaList, DeleteRemovesEverySelectedItem) {
    auto items = Make("abcde", "x.x.x");
    EXPECT_EQ(clsVexaList::DeleteSelected(items), 3);
    EXPECT_EQ(Names(items), "bd");
    // The selected items went with the first call, so a second finds nothing and leaves the list
    // alone.
    EXPECT_EQ(clsVexaList::DeleteSelected(items), 0);
    EXPECT_EQ(Names(items), "bd");
}

// A target index refers to the list before the move. Taking a from 0 to before d at 3 first shifts
// d to 2, so a lands at 2. Moving upwards, as from 3 to 1, shifts nothing. A source index outside
// the list gives -1.
TEST(VexaList, MovePutsTheItemBeforeTheDropItemOrAtTheEnd) {
    struct Case {
        int from, to;
        const char* result;
        int at;
    } cases[] = {
        {0, 3, "bcade", 2}, {3, 1, "adbce", 1}, {1, -1, "acdeb", 4},
        {2, 2, "abcde", -1},   // onto itself: nothing
        {4, -1, "abcde", 4},  // the last one to the end stays
        {7, 1, "abcde", -1},
    };
    for (const auto& c : cases) {
        auto items = Make("abcde", ".....");
        EXPECT_EQ(clsVexaList::Move(items, c.from, c.to), c.at) << c.from << "->" << c.to;
        EXPECT_EQ(Names(items), c.result) << c.from << "->" << c.to;
    }
}

TEST(VexaList, InsertKeepsTreeOrderBeforeTheHitItemAndSkipsKeysAlreadyThere) {
    auto items = Make("abc", "...");
    std::vector<VexaListItem> added = {{"t.x", "", "", 7}, {"T.B", "", "", 7}, {"t.y", "", "", 7}};
    // The result counts the items really added: x and y go in before c at index 2, in their given
    // order, and the clash with b is skipped without stopping the rest.
    EXPECT_EQ(clsVexaList::Insert(items, added, 2), 2);   // "T.B" is "t.b" whatever its case
    EXPECT_EQ(Names(items), "abxyc");
    // Index -1 appends, but all three keys are present by now, so nothing is added.
    EXPECT_EQ(clsVexaList::Insert(items, added, -1), 0);
    EXPECT_EQ(clsVexaList::Insert(items, {{"t.z", "", "", 7}}, -1), 1);
    EXPECT_EQ(Names(items), "abxycz");
    EXPECT_TRUE(clsVexaList::IsAdded(items, "T.X"));
    EXPECT_FALSE(clsVexaList::IsAdded(items, "t.q"));
}

TEST(VexaList, TagsAndNodeTextsSplitAtTheirFirstSeparator) {
    EXPECT_EQ(clsVexaList::DBPart("dsn - pubs|SQL Tables"), "dsn - pubs");
    // Text without a bar is returned whole, so a bare database name works as well as a full tag.
    EXPECT_EQ(clsVexaList::DBPart("c:/a.mdb"), "c:/a.mdb");
    EXPECT_EQ(clsVexaList::ParentPart("db|SQL Stored Procedures"), "SQL Stored Procedures");
    // The separator is a hyphen with a blank on both sides. The type text keeps its own blanks,
    // and a node without a type or with nothing after the separator gives an empty second part.
    EXPECT_EQ(clsVexaList::SplitNodeText("au_id - varchar(11) NOT NULL"),
              std::make_pair(QString("au_id"), QString("varchar(11) NOT NULL")));
    EXPECT_EQ(clsVexaList::SplitNodeText("Price"), std::make_pair(QString("Price"), QString()));
    EXPECT_EQ(clsVexaList::SplitNodeText("@odd - "), std::make_pair(QString("@odd"), QString()));
}

// The icon matters only for queries and SQL stored procedures, where 7 gives a result field and 9
// a parameter. Tables and views give "Field" whatever the icon. An unknown parent gives an empty
// kind and no data object type.
TEST(VexaList, ParentTypeDecidesFieldTypeAndDataObjectType) {
    struct Case {
        const char* parent;
        int icon;
        const char* fieldType;
        std::optional<eVexaType> vexaType;
    } cases[] = {
        {"Tables", 7, "Field", eTable},
        {"SQL Tables", 7, "Field", eTable},
        {"Views", 9, "Field", eTable},
        {"SQL Views", 7, "Field", eTable},
        {"QueryDefs", 7, "ResultField", eQuery},
        {"QueryDefs", 9, "Param", eQuery},
        {"QueryDefs", 5, "", eQuery},
        {"SQL Stored Procedures", 7, "ResultField", eStoredProc},
        {"SQL Stored Procedures", 9, "Param", eStoredProc},
        {"Stored Procedures", 9, "", std::nullopt},
        {"", 7, "", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(clsVexaList::FieldTypeFor(c.parent, c.icon), c.fieldType) << c.parent << " " << c.icon;
        EXPECT_EQ(clsVexaList::VexaTypeFor(c.parent), c.vexaType) << c.parent;
    }
}

TEST(VexaList, StoredFieldsShowTheirTypeTextAndTag) {
    // Length, precision and scale are the same for every field, so the text shows which of them a
    // type uses: varchar takes the 11, numeric the 9 and 2, int none.
    auto fld = [](const char* parent, const char* type, bool identity, bool null) {
        clsVexaFld f;
        f.setParentType(parent);
        f.setDataType(type);
        f.setDataLength("11");
        f.setPrecision("9");
        f.setDBScale("2");
        f.setIdentity(identity);
        f.setAllowNull(null);
        return f;
    };
    EXPECT_EQ(clsVexaList::TypeText(fld("Tables", "dbText", false, true)), "dbText");
    EXPECT_EQ(clsVexaList::TypeText(fld("SQL Tables", "varchar", false, false)), "varchar(11) NOT NULL");
    EXPECT_EQ(clsVexaList::TypeText(fld("SQL Views", "numeric", false, true)), "numeric(9,2) NULL");
    // IDENTITY takes the place of the NULL or NOT NULL ending, which stored procedure fields go
    // without as well.
    EXPECT_EQ(clsVexaList::TypeText(fld("SQL Tables", "int", true, false)), "int IDENTITY");
    EXPECT_EQ(clsVexaList::TypeText(fld("SQL Stored Procedures", "nvarchar", false, true)), "nvarchar(11)");

    clsVexaFld f;
    f.setParentType("SQL Tables");
    f.setDBName("pubs");
    f.setDataSourceName("qmdsn");
    // The data source is put before the database name only if it says something more: equal to
    // that name or blank, it is left out.
    EXPECT_EQ(clsVexaList::TagOf(f), "qmdsn - pubs|SQL Tables");
    f.setDataSourceName("pubs");
    EXPECT_EQ(clsVexaList::TagOf(f), "pubs|SQL Tables");
    f.setDataSourceName(" ");
    EXPECT_EQ(clsVexaList::TagOf(f), "pubs|SQL Tables");
}

TEST(VexaList, JoinProposalAsksEveryOrderedPairInListOrder) {
    // Prefixes keep the order of their first appearance and are compared with case, so "b" and "B"
    // both stay, unlike field keys in Insert.
    EXPECT_EQ(clsVexaList::TablePrefixes({"b.x", "a.y", "b.z", "B.w"}), QStringList({"b", "a", "B"}));
    try {
        // The failure line is reached only if no error is thrown; a key without a dot has no table
        // part to take.
        clsVexaList::TablePrefixes({"a.x", "nodot"});
        ADD_FAILURE() << "a key without a dot is refused";
    } catch (const Err& e) {
        EXPECT_EQ(e.Number(), 5);
    }

    QStringList asked;
    // Stands in for the lookup of a relation. It records each question and answers three of the
    // six pairs; an empty answer adds nothing to the clause.
    auto where = [&](const QString& a, const QString& b) {
        asked << a + ">" + b;
        if (a == "c" && b == "a")
            return QStringLiteral("c.id = a.cid");
        if (a == "a" && b == "b")
            return QStringLiteral("a.id = b.aid");
        if (a == "b" && b == "a")
            return QStringLiteral("b.id = a.bid");
        return QString();
    };
    // Each pair is asked in both directions, so three tables make six questions. Relations found
    // both ways, as between a and b here, both stay in the result.
    EXPECT_EQ(clsVexaList::JoinProposal({"a", "b", "c"}, where),
              "a.id = b.aid\r\nAND b.id = a.bid\r\nAND c.id = a.cid");
    EXPECT_EQ(asked, QStringList({"a>b", "a>c", "b>a", "b>c", "c>a", "c>b"}));
    EXPECT_EQ(clsVexaList::JoinProposal({"a"}, where), "");
}

// An empty proposal keeps whatever is there. Otherwise the current text is replaced if it is empty
// or occurs anywhere in the new proposal, so "a.id = b.aid" counts as an earlier one even when it
// now comes second.
TEST(VexaList, JoinProposalReplacesAnEmptyBoxOrAnEarlierProposalAndAsksOtherwise) {
    struct Case {
        const char* current;
        const char* proposal;
        eJoinAction action;
    } cases[] = {
        {"", "", eJoinAction::Keep},
        {"x = 1", "", eJoinAction::Keep},
        {"", "a.id = b.aid", eJoinAction::Replace},
        {"a.id = b.aid", "a.id = b.aid\r\nAND a.id = c.aid", eJoinAction::Replace},
        {"a.id = b.aid", "a.id = c.aid\r\nAND a.id = b.aid", eJoinAction::Replace},
        {"A.ID = B.AID", "a.id = b.aid", eJoinAction::Ask},   // compared with case
        {"x = 1", "a.id = b.aid", eJoinAction::Ask},
    };
    for (const auto& c : cases)
        EXPECT_EQ(clsVexaList::JoinAction(c.current, c.proposal), c.action) << c.current << " | " << c.proposal;
}

TEST(VexaList, PropertyRowsAreTheEighteenInTheirOrder) {
    clsVexaFld f;
    f.setName("Fruit.Fiber");
    f.setPosition(12);
    f.setAllowNull(true);
    f.setPrimaryKey(true);
    // Set only to show that the data source gets no row of its own; the full list of captions
    // below would reveal one.
    f.setDataSourceName("not shown");
    const auto rows = clsVexaList::PropertyRows(f);
    QStringList captions;
    for (const auto& [c, v] : rows)
        captions << c;
    EXPECT_EQ(captions, QStringList({"Allow Null", "Name", "Table Name", "Query Name", "Field Name", "Position",
                                     "Data Type", "Data Length", "Precision", "Scale", "Identity", "Foreign Key",
                                     "Primary Key", "Database Name", "Field Type", "Direction", "Parent Type",
                                     "Owner"}));
    // Flags are shown as the words True and False. Identity was never set here, so its row also
    // shows the default of a new field.
    EXPECT_EQ(rows[0].second, "True");
    EXPECT_EQ(rows[1].second, "Fruit.Fiber");
    EXPECT_EQ(rows[5].second, "12");
    EXPECT_EQ(rows[10].second, "False");
    EXPECT_EQ(rows[12].second, "True");
}
