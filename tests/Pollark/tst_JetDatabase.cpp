// The catalogue read from a real Access file, checked against what
// mdbtools' own tools print for the same file, and the failures of Open.

#include "Err.h"
#include "ErrorOf.h"
#include "JetCatalogDump.h"
#include "JetCatalogProcess.h"
#include "JetCatalogReader.h"
#include "JetCatalogStream.h"
#include "JetDatabase.h"
#include "JetErrors.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QThread>
#include <QTimer>
#include <QtEndian>
#include <csignal>
#include <cstdio>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

const QString kFruit = QStringLiteral(POLLARK_FIXTURES "/fruit.mdb");

// EXPECT is used because ASSERT cannot be used in a function that returns a value. A program that
// fails or runs past 30 seconds thus marks the test as failed, but the caller still goes on with
// whatever was printed.
QString Tool(const QString& program, const QStringList& args) {
    QProcess process;
    process.start(program, args);
    EXPECT_TRUE(process.waitForFinished(30000)) << program.toStdString();
    EXPECT_EQ(process.exitCode(), 0) << program.toStdString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Empty parts are dropped, so the line break at the end of a tool's output does not add an entry
// to the counts.
QStringList Lines(const QString& text) {
    return text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// Opened at first use and then shared, since each open starts a child process. The tests keep
// references into its collections, which stay good because the static pointer holds the database
// to the end. A test that closes a database must open its own.
std::shared_ptr<JetDatabase> Fruit() {
    static std::shared_ptr<JetDatabase> db = JetDatabase::Open(kFruit);
    return db;
}

// Either bit is enough, the top one or 0x2. The constant is too large for a signed 32-bit literal,
// hence the cast to the type of Attributes.
bool IsSystem(const JetTableDef& t) {
    return (t.Attributes & static_cast<qint32>(0x80000002u)) != 0;
}

} // namespace

TEST(JetDatabase, TablesAreThoseMdbTablesLists) {
    QSet<QString> all, user;
    for (const auto& t : Fruit()->TableDefs()) {
        all << t.Name;
        if (!IsSystem(t))
            user << t.Name;
    }
    // With -S the tool lists system tables too, and -1 puts one name on each line, so names with
    // spaces stay whole.
    const auto toolAll = Lines(Tool("mdb-tables", {"-S", "-1", kFruit}));
    const auto toolUser = Lines(Tool("mdb-tables", {"-1", kFruit}));
    EXPECT_EQ(all, QSet<QString>(toolAll.begin(), toolAll.end()));
    EXPECT_EQ(user, QSet<QString>(toolUser.begin(), toolUser.end()));
    // Two empty sets would also be equal; the count rules that out.
    EXPECT_EQ(user.size(), 5);
}

TEST(JetDatabase, ColumnsAndTypesMatchMdbSchema) {
    // The access backend names Jet's column types; each maps to one type code.
    const QHash<QString, qint16> codes{{"Boolean", 1}, {"Byte", 2}, {"Integer", 3}, {"Long Integer", 4},
                                       {"Currency", 5}, {"Single", 6}, {"Double", 7}, {"DateTime", 8},
                                       {"Binary", 9}, {"Text", 10}, {"OLE", 11}, {"Memo/Hyperlink", 12},
                                       {"Replication ID", 15}, {"Numeric", 20}};
    static const QRegularExpression tableLine(QStringLiteral("^CREATE TABLE \\[(.+)\\]$"));
    // Captures the name, the type and, where there is one, the size. A tab, [Fruit], more tabs and
    // "Text (50)," give Fruit, Text and 50; for "Long Integer," the third capture stays empty.
    static const QRegularExpression columnLine(QStringLiteral("^\\t\\[(.+)\\]\\t+([^(,]+?)(?: \\((\\d+)\\))?,?\\s*$"));
    QString table;
    int position = 0, checked = 0;
    for (const auto& line : Lines(Tool("mdb-schema", {kFruit}))) {
        if (auto m = tableLine.match(line); m.hasMatch()) {
            table = m.captured(1);
            // Columns are counted anew for each table, because fields are compared by position and
            // not looked up by name. That way their order is tested too.
            position = 0;
            continue;
        }
        auto m = columnLine.match(line);
        if (!m.hasMatch())
            continue;
        const JetTableDef& t = Fruit()->TableDefs().Item(table);
        ASSERT_LT(position, t.Fields.Count()) << table.toStdString();
        const JetField& f = t.Fields.Item(position++);
        EXPECT_EQ(f.Name, m.captured(1));
        // A type name missing from the table gives -1, so it fails here instead of passing for
        // some other type.
        EXPECT_EQ(f.Type, codes.value(m.captured(2), -1)) << m.captured(2).toStdString();
        if (!m.captured(3).isEmpty()) {
            EXPECT_EQ(f.Size, m.captured(3).toInt());
        }
        ++checked;
    }
    // Lines that fit neither pattern are skipped. If the tool's layout changed, the loop could
    // check nothing and still pass, so the number of columns checked is fixed.
    EXPECT_EQ(checked, 15);
    const JetTableDef& fruit = Fruit()->TableDefs().Item("Fruit");
    EXPECT_EQ(fruit.Fields.Count(), 11);
    EXPECT_EQ(fruit.Fields.Item("Fiber").Size, 4);
    EXPECT_EQ(fruit.Fields.Item("Fruit").Attributes, 0x2 | 0x20);
    EXPECT_EQ(fruit.Fields.Item("Fiber").Attributes, 0x1 | 0x20);
}

TEST(JetDatabase, KeysAndIndexesMatchMdbSchema) {
    // Each index becomes one text, table|index|fields, with a star after the name of a primary
    // key. Comparing sets leaves the order of the indexes open, but the order of the fields within
    // one still counts.
    QSet<QString> expected, found;
    static const QRegularExpression indexLine(QStringLiteral("^ALTER TABLE `(.+)` ADD (?:UNIQUE )?INDEX `(.+)` \\((.+)\\);$"));
    static const QRegularExpression keyLine(QStringLiteral("^ALTER TABLE `(.+)` ADD PRIMARY KEY \\((.+)\\);$"));
    for (const auto& line : Lines(Tool("mdb-schema", {"--indexes", "--no-relations", kFruit, "mysql"}))) {
        if (auto m = indexLine.match(line); m.hasMatch()) {
            // Removing the backticks turns "`a`, `b`" into "a, b", the same form that joining our
            // field names with a comma and a space gives.
            expected << m.captured(1) + "|" + m.captured(2) + "|" + m.captured(3).remove('`');
        } else if (auto k = keyLine.match(line); k.hasMatch()) {
            // The MySQL form of a primary key carries no index name, so PrimaryKey is filled in
            // here. A fixture whose key had another name would not match.
            expected << k.captured(1) + "|PrimaryKey*|" + k.captured(2).remove('`');
        }
    }
    for (const auto& t : Fruit()->TableDefs()) {
        if (IsSystem(t))
            continue;
        for (const auto& index : t.Indexes) {
            // Indexes that belong to a relation are left out on this side; the relations test
            // looks at one of them.
            if (index.Foreign)
                continue;
            QStringList fields;
            for (const auto& f : index.Fields)
                fields << f.Name;
            found << t.Name + "|" + (index.Primary ? index.Name + "*" : index.Name) + "|" + fields.join(", ");
        }
    }
    EXPECT_EQ(found, expected);
    EXPECT_EQ(expected.size(), 7);
}

TEST(JetDatabase, RelationsMatchTheRelationshipTableAndMdbSchema) {
    // mdb-schema prints only the first relation; mdb-export of the system
    // relationship table gives them all.
    const auto rows = Lines(Tool("mdb-export", {"-H", "-q", "", kFruit, "MSysRelationships"}));
    ASSERT_EQ(rows.size(), 4);
    for (const auto& row : rows) {
        // Splitting at commas is enough because -q with an empty text turns quoting off and the
        // names in this fixture contain no comma. The size check below would catch one that did.
        const QStringList c = row.split(',');
        ASSERT_EQ(c.size(), 8);
        const JetRelation& r = Fruit()->Relations().Item(c[0]);
        EXPECT_EQ(r.Attributes, c[1].toInt());
        // Columns 4 and 5 hold the referencing table and its field, columns 6 and 7 the table and
        // field referred to.
        EXPECT_EQ(r.ForeignTable, c[4]);
        EXPECT_EQ(r.Table, c[6]);
        // A relation over several fields would take a row for each. Four rows and four relations
        // mean one field apiece.
        ASSERT_EQ(r.Fields.Count(), 1);
        EXPECT_EQ(r.Fields.Item(0).ForeignName, c[5]);
        EXPECT_EQ(r.Fields.Item(0).Name, c[7]);
    }
    EXPECT_EQ(Fruit()->Relations().Count(), 4);

    static const QRegularExpression fk(QStringLiteral(
        "^ALTER TABLE `(.+)` ADD CONSTRAINT `.+` FOREIGN KEY \\(`(.+)`\\) REFERENCES `(.+)`\\(`(.+)`\\) ON UPDATE CASCADE ON DELETE CASCADE;$"));
    int matched = 0;
    for (const auto& line : Lines(Tool("mdb-schema", {"--no-indexes", "--relations", kFruit, "mysql"}))) {
        auto m = fk.match(line);
        if (!m.hasMatch())
            continue;
        for (const auto& r : Fruit()->Relations()) {
            // The constraint's own name is not captured, so the relation is found by its two
            // tables and two fields.
            if (r.ForeignTable == m.captured(1) && r.Table == m.captured(3)
                && r.Fields.Item(0).ForeignName == m.captured(2) && r.Fields.Item(0).Name == m.captured(4)) {
                // The pattern accepts only constraints that cascade on both update and delete, so
                // both bits have to be set.
                EXPECT_TRUE(r.Attributes & 0x100);
                EXPECT_TRUE(r.Attributes & 0x1000);
                ++matched;
            }
        }
    }
    EXPECT_EQ(matched, 1);

    // The referencing side carries an index named after its relation.
    const JetIndex& foreign = Fruit()->TableDefs().Item("Fruit Salad").Indexes.Item("FruitFruit Salad");
    EXPECT_TRUE(foreign.Foreign);
    EXPECT_EQ(foreign.Fields.Item(0).Name, "Fruit");
    // Find answers null for a name that is not there, where Item raises an error, so it is the one
    // to use for checking absence.
    EXPECT_EQ(Fruit()->TableDefs().Item("Fruit").Indexes.Find(".rC"), nullptr);
}

TEST(JetDatabase, StoredPropertiesMatchMdbProp) {
    int checked = 0;
    for (const QString& object : {QStringLiteral("Fruit"), QStringLiteral("Fruit Salad")}) {
        const JetTableDef& t = Fruit()->TableDefs().Item(object);
        // Points to the properties that the lines being read belong to. It is changed by each
        // "name: " line, where "(none)" stands for the table itself and any other name for one of
        // its columns.
        const JetProperties* current = nullptr;
        for (const auto& line : Lines(Tool("mdb-prop", {kFruit, object}))) {
            if (line.startsWith("name: ")) {
                const QString name = line.mid(6);
                current = name == "(none)" ? &t.Properties : &t.Fields.Item(name).Properties;
                continue;
            }
            const int colon = line.indexOf(": ");
            ASSERT_NE(current, nullptr);
            ASSERT_GT(colon, 0);
            // Property lines start with a tab. In a tab followed by "ColumnWidth: 2130" the colon
            // is at 12, so the key is the 11 characters from 1 and the value starts at 14.
            const QString key = line.mid(1, colon - 1), value = line.mid(colon + 2);
            const JetProperty* p = current->Find(key);
            ASSERT_NE(p, nullptr) << key.toStdString();
            // The tool prints yes and no where QVariant would give true and false, so Boolean
            // values are put into its words before comparing.
            const QString text = p->Value.typeId() == QMetaType::Bool ? (p->Value.toBool() ? "yes" : "no")
                                                                      : p->Value.toString();
            EXPECT_EQ(text, value) << key.toStdString();
            ++checked;
        }
    }
    // Shows that the loop did compare something; output without property lines would otherwise
    // pass.
    EXPECT_GT(checked, 100);
    const JetField& f = Fruit()->TableDefs().Item("Fruit").Fields.Item("Fruit");
    EXPECT_FALSE(f.Required);
    EXPECT_FALSE(f.AllowZeroLength);
    // The engine's own properties come first, in a fixed order.
    EXPECT_EQ(f.Properties.begin()->Name, "Name");
    EXPECT_EQ(JetProperties::ValueText(f.Properties.Item("Type").Value), "10");
    // ValueText writes a Boolean as False with a capital, unlike both QVariant and the tool's yes
    // and no.
    EXPECT_EQ(JetProperties::ValueText(f.Properties.Item("Required").Value), "False");
    EXPECT_EQ(Fruit()->TableDefs().Item("Fruit").Properties.Item("RecordCount").Value.toInt(), 37);
}

TEST(JetDatabase, QueriesAreThoseMdbQueriesLists) {
    QSet<QString> names;
    for (const auto& q : Fruit()->QueryDefs())
        names << q.Name;
    const auto listed = Lines(Tool("mdb-queries", {"-L", "-1", kFruit}));
    EXPECT_EQ(names, QSet<QString>(listed.begin(), listed.end()));

    // mdb-queries drops joins and aliases; every column it prints is in ours.
    for (const auto& name : listed) {
        const QString theirs = Tool("mdb-queries", {kFruit, name}).trimmed();
        const QString ours = Fruit()->QueryDefs().Item(name).SQL;
        const int from = theirs.indexOf(" FROM ");
        // A query the tool prints without a FROM has no column list that could be cut out, so it
        // is passed over.
        if (from < 0)
            continue;
        // Seven is the length of "SELECT ". The pattern does not split at a comma that is followed
        // by a closing bracket with no opening one before it, so IIf(x,"Yes","No") stays one
        // column.
        for (const auto& column : theirs.mid(7, from - 7).split(QRegularExpression(",(?![^(]*\\))")))
            EXPECT_TRUE(ours.contains(column.trimmed())) << name.toStdString() << ": " << column.toStdString();
    }
}

TEST(JetDatabase, QuerySqlIsRebuiltWithJoinsAndAliases) {
    const QString crlf = "\r\n";
    // The expected texts are written out in full because the tool's own output lacks joins and
    // aliases. Both lines of a statement end in CR LF, the last one after the semicolon.
    EXPECT_EQ(Fruit()->QueryDefs().Item("In Dried").SQL,
              "SELECT Fruit.Fruit, IIf([muffin/bread].[fruit] Is Not Null,\"Yes\",\"No\") AS [Bread?]" + crlf
                  + "FROM Fruit LEFT JOIN [Muffin/Bread] ON Fruit.Fruit = [Muffin/Bread].fruit;" + crlf);
    // Each further join puts the ones before it in brackets. Two conditions between the same pair
    // of tables are joined by AND with brackets around each, while a single condition has none.
    // The repeated condition is kept, not merged.
    EXPECT_EQ(Fruit()->QueryDefs().Item("Exist in Tables").SQL,
              "SELECT Fruit.Fruit AS [Fruit List], [In Fruit Salad].[Fruit Salad?], [In Veggie Salad].[Veggie Salad?], "
              "[In Dried].[Bread?], [In Muffin/Bread].[Dried?]" + crlf
                  + "FROM ((([In Dried] INNER JOIN Fruit ON [In Dried].Fruit = Fruit.Fruit) "
                    "INNER JOIN [In Veggie Salad] ON Fruit.Fruit = [In Veggie Salad].Fruit) "
                    "INNER JOIN [In Fruit Salad] ON Fruit.Fruit = [In Fruit Salad].Fruit) "
                    "INNER JOIN [In Muffin/Bread] ON (Fruit.Fruit = [In Muffin/Bread].Fruit) AND "
                    "(Fruit.Fruit = [In Muffin/Bread].Fruit);" + crlf);
    EXPECT_EQ(Fruit()->QueryDefs().Item("~sq_fFruit").SQL, "SELECT DISTINCTROW *" + crlf + "FROM Fruit;" + crlf);
    EXPECT_EQ(Fruit()->QueryDefs().Item("In Dried").Type, 0);
}

TEST(JetDatabase, QueryFieldsFollowTheirSources) {
    const JetQueryDef& exist = Fruit()->QueryDefs().Item("Exist in Tables");
    QStringList names;
    for (const auto& f : exist.Fields)
        names << f.Name;
    EXPECT_EQ(names, QStringList({"Fruit List", "Fruit Salad?", "Veggie Salad?", "Bread?", "Dried?"}));
    const JetField& list = exist.Fields.Item("Fruit List");
    // Type and size are those of Fruit.Fruit, reached through the alias Fruit List.
    EXPECT_EQ(list.Type, 10);
    EXPECT_EQ(list.Size, 50);
    EXPECT_EQ(list.SourceTable, "Fruit");
    EXPECT_EQ(list.SourceField, "Fruit");
    // Read through another query, a computed column stays computed.
    const JetField& salad = exist.Fields.Item("Fruit Salad?");
    EXPECT_EQ(salad.Type, 10);
    EXPECT_EQ(salad.SourceTable, "");
    // Stored column properties are found under the column's expression.
    EXPECT_EQ(salad.Properties.Item("ColumnWidth").Value.toString(), "1650");
    EXPECT_EQ(exist.Fields.Item("Fruit List").Properties.Item("ColumnWidth").Value.toString(), "2130");
    // SELECT * lists the table's fields.
    EXPECT_EQ(Fruit()->QueryDefs().Item("~sq_fFruit").Fields.Count(), 11);
    EXPECT_EQ(Fruit()->QueryDefs().Item("~sq_fFruit").Parameters.Count(), 0);
}

TEST(JetDatabase, NamesAreFoundWithoutRegardToCase) {
    EXPECT_EQ(Fruit()->TableDefs().Item("FRUIT SALAD").Name, "Fruit Salad");
    EXPECT_EQ(Fruit()->TableDefs().Item("veggie salad").Fields.Item("FRUIT").Name, "fruit");
    EXPECT_EQ(Fruit()->QueryDefs().Item("in dried").Name, "In Dried");
    EXPECT_EQ(Fruit()->Relations().Item("fruitdried").Name, "FruitDried");
    EXPECT_EQ(ErrorOf([] { Fruit()->TableDefs().Item("Vegetables"); }), ErrNo::JetItemNotFound);
    // A missing property has an error number of its own, different from the one for other missing
    // items.
    EXPECT_EQ(ErrorOf([] { Fruit()->TableDefs().Item("Fruit").Properties.Item("Nope"); }), ErrNo::JetPropertyNotFound);
}

TEST(JetDatabase, DatabaseProperties) {
    EXPECT_EQ(Fruit()->Version(), "4.0");
    // The name is the path exactly as it was given to Open.
    EXPECT_EQ(Fruit()->Properties().Item("Name").Value.toString(), kFruit);
    EXPECT_EQ(Fruit()->Properties().Item("AccessVersion").Value.toString(), "08.50");
}

TEST(JetDatabase, OpenFailures) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    EXPECT_EQ(ErrorOf([&] { JetDatabase::Open(dir.filePath("none.mdb")); }), ErrNo::JetFileNotFound);
    // An empty path counts as a file that is not there, while a folder, below, counts as an
    // invalid path.
    EXPECT_EQ(ErrorOf([] { JetDatabase::Open(QString()); }), ErrNo::JetFileNotFound);
    EXPECT_EQ(ErrorOf([&] { JetDatabase::Open(dir.path()); }), ErrNo::JetInvalidPath);

    const auto write = [&](const QString& name, const QByteArray& bytes) {
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        // The file is closed as the function returns, so its bytes are on disk before Open gets
        // the path.
        return f.fileName();
    };
    EXPECT_EQ(ErrorOf([&] { JetDatabase::Open(write("text.mdb", QByteArray(5000, 'x'))); }), ErrNo::JetUnrecognizedFormat);
    EXPECT_EQ(ErrorOf([&] { JetDatabase::Open(write("empty.mdb", {})); }), ErrNo::JetUnrecognizedFormat);

    QFile fruit(kFruit);
    ASSERT_TRUE(fruit.open(QIODevice::ReadOnly));
    const QByteArray bytes = fruit.readAll();
    // A Jet header over pages that are not a database.
    QByteArray header = bytes.left(4096);
    // One good first page followed by two pages of 0xff. A check of the header alone would accept
    // this file.
    header.append(QByteArray(8192, '\xff'));
    EXPECT_EQ(ErrorOf([&] { JetDatabase::Open(write("broken.mdb", header)); }), ErrNo::JetUnrecognizedFormat);
    // Starts like the real file but ends after 64 bytes, inside the first page.
    EXPECT_EQ(ErrorOf([&] { JetDatabase::Open(write("short.mdb", bytes.left(0x40))); }), ErrNo::JetUnrecognizedFormat);
}

