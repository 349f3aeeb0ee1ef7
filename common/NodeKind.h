#pragma once
// What a node of the database tree stands for. A reader records it on every
// node it makes (clsKeyedTree::setKind), and its expanding, properties and
// refreshing choose by it, never by the texts of the node or its ancestors:
// a table may well be named "Tables" or like its database.

enum eNodeKind : int {
    nkNone = 0, // nothing recorded: the root, placeholders, nodes of other trees
    nkDatabase,
    // categories
    nkTables,
    nkQueryDefs,
    nkRelations,
    nkStoredProcs,
    nkTriggers,
    nkViews,
    nkMisc,
    // objects of a category
    nkTable,
    nkView,
    nkQuery,
    nkStoredProc,
    nkTrigger,
    nkRelation, // an Access relation, or an SQL Server foreign key, wherever it shows
    nkDefault,  // a default, or a default constraint of a table
    nkRule,     // a rule, or a check constraint of a table
    nkUserType,
    // below an object
    nkField,       // a field of a table or view
    nkIndex,
    nkIndexField,  // a key column of an index
    nkKeyPair,     // a column pair of a relation or foreign key
    nkParam,       // a query or procedure parameter
    nkResultField, // a query field or procedure result column
    nkNoFields,    // "No Parameters or Result Fields"
};
