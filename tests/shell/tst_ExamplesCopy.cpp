// The user's own copy of the examples: made once, whole, by the first start
// that finds none; never over what is at its place; a copy that fails leaves
// nothing behind and says why.
#include "AppPaths.h"
#include "DiskFaults.h"
#include "Err.h"
#include "Global.h"
#include "ScriptedModal.h"
#include "ScriptedMsgBox.h"
#include "ShellFixture.h"
#include "clsApp.h"
#include "clsExamplesCopy.h"
#include "mdfMain.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// The error an action raises; number 0 when it raises none.
Err Raised(const std::function<void()>& action) {
    try {
        action();
    } catch (const Err& e) {
        return e;
    }
    return Err(0, {});
}

QByteArray Bytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

void Write(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(bytes);
}

// Every entry under a folder, by its path inside it: a file's bytes, or what
// kind of entry it is; links are not followed.
QMap<QString, QByteArray> Tree(const QString& folder) {
    QMap<QString, QByteArray> tree;
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo entry(it.next());
        const QString name = QDir(folder).relativeFilePath(entry.filePath());
        if (entry.isSymLink())
            tree[name] = "link to " + entry.symLinkTarget().toUtf8();
        else if (entry.isDir())
            tree[name] = "folder";
        else
            tree[name] = Bytes(entry.filePath());
    }
    return tree;
}

// The folder beside the copy's place, as the start left it: no unfinished copy.
QStringList Unfinished(const QString& to) {
    const QFileInfo prefix(clsExamplesCopy::UnfinishedPrefix(to));
    return QDir(prefix.absolutePath()).entryList({prefix.fileName() + u'*'}, QDir::AllEntries | QDir::Hidden);
}

class ExamplesCopy : public ::testing::Test {
protected:
    ExamplesCopy() {
        // Examples of every kind a folder holds: binary bytes, a hidden file,
        // a folder in it, a file made read-only, a link to a file.
        QByteArray binary(70000, '\0');
        for (int i = 0; i < binary.size(); ++i)
            binary[i] = char(i * 7 % 256);
        Write(from + "/fruit.mdb", binary);
        Write(from + "/Fruit Shop.qmw", "[WORKSPACE]\r\nNAME=x\r\n");
        Write(from + "/.hidden", "h");
        Write(from + "/more/Smart Field Examples.qol", "qol");
        Write(from + "/Read Only.qmt", "ro");
        ::chmod(QFile::encodeName(from + "/Read Only.qmt").constData(), 0444);
        QFile::link(from + "/Fruit Shop.qmw", from + "/Linked.qmw");
    }

    QTemporaryDir dir;
    const QString from = dir.path() + "/shipped";
    const QString to = dir.path() + "/data/examples";
};

TEST_F(ExamplesCopy, TheFirstCopyIsWholeByteForByteAndTheUsersToChange) {
    QDir().mkpath(dir.path() + "/data");
    ASSERT_EQ(clsExamplesCopy::MakeOnce(from, to), clsExamplesCopy::eResult::Made);
    QMap<QString, QByteArray> expected = Tree(from);
    expected["Linked.qmw"] = Bytes(from + "/Fruit Shop.qmw");   // a link is copied as its file
    EXPECT_EQ(Tree(to), expected);
    EXPECT_TRUE(Unfinished(to).isEmpty()) << Unfinished(to).join('|').toStdString();
    // A file the program's examples hold read-only is the user's to change in the copy.
    QFile copy(to + "/Read Only.qmt");
    EXPECT_TRUE(copy.open(QIODevice::ReadWrite));
}

