// The user's own copy of the examples: made once, whole, by the first start
// that finds none; never over what is at its place, nor over a copy another
// start is making; a copy that fails leaves nothing behind, and why there is
// no copy is said once for each reason.
#include "AppPaths.h"
#include "DiskFaults.h"
#include "Err.h"
#include "Global.h"
#include "ScriptedModal.h"
#include "ScriptedMsgBox.h"
#include "ShellFixture.h"
#include "UniqueFd.h"
#include "clsApp.h"
#include "clsExamplesCopy.h"
#include "mdfMain.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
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
// half-looking, or something else there, is left exactly as it is. What is no
// folder is told apart: no copy is there for the user to open.
TEST_F(ExamplesCopy, WhatIsAtTheCopysPlaceIsLeftAsItIs) {
    using R = clsExamplesCopy::eResult;
    const struct Case {
        const char* name;
        std::function<void(const QString&)> make;
        R result;
    } cases[] = {
        {"a copy the user changed",
         [this](const QString& at) {
             ASSERT_EQ(clsExamplesCopy::MakeOnce(from, at), R::Made);
             Write(at + "/Fruit Shop.qmw", "changed");
             Write(at + "/Keys Example.qmt", "new");
             QFile::remove(at + "/fruit.mdb");
         },
         R::Kept},
        {"an empty folder", [](const QString& at) { QDir().mkpath(at); }, R::Kept},
        {"a copy that looks half made", [](const QString& at) { Write(at + "/Fruit Shop.qmw", "x"); }, R::Kept},
        {"a link to a folder of the user's",
         [this](const QString& at) {
             QDir().mkpath(dir.path() + "/elsewhere");
             QFile::link(dir.path() + "/elsewhere", at);
         },
         R::Kept},
        {"a file", [](const QString& at) { Write(at, "not a folder"); }, R::NotAFolder},
        {"a link to a file", [this](const QString& at) { QFile::link(from + "/fruit.mdb", at); }, R::NotAFolder},
        {"a link that leads nowhere", [this](const QString& at) { QFile::link(dir.path() + "/nowhere", at); },
         R::NotAFolder},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir data;
        const QString at = data.path() + "/examples";
        c.make(at);
        const QMap<QString, QByteArray> before = Tree(data.path());
        EXPECT_EQ(clsExamplesCopy::MakeOnce(from, at), c.result);
        EXPECT_EQ(Tree(data.path()), before);
    }
    EXPECT_FALSE(QFileInfo::exists(dir.path() + "/elsewhere/fruit.mdb"));
}

// A start ended in the middle of a copy (killed outright) left its folder
// beside the place, never at it, and the file it held locked: the next start
// removes the folder and copies again, and lets the lock's file go. A link of
// the folder's name is no folder of the program's, and stays.
TEST_F(ExamplesCopy, WhatAStartEndedMidwayLeftIsRemovedAndTheCopyMade) {
    const QString leftover = clsExamplesCopy::UnfinishedPrefix(to) + "a1b2c3";
    Write(leftover + "/fruit.mdb", "half");
    Write(clsExamplesCopy::LockPath(to), "4242\n");
    QDir().mkpath(dir.path() + "/users");
    Write(dir.path() + "/users/keep", "mine");
    const QString link = clsExamplesCopy::UnfinishedPrefix(to) + "link";
    ASSERT_TRUE(QFile::link(dir.path() + "/users", link));
    ASSERT_EQ(clsExamplesCopy::MakeOnce(from, to), clsExamplesCopy::eResult::Made);
    EXPECT_EQ(Unfinished(to), QStringList{QFileInfo(link).fileName()});
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(Bytes(dir.path() + "/users/keep"), "mine");
    EXPECT_FALSE(QFileInfo::exists(clsExamplesCopy::LockPath(to)));
    EXPECT_EQ(Bytes(to + "/fruit.mdb"), Bytes(from + "/fruit.mdb"));
}

