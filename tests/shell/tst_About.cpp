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
    EXPECT_EQ(app.MainForm->focusWidget(), edit);
}

TEST_F(About, SystemInfoShowsWhatQtKnowsOfTheSystem) {
    QString report;
    OnModal<dlgAbout>([&](dlgAbout* d) {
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
