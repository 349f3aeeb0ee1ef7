/*
 * Fills the tree of one SQL Server database from its catalogue, a level at a time. InitTrees adds
 * the database node and its categories; InitObjs then looks at the kind of the node being opened
 * and runs the matching fill method, which queries the server and adds children through AddChild.
 * The nodes carry the state between these steps: the key places a node under its parent, the kind
 * picks the fill, and the text of a table, view, procedure or foreign key is used as its name in
 * later queries. The database name and version are asked for when first needed and then kept.
 */
#include "clsSQLDB.h"

#include "DBKey.h"
#include "Err.h"
#include "ProcText.h"
#include "RuntimeText.h"
#include "SQLText.h"
#include "TreeImages.h"
#include "clsKeyedTree.h"
#include "clsLockWindow.h"
#include "clsMousePointer.h"
#include "clsSQLCatalog.h"
#include "clsSQLConn.h"

namespace {
// The text is both the label and the last part of the node's key; the kind is what InitObjs later
// switches on.
struct CategoryEntry {
    const char* text;
    eNodeKind kind;
};
// In the order InitTrees adds them.
constexpr CategoryEntry kCategories[] = {
    {"Tables", nkTables}, {"Stored Procedures", nkStoredProcs}, {"Triggers", nkTriggers},
    {"Views", nkViews},   {"Misc.", nkMisc},
};
constexpr int kInformationSchemaUid = 3;
constexpr int kMaxIndexColumns = 32; // the most any server version allows
} // namespace

clsSQLDB::clsSQLDB() = default;
clsSQLDB::~clsSQLDB() = default;

std::shared_ptr<clsDBConn> clsSQLDB::Conn() const { return m_conn; }

// Null detaches the connection. One of another type raises before m_conn is touched, so the
// earlier connection stays in place.
void clsSQLDB::setConn(std::shared_ptr<clsDBConn> conn) {
    if (!conn) {
        m_conn.reset();
        return;
    }
    auto sql = std::dynamic_pointer_cast<clsSQLConn>(conn);
    if (!sql)
        Raise(ErrNo::TypeMismatch);
    m_conn = std::move(sql);
}

void clsSQLDB::setDBTreeView(QObject* tree) { m_tree = clsKeyedTree::FromObject(tree); }

// Every query passes through here by way of Open, so a missing connection raises an error instead
// of dereferencing a null pointer.
clsSQLConn& clsSQLDB::Connection() const {
    if (!m_conn)
        RaiseObjectNotSet(QStringLiteral("the SQL Server database has no connection"));
    return *m_conn;
}

clsKeyedTree& clsSQLDB::Tree() const {
    if (!m_tree)
        RaiseObjectNotSet(QStringLiteral("the SQL Server database has no tree to fill"));
    return *m_tree;
}

std::unique_ptr<clsSQLResultset> clsSQLDB::Open(const QString& sql, int type) {
    return Connection().OpenResultset(sql, type);
}

// The name is queried once and kept; a blank answer is asked for again next time. CloseDatabase
// relies on the kept value to find the node.
QString clsSQLDB::DBName() {
    if (Trim(m_dbName).isEmpty()) {
        auto rs = Open(clsSQLCatalog::DBName());
        m_dbName = rs->Eof() || rs->ColumnCount() == 0 ? QString() : rs->NullToEmpty(0);
        rs->Close();
    }
    return m_dbName;
}

QString clsSQLDB::Version() {
    if (Trim(m_version).isEmpty()) {
        auto rs = Open(clsSQLCatalog::Version());
        // If the server returns several rows, the last one decides.
        for (; rs->ColumnCount() > 0 && !rs->Eof(); rs->MoveNext())
            m_version = SQLText::VersionOf(rs->NullToEmpty(0));
        rs->Close();
    }
    return m_version;
}

bool clsSQLDB::V7() { return Version() == QLatin1String("7.x"); }

// A new catalogue object costs little, as it holds just the flag, and the version behind it is
// queried only while it is still blank.
clsSQLCatalog clsSQLDB::Catalog() { return clsSQLCatalog(V7()); }

