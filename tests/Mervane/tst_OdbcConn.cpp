/*
 * Exercises clsOdbcConn and its result sets through the real driver manager against a small SQLite
 * database. SetUp connects through the data source and fills the table people with three rows that
 * cover Null, empty, quoted and non-ASCII text. The tests then check connecting, forward-only and
 * static reading, long values, error reports and closing a connection under a live result set.
 * Failures are compared by number through ErrNumber.
 */
#include "Err.h"
#include "OdbcFixture.h"
#include "clsOdbcConn.h"

#include <gtest/gtest.h>

namespace {
class OdbcConn : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here keeps the test body from running, so no test works on a connection
        // that was never set up.
        ASSERT_TRUE(odbc.Ready()) << "the SQLite ODBC driver (libsqliteodbc) is missing";
        conn.EstablishConnection(odbc.DsnConnect());
        Exec("CREATE TABLE people (id INTEGER PRIMARY KEY, name TEXT, note TEXT)");
        Exec("INSERT INTO people VALUES (1, 'Ann', NULL)");
        Exec("INSERT INTO people VALUES (2, 'Zoë – 東京 😀', 'x')");
        Exec("INSERT INTO people VALUES (3, 'O''Brien', '')");
    }
    // The result set is closed at once, so no statement stays open on the connection between
    // steps.
    void Exec(const QString& sql) { conn.OpenResultset(sql)->Close(); }

    // Reads column 1, so the query must select the name second. The set is left at its end.
    static QStringList Names(clsSQLResultset& rs) {
        QStringList out;
        for (; !rs.Eof(); rs.MoveNext())
            out << rs.NullToEmpty(1);
        return out;
    }

    // Declared before conn, so the ODBC environment variables are set before the connection is
    // built, and the temporary directory with the database is removed only after the connection is
    // destroyed.
    OdbcFixture odbc;
    clsOdbcConn conn;
};

// Returns 0 when nothing was raised; the description is then left as it was and may still hold the
// text of an earlier call.
qint32 ErrNumber(const std::function<void()>& f, QString* description = nullptr) {
    try {
        f();
    } catch (const Err& e) {
        if (description)
            *description = e.Description();
        return e.Number();
    }
    return 0;
}
} // namespace

TEST_F(OdbcConn, ConnectsThroughADataSourceAndSaysWhichOne) {
    EXPECT_TRUE(conn.IsOpen());
    EXPECT_EQ(conn.Name(), "qmtest");
    EXPECT_TRUE(conn.Connect().contains("DSN=qmtest", Qt::CaseInsensitive)) << conn.Connect().toStdString();

    // Without a data source the name is empty. The count of 3 shows that this connection reaches
    // the same database file.
    clsOdbcConn direct;
    direct.EstablishConnection(odbc.DriverConnect());
    EXPECT_EQ(direct.Name(), "");
    auto rs = direct.OpenResultset("SELECT COUNT(*) FROM people");
    EXPECT_EQ(rs->NullToEmpty(0), "3");

    conn.Close();
    EXPECT_FALSE(conn.IsOpen());
    // A closed connection must raise, not return an empty set.
    EXPECT_EQ(ErrNumber([&] { conn.OpenResultset("SELECT 1"); }), ErrNo::OdbcError);
}

TEST_F(OdbcConn, ForwardOnlySetReadsRowsOnceWithNullsAndNames) {
    auto rs = conn.OpenResultset("SELECT id, name, note FROM people ORDER BY id");
    ASSERT_EQ(rs->ColumnCount(), 3);
    EXPECT_EQ(rs->ColumnName(0), "id");
    EXPECT_EQ(rs->ColumnName(2), "note");
    ASSERT_FALSE(rs->Eof());
    // The last column is read before the first on purpose: the order of reading must not matter.
    EXPECT_TRUE(rs->Value(2).isNull());      // NULL
    EXPECT_EQ(rs->NullToEmpty(2), "");
    EXPECT_EQ(rs->Value(0).toString(), "1");
    // Columns can be read in any order, again and again.
    EXPECT_EQ(rs->Value(1).toString(), "Ann");
    EXPECT_EQ(rs->Value(0).toString(), "1");
    rs->MoveNext();
    EXPECT_EQ(rs->Value(1).toString(), QString::fromUtf8("Zoë – 東京 😀"));
    rs->MoveNext();
    EXPECT_EQ(rs->Value(1).toString(), "O'Brien");
    EXPECT_FALSE(rs->Value(2).isNull()); // an empty text is not Null
    rs->MoveNext();
    EXPECT_TRUE(rs->Eof());
    // Past the last row, reading and moving on both raise, while NullToEmpty below does not.
    EXPECT_EQ(ErrNumber([&] { rs->Value(0); }), ErrNo::NoCurrentRow);
    EXPECT_EQ(ErrNumber([&] { rs->MoveNext(); }), ErrNo::NoCurrentRow);
    EXPECT_EQ(ErrNumber([&] { rs->MoveFirst(); }), ErrNo::InvalidArgument);
    EXPECT_EQ(rs->NullToEmpty(7), ""); // a column that cannot be read reads as ""
    EXPECT_FALSE(rs->MoreResults());
    rs->Close();
}

