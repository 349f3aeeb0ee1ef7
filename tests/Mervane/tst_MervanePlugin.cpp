// The reader as the program gets it: from its plugin, by class identifier.
#include "CreateObject.h"
#include "DBKey.h"
#include "Err.h"
#include "TreeImages.h"
#include "clsDB.h"
#include "clsKeyedTree.h"
#include "clsScriptedConn.h"

#include <QLabel>
#include <gtest/gtest.h>

TEST(MervanePlugin, CreatesTheSqlServerReaderThatFillsTheProgramsTree) {
    std::shared_ptr<clsDB> db = CreateObject("Mervane.clsSQLDB");
    ASSERT_NE(db, nullptr);
    auto conn = std::make_shared<clsScriptedConn>();
    conn->Load("server7.txt");
    // From here the reader's queries are answered from server7.txt, and a statement missing there
    // fails the test.
    db->setConn(conn);
    db->setName(conn->Name());
    EXPECT_EQ(db->DBName(), "pubs");
    EXPECT_EQ(db->Version(), "7.x");

    clsKeyedTree tree;
    tree.Add(QString(), DBKey::kRootKey, DBKey::kRootText, IMG_SERVER);
    QLabel label;
    // A widget that is not the tree has to be refused with Err.
    EXPECT_THROW(db->setDBTreeView(&label), Err);
    db->setDBTreeView(&tree);
    db->InitTrees();
    // Only the root was added by hand, so the Tables node must come from the reader. Its key
    // starts with the connection's default name, qmdsn, and the database, pubs.
    db->InitObjs(tree.Find("qmdsn - pubs|Tables"));
    EXPECT_NE(tree.Find("qmdsn - pubs|Tables|authors"), nullptr);
    db->setFileType(2);
    EXPECT_EQ(db->FileType(), 2);

    db->CloseDatabase();
    EXPECT_EQ(tree.Find("qmdsn - pubs"), nullptr);
    EXPECT_FALSE(conn->IsOpen());
}