// Another start (another session, another user) holds the lock while it makes
// its copy beside the place: this one leaves that copy alone and makes none.
// Once that start is gone, however it ended, the next one removes what it
// left and makes the copy whole.
TEST_F(ExamplesCopy, ACopyAnotherStartIsMakingIsLeftToIt) {
    QDir().mkpath(dir.path() + "/data");
    const QString making = clsExamplesCopy::UnfinishedPrefix(to) + "other";
    Write(making + "/fruit.mdb", "half");
    {
        UniqueFd held(::open(QFile::encodeName(clsExamplesCopy::LockPath(to)).constData(),
                             O_RDWR | O_CREAT | O_CLOEXEC, 0644));
        ASSERT_TRUE(held);
        ASSERT_EQ(::flock(held.get(), LOCK_EX), 0);
        EXPECT_EQ(clsExamplesCopy::MakeOnce(from, to), clsExamplesCopy::eResult::Busy);
        EXPECT_EQ(Unfinished(to), QStringList{QFileInfo(making).fileName()});
        EXPECT_EQ(Bytes(making + "/fruit.mdb"), "half");
        EXPECT_FALSE(QFileInfo::exists(to));
    }
    ASSERT_EQ(clsExamplesCopy::MakeOnce(from, to), clsExamplesCopy::eResult::Made);
    EXPECT_TRUE(Unfinished(to).isEmpty()) << Unfinished(to).join('|').toStdString();
    EXPECT_FALSE(QFileInfo::exists(clsExamplesCopy::LockPath(to)));
    EXPECT_EQ(Bytes(to + "/fruit.mdb"), Bytes(from + "/fruit.mdb"));
}