// Whatever is at the copy's place is the user's: a copy changed, emptied,
// half-looking, or something else there, is left exactly as it is.
TEST_F(ExamplesCopy, WhatIsAtTheCopysPlaceIsLeftAsItIs) {
    const struct Case {
        const char* name;
        std::function<void(const QString&)> make;
    } cases[] = {
        {"a copy the user changed",
         [this](const QString& at) {
             ASSERT_EQ(clsExamplesCopy::MakeOnce(from, at), clsExamplesCopy::eResult::Made);
             Write(at + "/Fruit Shop.qmw", "changed");
             Write(at + "/Keys Example.qmt", "new");
             QFile::remove(at + "/fruit.mdb");
         }},
        {"an empty folder", [](const QString& at) { QDir().mkpath(at); }},
        {"a copy that looks half made", [](const QString& at) { Write(at + "/Fruit Shop.qmw", "x"); }},
        {"a file", [](const QString& at) { Write(at, "not a folder"); }},
        {"a link to a folder of the user's",
         [this](const QString& at) {
             QDir().mkpath(dir.path() + "/elsewhere");
             QFile::link(dir.path() + "/elsewhere", at);
         }},
        {"a link that leads nowhere", [this](const QString& at) { QFile::link(dir.path() + "/nowhere", at); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir data;
        const QString at = data.path() + "/examples";
        c.make(at);
        const QMap<QString, QByteArray> before = Tree(data.path());
        EXPECT_EQ(clsExamplesCopy::MakeOnce(from, at), clsExamplesCopy::eResult::Kept);
        EXPECT_EQ(Tree(data.path()), before);
    }
    EXPECT_FALSE(QFileInfo::exists(dir.path() + "/elsewhere/fruit.mdb"));
}

// A start ended in the middle of a copy left its folder beside the place,
// never at it: the next start removes it and copies again. A link of that
// name is no folder of the program's, and stays.
TEST_F(ExamplesCopy, WhatAStartEndedMidwayLeftIsRemovedAndTheCopyMade) {
    const QString leftover = clsExamplesCopy::UnfinishedPrefix(to) + "a1b2c3";
    Write(leftover + "/fruit.mdb", "half");
    QDir().mkpath(dir.path() + "/users");
    Write(dir.path() + "/users/keep", "mine");
    const QString link = clsExamplesCopy::UnfinishedPrefix(to) + "link";
    ASSERT_TRUE(QFile::link(dir.path() + "/users", link));
    ASSERT_EQ(clsExamplesCopy::MakeOnce(from, to), clsExamplesCopy::eResult::Made);
    EXPECT_FALSE(QFileInfo::exists(leftover));
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(Bytes(dir.path() + "/users/keep"), "mine");
    EXPECT_EQ(Bytes(to + "/fruit.mdb"), Bytes(from + "/fruit.mdb"));
}

TEST_F(ExamplesCopy, AMissingFolderOfExamplesIsNamedAndNothingIsMade) {
    QDir().mkpath(dir.path() + "/data");
    const QString missing = dir.path() + "/not installed";
    const Err e = Raised([&] { clsExamplesCopy::MakeOnce(missing, to); });
    EXPECT_EQ(e.Number(), ErrNo::PathFileAccess);
    EXPECT_TRUE(e.Description().contains("\"" + to + "\"")) << e.Description().toStdString();
    EXPECT_TRUE(e.Description().contains(missing + " is not there")) << e.Description().toStdString();
    EXPECT_FALSE(QFileInfo::exists(to));
    EXPECT_TRUE(Unfinished(to).isEmpty());
}

class ExamplesCopyOnAFullDisk : public ExamplesCopy, public ::testing::WithParamInterface<eFullDisk> {};

// A disk that fills in the middle of the copy: the error names the copy's
// place, the file of it that could not be written and the system's reason;
// neither a half copy nor the folder it was made in is left.
TEST_P(ExamplesCopyOnAFullDisk, FailsSayingWhyAndLeavesNothing) {
    const QString data = dir.path() + "/data";
    FullDisk disk(GetParam(), data, 1024 * 1024, 40000);
    if (!disk.Why().isEmpty())
        GTEST_SKIP() << disk.Why().toStdString();
    Err e(0, {});
    disk.Run([&] { e = Raised([&] { clsExamplesCopy::MakeOnce(from, to); }); });
    EXPECT_EQ(e.Number(), ErrNo::PathFileAccess);
    const QString said = e.Description();
    EXPECT_TRUE(said.startsWith("The examples that come with Quillmaker cannot be copied to \"" + to + "\": "))
        << said.toStdString();
    EXPECT_TRUE(said.contains("The file " + to + "/")) << said.toStdString();
    EXPECT_TRUE(said.contains(disk.Reason())) << said.toStdString();
    EXPECT_TRUE(said.endsWith("Nothing is left there, and the next start tries again.")) << said.toStdString();
    EXPECT_TRUE(disk.Entries().isEmpty()) << disk.Entries().join('|').toStdString();
    // Room again: the next try makes the copy.
    EXPECT_EQ(clsExamplesCopy::MakeOnce(from, to), clsExamplesCopy::eResult::Made);
    EXPECT_EQ(Bytes(to + "/fruit.mdb"), Bytes(from + "/fruit.mdb"));
}

INSTANTIATE_TEST_SUITE_P(Ways, ExamplesCopyOnAFullDisk,
                         testing::Values(eFullDisk::FileSizeLimit, eFullDisk::SmallDisk), FullDiskName);

// Through the program's start-up, with the examples it is built with.
class ExamplesCopyAtStart : public ::testing::Test {
protected:
    ~ExamplesCopyAtStart() override {
        qunsetenv("QUILLMAKER_EXAMPLES_DIR");
        app.Abandon();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    bool Close() {
        const bool closed = App().MainForm->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return closed;
    }
    QString Copy() const { return env.DataFolder() + "/examples"; }

    TempSurroundings env;
    ScriptedMsgBox box;
    ScriptedModal modal;   // the welcome screen and tip 1 close at once
    clsApp app;
};

// The first start with an empty data folder copies the examples there; what
// the user then does with the copy, a second start leaves as it is.
TEST_F(ExamplesCopyAtStart, TheFirstStartCopiesAndTheNextKeepsTheUsersCopy) {
    const QString shipped = AppPaths::ExamplesFolder();
    ASSERT_TRUE(QFileInfo::exists(shipped + "/Fruit Shop.qmw")) << shipped.toStdString();
    const QMap<QString, QByteArray> examples = Tree(shipped);
    ASSERT_EQ(Global::SubMain(), Global::eStartUp::Running);
    EXPECT_TRUE(box.shown.isEmpty()) << box.Prompts().join('|').toStdString();
    EXPECT_EQ(AppPaths::UserExamplesFolder(), Copy());
    EXPECT_EQ(Tree(Copy()), examples);
    // Nothing the program offers leads into the examples it is built with.
    for (const QString& offered : {app.WorkspaceDir, app.VexaDir, app.TmplDir, app.AccessDir, app.CodeDir})
        EXPECT_FALSE(QDir::cleanPath(offered).startsWith(shipped)) << offered.toStdString();
    ASSERT_TRUE(Close());

    Write(Copy() + "/Starter Templates.qtl", "changed by the user");
    Write(Copy() + "/Keys Example.qmt", "new");
    QFile::remove(Copy() + "/fruit.mdb");
    const QMap<QString, QByteArray> changed = Tree(Copy());
    ASSERT_EQ(Global::SubMain(), Global::eStartUp::Running);
    EXPECT_TRUE(box.shown.isEmpty()) << box.Prompts().join('|').toStdString();
    EXPECT_EQ(Tree(Copy()), changed);
    EXPECT_EQ(Tree(shipped), examples);
    EXPECT_TRUE(Close());
}

// A copy that cannot be made is said, as a start-up failure, and logged; the
// program runs on.
TEST_F(ExamplesCopyAtStart, ACopyThatCannotBeMadeIsSaidAndTheProgramRuns) {
    const QString missing = env.DataFolder() + "-no-examples";
    qputenv("QUILLMAKER_EXAMPLES_DIR", missing.toUtf8());
    ASSERT_EQ(Global::SubMain(), Global::eStartUp::Running);
    ASSERT_EQ(box.shown.size(), 1) << box.Prompts().join('|').toStdString();
    const QString said = box.shown[0].prompt;
    EXPECT_TRUE(said.startsWith("75-The examples that come with Quillmaker cannot be copied to \"" + Copy() + "\""))
        << said.toStdString();
    EXPECT_TRUE(said.contains(missing)) << said.toStdString();
    EXPECT_TRUE(box.shown[0].buttons & vbCritical);
    EXPECT_TRUE(Bytes(env.DataFolder() + "/error.log").contains(" SubMain - 75-The examples"));
    EXPECT_FALSE(QFileInfo::exists(Copy()));
    EXPECT_TRUE(app.MainForm->isVisible());
    EXPECT_TRUE(Close());
}

} // namespace