TEST(JetDatabase, DatabasePasswordIsChecked) {
    // Sets a Jet 4 database password the way the engine masks it in the header.
    const quint16 mask[19] = {0x6aba, 0x37ec, 0xd561, 0xfa9c, 0xcffa, 0xe628, 0x272f, 0x608a, 0x0568, 0x367b,
                              0xe3c9, 0xb1df, 0x654b, 0x4313, 0x3ef3, 0x33b1, 0xf008, 0x5b79, 0x24ae};
    QFile fruit(kFruit);
    ASSERT_TRUE(fruit.open(QIODevice::ReadOnly));
    // Works on bytes in memory; the fixture itself is opened for reading only and is not changed.
    QByteArray bytes = fruit.readAll();
    auto* words = reinterpret_cast<uchar*>(bytes.data()) + 0x42;
    // The word behind the 18 password words, at 0x42 + 36, differs from file to file. It is read
    // from the copy, unmasked with the last entry of the table and left as it stands, since the
    // reader needs it too.
    const quint16 dateMask = qFromLittleEndian<quint16>(words + 36) ^ mask[18];
    const QString secret = "Pear 1";
    // All 18 words are written, with zero for those past the end of the password, and
    // even-numbered words take the extra mask first. Word 7, odd and past the six characters, thus
    // ends up as mask[7] itself.
    for (int i = 0; i < 18; ++i) {
        quint16 c = i < secret.size() ? secret.at(i).unicode() : 0;
        if (i % 2 == 0)
            c ^= dateMask;
        qToLittleEndian<quint16>(c ^ mask[i], words + 2 * i);
    }
    QTemporaryDir dir;
    const QString path = dir.filePath("locked.mdb");
    QFile out(path);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(bytes);
    // Closed explicitly because the path is opened below while this object still exists; unwritten
    // bytes would be missing from the file.
    out.close();

    EXPECT_EQ(ErrorOf([&] { JetDatabase::Open(path); }), ErrNo::JetBadPassword);
    // The password is compared with regard to letter case.
    EXPECT_EQ(ErrorOf([&] { JetDatabase::Open(path, "pear 1"); }), ErrNo::JetBadPassword);
    EXPECT_EQ(JetDatabase::Open(path, "Pear 1")->TableDefs().Count(), Fruit()->TableDefs().Count());
    // A password given for a file without one is ignored.
    EXPECT_EQ(JetDatabase::Open(kFruit, "anything")->QueryDefs().Count(), 6);
}