QString clsSQLDB::DatabaseKey() { return DBKey::OdbcKey(m_name, DBName()); }

void clsSQLDB::InitTrees() {
    clsKeyedTree& tree = Tree();
    const QString key = DatabaseKey();
    QTreeWidgetItem* db = tree.Add(DBKey::kRootKey, key, key, IMG_DATABASE);
    clsKeyedTree::setKind(db, nkDatabase);
    for (const CategoryEntry& c : kCategories) {
        const QString text = QString::fromLatin1(c.text);
        QTreeWidgetItem* category = tree.Add(db, DBKey::Child(key, DBKey::kSeparator, text), text, IMG_FOLDER,
                                             IMG_FOLDER_OPEN);
        clsKeyedTree::setKind(category, c.kind);
        // The placeholder gives an unread category something to open; its real contents are
        // queried only when InitObjs is called for it.
        tree.AddPlaceholder(category, true);
    }
    tree.setSorted(tree.Find(DBKey::kRootKey), true);
    tree.SelectNode(db);
}

void clsSQLDB::CloseDatabase() {
    clsMousePointer pointer;
    pointer.SetMouse(vbHourglass);
    // The connection is shared, so dropping this pointer alone might leave it open for another
    // holder; Close ends it for all of them.
    if (m_conn) {
        m_conn->Close();
        m_conn.reset();
    }
    if (m_tree) {
        // The key from the cache: the connection is gone.
        if (QTreeWidgetItem* node = m_tree->Find(DBKey::OdbcKey(m_name, m_dbName)))
            m_tree->Remove(node);
    }
}

// The separator is part of the prefix test, so that one database key being the start of another
// does not count: with key "k", "k|Tables" is owned and "k2|Tables" is not. Case is ignored in
// both tests.
bool clsSQLDB::Owns(const QTreeWidgetItem* node) {
    if (!node)
        return false;
    const QString dbKey = DatabaseKey();
    const QString key = clsKeyedTree::Key(node);
    return key.compare(dbKey, Qt::CaseInsensitive) == 0 || key.startsWith(dbKey + "|", Qt::CaseInsensitive);
}

// A top-level node has no parent, and the null then reads as nkNone, so InitObjs can test a
// parent's kind without a check of its own.
eNodeKind clsSQLDB::KindOf(const QTreeWidgetItem* node) {
    return node ? clsKeyedTree::Kind(node) : nkNone;
}

// Returns null when the key is already in the tree, and the existing node stays as it is. Callers
// that go on to set a tag or add a placeholder must test the result first.
QTreeWidgetItem* clsSQLDB::AddChild(QTreeWidgetItem* parent, const QString& key, const QString& text, int image,
                                    eNodeKind kind) {
    clsKeyedTree& tree = Tree();
    if (tree.Find(key))
        return nullptr;
    QTreeWidgetItem* node = tree.Add(parent, key, text, image);
    clsKeyedTree::setKind(node, kind);
    return node;
}

void clsSQLDB::InitObjs(QTreeWidgetItem* N) {
    clsMousePointer pointer;
    pointer.SetMouse(vbHourglass);
    clsKeyedTree& tree = Tree();
    clsLockWindow lock(tree.parentWidget() ? tree.parentWidget() : &tree);

    if (!Owns(N))
        return;
    // The callback captures its surroundings by reference, so it must have run by the time expand
    // returns.
    auto expand = [&](auto fill) { tree.Expand(N, [&] { fill(N); }); };
    switch (clsKeyedTree::Kind(N)) {
    case nkTables: expand([&](QTreeWidgetItem* n) { InitObjects(n, "U", IMG_TABLE, nkTable, true); }); break;
    case nkStoredProcs: expand([&](QTreeWidgetItem* n) { InitObjects(n, "P", IMG_PROC, nkStoredProc, true); }); break;
    // Triggers get no placeholder, as InitObjs has no case that would fill one.
    case nkTriggers: expand([&](QTreeWidgetItem* n) { InitObjects(n, "TR", IMG_TRIGGER, nkTrigger, false); }); break;
    case nkViews: expand([&](QTreeWidgetItem* n) { InitViews(n); }); break;
    case nkMisc: expand([&](QTreeWidgetItem* n) { InitMisc(n); }); break;
    case nkTable:
    case nkView: expand([&](QTreeWidgetItem* n) { InitTableChildren(n); }); break;
    case nkStoredProc: expand([&](QTreeWidgetItem* n) { InitProcFields(n); }); break;
    // Indexes and foreign keys of tables only.
    case nkIndex:
        if (KindOf(N->parent()) == nkTable)
            expand([&](QTreeWidgetItem* n) { InitIndexFields(n); });
        break;
    case nkRelation:
        if (KindOf(N->parent()) == nkTable)
            expand([&](QTreeWidgetItem* n) { InitFKeyFields(n); });
        break;
    default: break;
    }
}

