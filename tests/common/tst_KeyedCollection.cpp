/*
 * Checks how a collection files its members under a key that ignores case, and how that key stays
 * apart from the member's current name and its position. A bare member type and a collection over
 * it are enough to drive the shared template. Each test fills a collection of its own, and
 * failures are compared by error number, with 0 meaning that no Err was raised.
 */
#include "KeyedCollection.h"

#include <gtest/gtest.h>

namespace {

struct Member {
    QString name;
    QString Name() const { return name; }
    void setName(const QString& v) { name = v; }
};

class colMembers : public NamedCollection<Member, &Member::Name, &Member::setName> {
public:
    // Opens the filing of an already made member to the tests; the key is taken from the name the
    // member has at that moment.
    void AddObject(const Ptr& m) { FileExisting(m); }
};

template <typename F>
qint32 ErrorOf(F f) {
    try {
        f();
    } catch (const Err& e) {
        return e.Number();
    }
    return 0;
}

QStringList Names(const colMembers& c) {
    QStringList out;
    for (const auto& m : c)
        out << m->name;
    return out;
}

} // namespace

TEST(KeyedCollection, AddWithoutKeyIsReachedOnlyByPositionAndName) {
    colMembers c;
    auto m = c.Add();
    EXPECT_EQ(c.Count(), 1);
    EXPECT_TRUE(m->name.isEmpty());
    // No key was filed, so a key lookup with a null string finds nothing, while the name lookup
    // matches the member's empty name.
    EXPECT_EQ(c.Item(QString()), nullptr);
    EXPECT_EQ(c.Name(QString()), m);
    EXPECT_EQ(c.Item(1), m);
}

TEST(KeyedCollection, KeysIgnoreCaseNamesDoNot) {
    colMembers c;
    auto first = c.Add("Customer");
    EXPECT_EQ(ErrorOf([&] { c.Add("CUSTOMER"); }), ErrNo::DuplicateKey);
    EXPECT_EQ(c.Count(), 1);
    EXPECT_EQ(c.Item("customer"), first);
    EXPECT_EQ(c.Item("CUSTOMER"), first);
    EXPECT_EQ(c.Name("customer"), nullptr);
    EXPECT_EQ(c.Name("Customer"), first);
    // Non-ASCII letters fold too.
    c.Add(QStringLiteral("Größe"));
    // The ß is the same on both sides, so the match rests on ö and the plain letters being folded.
    EXPECT_NE(c.Item(QStringLiteral("GRÖßE")), nullptr);
}

TEST(KeyedCollection, PositionsAreOneBasedAndDense) {
    colMembers c;
    for (auto k : {"a", "b", "c"})
        c.Add(k);
    EXPECT_EQ(c.Item(0), nullptr);
    EXPECT_EQ(c.Item(4), nullptr);
    EXPECT_EQ(c.Item(1)->name, "a");
    // Taking out position 2 of a, b, c closes the gap: c moves from 3 to 2.
    c.Remove(2);
    EXPECT_EQ(c.Item(2)->name, "c");
    EXPECT_EQ(c.Item("b"), nullptr);
}

TEST(KeyedCollection, TextOfDigitsIsAKey) {
    colMembers c;
    // Files b to i, so position 7 holds "h" while no key "7" exists yet; the member keyed "7" then
    // lands at position 9.
    for (int i = 1; i <= 8; ++i)
        c.Add(QString(QChar(u'a' + i)));
    EXPECT_EQ(c.Item("7"), nullptr);
    c.Add("7");
    EXPECT_EQ(c.Item("7")->name, "7");
    EXPECT_EQ(c.Item(7)->name, QString(QChar(u'a' + 7)));
}

TEST(KeyedCollection, RemoveOfWhatIsNotThereFailsAndChangesNothing) {
    colMembers c;
    c.Add("a");
    c.Add("b");
    struct Case {
        std::function<void()> call;
        qint32 err;
    } cases[] = {
        {[&] { c.Remove("zz"); }, ErrNo::InvalidArgument},
        {[&] { c.Remove(QString()); }, ErrNo::InvalidArgument},
        {[&] { c.Remove(3); }, ErrNo::Subscript},
        {[&] { c.Remove(0); }, ErrNo::Subscript},
    };
    for (auto& k : cases) {
        EXPECT_EQ(ErrorOf(k.call), k.err);
        EXPECT_EQ(Names(c), QStringList({"a", "b"}));
    }
}

TEST(KeyedCollection, RenameByRemoveAndAddObjectMovesToTheEnd) {
    colMembers c;
    c.Add("a");
    auto b = c.Add("b");
    c.Add("c");
    // "B" finds the key "b", and the pointer b keeps the member alive until it is filed again.
    c.Remove("B");
    b->name = "bb";
    c.AddObject(b);
    EXPECT_EQ(Names(c), QStringList({"a", "c", "bb"}));
    EXPECT_EQ(c.Item("BB"), b);
    EXPECT_EQ(ErrorOf([&] { c.AddObject(b); }), ErrNo::DuplicateKey);
}

TEST(KeyedCollection, MembersOutliveTheirCollection) {
    std::shared_ptr<Member> kept;
    {
        colMembers c;
        kept = c.Add("x");
        c.Remove(1);
    }
    EXPECT_EQ(kept->name, "x");
}

TEST(KeyedCollection, KeyStaysAsFiledWhenNameChanges) {
    colMembers c;
    auto m = c.Add("old");
    // Writing the name directly does not refile the member: only the name lookup follows the
    // change.
    m->name = "new";
    EXPECT_EQ(c.Item("old"), m);
    EXPECT_EQ(c.Item("new"), nullptr);
    EXPECT_EQ(c.Name("new"), m);
}