TEST(JetDatabase, ClosedDatabaseRefusesAccess) {
    // Opens a database of its own: closing the shared one would make the tests that follow fail.
    auto db = JetDatabase::Open(kFruit);
    db->Close();
    EXPECT_FALSE(db->IsOpen());
    EXPECT_EQ(ErrorOf([&] { db->TableDefs(); }), ErrNo::JetObjectClosed);
    EXPECT_EQ(ErrorOf([&] { db->Name(); }), ErrNo::JetObjectClosed);
}

namespace {

// A copy of the fruit database with some bytes changed, cut to `size` bytes
// when given.
QString DamagedCopy(const QTemporaryDir& dir, const QString& name, const QList<QPair<int, char>>& patches,
                    qsizetype size = -1) {
    QFile fruit(kFruit);
    EXPECT_TRUE(fruit.open(QIODevice::ReadOnly));
    QByteArray bytes = fruit.readAll();
    // Patches are applied before the cut, so offsets refer to the complete fixture.
    for (const auto& [offset, value] : patches)
        bytes[offset] = value;
    // A size of 0 gives an empty file; only a negative one keeps the full length.
    if (size >= 0)
        bytes.truncate(size);
    QFile out(dir.filePath(name));
    EXPECT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(bytes);
    return out.fileName();
}

// What the process writes to its standard output and error while `action` runs.
QByteArray OutputOf(const std::function<void()>& action) {
    QTemporaryFile capture;
    EXPECT_TRUE(capture.open());
    // Text still in the buffers belongs to what ran earlier. It has to go out before the switch,
    // or it would end up in the capture.
    std::fflush(stdout);
    std::fflush(stderr);
    // Copies of the original descriptors, the only way back to the terminal once 1 and 2 point to
    // the file. Working on descriptors also catches what a C library prints.
    const int savedOut = ::dup(STDOUT_FILENO);
    const int savedErr = ::dup(STDERR_FILENO);
    ::dup2(capture.handle(), STDOUT_FILENO);
    ::dup2(capture.handle(), STDERR_FILENO);
    // The action must not throw, since the descriptors are put back only after it returns. Callers
    // catch errors inside it with ErrorOf.
    action();
    // Flushed before the descriptors are switched back, so that what the action printed lands in
    // the file.
    std::fflush(stdout);
    std::fflush(stderr);
    ::dup2(savedOut, STDOUT_FILENO);
    ::dup2(savedErr, STDERR_FILENO);
    ::close(savedOut);
    ::close(savedErr);
    // The duplicated descriptors share one file position with the capture, which now stands behind
    // the last byte written.
    capture.seek(0);
    return capture.readAll();
}

} // namespace