void clsSQLDB::InitObjects(QTreeWidgetItem* N, const QString& type, int image, eNodeKind kind, bool expandable) {
    auto rs = Open(clsSQLCatalog::Objects(type));
    const QString parentKey = clsKeyedTree::Key(N);
    for (; !rs->Eof(); rs->MoveNext()) {
        const QString name = rs->NullToEmpty(0);
        // One node per name: objects of one name under several owners.
        if (QTreeWidgetItem* node = AddChild(N, DBKey::Child(parentKey, "|", name), name, image, kind); node && expandable)
            Tree().AddPlaceholder(node, false);
    }
    rs->Close();
}

void clsSQLDB::InitViews(QTreeWidgetItem* N) {
    // V7 may send a query of its own, so it is settled before the list of views is opened: a SQL
    // Server connection normally allows just one unread result set at a time.
    const bool v7 = V7();
    auto rs = Open(clsSQLCatalog::Views());
    const QString parentKey = clsKeyedTree::Key(N);
    for (; !rs->Eof(); rs->MoveNext()) {
        const QString name = rs->NullToEmpty(0);
        // A view TABLES of this owner is shown and keyed as "INFORMATION_SCHEMA.TABLES" and gets
        // no placeholder, so it is a leaf; the other views can be opened like tables.
        if (v7 && SQLText::Number(rs->NullToEmpty(1)) == kInformationSchemaUid) {
            const QString shown = QStringLiteral("INFORMATION_SCHEMA.") + name;
            AddChild(N, DBKey::Child(parentKey, "|", shown), shown, IMG_VIEW, nkView);
        } else if (QTreeWidgetItem* node = AddChild(N, DBKey::Child(parentKey, "|", name), name, IMG_VIEW, nkView)) {
            Tree().AddPlaceholder(node, false);
        }
    }
    rs->Close();
}

void clsSQLDB::AddDefinitions(QTreeWidgetItem* N, const QString& sql, int image, eNodeKind kind) {
    // A long definition spans several rows of one object; join them first.
    struct Definition {
        QString name, id, text;
    };
    QVector<Definition> found;
    auto rs = Open(sql);
    for (; !rs->Eof(); rs->MoveNext()) {
        const QString name = rs->NullToEmpty(0);
        const QString id = rs->NullToEmpty(2);
        // The query sorts by name, id and piece number, so comparing with the last entry is
        // enough. Rows (d1, 5) and (d1, 5) become one text, while (d1, 5) and (d1, 9) stay two
        // objects of the same name.
        if (!found.isEmpty() && found.last().name == name && found.last().id == id)
            found.last().text += rs->NullToEmpty(1);
        else
            found.push_back({name, id, rs->NullToEmpty(1)});
    }
    rs->Close();
    const QString parentKey = clsKeyedTree::Key(N);
    for (const Definition& d : found) {
        // Misc. mixes kinds: a rule, a default and a type may share a name.
        const QString base = DBKey::Child(parentKey, "|", d.name);
        QString key = base;
        // The first object of a name keeps the plain key; later ones get a number. If "…|code" is
        // taken, the next keys tried are "…|code|2" and "…|code|3". The suffix does not appear in
        // the label.
        for (int n = 2; Tree().Find(key); ++n)
            key = base + "|" + QString::number(n);
        // The text has to be whole at this point, since the "as" that DefinitionText looks for may
        // lie in a later row than the first, or be split between two.
        AddChild(N, key, d.name + " - " + SQLText::DefinitionText(d.text), image, kind);
    }
}