// What is at the lock's place that is no file of the program's (a link, a
// folder) is left as it is, and the copy is still made; with nothing locked,
// no folder beside the place is taken for one that an ended start left.
TEST_F(ExamplesCopy, AnythingButAFileAtTheLocksPlaceIsLeftAndTheCopyMade) {
    const struct Case {
        const char* name;
        std::function<void(const QString&)> make;
    } cases[] = {
        {"a link to a file of the user's", [this](const QString& at) { QFile::link(from + "/Fruit Shop.qmw", at); }},
        {"a folder", [](const QString& at) { Write(at + "/mine", "mine"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir data;
        const QString at = data.path() + "/examples", lock = clsExamplesCopy::LockPath(at);
        const QString other = clsExamplesCopy::UnfinishedPrefix(at) + "other";
        Write(other + "/fruit.mdb", "half");
        c.make(lock);
        const QMap<QString, QByteArray> before = Tree(data.path());
        ASSERT_EQ(clsExamplesCopy::MakeOnce(from, at), clsExamplesCopy::eResult::Made);
        QMap<QString, QByteArray> after = Tree(data.path());
        for (auto it = after.begin(); it != after.end();)
            it = it.key().startsWith("examples") ? after.erase(it) : std::next(it);
        EXPECT_EQ(after, before);
        EXPECT_EQ(Bytes(at + "/fruit.mdb"), Bytes(from + "/fruit.mdb"));
    }
    EXPECT_EQ(Bytes(from + "/Fruit Shop.qmw"), "[WORKSPACE]\r\nNAME=x\r\n");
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
    EXPECT_TRUE(said.endsWith("Nothing is left there; each start tries again, and says this again only for another "
                              "reason."))
        << said.toStdString();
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

// Where no copy can be made, a start says why, naming where the copy would be,
// and the program runs on. Later starts that meet the same reason leave the
// user in peace; another reason is said, and so is the same one again once a
// copy has been there in between.
struct NoCopy {
    const char* name;
    std::function<void(const QString& copy)> cause, otherCause, mend;
    const char* reason;        // in the message, after the copy's place
    const char* otherReason;
    int icon;
};

class ExamplesCopySaidOnce : public ExamplesCopyAtStart, public ::testing::WithParamInterface<NoCopy> {
protected:
    // One start and its close: the messages it showed.
    QList<ScriptedMsgBox::Shown> Start() {
        const qsizetype before = box.shown.size();
        EXPECT_EQ(Global::SubMain(), Global::eStartUp::Running);
        EXPECT_TRUE(app.MainForm && app.MainForm->isVisible());
        EXPECT_TRUE(Close());
        return box.shown.mid(before);
    }
    void SaidOnce(const char* reason) {
        const QList<ScriptedMsgBox::Shown> said = Start();
        ASSERT_EQ(said.size(), 1);
        EXPECT_TRUE(said[0].prompt.contains("\"" + Copy() + "\": ")) << said[0].prompt.toStdString();
        EXPECT_TRUE(said[0].prompt.contains(QString::fromUtf8(reason).replace("<data>", env.DataFolder())))
            << said[0].prompt.toStdString();
        EXPECT_EQ(said[0].buttons & (vbCritical | vbInformation), GetParam().icon);
        const QList<ScriptedMsgBox::Shown> again = Start();
        EXPECT_TRUE(again.isEmpty()) << again.value(0).prompt.toStdString();
    }
};

TEST_P(ExamplesCopySaidOnce, WhyNoCopyIsMadeIsSaidOnceForEachReason) {
    const NoCopy& c = GetParam();
    const QMap<QString, QByteArray> examples = Tree(AppPaths::ExamplesFolder());
    c.cause(Copy());
    SaidOnce(c.reason);
    c.otherCause(Copy());
    SaidOnce(c.otherReason);
    c.mend(Copy());
    EXPECT_TRUE(Start().isEmpty());
    EXPECT_EQ(Tree(Copy()), examples);
    QDir(Copy()).removeRecursively();
    c.cause(Copy());
    SaidOnce(c.reason);
    const int logged = int(Bytes(env.DataFolder() + "/error.log").count(" SubMain - 75-The examples"));
    EXPECT_EQ(logged, c.icon == vbCritical ? 3 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Reasons, ExamplesCopySaidOnce,
    testing::Values(
        NoCopy{"TheExamplesThatComeWithTheProgramAreGone",
               [](const QString& copy) { qputenv("QUILLMAKER_EXAMPLES_DIR", (copy + "-shipped").toUtf8()); },
               [](const QString& copy) { qputenv("QUILLMAKER_EXAMPLES_DIR", (copy + "-moved").toUtf8()); },
               [](const QString&) { qunsetenv("QUILLMAKER_EXAMPLES_DIR"); },
               "The folder <data>/examples-shipped is not there", "The folder <data>/examples-moved is not there",
               vbCritical},
        NoCopy{"AFileHasTheCopysName", [](const QString& copy) { Write(copy, "mine"); },
               [](const QString& copy) {
                   EXPECT_EQ(Bytes(copy), "mine");
                   QFile::remove(copy);
                   QFile::link(copy + "-nowhere", copy);
               },
               [](const QString& copy) { QFile::remove(copy); }, "a file has that name",
               "a link that leads nowhere has that name", vbInformation}),
    [](const testing::TestParamInfo<NoCopy>& info) { return std::string(info.param.name); });

// The examples' README, in the copy and where the program's examples are:
// every link in it leads to a file there (or is a web address); the rest of
// the program's sources are not in the copy.
TEST(ExamplesReadme, EveryLinkLeadsToAFileInTheCopyAndInTheShippedExamples) {
    const QString shipped = AppPaths::ExamplesFolder();
    QTemporaryDir dir;
    const QString copy = dir.path() + "/examples";
    ASSERT_EQ(clsExamplesCopy::MakeOnce(shipped, copy), clsExamplesCopy::eResult::Made);
    const QString readme = QString::fromUtf8(Bytes(copy + "/README.md"));
    ASSERT_TRUE(readme.startsWith("# Examples")) << readme.left(200).toStdString();
    // Inline links and images, and link definitions.
    static const QRegularExpression link(R"(\]\(\s*<?([^)\s>]+)>?(?:\s+"[^"]*")?\s*\))"
                                         R"(|^\s*\[[^\]]+\]:\s*<?(\S+?)>?(?:\s|$))",
                                         QRegularExpression::MultilineOption);
    for (auto it = link.globalMatch(readme); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        QString target = m.captured(1).isEmpty() ? m.captured(2) : m.captured(1);
        if (target.contains("://") || target.startsWith("mailto:"))
            continue;
        target = target.section('#', 0, 0);
        if (target.isEmpty())
            continue;
        for (const QString& folder : {copy, shipped})
            EXPECT_TRUE(QFileInfo(QDir(folder).filePath(target)).isFile())
                << folder.toStdString() << ": " << target.toStdString();
    }
}

} // namespace