TEST(JetDatabase, DamagedFilesRaiseInsteadOfReadingAsLittleOrNothing) {
    // Found by mutating the fixture; each read as an empty or a partial
    // database, or crashed, before its damage was noticed.
    struct Case {
        const char* name;
        QList<QPair<int, char>> patches;
        qsizetype size;
    };
    // Counted in whole pages of 4096 bytes. Halving before multiplying keeps the cut on a page
    // boundary, so it is the missing pages that have to be noticed and not a torn one.
    const qsizetype pages = QFileInfo(kFruit).size() / 4096;
    const Case cases[] = {
        {"columns of a table unreadable", {{0x18034, char(129)}, {0x18b33, char(22)}}, -1},
        {"table definition page unreadable", {{0x5036, char(168)}, {0x5faa, char(6)}}, -1},
        {"cut to half its pages", {}, pages / 2 * 4096},
        {"cut inside its object table", {}, 3 * 4096},
    };
    QTemporaryDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = DamagedCopy(dir, QString::fromLatin1(c.name) + ".mdb", c.patches, c.size);
        // The reader's own checks find the damage …
        JetDatabase::Catalogue catalogue;
        // Set inside the captured action, because OutputOf returns only the printed text.
        qint32 number = 0;
        const QByteArray printed = OutputOf([&] {
            number = ErrorOf([&] { JetCatalogReader::Read(path, catalogue); });
            // Printed after the read to show that standard error works again once the reader is
            // done. If the reader left it silenced, this line would be missing from the capture.
            std::fputs("after\n", stderr);
        });
        EXPECT_EQ(number, ErrNo::JetUnrecognizedFormat);
        // … libmdb's complaints about it stay off the terminal, the program's own do not.
        EXPECT_EQ(printed, "after\n");
        // … and the open, the child's read before it, says the same.
        EXPECT_EQ(ErrorOf([&] { JetDatabase::Open(path); }), ErrNo::JetUnrecognizedFormat);
    }
}

