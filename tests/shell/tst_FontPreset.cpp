// The font dialog of the Options dialog opens on the family the sample is
// drawn in. This binary draws with fonts of its own (fonts-preset.conf.in):
// there the family Qt reports for the stand-in of a missing font carries its
// foundry, "Nimbus Mono PS [urw]", which no font dialog lists as such, while
// the sample is drawn in "Nimbus Mono PS".
#include "OptionsFixture.h"
#include "TestFonts.h"
#include "dlgOptions.h"

#include <QDir>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGlyphRun>
#include <QPushButton>
#include <QRawFont>
#include <QTemporaryDir>
#include <QTest>
#include <QTextLayout>

const char* TestFontconfig() { return QM_PRESET_FONTCONFIG; }

namespace {

class FontPreset : public OptionsFixture {
protected:
    FontPreset() {
        // Folders that exist, so that OK closes the dialog.
        int i = 0;
        for (const char* key : {"Options/Data", "Options/Template", "Options/Code"}) {
            const QString folder = root.path() + QStringLiteral("/f%1").arg(i++);
            QDir().mkdir(folder);
            Store(QString::fromLatin1(key), folder);
        }
    }
    QTemporaryDir root;
};

} // namespace

// The default font as start-up makes it, "Courier New" for typewriter text,
// which is not installed: the dialog opens on the family the sample is drawn
// in, and OK without a change keeps that family.
TEST_F(FontPreset, TheFontDialogPresetsTheFamilyTheSampleIsDrawnIn) {
    bool twice = false;
    for (const QString& family : QFontDatabase::families())
        twice = twice || family.startsWith(QLatin1String("Nimbus Mono PS ["));
    if (!twice)
        GTEST_SKIP() << "Nimbus Mono PS of fonts-urw-base35 is not installed (scripts/install-deps)";
    for (int index : {0, 1}) {
        SCOPED_TRACE(index);
        QFont font("Courier New", 10);
        font.setStyleHint(QFont::TypeWriter);
        (index ? app.SFTextFont : app.NormalTextFont) = font;
        const QString drawn = Drawn(font, "Courier New");
        ASSERT_EQ(drawn, "Nimbus Mono PS");
        // What this case is about: the reported family is not the drawn one.
        ASSERT_NE(QFontInfo(font).family(), drawn);
        dialogs->FontCalls.clear();
        dialogs->FontAnswers.push_back({QFont(drawn, 10), QColor(0, 0, 0)});
        OnModal<dlgOptions>([index](dlgOptions* d) {
            QTest::mouseClick(d->cmdSelectFont[index], Qt::LeftButton);
            QTest::mouseClick(d->cmdAct[0], Qt::LeftButton);
            if (d->isVisible())
                d->reject();
        });
        Command("ID_Options");
        ASSERT_EQ(dialogs->FontCalls.size(), 1);
        EXPECT_EQ(dialogs->FontCalls[0].font.family(), drawn);
        EXPECT_EQ((index ? app.SFTextFont : app.NormalTextFont).family(), drawn);
    }
}