// Defaults come first, then rules, then user types, so on a shared name the default keeps the
// plain key and the others are numbered.
void clsSQLDB::InitMisc(QTreeWidgetItem* N) {
    AddDefinitions(N, clsSQLCatalog::Defaults(), IMG_DEFAULT, nkDefault);
    AddDefinitions(N, clsSQLCatalog::Rules(), IMG_RULE, nkRule);
    const bool v7 = V7();
    auto rs = Open(Catalog().UserTypes());
    const QString parentKey = clsKeyedTree::Key(N);
    for (; !rs->Eof(); rs->MoveNext()) {
        const QString name = rs->NullToEmpty(0);
        // Column 3, whether the type allows nulls, is skipped; 1, 2, 4 and 5 are storage type,
        // length, precision and scale.
        const QString text = name + " - " +
                             SQLText::StorageTypeText(rs->NullToEmpty(1), rs->NullToEmpty(2), rs->NullToEmpty(4),
                                                      rs->NullToEmpty(5), v7);
        const QString base = DBKey::Child(parentKey, "|", name);
        QString key = base;
        for (int n = 2; Tree().Find(key); ++n)
            key = base + "|" + QString::number(n);
        AddChild(N, key, text, IMG_UTYPE, nkUserType);
    }
    rs->Close();
}

void clsSQLDB::InitTableChildren(QTreeWidgetItem* N) {
    // The label is the name sent to the server, so a table or view node must show its bare name
    // and nothing more.
    const QString object = clsKeyedTree::Text(N);
    const QString key = clsKeyedTree::Key(N);
    const bool v7 = V7();
    const clsSQLCatalog catalog(v7);

    auto fields = Open(catalog.Columns(object));
    for (; !fields->Eof(); fields->MoveNext()) {
        const QString name = fields->NullToEmpty(0);
        // The query gives name, length, type, status, precision, scale, while TypeText wants the
        // type before the length, hence 2, 1, 4, 5. A row of qty, 9, decimal, a status, 10, 2
        // reads "qty - decimal(10,2)" followed by its nullability.
        const QString text = name + " - " +
                             SQLText::TypeText(fields->NullToEmpty(2), fields->NullToEmpty(1), fields->NullToEmpty(4),
                                               fields->NullToEmpty(5), v7) +
                             SQLText::Nullability(SQLText::Number(fields->NullToEmpty(3)));
        AddChild(N, DBKey::Child(key, "|Field|", name), text, IMG_FIELD, nkField);
    }
    fields->Close();

    auto indexes = Open(catalog.Indexes(object));
    for (; !indexes->Eof(); indexes->MoveNext()) {
        const QString name = indexes->NullToEmpty(0);
        const QString text = name + SQLText::IndexKind(SQLText::Number(indexes->NullToEmpty(1)));
        if (QTreeWidgetItem* node = AddChild(N, DBKey::Child(key, "|Index|", name), text, IMG_INDEX, nkIndex)) {
            // The index id is kept in the tag because neither key nor label holds it, and
            // InitIndexFields needs it to ask for the columns.
            clsKeyedTree::setTag(node, indexes->NullToEmpty(2));
            Tree().AddPlaceholder(node, false);
        }
    }
    indexes->Close();

    auto constraints = Open(catalog.Constraints(object));
    for (; !constraints->Eof(); constraints->MoveNext()) {
        const QString name = constraints->NullToEmpty(0);
        // The type is a char(2) and arrives as "F ", which would match none of the comparisons
        // below without trimming.
        const QString type = constraints->NullToEmpty(1).trimmed();
        // Defaults and checks share the "|FKey|" part with foreign keys; it is the node's kind
        // that tells them apart.
        const QString ckey = DBKey::Child(key, "|FKey|", name);
        if (type == QLatin1String("F")) {
            // Only a foreign key has column pairs to show, so it alone gets a placeholder.
            if (QTreeWidgetItem* node = AddChild(N, ckey, name, IMG_RELATION, nkRelation))
                Tree().AddPlaceholder(node, false);
        } else if (type == QLatin1String("D")) {
            AddChild(N, ckey, name, IMG_DEFAULT, nkDefault);
        } else if (type == QLatin1String("C")) {
            AddChild(N, ckey, name, IMG_RULE, nkRule);
        }
    }
    constraints->Close();
}