namespace {
// Every object of a catalogue with each of its properties, as lines of text.
void Describe(QStringList& lines, const QString& path, const JetProperties& properties) {
    // The type name goes in beside the value, so that a number which came back as text shows as a
    // difference even though both print alike.
    for (const auto& p : properties)
        lines << path + QLatin1Char('.') + p.Name + QLatin1Char('=') + QString::fromLatin1(p.Value.typeName())
                + QLatin1Char(':') + JetProperties::ValueText(p.Value);
}
template <typename T>
void DescribeAll(QStringList& lines, const QString& path, const JetCollection<T>& items) {
    // Names are strung together on the way down: the property Type of the field Fiber gives a line
    // that starts with tables/Fruit/Fiber.Type=.
    for (const auto& item : items) {
        const QString at = path + QLatin1Char('/') + item.Name;
        Describe(lines, at, item.Properties);
        // Chosen at compile time by what the item type has, so one function serves tables,
        // queries, relations and their parts. The descent ends at items that have none of these
        // collections.
        if constexpr (requires { item.Fields; })
            DescribeAll(lines, at, item.Fields);
        if constexpr (requires { item.Indexes; })
            DescribeAll(lines, at, item.Indexes);
        if constexpr (requires { item.Parameters; })
            DescribeAll(lines, at, item.Parameters);
    }
}
// The lines follow the order of the collections, so comparing two lists also compares the order of
// their items.
QStringList Describe(const JetDatabase::Catalogue& c) {
    QStringList lines{c.version};
    Describe(lines, QString(), c.properties);
    DescribeAll(lines, QStringLiteral("tables"), c.tableDefs);
    DescribeAll(lines, QStringLiteral("queries"), c.queryDefs);
    DescribeAll(lines, QStringLiteral("relations"), c.relations);
    return lines;
}
} // namespace

