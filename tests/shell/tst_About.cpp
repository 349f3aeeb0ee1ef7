/*
 * Opens the About box by the command its menu entry sends and checks what it shows, how it closes
 * and what it leaves behind; the last case also checks the border of the Options box. Each case
 * queues its steps with OnModal before it calls Command, since a modal box holds Command until it
 * closes. The steps must therefore close the box themselves, and where they read something they
 * copy it into locals of the case for the checks that follow.
 */
#include "OptionsFixture.h"

#include "ScriptedModal.h"
#include "dlgAbout.h"
#include "dlgSysInfo.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSysInfo>
#include <QTest>

using About = OptionsFixture;

TEST_F(About, ShowsTheBuildsVersionAndClosesWithEnterAndEscape) {
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
        QString caption, title, version;
        OnModal<dlgAbout>([&](dlgAbout* d) {
            caption = d->windowTitle();
            title = d->lblTitle->text();
            version = d->lblAppVers->text();
            QTest::keyClick(d, key);
        });
        Command("ID_About");
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        EXPECT_EQ(caption, "About Trevonic Quillmaker");
        EXPECT_EQ(title, "Trevonic Quillmaker");
        EXPECT_EQ(version, "(" QM_TEST_VERSION ")");
    }
}

TEST_F(About, FocusComesBackAfterTheBoxCloses) {
    app.MainForm->show();
    auto* edit = new QLineEdit(app.MainForm);
    edit->show();
    QApplication::setActiveWindow(app.MainForm);
    edit->setFocus();
    OnModal<dlgAbout>([](dlgAbout* d) { QTest::mouseClick(d->cmdOK, Qt::LeftButton); });
    Command("ID_About");
    // focusWidget is the child that last took the focus within the window, so the check does not
    // depend on the window being active again.
    EXPECT_EQ(app.MainForm->focusWidget(), edit);
}

TEST_F(About, SystemInfoShowsWhatQtKnowsOfTheSystem) {
    QString report;
    OnModal<dlgAbout>([&](dlgAbout* d) {
        // The second box's steps are queued from inside the first because the click below runs
        // that box's loop; they fire there, and Escape lets the click return.
        OnModal<dlgSysInfo>([&](dlgSysInfo* info) {
            report = info->txtInfo->toPlainText();
            QTest::keyClick(info, Qt::Key_Escape);
        });
        EXPECT_EQ(d->cmdSysInfo->text(), "&System Info...");
        QTest::mouseClick(d->cmdSysInfo, Qt::LeftButton);
        EXPECT_TRUE(d->isVisible());   // the About box stays
        d->accept();
    });
    Command("ID_About");
    EXPECT_TRUE(report.contains("Operating system: " + QSysInfo::prettyProductName()));
    EXPECT_TRUE(report.contains(QStringLiteral("Qt version: ") + qVersion()));
    EXPECT_TRUE(report.contains("Screens: " + QString::number(QGuiApplication::screens().size())));
    EXPECT_TRUE(report.contains("Screen 1: "));
    EXPECT_TRUE(box.shown.isEmpty());
}

// Dialogs with a fixed border: a title and a close box, no minimise or
// maximise box, and a size fixed by the time they show (window managers that
// offer a maximise box whatever the flags say offer none for a window whose
// smallest and largest sizes agree).
TEST_F(About, FixedBorderDialogsHaveNoMinimiseOrMaximiseAndAFixedSize) {
    // The values are copied while a box shows, so the checks do not need it to exist after Command
    // returns.
    struct Shown {
        Qt::WindowFlags flags;
        QSize size, min, max;
    };
    auto look = [](QDialog* d) {
        return Shown{d->windowFlags(), d->size(), d->minimumSize(), d->maximumSize()};
    };
    Shown about, options;
    OnModal<dlgAbout>([&](dlgAbout* d) {
        about = look(d);
        d->reject();
    });
    Command("ID_About");
    // Taken as a plain QDialog, since look needs nothing of the box's own type.
    OnModal<QDialog>([&](QDialog* d) {
        options = look(d);
        d->reject();
    });
    Command("ID_Options");
    for (const auto& [name, s] : {std::pair{"About", about}, std::pair{"Options", options}}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(s.flags.testFlag(Qt::CustomizeWindowHint));
        EXPECT_TRUE(s.flags.testFlag(Qt::WindowTitleHint));
        EXPECT_TRUE(s.flags.testFlag(Qt::WindowCloseButtonHint));
        EXPECT_FALSE(s.flags.testFlag(Qt::WindowMinimizeButtonHint));
        EXPECT_FALSE(s.flags.testFlag(Qt::WindowMaximizeButtonHint));
        EXPECT_FALSE(s.size.isEmpty());
        EXPECT_EQ(s.min, s.size);
        EXPECT_EQ(s.max, s.size);
    }
}
