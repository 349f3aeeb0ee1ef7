#include "CreateObject.h"
#include "Err.h"
#include "clsDB.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
// Points the plugin folder somewhere for one test.
struct PluginFolderAt {
    explicit PluginFolderAt(const QString& folder) { qputenv("QUILLMAKER_PLUGIN_DIR", folder.toLocal8Bit()); }
    ~PluginFolderAt() { qunsetenv("QUILLMAKER_PLUGIN_DIR"); }
};

int ErrOf(const QString& classId) {
    try {
        CreateObject(classId);
    } catch (const Err& e) {
        return e.Number();
    }
    return 0;
}

QString DescriptionOf(const QString& classId) {
    try {
        CreateObject(classId);
    } catch (const Err& e) {
        return e.Description();
    }
    return {};
}
} // namespace

TEST(CreateObject, LoadsTheReaderNamedByItsClassIdentifier) {
    PluginFolderAt at(QStringLiteral(QM_TEST_PLUGIN_DIR));
    std::shared_ptr<clsDB> db = CreateObject("testing.CLSFAKEDB");
    ASSERT_NE(db, nullptr);
    EXPECT_EQ(db->Name(), "fake");
    // The members a reader does not offer say so.
    try {
        db->DBName();
        FAIL();
    } catch (const Err& e) {
        EXPECT_EQ(e.Number(), ErrNo::NotSupported);
    }
    EXPECT_EQ(ErrOf("Testing.clsNoSuchDB"), ErrNo::CantCreateObject);
}

TEST(CreateObject, LooksInThePluginFolderOnly) {
    QTemporaryDir empty;
    ASSERT_TRUE(empty.isValid());
    // A stray file that is no plugin is passed over.
    QFile stray(empty.filePath("notaplugin.so"));
    ASSERT_TRUE(stray.open(QIODevice::WriteOnly));
    stray.write("junk");
    stray.close();
    PluginFolderAt at(empty.path());
    EXPECT_EQ(ErrOf("Testing.clsFakeDB"), ErrNo::CantCreateObject);
}

// The user learns where the readers were looked for, whether the folder holds
// none that fits or is not there at all.
TEST(CreateObject, TheRefusalNamesTheFolderSearched) {
    QTemporaryDir empty;
    ASSERT_TRUE(empty.isValid());
    const QString missing = empty.filePath(QStringLiteral("gone"));
    for (const QString& folder : {empty.path(), missing}) {
        PluginFolderAt at(folder);
        const QString said = DescriptionOf(QStringLiteral("Pollark.clsJetDB"));
        EXPECT_TRUE(said.startsWith(QStringLiteral("ActiveX component can't create object: Pollark.clsJetDB")))
            << said.toStdString();
        EXPECT_TRUE(said.contains(QDir(folder).absolutePath())) << said.toStdString();
        EXPECT_EQ(said.contains(QStringLiteral("does not exist")), folder == missing) << said.toStdString();
    }
}