TEST(JetDatabase, CatalogueComesOverFromTheChildWhole) {
    JetDatabase::Catalogue here, there;
    // The same file read twice, once in this process and once through the child, so that any
    // difference comes from the way between them.
    JetCatalogReader::Read(kFruit, here);
    JetCatalogProcess::Read(kFruit, there);
    const QStringList lines = Describe(here);
    // Guards against two catalogues that agree only because both are nearly empty.
    EXPECT_GT(lines.size(), 500);
    EXPECT_EQ(Describe(there), lines);

    // The child's answer is the records read here, byte for byte.
    JetCatalogRecords records;
    ASSERT_EQ(JetCatalogDump::Read(QFile::encodeName(kFruit).constData(), records), JetCatalogDump::Result::Read);
    const std::string bytes = JetCatalogStream::Write(records);
    const QByteArray name = QFile::encodeName(kFruit);
    char length[4];
    // The request is the length of the path as four bytes, lowest first, followed by the path in
    // the file system's encoding.
    qToLittleEndian<quint32>(static_cast<quint32>(name.size()), length);
    QProcess child;
    child.start(JetCatalogProcess::ReaderPath(), {});
    ASSERT_TRUE(child.waitForStarted());
    child.write(length, sizeof length);
    child.write(name);
    // Ends the child's input after the request, so that it cannot wait for more.
    child.closeWriteChannel();
    ASSERT_TRUE(child.waitForFinished(60000));
    EXPECT_EQ(child.exitCode(), 0);
    const QByteArray answer = child.readAllStandardOutput();
    ASSERT_GE(answer.size(), 8);
    // The answer starts with its own length as eight bytes, lowest first, and the records follow
    // from byte 8.
    EXPECT_EQ(qFromLittleEndian<quint64>(answer.constData()), bytes.size());
    // Compared inside EXPECT_TRUE so that a failure does not print both byte strings.
    EXPECT_TRUE(answer.sliced(8).toStdString() == bytes);

    // Bytes cut short, run on or changed in a count are no records; read
    // whole they give the same catalogue.
    JetCatalogRecords again;
    EXPECT_TRUE(JetCatalogStream::Read(bytes, again));
    JetDatabase::Catalogue rebuilt;
    JetCatalogReader::Build(again, kFruit, rebuilt);
    EXPECT_EQ(Describe(rebuilt), lines);
    std::string grown = bytes;
    grown[8] = '\xff'; // the count of the database's property sets
    // In turn: one byte too few, one byte too many, nothing at all, and a count that the rest of
    // the bytes does not bear out.
    for (const std::string& damaged : {bytes.substr(0, bytes.size() - 1), bytes + '\0', std::string(), grown}) {
        JetCatalogRecords cut;
        EXPECT_FALSE(JetCatalogStream::Read(damaged, cut));
    }
}

TEST(JetDatabase, CatalogueIsMadeOfRecordsThatHoldTogether) {
    // A linked table for each date text: its dates read as the general parser reads them.
    const QString format = QStringLiteral("yyyy-MM-dd HH:mm:ss");
    // Only the first two are dates. The others are empty, have a month 13, a 29 February in a
    // common year or an hour 24, or break the layout with a T, a leading space or a one-digit
    // month. The last is the format text itself.
    const char* const dates[] = {"2021-06-30 23:59:58", "1999-01-01 00:00:00", "", "2021-13-01 10:00:00",
                                 "2021-02-29 10:00:00", "2021-06-30 24:00:00", "2021-06-30T10:00:00",
                                 " 2021-06-30 10:00:00", "2021-6-30 10:00:00", "yyyy-MM-dd HH:mm:ss"};
    JetCatalogRecords records;
    int id = 0;
    for (const char* date : dates) {
        JetCatalogRecords::Object object;
        // The ids run from 1, so the tables are Linked1 to Linked10. The date stands twice, once
        // for each of the two date properties checked below.
        object.row = {std::to_string(++id), "Linked" + std::to_string(id), "6", "0", date, date, "other.mdb", "", "T"};
        records.objects.push_back(object);
    }
    JetDatabase::Catalogue catalogue;
    JetCatalogReader::Build(records, "made.mdb", catalogue);
    ASSERT_EQ(catalogue.tableDefs.Count(), static_cast<qint32>(std::size(dates)));
    for (int i = 0; i < static_cast<int>(std::size(dates)); ++i) {
        SCOPED_TRACE(dates[i]);
        const JetTableDef& table = catalogue.tableDefs.Item(QStringLiteral("Linked%1").arg(i + 1));
        // The general parser gives an invalid date for a text it refuses, so refused texts are
        // tested by the same comparison as the good ones.
        const QDateTime expected = QDateTime::fromString(QString::fromLatin1(dates[i]), format);
        EXPECT_EQ(table.Properties.Item("DateCreated").Value.toDateTime(), expected);
        EXPECT_EQ(table.Properties.Item("LastUpdated").Value.toDateTime().isValid(), expected.isValid());
        EXPECT_EQ(table.Connect, ";DATABASE=other.mdb");
    }

    // A local table whose pages were not read, or a row short of its
    // columns, is a damaged catalogue.
    JetCatalogRecords local = records;
    // The third column is what marks an object as linked. Changing "6" to "1" makes it a local
    // table, for which these records hold no pages.
    local.objects[0].row[2] = "1";
    JetCatalogRecords shortRow = records;
    shortRow.objects[1].row.pop_back();
    JetCatalogRecords shortQuery = records;
    // A query row of two columns, fewer than a query needs. Each of the three copies has just one
    // fault, so each is caught by itself.
    shortQuery.queries.push_back({"1", "1"});
    for (const JetCatalogRecords* damaged : {&local, &shortRow, &shortQuery}) {
        JetDatabase::Catalogue none;
        EXPECT_EQ(ErrorOf([&] { JetCatalogReader::Build(*damaged, "made.mdb", none); }),
                  ErrNo::JetUnrecognizedFormat);
    }
}