// Asks for one key column per query until the server answers NULL. An index on two columns takes
// three queries: positions 1 and 2 give names and 3 ends the loop. The parent must be the table's
// node, which InitObjs checks before calling.
void clsSQLDB::InitIndexFields(QTreeWidgetItem* N) {
    const QString table = clsKeyedTree::Text(N->parent());
    const QString indexId = clsKeyedTree::Tag(N).toString();
    const clsSQLCatalog catalog = Catalog();
    for (int k = 1; k <= kMaxIndexColumns; ++k) {
        auto rs = Open(catalog.IndexColumn(table, indexId, k));
        // All three tests are needed before a name is read: Value raises on a missing column or
        // row, and NULL marks the end of the key.
        if (rs->ColumnCount() == 0 || rs->Eof() || rs->Value(0).isNull())
            return;
        const QString column = rs->NullToEmpty(0);
        rs->Close();
        AddChild(N, DBKey::Child(clsKeyedTree::Key(N), "|Field|", column), column, IMG_FIELD, nkIndexField);
    }
}

// The node's label is the constraint name, which narrows the query to this one key. A key from
// orders.custid to customers.id adds "orders.custid - customers.id".
void clsSQLDB::InitFKeyFields(QTreeWidgetItem* N) {
    const QString table = clsKeyedTree::Text(N->parent());
    auto rs = Open(Catalog().ForeignKeys(table, clsKeyedTree::Text(N)));
    for (; !rs->Eof(); rs->MoveNext()) {
        const QString referenced = rs->NullToEmpty(0);
        for (int i = 1; i <= 16; ++i) {
            // Pairs fill the 16 places from the front, so the first NULL on either side marks the
            // end of the key. It ends the whole read, not just this row.
            if (rs->Value(i).isNull() || rs->Value(16 + i).isNull()) {
                rs->Close();
                return;
            }
            const QString column = rs->NullToEmpty(i);
            AddChild(N, DBKey::Child(clsKeyedTree::Key(N), "|Field|", column),
                     table + "." + column + " - " + referenced + "." + rs->NullToEmpty(16 + i), IMG_FKEY, nkKeyPair);
        }
    }
    rs->Close();
}

// The server returns the definition in pieces, one per row, which are joined in the order they
// arrive; the line ends of each piece are normalised with the text before it at hand. A result
// without columns or rows gives an empty text.
QString clsSQLDB::GetProcText(const QString& procName) {
    QString text;
    auto rs = Open(Catalog().HelpText(procName));
    for (; rs->ColumnCount() > 0 && !rs->Eof(); rs->MoveNext())
        text += ProcText::NormalizeLineEnds(rs->NullToEmpty(0), text);
    rs->Close();
    return text;
}

// Copies everything and closes the set before returning, so InitProcFields can call this in a loop
// with no result set left open. The fields are filled by position in the order of the select list
// in Columns, so the two must change together.
QVector<clsSQLDB::CatalogRow> clsSQLDB::ReadColumns(const QString& objectName, bool allColumns) {
    QVector<CatalogRow> rows;
    auto rs = Open(Catalog().Columns(objectName, allColumns), rdOpenStatic);
    for (; !rs->Eof(); rs->MoveNext())
        rows.push_back({rs->NullToEmpty(0), rs->NullToEmpty(1), rs->NullToEmpty(2), rs->NullToEmpty(3),
                        rs->NullToEmpty(4), rs->NullToEmpty(5)});
    rs->Close();
    return rows;
}

