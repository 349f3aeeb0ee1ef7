// The program and the reader plugins it loads share one window lock and one
// busy-pointer count: a reader's own lock nests inside the program's.
#include "CreateObject.h"
#include "DBKey.h"
#include "clsApp.h"
#include "JetDatabase.h"
#include "TreeImages.h"
#include "clsDB.h"
#include "clsKeyedTree.h"
#include "clsLockWindow.h"
#include "clsMousePointer.h"

#include <QAbstractItemModel>
#include <QWidget>
#include <gtest/gtest.h>

TEST(SharedWindowLock, AReaderPluginsLockNestsInsideTheProgramsLock) {
    clsApp app;
    QWidget window;
    auto* tree = new clsKeyedTree(&window);
    tree->Add(QString(), DBKey::kRootKey, DBKey::kRootText, IMG_SERVER);

    // Made by its plugin, so the reader runs the plugin's code, not this program's.
    std::shared_ptr<clsDB> db = CreateObject("Pollark.clsJetDB");
    ASSERT_NE(db, nullptr);
    const QString name = QStringLiteral("fruit.mdb");
    db->setConn(JetDatabase::Open(QStringLiteral(POLLARK_FIXTURES "/fruit.mdb")));
    db->setName(name);
    db->setDBTreeView(tree);
    db->InitTrees();
    QTreeWidgetItem* tables = tree->Find(name + "|Tables");
    ASSERT_NE(tables, nullptr);

    // The lock's depth and the busy pointers as the program sees them while the reader adds nodes.
    QList<int> depths, pointers;
    QObject::connect(tree->model(), &QAbstractItemModel::rowsInserted, tree, [&] {
        depths << clsLockWindow::Depth();
        pointers << clsMousePointer::ActiveCount();
    });

    app.WindowLock = std::make_shared<clsLockWindow>();
    app.WindowLock->LockWindow(&window);
    db->InitObjs(tables);

    ASSERT_FALSE(depths.isEmpty());
    EXPECT_EQ(depths, QList<int>(depths.size(), 2));   // the reader's level on top of the program's
    EXPECT_EQ(pointers, QList<int>(pointers.size(), 1));
    // The reader's unlock dropped only its own level: the window stays locked.
    EXPECT_EQ(clsLockWindow::Depth(), 1);
    EXPECT_EQ(app.WindowLock->Locked(), &window);
    EXPECT_FALSE(window.updatesEnabled());
    EXPECT_EQ(clsMousePointer::ActiveCount(), 0);

    app.WindowLock->UnLockWindow();
    EXPECT_TRUE(window.updatesEnabled());
    app.WindowLock.reset();
    db->CloseDatabase();
}