namespace {
// Opens `path` with the child given `limit` ms; the failure's number and
// description, and how long the open took.
struct Timed {
    // Stays 0 when the open succeeds.
    qint32 number = 0;
    QString description;
    qint64 elapsed = 0;
};
Timed OpenWithin(const QString& path, int limit) {
    JetCatalogProcess::SetTimeLimit(limit);
    Timed t;
    QElapsedTimer timer;
    timer.start();
    try {
        JetDatabase::Open(path);
    } catch (const Err& e) {
        t.number = e.Number();
        t.description = e.Description();
    }
    // Taken before the limit is put back, so it covers the open alone.
    t.elapsed = timer.elapsed();
    // The limit belongs to the whole process, so a short one left in place would cut off the opens
    // of later tests.
    JetCatalogProcess::SetTimeLimit(JetCatalogProcess::kDefaultTimeLimit);
    return t;
}
} // namespace

TEST(JetDatabase, ReadThatHangsIsStoppedAtItsTimeLimit) {
    // A child that never answers stands for a file that never ends.
    QTemporaryDir dir;
    const QString stuck = dir.filePath("stuck");
    {
        // The block around this closes the script before it is started. Until then its text may
        // not be on disk, and Linux refuses to run a file that is still open for writing.
        QFile script(stuck);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        // With exec the sleep takes the shell's place, so stopping the child stops the sleep as
        // well and leaves no second process.
        script.write("#!/bin/sh\nexec sleep 60\n");
        script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
    }
    JetCatalogProcess::SetReaderProgram(stuck);
    const Timed t = OpenWithin(kFruit, 1000);
    // An empty name brings back the program's own reader. Like the time limit, the choice holds
    // for the whole process and has to be undone.
    JetCatalogProcess::SetReaderProgram({});
    EXPECT_EQ(t.number, ErrNo::JetUnrecognizedFormat);
    // The limit is given in milliseconds but reported in seconds: 1000 becomes "1 seconds".
    EXPECT_TRUE(t.description.contains("could not be read within 1 seconds")) << t.description.toStdString();
    EXPECT_GE(t.elapsed, 1000);
    EXPECT_LT(t.elapsed, 30000); // stopped, not waited out
    // A missing reader program is said plainly.
    JetCatalogProcess::SetReaderProgram(dir.filePath("none"));
    EXPECT_EQ(ErrorOf([&] { JetDatabase::Open(kFruit); }), ErrNo::FileNotFound);
    JetCatalogProcess::SetReaderProgram({});
    // A real open afterwards shows that neither the stopped child nor the missing program left
    // anything behind that disturbs the next read.
    EXPECT_EQ(JetDatabase::Open(kFruit)->TableDefs().Count(), Fruit()->TableDefs().Count());
}

#ifndef __SANITIZE_ADDRESS__
TEST(JetDatabase, PropertyBlockThatLoopsIsStoppedAtItsTimeLimit) {
    // One byte in a property block sends libmdb into a loop that allocates
    // without end. How long it runs depends on what lies in memory beyond its
    // buffer: under AddressSanitizer's allocator it ends at once.
    QTemporaryDir dir;
    const Timed t = OpenWithin(DamagedCopy(dir, "loops.mdb", {{0x33d6c, char(112)}}), 1000);
    EXPECT_EQ(t.number, ErrNo::JetUnrecognizedFormat);
    EXPECT_LT(t.elapsed, 30000);
}
#endif

