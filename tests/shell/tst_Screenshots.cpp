// Pictures of the Options dialog, the welcome screen and the About box for
// the documentation: run with QM_SCREENSHOT_DIR set, on a real (virtual) display.
#include "OptionsFixture.h"

#include "dlgAbout.h"
#include "dlgOptions.h"
#include "clsNameBox.h"
#include "frmWelcome.h"

#include <QCheckBox>

#include <QDir>
#include <QTabWidget>
#include <QTest>

using Screenshots = OptionsFixture;

// Builds each window in turn and hands it to one lambda that shows it, waits, grabs it and writes
// a PNG. Each window lives in its own block, so it is destroyed before the next is built. With the
// variable unset or empty the test skips.
TEST_F(Screenshots, SaveThem) {
    const QString dir = qEnvironmentVariable("QM_SCREENSHOT_DIR");
    if (dir.isEmpty())
        GTEST_SKIP() << "QM_SCREENSHOT_DIR not set";
    // The result is not looked at here, because a folder that could not be made shows up as a
    // failed save below.
    QDir().mkpath(dir);
    auto save = [&dir](QWidget* w, const char* name) {
        w->show();
        QApplication::setActiveWindow(w);
        QTest::qWait(300);
        // EXPECT rather than ASSERT, so one failed picture does not stop the rest.
        EXPECT_TRUE(w->grab().save(dir + "/" + name));
    };
    {
        dlgOptions dlg;
        dlg.SetSample(0, QFont("DejaVu Sans Mono", 10), 0);
        dlg.SetSample(1, QFont("DejaVu Sans Mono", 10), 0x800000);
        dlg.txtName[0]->setText("/home/user/.local/share/Quillmaker/Data");
        dlg.txtName[1]->setText("/home/user/.local/share/Quillmaker/Templates");
        dlg.txtName[2]->setText("/home/user/.local/share/Quillmaker/Code");
        dlg.tabOptions->setCurrentIndex(1);
        save(&dlg, "options.png");
        dlg.tabOptions->setCurrentIndex(0);
        dlg.chkTips->setChecked(true);
        dlg.chkWelcome->setChecked(true);
        save(&dlg, "options-general.png");
        dlg.tabOptions->setCurrentIndex(2);
        save(&dlg, "options-fonts.png");
    }
    {
        frmWelcome welcome;
        save(&welcome, "welcome.png");
    }
    {
        dlgAbout about;
        save(&about, "about.png");
    }
}