TEST_F(OdbcConn, StaticSetGoesBackToItsFirstRow) {
    auto rs = conn.OpenResultset("SELECT id, name FROM people ORDER BY id", rdOpenStatic);
    EXPECT_EQ(Names(*rs), (QStringList{"Ann", QString::fromUtf8("Zoë – 東京 😀"), "O'Brien"}));
    // Names has run the set to its end, so the second pass only succeeds if this really rewinds.
    rs->MoveFirst();
    EXPECT_EQ(Names(*rs), (QStringList{"Ann", QString::fromUtf8("Zoë – 東京 😀"), "O'Brien"}));

    auto none = conn.OpenResultset("SELECT id, name FROM people WHERE id > 99", rdOpenStatic);
    EXPECT_TRUE(none->Eof());
    // The columns are known even when no row matched.
    EXPECT_EQ(none->ColumnCount(), 2);
}

TEST_F(OdbcConn, NonAsciiTextAndLongValuesRoundTrip) {
    // Longer than one read buffer, with characters outside the BMP at the seams.
    QString text;
    // Each round adds three UTF-16 units, one for the letter and a surrogate pair for the emoji,
    // so the text is 2100 units long, or 4200 bytes in UTF-8.
    for (int i = 0; i < 700; ++i)
        text += QString::fromUtf8("ä😀");
    Exec(QStringLiteral("INSERT INTO people VALUES (4, '%1', NULL)").arg(text));
    // Both cursor types must put the long value together again.
    for (int type : {rdOpenForwardOnly, rdOpenStatic}) {
        auto rs = conn.OpenResultset("SELECT name FROM people WHERE id = 4", type);
        EXPECT_EQ(rs->Value(0).toString(), text);
    }
    // Here the non-ASCII text travels the other way, inside the statement, and has to match the
    // stored row 2.
    auto rs = conn.OpenResultset(QString::fromUtf8("SELECT id FROM people WHERE name = 'Zoë – 東京 😀'"));
    EXPECT_EQ(rs->NullToEmpty(0), "2");
}

TEST_F(OdbcConn, RefusedStatementsAndConnectionsRaiseWithDiagnostics) {
    QString why;
    // The description must carry the driver's own message, which names the missing table, after a
    // prefix ending in ": ".
    EXPECT_EQ(ErrNumber([&] { conn.OpenResultset("SELECT nope FROM nowhere"); }, &why), ErrNo::OdbcError);
    EXPECT_TRUE(why.contains("nowhere")) << why.toStdString();
    EXPECT_TRUE(why.contains(": ")) << why.toStdString();
    // The connection is still good after a refused statement.
    EXPECT_EQ(conn.OpenResultset("SELECT COUNT(*) FROM people")->NullToEmpty(0), "3");

    clsOdbcConn bad;
    EXPECT_EQ(ErrNumber([&] { bad.EstablishConnection("DRIVER={No Such Driver};Database=x"); }, &why),
              ErrNo::OdbcError);
    EXPECT_TRUE(why.contains("No Such Driver")) << why.toStdString();
    EXPECT_FALSE(bad.IsOpen());
    EXPECT_EQ(ErrNumber([&] { bad.EstablishConnection("DSN=no_such_source"); }), ErrNo::OdbcError);
    // A state that begins with a NUL is no state: the record is its message alone.
    // (The driver by its file: the driver manager keeps the first list of
    // drivers it read, the one of an earlier test's set-up.)
    EXPECT_EQ(ErrNumber([&] { bad.EstablishConnection("DRIVER={" QM_BROKEN_ODBC_DRIVER "}"); }, &why),
              ErrNo::OdbcError);
    // An exact comparison, as a leftover ": " or part of the damaged state in front of the message
    // would pass a mere contains().
    EXPECT_EQ(why, "Could not find DSN nor DBQ in connect string") << why.toStdString();
}

TEST_F(OdbcConn, ResultSetOutlivingItsConnectionIsHarmless) {
    auto rs = conn.OpenResultset("SELECT id, name FROM people ORDER BY id");
    conn.Close();
    // Closing the connection does not take away the row the set stands on; only moving on finds
    // the end, and it does so without raising.
    EXPECT_FALSE(rs->Eof()); // the row already read stays
    rs->MoveNext();          // nothing more can come
    EXPECT_TRUE(rs->Eof());
    EXPECT_FALSE(rs->MoreResults());
    rs->Close();
}