// Adds the parameters from the catalogue first, then the result columns found by reading the
// procedure's own text. Those columns are matched against the tables of its FROM list to learn
// their types.
void clsSQLDB::InitProcFields(QTreeWidgetItem* N) {
    const QString proc = clsKeyedTree::Text(N);
    const QString key = clsKeyedTree::Key(N);
    const bool v7 = V7();

    // Asking for all columns keeps a parameter whose type has no match in systypes; the inner join
    // would drop it.
    auto params = Open(Catalog().Columns(proc, true));
    for (; !params->Eof(); params->MoveNext()) {
        const QString name = params->NullToEmpty(0);
        // A parameter whose type has no systypes row shows an empty type.
        const QString type = SQLText::TypeText(params->NullToEmpty(2), params->NullToEmpty(1), params->NullToEmpty(4),
                                               params->NullToEmpty(5), v7);
        AddChild(N, DBKey::Child(key, "|", name), name + " - " + type, IMG_PARAM, nkParam);
    }
    params->Close();

    ProcText::Reading reading = ProcText::Read(GetProcText(proc));
    if (!reading.Cols.isEmpty() && !reading.Tables.isEmpty()) {
        // Each table's columns are read once and tried against all result columns. A column that
        // has found its table is passed over for tables of other names, so for an unprefixed name
        // held by two tables the first in the list wins.
        for (const ProcText::FromTable& from : reading.Tables) {
            if (IsBlank(from.Name))
                continue;
            const QVector<CatalogRow> rows = ReadColumns(from.Name, false);
            for (ProcText::ResultCol& col : reading.Cols) {
                if (IsBlank(col.Column))
                    continue;
                QString wanted = col.Column;
                if (col.Column.contains('.')) {
                    // "alias.column" or "table.column": the prefix must be the
                    // whole part before the full stop.
                    const QString prefix = IsBlank(from.Alias) ? from.Name : from.Alias;
                    if (!col.Column.startsWith(prefix + ".") || !col.Table.isEmpty())
                        continue;
                    // With customers under the alias c, "c.name" does not start with "o." and is
                    // skipped for orders o, then loses its two leading characters here and is
                    // looked up as "name".
                    wanted = col.Column.mid(prefix.size() + 1);
                } else if (!col.Table.isEmpty() && col.Table != from.Name) {
                    continue;
                }
                for (const CatalogRow& row : rows) {
                    if (row.name.compare(wanted, Qt::CaseInsensitive) != 0)
                        continue;
                    // The prefix is dropped only on a match; until then the column keeps its full
                    // name, so that later tables can still be tried against it.
                    col.Column = wanted;
                    col.Table = from.Name;
                    col.Length = row.length;
                    col.Prec = row.prec;
                    col.Scale = row.scale;
                    col.Status = row.status;
                    col.DataType = row.type;
                    break;
                }
            }
        }
    }
    int number = 0;
    for (const ProcText::ResultCol& col : reading.Cols) {
        // The running number keeps apart result columns of the same name: a column selected first
        // and again fourth gets keys ending in "|1" and "|4". It counts unmatched columns as well.
        const QString n = QString::number(++number);
        if (!Trim(col.Table).isEmpty()) {
            const QString name = col.Table + "." + col.Column;
            AddChild(N, key + "|" + name + "|" + n,
                     name + " - " + SQLText::TypeText(col.DataType, col.Length, col.Prec, col.Scale, v7), IMG_FIELD,
                     nkResultField);
        } else {
            // A column matched to no table, such as an expression, is shown as it was read,
            // without a type.
            AddChild(N, key + "|" + col.Column + "|" + n, col.Column, IMG_FIELD, nkResultField);
        }
    }
    // A placeholder would count as a child too, so this test depends on it having been removed
    // before the fill runs.
    if (N->childCount() == 0)
        AddChild(N, key + "|None", QStringLiteral("No Parameters or Result Fields"), IMG_X, nkNoFields);
}
