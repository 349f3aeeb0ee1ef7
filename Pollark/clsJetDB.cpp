/*
 * Shows a Jet database as a branch of a keyed tree, lists the properties of a selected node,
 * refreshes field items from the catalogue and writes join conditions. The connection, the tree
 * and m_name have to be in place before InitTrees; it adds the database and its three categories,
 * and InitObjs fills any deeper node on demand. Nodes keep no pointer to the object they show:
 * later calls find it again by the texts of the node and its ancestors. The way keys and texts are
 * put together must therefore agree with the way they are read back.
 */
#include "clsJetDB.h"

#include "DBKey.h"
#include "Err.h"
#include "JetDatabase.h"
#include "JetNames.h"
#include "LogError.h"
#include "MsgBox.h"
#include "TreeImages.h"
#include "clsKeyedTree.h"
#include "clsListView.h"
#include "clsLockWindow.h"
#include "clsMousePointer.h"
#include "colVexaFlds.h"

#include <QPlainTextEdit>
#include <functional>

namespace {

// These serve both as the texts and keys of the category nodes and as the parent types that Fill
// compares with, so a change here reaches both uses.
const QString kTables = QStringLiteral("Tables");
const QString kQueryDefs = QStringLiteral("QueryDefs");
const QString kRelations = QStringLiteral("Relations");
// The marker stands between a parent's key and the child's name, so a field, an index and a
// relation of the same name under one table still get different keys.
const QString kFieldMarker = QStringLiteral("|Field|");
const QString kIndexMarker = QStringLiteral("|Index|");
const QString kRelationMarker = QStringLiteral("|Relation|");
const QString kTypeSeparator = QStringLiteral(" - ");

// Two separate bits, 0x80000000 and 0x2. InitTables tests for a result other than zero, so either
// one alone is enough to hide a table.
constexpr qint32 kSystemObject = static_cast<qint32>(0x80000002u);
// The bit in a field's Attributes that Fill turns into the identity setting.
constexpr qint32 kAutoIncrField = 0x10;
constexpr int kPropertyNameTwips = 2160;
constexpr int kValueTwips = 2560;

QString TextOf(const QTreeWidgetItem* node) {
    return node ? clsKeyedTree::Text(node) : QString();
}

// The texts of a node's ancestors, "" where there is none.
QString ParentText(const QTreeWidgetItem* node, int levels = 1) {
    // One level gives the parent and two the grandparent; climbing past the top stops at null,
    // which TextOf turns into "".
    const QTreeWidgetItem* up = node;
    for (int i = 0; i < levels && up; ++i)
        up = up->parent();
    return TextOf(up);
}

// A field or parameter node's text is its name, " - " and its type name.
QString NamePart(const QString& text) {
    // Undoes TypedText, so a name can be looked up from a node's text: "Qty - Long" gives "Qty". A
    // text without the separator is taken whole.
    const int at = text.indexOf(kTypeSeparator);
    return at < 0 ? text : text.left(at);
}

QString TypedText(const QString& name, qint16 type) {
    return name + kTypeSeparator + JetNames::DataTypeName(type);
}

bool Same(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Adds a node and records what it stands for.
QTreeWidgetItem* AddNode(clsKeyedTree& tree, QTreeWidgetItem* parent, const QString& key, const QString& text,
                         int image, eNodeKind kind, int selectedImage = 0) {
    QTreeWidgetItem* node = tree.Add(parent, key, text, image, selectedImage);
    // InitObjs and InitProps choose what to do by this kind alone, so a new sort of node needs
    // one, and a case in both if it is to expand and show properties.
    clsKeyedTree::setKind(node, kind);
    return node;
}

// The name a failure of the properties display is logged under.
QString ShowProcName(int kind) {
    // Indexed by the numeric value of PropsKind, so the names must stay in the order of that
    // enumeration, and a new kind needs its entry at the matching place.
    static const char* const kNames[] = {"ShowDatabaseProps", "ShowTableProps",    "ShowFieldProps",
                                         "ShowIndexFieldProps", "ShowIndexProps", "ShowRelationProps",
                                         "ShowQueryProps",    "ShowQueryFieldProps", "ShowParamProps"};
    return QString::fromLatin1(kNames[kind]);
}

} // namespace

clsJetDB::~clsJetDB() {
    // Covers an object dropped without CloseDatabase. Only the connection is closed; the nodes in
    // the tree are not touched.
    if (m_conn && m_conn->IsOpen())
        m_conn->Close();
}

std::shared_ptr<clsDBConn> clsJetDB::Conn() const {
    return m_conn;
}

void clsJetDB::setConn(std::shared_ptr<clsDBConn> conn) {
    // The cast gives null both for no connection and for one of another class. Only the second is
    // an error, and it is raised before m_conn changes; passing null simply clears the connection.
    auto database = std::dynamic_pointer_cast<JetDatabase>(conn);
    if (conn && !database)
        Raise(ErrNo::TypeMismatch);
    m_conn = std::move(database);
}

clsKeyedTree* clsJetDB::DBTreeView() const {
    return m_tree.data();
}

void clsJetDB::setDBTreeView(QObject* tree) {
    m_tree = clsKeyedTree::FromObject(tree);
}

// The separator is part of the test so that a database "Sales" does not claim the nodes of
// "Sales2". Callers check for a null node first.
bool clsJetDB::Owns(const QTreeWidgetItem* N) const {
    const QString key = clsKeyedTree::Key(N);
    return Same(key, m_name) || key.startsWith(m_name + DBKey::kSeparator, Qt::CaseInsensitive);
}

// Gives every method one place that reports a missing connection. The reference is good only while
// m_conn is held, so it must not be kept across CloseDatabase or setConn.
JetDatabase& clsJetDB::Db() const {
    if (!m_conn)
        Raise(ErrNo::JetObjectClosed, QStringLiteral("Object invalid or no longer set."));
    return *m_conn;
}

clsKeyedTree& clsJetDB::Tree() const {
    if (!m_tree)
        Raise(ErrNo::JetObjectClosed, QStringLiteral("Object invalid or no longer set."));
    return *m_tree;
}

// ---------------------------------------------------------------- the tree

void clsJetDB::InitTrees() {
    clsKeyedTree& tree = Tree();
    QTreeWidgetItem* database = tree.Add(DBKey::kRootKey, m_name, m_name, IMG_DATABASE);
    clsKeyedTree::setKind(database, nkDatabase);
    // The three arrays run in parallel: position i has to mean the same category in each of them.
    const qint32 counts[] = {Db().TableDefs().Count(), Db().QueryDefs().Count(), Db().Relations().Count()};
    const QString categories[] = {kTables, kQueryDefs, kRelations};
    const eNodeKind kinds[] = {nkTables, nkQueryDefs, nkRelations};
    for (int i = 0; i < 3; ++i) {
        QTreeWidgetItem* category = AddNode(tree, database, DBKey::Child(m_name, DBKey::kSeparator, categories[i]),
                                            categories[i], IMG_FOLDER, kinds[i], IMG_FOLDER_OPEN);
        // The placeholder stands for children that are not read yet, so an empty category gets
        // none. InitObjs brings in the real nodes later.
        if (counts[i] != 0)
            tree.AddPlaceholder(category, true);
    }
    tree.setSorted(tree.Find(DBKey::kRootKey), true);
    tree.SelectNode(database);
}

// Fills one node with its children, one level at a time. The kind selects the member function that
// does the work, and a kind without one, such as a field, is left as it is.
void clsJetDB::InitObjs(QTreeWidgetItem* N) {
    if (!N)
        return;
    clsMousePointer pointer;
    pointer.SetMouse(vbHourglass);
    clsKeyedTree& tree = Tree();
    // The lock takes the tree's parent widget, or the tree itself when it has no parent, and lives
    // until the method returns.
    clsLockWindow lock(tree.parentWidget() ? tree.parentWidget() : &tree);

    // The tree can hold branches that belong to other databases; their nodes are left alone here.
    if (!Owns(N))
        return;
    using Expander = void (clsJetDB::*)(QTreeWidgetItem*);
    Expander expander = nullptr;
    switch (clsKeyedTree::Kind(N)) {
    case nkTables: expander = &clsJetDB::InitTables; break;
    case nkQueryDefs: expander = &clsJetDB::InitQueries; break;
    case nkRelations: expander = &clsJetDB::InitRelations; break;
    case nkTable: expander = &clsJetDB::InitTableChildren; break;
    case nkQuery: expander = &clsJetDB::InitQueryFields; break;
    case nkIndex: expander = &clsJetDB::InitIndexFields; break;
    case nkRelation: expander = &clsJetDB::InitRelationFields; break; // under "Relations" or under a table
    default: break;
    }
    // The lambda captures local variables by reference, so Expand has to run it before it returns
    // and must not store it.
    if (expander)
        tree.Expand(N, [&] { (this->*expander)(N); });
}

void clsJetDB::InitTables(QTreeWidgetItem* N) {
    clsKeyedTree& tree = Tree();
    const QString key = clsKeyedTree::Key(N);
    for (const auto& table : Db().TableDefs()) {
        // A source name marks a linked table. Linked and system tables are left out of the tree,
        // though they remain in TableDefs and can still be looked up by name.
        if (!table.SourceTableName.isEmpty() || (table.Attributes & kSystemObject) != 0)
            continue;
        QTreeWidgetItem* node =
            AddNode(tree, N, DBKey::Child(key, DBKey::kSeparator, table.Name), table.Name, IMG_TABLE, nkTable);
        // Decided by the fields alone: a table without fields gets no placeholder.
        if (table.Fields.Count() != 0)
            tree.AddPlaceholder(node, false);
    }
}

void clsJetDB::InitQueries(QTreeWidgetItem* N) {
    clsKeyedTree& tree = Tree();
    const QString key = clsKeyedTree::Key(N);
    for (const auto& query : Db().QueryDefs()) {
        if (query.Fields.Count() == 0)
            continue; // action queries return nothing to build from
        QTreeWidgetItem* node =
            AddNode(tree, N, DBKey::Child(key, DBKey::kSeparator, query.Name), query.Name, IMG_QUERY, nkQuery);
        // No count is needed here, as queries without fields were skipped above and each one left
        // has at least one child.
        tree.AddPlaceholder(node, false);
    }
}

void clsJetDB::InitRelations(QTreeWidgetItem* N) {
    clsKeyedTree& tree = Tree();
    const QString key = clsKeyedTree::Key(N);
    for (const auto& relation : Db().Relations()) {
        QTreeWidgetItem* node = AddNode(tree, N, DBKey::Child(key, DBKey::kSeparator, relation.Name), relation.Name,
                                        IMG_RELATION, nkRelation);
        tree.AddPlaceholder(node, false);
    }
}

// The table is looked up again by the node's text, which is why a table node shows its bare name.
// Fields come first, then indexes, then the relations the table takes part in on either side.
void clsJetDB::InitTableChildren(QTreeWidgetItem* N) {
    clsKeyedTree& tree = Tree();
    const QString key = clsKeyedTree::Key(N);
    const JetTableDef& table = Db().TableDefs().Item(TextOf(N));
    for (const auto& field : table.Fields)
        AddNode(tree, N, DBKey::Child(key, kFieldMarker, field.Name), TypedText(field.Name, field.Type), IMG_FIELD,
                nkField);
    for (const auto& index : table.Indexes) {
        QTreeWidgetItem* node =
            AddNode(tree, N, DBKey::Child(key, kIndexMarker, index.Name), index.Name, IMG_INDEX, nkIndex);
        tree.AddPlaceholder(node, false);
    }
    for (const auto& relation : Db().Relations()) {
        // A relation shows under both of its tables as well as under "Relations"; the parent's key
        // keeps these nodes apart. A table related to itself passes this test once and gets one
        // node.
        if (!Same(relation.Table, table.Name) && !Same(relation.ForeignTable, table.Name))
            continue;
        QTreeWidgetItem* node = AddNode(tree, N, DBKey::Child(key, kRelationMarker, relation.Name), relation.Name,
                                        IMG_RELATION, nkRelation);
        tree.AddPlaceholder(node, false);
    }
}

void clsJetDB::InitQueryFields(QTreeWidgetItem* N) {
    clsKeyedTree& tree = Tree();
    const QString key = clsKeyedTree::Key(N);
    const JetQueryDef& query = Db().QueryDefs().Item(TextOf(N));
    // Parameters have to go in before the fields: they take the plain key, and the check in the
    // field loop finds a clash only if the parameter is already there.
    for (const auto& param : query.Parameters)
        AddNode(tree, N, DBKey::Child(key, DBKey::kSeparator, param.Name), TypedText(param.Name, param.Type),
                IMG_PARAM, nkParam);
    for (const auto& field : query.Fields) {
        // A field named like a parameter takes the field marker, so both show.
        QString fieldKey = DBKey::Child(key, DBKey::kSeparator, field.Name);
        if (tree.Find(fieldKey))
            fieldKey = DBKey::Child(key, kFieldMarker, field.Name);
        // The text carries the type in the form that NamePart takes apart again when the
        // properties are shown.
        AddNode(tree, N, fieldKey, TypedText(field.Name, field.Type), IMG_FIELD, nkResultField);
    }
}

void clsJetDB::InitIndexFields(QTreeWidgetItem* N) {
    clsKeyedTree& tree = Tree();
    const QString key = clsKeyedTree::Key(N);
    // An index name is looked up within its table, so the table's name is read from the parent
    // node. This holds only while index nodes sit directly below their table.
    const JetIndex& index = Db().TableDefs().Item(ParentText(N)).Indexes.Item(TextOf(N));
    for (const auto& field : index.Fields)
        AddNode(tree, N, DBKey::Child(key, kFieldMarker, field.Name), field.Name, IMG_FIELD, nkIndexField);
}

// Finds the relation by its own name and never looks at the parent, so it serves a relation node
// below "Relations" and one below a table alike.
void clsJetDB::InitRelationFields(QTreeWidgetItem* N) {
    clsKeyedTree& tree = Tree();
    const QString key = clsKeyedTree::Key(N);
    const JetRelation& relation = Db().Relations().Item(TextOf(N));
    // Each pair shows as referenced field, then referencing field, such as "Customers.ID -
    // Orders.CustomerID". InitProps shows nothing for these nodes, so this text is not read back.
    for (const auto& field : relation.Fields)
        AddNode(tree, N, DBKey::Child(key, kFieldMarker, field.Name),
                relation.Table + QLatin1Char('.') + field.Name + kTypeSeparator + relation.ForeignTable
                    + QLatin1Char('.') + field.ForeignName,
                IMG_FKEY, nkKeyPair);
}

// Works with either half missing: without a tree it only closes the connection, and without a
// connection it only removes the branch.
void clsJetDB::CloseDatabase() {
    clsMousePointer pointer;
    pointer.SetMouse(vbHourglass);
    // The node is found first: a missing one fails with the database still open.
    QTreeWidgetItem* node = nullptr;
    if (m_tree) {
        node = m_tree->Find(m_name);
        if (!node)
            Raise(ErrNo::TreeElementNotFound, QStringLiteral("Element not found: ") + m_name);
    }
    if (m_conn) {
        m_conn->Close();
        m_conn.reset();
    }
    if (node)
        m_tree->Remove(node);
}

// ---------------------------------------------------------- the properties

qint32 clsJetDB::InitProps(QTreeWidgetItem* N, clsListView* lvwDisplay, QPlainTextEdit* txtDisplay) {
    if (!N || !lvwDisplay || !txtDisplay)
        return plNone;
    clsMousePointer pointer;
    pointer.SetMouse(vbHourglass);
    if (!Owns(N))
        return plNone;
    // The object behind each kind of node, and the layout it takes.
    struct Display {
        PropsKind kind;
        qint32 layout;
    };
    Display display{};
    switch (clsKeyedTree::Kind(N)) {
    case nkDatabase: display = {PropsKind::Database, plListSmall}; break;
    case nkTable: display = {PropsKind::Table, plListSmall}; break;
    // The query is the one kind whose layout has a text pane, because ShowProps writes its SQL
    // there instead of into a row.
    case nkQuery: display = {PropsKind::Query, plListTextSmall}; break;
    case nkRelation: display = {PropsKind::Relation, plListSmall}; break;
    case nkField: display = {PropsKind::Field, plListSmall}; break;
    case nkIndex: display = {PropsKind::Index, plListSmall}; break;
    case nkIndexField: display = {PropsKind::IndexField, plListSmall}; break;
    case nkResultField: display = {PropsKind::QueryField, plListSmall}; break;
    case nkParam: display = {PropsKind::Param, plListSmall}; break;
    default: return plNone; // categories, key pairs, nodes of no kind
    }
    // A step that fails inside ShowProps is logged there and does not come back as an error, so
    // the layout is returned even when some rows are missing.
    ShowProps(display.kind, N, lvwDisplay, txtDisplay);
    return display.layout;
}

void clsJetDB::ShowProps(PropsKind kind, QTreeWidgetItem* N, clsListView* lvw, QPlainTextEdit* txt) {
    // A node that is no longer selected leaves the display as it was, so it cannot overwrite what
    // is shown for another one.
    if (!N->isSelected())
        return;
    lvw->ClearItems();
    // Columns count from 1. All but the first are removed, from the last one down, and the value
    // column is then added afresh, so repeated calls do not pile up columns.
    while (lvw->ColumnCount() > 1)
        lvw->RemoveColumn(lvw->ColumnCount());
    lvw->setColumnWidth(1, kPropertyNameTwips);
    lvw->setColumnText(1, QStringLiteral("Property Name"));
    lvw->AddColumn(2, QStringLiteral("Value"));
    lvw->setColumnWidth(2, kValueTwips);

    const QString key = clsKeyedTree::Key(N);
    const QString text = TextOf(N);
    // From here on each step stands alone: one that fails is logged and
    // left out, and the display goes on.
    const QString procName = ShowProcName(static_cast<int>(kind));
    // Calls may be nested: an exception ends only the innermost step it occurs in, and the steps
    // around it carry on.
    auto attempt = [&procName](const std::function<void()>& step) {
        try {
            step();
        } catch (...) {
            LogError(procName);
        }
    };
    auto addRow = [&](const QString& label, const QString& value, int icon) {
        attempt([&] {
            const int row = lvw->AddItem(key + label, label, icon);
            // Sub-item 1 is the second column. The value has an attempt of its own, so a failure
            // here still leaves the row with its label.
            attempt([&] { lvw->setSubItem(row, 1, value); });
        });
    };

    // Stays null when the lookup below fails, which ends the method after the switch. Otherwise it
    // points into the open database, which nothing here closes.
    const JetProperties* properties = nullptr;
    using Decoder = std::function<QString(const QVariant&)>;
    // The table is filled anew for each kind because one property name can need different
    // readings: "Attributes" is decoded differently for a table, a field and a relation. A name
    // without an entry is shown through ValueText.
    QHash<QString, Decoder> decoders; // by exact property name
    const Decoder dataType = [](const QVariant& v) { return JetNames::DataTypeName(static_cast<qint16>(v.toInt())); };
    const Decoder fieldAttributes = [](const QVariant& v) { return JetNames::FieldAttributes(v.toInt()); };

    attempt([&] {
        const JetDatabase& db = Db();
        switch (kind) {
        case PropsKind::Database:
            properties = &db.Properties();
            break;
        case PropsKind::Table:
            properties = &db.TableDefs().Item(text).Properties;
            decoders.insert(QStringLiteral("Attributes"),
                            [](const QVariant& v) { return JetNames::TableAttributes(v.toInt()); });
            break;
        case PropsKind::Field:
        case PropsKind::IndexField: {
            // A field of an index sits two levels below its table and shows its bare name. A field
            // of the table sits one level below and shows "Qty - Long", which has to be cut to
            // "Qty" before the lookup.
            const bool underIndex = kind == PropsKind::IndexField;
            const JetTableDef& table = db.TableDefs().Item(ParentText(N, underIndex ? 2 : 1));
            properties = &table.Fields.Item(underIndex ? text : NamePart(text)).Properties;
            decoders.insert(QStringLiteral("Attributes"), fieldAttributes);
            decoders.insert(QStringLiteral("Type"), dataType);
            break;
        }
        case PropsKind::Index: {
            // The "Fields" row comes first, empty when the index is gone.
            const JetTableDef* table = db.TableDefs().Find(ParentText(N));
            // Find is used here because it gives null for a missing index, so the row can be added
            // before the Item call below raises.
            const JetIndex* index = table ? table->Indexes.Find(text) : nullptr;
            QStringList names;
            if (index)
                for (const auto& field : index->Fields)
                    names << field.Name;
            addRow(QStringLiteral("Fields"), names.join(QStringLiteral(", ")), IMG_PROPS);
            // One that is gone fails here, after its "Fields" row.
            properties = &db.TableDefs().Item(ParentText(N)).Indexes.Item(text).Properties;
            break;
        }
        case PropsKind::Relation: {
            const JetRelation& relation = db.Relations().Item(text);
            // The field pairs come as rows ahead of the properties, for example "Customers.ID"
            // with the value "Orders.CustomerID".
            for (const auto& field : relation.Fields)
                addRow(relation.Table + QLatin1Char('.') + field.Name,
                       relation.ForeignTable + QLatin1Char('.') + field.ForeignName, IMG_FKEY);
            properties = &relation.Properties;
            decoders.insert(QStringLiteral("Attributes"),
                            [](const QVariant& v) { return JetNames::RelationAttributes(v.toInt()); });
            break;
        }
        case PropsKind::Query: {
            const JetQueryDef& query = db.QueryDefs().Item(text);
            properties = &query.Properties;
            decoders.insert(QStringLiteral("Type"),
                            [](const QVariant& v) { return JetNames::QueryTypeNames(static_cast<qint16>(v.toInt())); });
            break;
        }
        case PropsKind::QueryField:
            properties = &db.QueryDefs().Item(ParentText(N)).Fields.Item(NamePart(text)).Properties;
            decoders.insert(QStringLiteral("Attributes"), fieldAttributes);
            decoders.insert(QStringLiteral("Type"), dataType);
            break;
        case PropsKind::Param:
            properties = &db.QueryDefs().Item(ParentText(N)).Parameters.Item(NamePart(text)).Properties;
            decoders.insert(QStringLiteral("Direction"),
                            [](const QVariant& v) { return JetNames::DirectionName(static_cast<qint16>(v.toInt())); });
            decoders.insert(QStringLiteral("Type"), dataType);
            break;
        }
    });
    if (!properties)
        return;

    for (const auto& property : *properties) {
        // The SQL goes to the text pane and gets no row in the list; the pane is written only for
        // a query.
        if (kind == PropsKind::Query && property.Name == QLatin1String("SQL")) {
            attempt([&] { txt->setPlainText(JetProperties::ValueText(property.Value)); });
            continue;
        }
        // Set outside the attempt, so a value that cannot be decoded leaves this empty and the
        // property still gets its row.
        QString value;
        attempt([&] {
            const auto decoder = decoders.constFind(property.Name);
            value = decoder != decoders.constEnd() ? (*decoder)(property.Value) : JetProperties::ValueText(property.Value);
        });
        addRow(property.Name, value, IMG_PROPS);
    }
}

// ------------------------------------------------- refresh and join lines

bool clsJetDB::FillVexaFlds(colVexaFlds& CVexaFlds) {
    return Fill(CVexaFlds, FillKind::TableField);
}

bool clsJetDB::FillVexaParams(colVexaFlds& CVexaFlds) {
    return Fill(CVexaFlds, FillKind::QueryParam);
}

bool clsJetDB::FillVexaResultFlds(colVexaFlds& CVexaFlds) {
    return Fill(CVexaFlds, FillKind::QueryField);
}

// Updates in place the items that fit the kind and passes over the rest. It works item by item, so
// when it stops early, by false or by a raised error, the items before that point keep their new
// values.
bool clsJetDB::Fill(colVexaFlds& flds, FillKind kind) {
    const JetDatabase& db = Db();
    for (const auto& fld : flds) {
        const QString parentType = fld->ParentType();
        const bool fromTable = parentType == kTables || parentType == QLatin1String("SQL Tables");
        const bool fromQuery = parentType == kQueryDefs || parentType == QLatin1String("SQL Stored Procedures");
        bool taken = false;
        switch (kind) {
        case FillKind::TableField:
            // A table item is taken by its parent type alone, while the two query kinds also look
            // at the field type, since parameters and result fields share the same parent types.
            taken = fromTable;
            break;
        case FillKind::QueryParam:
            taken = fromQuery && fld->FieldType() == QLatin1String("Param");
            break;
        case FillKind::QueryField:
            taken = fromQuery && fld->FieldType() == QLatin1String("ResultField");
            break;
        }
        if (!taken)
            continue;

        // Splits at the first dot: "Orders.Qty" gives the object "Orders" and the part "Qty", and
        // any later dot stays in the part. A name without a dot is an error and not an item to
        // skip.
        const int dot = fld->Name().indexOf(QLatin1Char('.'));
        if (dot < 0)
            Raise(ErrNo::InvalidArgument, QStringLiteral("The item '%1' names no object.").arg(fld->Name()));
        const QString object = fld->Name().left(dot);
        const QString part = fld->Name().mid(dot + 1);

        // The kind decides which of the two is searched, so at most one is set. Past the check
        // below, a table is certain for TableField and a query for the other two kinds, and the
        // later code depends on that.
        const JetTableDef* table = kind == FillKind::TableField ? db.TableDefs().Find(object) : nullptr;
        const JetQueryDef* query = kind != FillKind::TableField ? db.QueryDefs().Find(object) : nullptr;
        // A missing table or query is told to the user and answered with false, unlike a missing
        // field or parameter, which is raised as an error.
        if (!table && !query) {
            MsgBox(QStringLiteral("Unable to update properties from the database. '") + object
                       + QStringLiteral("' is not found in '") + db.Name() + QStringLiteral("'."),
                   vbOKOnly | vbInformation);
            return false;
        }

        // The field or parameter is looked up first: one that is gone fails
        // with its item untouched.
        const JetField* field = nullptr;
        const JetParameter* param = nullptr;
        if (kind == FillKind::TableField)
            field = &table->Fields.Item(part);
        else if (kind == FillKind::QueryField)
            field = &query->Fields.Item(part);
        else
            param = &query->Parameters.Item(part);

        fld->setFieldName(part);
        fld->setOwner(QString());
        fld->setDBName(m_name);
        fld->setDataSourceName(m_name);
        switch (kind) {
        case FillKind::TableField: {
            // Attributes of 0x11, for example, contain the bit and give true; 0x01 gives false.
            fld->setIdentity((field->Attributes & kAutoIncrField) != 0);
            fld->setAllowNull(!field->Required);
            fld->setDataLength(QString::number(field->Size));
            fld->setDataType(JetNames::DataTypeName(field->Type));
            fld->setPrecision(QString());
            fld->setDBScale(QString());
            fld->setForeignKey(IsForeignKey(table->Name, field->Name));
            fld->setPrimaryKey(IsPrimaryKey(table->Name, field->Name));
            fld->setTableName(object);
            fld->setQueryName(QString());
            fld->setDirection(QString());
            break;
        }
        case FillKind::QueryField: {
            fld->setAllowNull(!field->Required);
            fld->setDataLength(QString::number(field->Size));
            fld->setDataType(JetNames::DataTypeName(field->Type));
            // A result field has no keys of its own, so both key settings come from the table
            // field behind it. An empty source table makes both of them false.
            fld->setForeignKey(IsForeignKey(field->SourceTable, field->SourceField));
            fld->setPrimaryKey(IsPrimaryKey(field->SourceTable, field->SourceField));
            fld->setTableName(field->SourceTable);
            fld->setQueryName(object);
            fld->setDirection(kDirectionOutput);
            break;
        }
        case FillKind::QueryParam: {
            // The catalogue gives only a name and a type for a parameter, so the rest is fixed:
            // null allowed, no length, no keys, and input as its direction.
            fld->setAllowNull(true);
            fld->setDataLength(QString());
            fld->setDataType(JetNames::DataTypeName(param->Type));
            fld->setForeignKey(false);
            fld->setPrimaryKey(false);
            fld->setTableName(QString());
            fld->setQueryName(object);
            fld->setDirection(kDirectionInput);
            break;
        }
        }
    }
    return true;
}

// A field is a foreign key when a relation refers from its table through it:
// the relation's foreign (referencing) side, never the referenced key.
bool clsJetDB::IsForeignKey(const QString& table, const QString& field) const {
    // A blank name ends here, before Db is asked, so this answer needs no connection.
    if (table.trimmed().isEmpty())
        return false;
    for (const auto& relation : Db().Relations()) {
        if (!Same(relation.ForeignTable, table))
            continue;
        // One matching pair is enough, so each field of a relation over several fields counts as a
        // foreign key.
        for (const auto& pair : relation.Fields)
            if (Same(pair.ForeignName, field))
                return true;
    }
    return false;
}

// True for each field of the key: with a primary index over OrderID and ProductID, both answer
// true. The table is looked up with Find because the name may belong to no table.
bool clsJetDB::IsPrimaryKey(const QString& table, const QString& field) const {
    if (table.trimmed().isEmpty())
        return false;
    const JetTableDef* def = Db().TableDefs().Find(table);
    if (!def)
        return false; // a query, or nothing: no key of its own
    for (const auto& index : def->Indexes) {
        if (!index.Primary)
            continue;
        // The first primary index settles the answer, and later indexes are not searched even when
        // the field is not in this one.
        return index.Fields.Find(field) != nullptr;
    }
    return false;
}

// The order of the arguments matters: the first must be the referenced table and the second the
// referencing one. With the two swapped, the relation does not match. The first relation that fits
// is used, and "" means there is none.
QString clsJetDB::WhereClause(const QString& sTableName, const QString& sForeignTableName) {
    for (const auto& relation : Db().Relations()) {
        if (!Same(relation.Table, sTableName) || !Same(relation.ForeignTable, sForeignTableName))
            continue;
        QString text;
        for (const auto& field : relation.Fields) {
            // Pairs after the first start on a new line with AND, so two fields give "Orders.ID =
            // Lines.OrderID", a line break, then "AND Orders.Year = Lines.Year".
            if (!text.isEmpty())
                text += QStringLiteral("\r\nAND ");
            // The table names are written as the caller spelled them, while the field names come
            // from the relation.
            text += sTableName + QLatin1Char('.') + field.Name + QStringLiteral(" = ") + sForeignTableName
                + QLatin1Char('.') + field.ForeignName;
        }
        return text;
    }
    return {};
}
