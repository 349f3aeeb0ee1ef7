/*
 * Checks the helpers for names, paths and window sizes against tables of input and expected
 * result, then the window lock that holds back a widget's updates. The lock's depth and its one
 * locked window are shared by its objects, so each lock test has to bring the count back to zero
 * or the next one starts with a window still held.
 */
#include "General.h"
#include "Global.h"
#include "clsApp.h"
#include "clsLockWindow.h"

#include <QComboBox>
#include <QLineEdit>
#include <QWidget>
#include <gtest/gtest.h>

using namespace General;

TEST(General, CheckNameRefusesNumbers) {
    struct {
        const char* text;
        // Refused are the empty text, a lone minus, and digits with at most one minus in front; a
        // second minus, a trailing one or a leading space makes the text a name.
        bool ok;
    } cases[] = {{"", false},  {"-", false},  {"-12", false}, {"123", false}, {"12-", true},
                 {"12a", true}, {"--1", true}, {"a1", true},   {"Orders", true}, {" 1", true}};
    for (auto& c : cases)
        EXPECT_EQ(CheckName(c.text), c.ok) << '"' << c.text << '"';
}

TEST(General, CharacterFilters) {
    // Each refused character becomes one space, so the length stays the same;
    // StripInvalidCharacters shortens the text instead and keeps the colon.
    EXPECT_EQ(RemoveInvalidCharacters("a<b>c\\d/e:f?g|h*i\"j"), "a b c d e f g h i j");
    // A name box drops both slashes; a folder box keeps "/", the separator.
    EXPECT_EQ(StripInvalidCharacters("a<b>/c\\d:e?f|g*h\"i"), "abcd:efghi");
    EXPECT_EQ(StripInvalidCharacters("/home/u/<Data>", eBoxKind::Folder), "/home/u/Data");
    EXPECT_EQ(StripInvalidCharacters("C:\\dir", eBoxKind::Folder), "C:dir");
    EXPECT_EQ(StripTabs("a\tb\t"), "a b ");

    struct {
        char key;
        eBoxKind kind;
        bool dropped;
    } keys[] = {{'/', eBoxKind::Name, true},    {'/', eBoxKind::Folder, false}, {'\\', eBoxKind::Name, true},
                {'\\', eBoxKind::Folder, true}, {':', eBoxKind::Name, false},   {'*', eBoxKind::Folder, true},
                {'"', eBoxKind::Name, true},    {'a', eBoxKind::Name, false}};
    for (auto& k : keys) {
        // The filter writes through its argument, 0 meaning the key is swallowed, so each case
        // needs a fresh copy.
        qint32 code = k.key;
        FilterInvalidKey(code, k.kind);
        EXPECT_EQ(code, k.dropped ? 0 : k.key) << k.key;
    }
}

TEST(General, PathsAndKeys) {
    EXPECT_EQ(TrimDir("/home/u/Data/work.qmw"), "work");
    EXPECT_EQ(TrimDir("/home/u/page.html"), "page.html");
    EXPECT_EQ(TrimDir("/home/u/Data/"), "");
    EXPECT_EQ(TrimDir("name.qol"), "name");
    EXPECT_EQ(TrimFileName("/home/u/file.txt"), "/home/u");
    // A file directly under the root gives the same empty result as a bare file name.
    EXPECT_EQ(TrimFileName("/file.txt"), "");
    EXPECT_EQ(TrimFileName("file.txt"), "");
    EXPECT_EQ(GetDBName("Root"), "");
    EXPECT_EQ(GetDBName("Northwind|Orders|Order ID"), "Northwind");
    EXPECT_EQ(GetDBName("Northwind"), "Northwind");
}

TEST(General, CheckMinSizeGrowsSmallWindows) {
    clsApp app;
    app.TwipsPerPixelX = app.TwipsPerPixelY = 15;
    struct {
        // At 15 twips to the pixel the floor is 67 pixels a side: 67 by 53 grows in height only.
        QSize before, after;
    } cases[] = {{{33, 33}, {67, 67}}, {{67, 53}, {67, 67}}, {{100, 80}, {100, 80}}};
    for (auto& c : cases) {
        QWidget w;
        w.resize(c.before);
        CheckMinSize(&w);
        EXPECT_EQ(w.size(), c.after);
    }
}

TEST(LockWindow, NestedLocksHoldUntilTheLastUnlock) {
    QWidget a, b;
    clsLockWindow lock;
    lock.LockWindow(&a);
    lock.LockWindow(&b);   // counts, but a stays the one locked window
    EXPECT_FALSE(a.updatesEnabled());
    EXPECT_TRUE(b.updatesEnabled());
    lock.UnLockWindow();
    EXPECT_FALSE(a.updatesEnabled());
    lock.UnLockWindow();
    EXPECT_TRUE(a.updatesEnabled());
    // The count stops at 0; at -1 the next lock would only bring it back to 0.
    lock.UnLockWindow();   // one too many
    EXPECT_EQ(lock.Count(), 0);
    lock.LockWindow(&b);
    EXPECT_FALSE(b.updatesEnabled());
    lock.UnLockWindow();
    EXPECT_TRUE(b.updatesEnabled());
}

TEST(LockWindow, ReleasingTheLockFreesTheWindowWhateverTheCount) {
    QWidget a;
    {
        clsLockWindow lock;
        lock.LockWindow(&a);
        lock.LockWindow(&a);
    }
    // Two locks were never undone, so the destructor has to give back both counts.
    EXPECT_TRUE(a.updatesEnabled());
}

TEST(LockWindow, AComponentsGuardNestsInsideTheProgramsLock) {
    QWidget tree, other;
    clsLockWindow windowLock;
    windowLock.LockWindow(&tree);
    {
        clsLockWindow guard(&other);   // counts, but the tree stays the one locked window
        EXPECT_EQ(clsLockWindow::Depth(), 2);
        EXPECT_TRUE(other.updatesEnabled());
    }
    // The guard's end took off its own count only, 2 to 1.
    EXPECT_FALSE(tree.updatesEnabled());
    windowLock.UnLockWindow();
    EXPECT_TRUE(tree.updatesEnabled());
    {
        clsLockWindow guard(&other);
        EXPECT_FALSE(other.updatesEnabled());
    }
    EXPECT_TRUE(other.updatesEnabled());
    EXPECT_EQ(windowLock.Count(), 0);
}

TEST(General, HighLightTextSelectsTheWholeText) {
    QLineEdit edit("Orders");
    HighLightText(&edit);
    EXPECT_EQ(edit.selectedText(), "Orders");
    QComboBox combo;
    // Only an editable combo box has a line edit; otherwise lineEdit() returns null.
    combo.setEditable(true);
    combo.setEditText("/home/u/Data");
    HighLightText(&combo);
    EXPECT_EQ(combo.lineEdit()->selectedText(), "/home/u/Data");
}