namespace {
// A reader program that takes its request and never answers, as one stuck
// in a file that never ends.
QString StuckReader(const QTemporaryDir& dir) {
    // The script lies in the caller's folder, so the path is good only as long as that folder
    // object lives.
    const QString stuck = dir.filePath("stuck");
    QFile script(stuck);
    EXPECT_TRUE(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\nexec sleep 60\n");
    script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
    return stuck;
}
} // namespace

TEST(JetDatabase, ReaderChildLinksLibmdbAlone) {
    // What it loads at start is what each start of it costs: loading Qt Core
    // alone costs more than libmdb's whole read.
    const QString libraries = Tool("ldd", {JetCatalogProcess::ReaderPath()});
    EXPECT_TRUE(libraries.contains("libmdb")) << libraries.toStdString();
    // ldd also lists what the libraries themselves load, so one that is drawn in indirectly is
    // found too.
    for (const char* gui : {"libQt6", "libicu", "libcommon", "libPollarkJet", "libX11", "libxcb", "libGL", "libEGL",
                            "libfontconfig", "libfreetype"})
        EXPECT_FALSE(libraries.contains(gui)) << gui << " in\n" << libraries.toStdString();
#ifndef __SANITIZE_ADDRESS__
    // Nor the shared C++ runtime, whose loading costs a start more than half a read.
    EXPECT_FALSE(libraries.contains("libstdc++")) << libraries.toStdString();
#endif
}

TEST(JetDatabase, EventsGoOnWhileTheChildReads) {
    // The windows paint and the program's timers fire while a file that
    // never ends keeps the child busy.
    QTemporaryDir dir;
    JetCatalogProcess::SetReaderProgram(StuckReader(dir));
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    // The timer can fire only if the wait inside Open handles events. At 20 ms it has time for
    // about 50 ticks in the one-second wait; asking for 5 leaves room for a loaded machine.
    timer.start(20);
    const Timed t = OpenWithin(kFruit, 1000);
    timer.stop();
    JetCatalogProcess::SetReaderProgram({});
    EXPECT_EQ(t.number, ErrNo::JetUnrecognizedFormat);
    EXPECT_GE(ticks, 5) << "the wait held up the program's events";
}

TEST(JetDatabase, AnOpenFromAnEventDuringAnotherGetsItsOwnAnswer) {
    // A timer's open while the first waits for a child stuck in its file:
    // each open gets its own file's answer, neither the other's.
    QTemporaryDir dir;
    JetCatalogProcess::SetReaderProgram(StuckReader(dir));
    // ErrorOf gives 0 when nothing was raised, so a -1 still there at the end means that the timer
    // never fired.
    qint32 innerError = -1;
    qsizetype innerTables = 0;
    // Due after 50 ms, well inside the 3000 ms of the first open, so it runs from the event loop
    // in which that open waits.
    QTimer::singleShot(50, [&] {
        // Applies to the second open; the child of the first is already running the stuck script.
        // It also spares the test a reset at its end.
        JetCatalogProcess::SetReaderProgram({});
        // A real read, however long a loaded machine (or a sanitizer build) makes it.
        JetCatalogProcess::SetTimeLimit(60000);
        innerError = ErrorOf([&] { innerTables = JetDatabase::Open(kFruit)->TableDefs().Count(); });
    });
    const Timed t = OpenWithin(kFruit, 3000);
    EXPECT_EQ(t.number, ErrNo::JetUnrecognizedFormat);
    EXPECT_EQ(innerError, 0);
    EXPECT_EQ(innerTables, Fruit()->TableDefs().Count());
    // One more plain open, to show that the two overlapping ones left the reader usable.
    EXPECT_EQ(JetDatabase::Open(kFruit)->QueryDefs().Count(), 6);
}

TEST(JetDatabase, AfterAFailedReadTheNextFileIsReadAgain) {
    QTemporaryDir dir;
    const QString cut = DamagedCopy(dir, "cut.mdb", {}, 3 * 4096);
    const qsizetype tables = Fruit()->TableDefs().Count();
    // The second round puts the failing file after successful reads, so both orders are covered.
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(ErrorOf([&] { JetDatabase::Open(cut); }), ErrNo::JetUnrecognizedFormat);
        EXPECT_EQ(JetDatabase::Open(kFruit)->TableDefs().Count(), tables);
        EXPECT_EQ(JetDatabase::Open(kFruit)->QueryDefs().Count(), 6);
    }
}

namespace {
// The pids of the process's children.
QList<qint64> ChildrenOf(qint64 pid) {
    // Linux lists children per thread. The thread with the process's own number is the main one,
    // so a child started by another thread would not appear here.
    QFile file(QStringLiteral("/proc/%1/task/%1/children").arg(pid));
    QList<qint64> pids;
    if (file.open(QIODevice::ReadOnly))
        for (const QByteArray& word : file.readAll().split(' '))
            if (!word.trimmed().isEmpty())
                pids << word.trimmed().toLongLong();
    // Empty also when the process is gone or the list cannot be read, which the caller below
    // treats as no child yet.
    return pids;
}

// Gone, or a zombie that nobody reaps.
bool Ended(qint64 pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray text = stat.readAll();
    // The state follows the program's name, which stands in brackets and may itself contain spaces
    // or brackets, so the last closing one is sought. In "42 (sleep) Z 1" it is at 9 and the state
    // at 11.
    const qsizetype close = text.lastIndexOf(')');
    // Text without a bracket, such as an empty read from a process that is just going away, counts
    // as ended.
    return close < 0 || text.mid(close + 2, 1) == "Z";
}
} // namespace

TEST(JetDatabase, ChildAndItsHandoverEndWithAKilledProgram) {
    struct Case {
        const char* name;
        bool stuckReader; // else the real reader, on a file that sends libmdb into its loop
    };
    QList<Case> cases{{"reader that never answers", true}};
#ifndef __SANITIZE_ADDRESS__
    // (Under AddressSanitizer's allocator libmdb's loop ends at once.)
    cases.append({"file that hangs libmdb", false});
#endif
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir, temp;
        const QString file = c.stuckReader ? kFruit : DamagedCopy(dir, "loops.mdb", {{0x33d6c, char(112)}});
        QStringList args{file};
        if (c.stuckReader)
            args << StuckReader(dir);
        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Sends the temporary files of the program and its child to an empty folder of their own,
        // so that whatever they leave behind can be seen at the end.
        env.insert("TMPDIR", temp.path());
        program.setProcessEnvironment(env);
        // Run as a separate program because it is going to be killed. It sets its own limit of 60
        // seconds, so the open is still waiting when that happens.
        program.start(QStringLiteral(POLLARK_OPEN_FILE), args);
        ASSERT_TRUE(program.waitForStarted());
        // The open is under way once the program has its child.
        QList<qint64> children;
        QElapsedTimer timer;
        timer.start();
        // Asks every 10 ms, for up to 20 seconds, until the child shows up; the check after the
        // loop tells success from running out of time.
        while ((children = ChildrenOf(program.processId())).isEmpty() && timer.elapsed() < 20000)
            QThread::msleep(10);
        ASSERT_EQ(children.size(), 1);
        // Gives the child time to get into its read. One that ended by itself in this time would
        // make the rest of the test meaningless.
        QThread::msleep(300);
        ASSERT_FALSE(Ended(children[0])) << "the child ended by itself";
        ::kill(static_cast<pid_t>(program.processId()), SIGKILL);
        // SIGKILL cannot be caught, so no clean-up code of the program runs. The end of the child
        // and the empty folder must not depend on any.
        program.waitForFinished(-1);
        timer.restart();
        while (!Ended(children[0]) && timer.elapsed() < 60000)
            QThread::msleep(10);
        EXPECT_TRUE(Ended(children[0])) << "the child runs on without its program";
        // Hidden entries are listed as well, since a leftover whose name starts with a dot would
        // otherwise go unnoticed.
        const QStringList left = QDir(temp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
        EXPECT_TRUE(left.isEmpty()) << "left in the temporary folder: " << left.join(", ").toStdString();
    }
}
