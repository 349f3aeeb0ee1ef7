#pragma once
// The member set that every schema reader answers. The program creates one
// reader per open database through CreateObject and talks to it only through
// this interface; the readers live in plugins.
//
// Tree conventions the readers keep (see DBKey.h for the key helpers):
// - the program makes the root: key "Root", text "Databases", image 3;
// - InitTrees adds the database node under "Root" (key and text = database
//   key, image 4), then its category nodes (key = database key, "|" and the
//   category; image 1, selected image 2);
// - an expandable node gets one placeholder child with text "" and no image
//   (clsKeyedTree::AddPlaceholder); expanding removes it first, so a node is
//   read once (clsKeyedTree::Expand);
// - field, column and parameter texts are the name, " - " and a type text;
// - every node a reader makes records what it stands for (clsKeyedTree::
//   setKind, NodeKind.h), and the reader expands it and lists its
//   properties by that kind alone, never by the texts of the node or its
//   ancestors.

#include <QString>
#include <QtGlobal>
#include <memory>

class QObject;
class QPlainTextEdit;
class QTreeWidgetItem;
class clsDBConn;
class clsKeyedTree;
class clsListView;
class colVexaFlds;

// How the properties dialog lays itself out for what InitProps filled.
enum ePropsLayout : qint32 {
    plNone = 0,          // nothing to show; no dialog
    plList = 1,          // the list alone, full size
    plText = 2,          // the text alone, in the list's place
    plListText = 3,      // list and text
    plListSmall = 4,     // the list alone, small layout
    plTextSmall = 5,     // the text alone, small layout
    plListTextSmall = 6, // list and text, small layout
};

class clsDB {
public:
    virtual ~clsDB() = default;

    // The open connection; the reader closes it in CloseDatabase. A reader
    // given a connection of another kind raises 13.
    virtual std::shared_ptr<clsDBConn> Conn() const = 0;
    virtual void setConn(std::shared_ptr<clsDBConn> conn) = 0;

    virtual QString Name() const = 0;
    virtual void setName(const QString& name) = 0;

    // Stored for the program only (2 for ODBC, 0 for Access).
    virtual qint32 FileType() const = 0;
    virtual void setFileType(qint32 fileType) = 0;

    // The explorer's database tree, lent for the reader's life; anything but
    // a clsKeyedTree raises 13.
    virtual clsKeyedTree* DBTreeView() const = 0;
    virtual void setDBTreeView(QObject* tree) = 0;

    virtual void InitTrees() = 0;
    virtual void InitObjs(QTreeWidgetItem* N) = 0;
    // Returns an ePropsLayout code.
    virtual qint32 InitProps(QTreeWidgetItem* N, clsListView* lvwDisplay, QPlainTextEdit* txtDisplay) = 0;

    virtual bool FillVexaFlds(colVexaFlds& CVexaFlds) = 0;
    virtual bool FillVexaParams(colVexaFlds& CVexaFlds) = 0;
    virtual bool FillVexaResultFlds(colVexaFlds& CVexaFlds) = 0;
    virtual QString WhereClause(const QString& sTableName, const QString& sForeignTableName) = 0;

    virtual void CloseDatabase() = 0;

    // The SQL Server reader's own members; other readers raise 438.
    virtual QString DBName();
    virtual QString Version();
};
