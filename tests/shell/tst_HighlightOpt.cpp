#include "KTHighlightOpt.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// Solid pictures on a red border, one colour per state.
QImage Solid(QRgb color) {
    QImage img(18, 16, QImage::Format_RGB32);
    img.fill(qRgb(255, 0, 0));
    for (int y = 2; y < 14; ++y)
        for (int x = 3; x < 15; ++x)
            img.setPixel(x, y, color);
    return img;
}

const QRgb kNormal = qRgb(0, 0, 128), kHigh = qRgb(0, 160, 255), kDown = qRgb(255, 200, 0), kOff = qRgb(90, 90, 90);

class HighlightOpt : public ::testing::Test {
protected:
    HighlightOpt() {
        host.resize(200, 100);
        other = new QLineEdit(&host);
        other->setGeometry(0, 60, 100, 20);
        btn = new KTHighlightOpt(&host);
        btn->setGeometry(10, 10, 120, 30);
        btn->setCaption("&Open");
        btn->setBackColor(Qt::white);
        btn->setPicture(Solid(kNormal));
        btn->setPictureHighLight(Solid(kHigh));
        btn->setPictureDown(Solid(kDown));
        btn->setPictureDisabled(Solid(kOff));
        host.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&host));
        QObject::connect(btn, &QAbstractButton::clicked, [this] { ++clicks; });
        KTHighlightOpt::SetSoundPlayer([this](const QString& name) { sounds << name; });
    }
    ~HighlightOpt() override {
        KTHighlightOpt::SetSoundPlayer({});
        // The next test's button shows where this one stands: take the pointer off it.
        QTest::mouseMove(&host, QPoint(5, 90));
    }

    // The colour of the knob as the button shows it now; the mask border shows the back colour.
    QRgb Knob() const {
        const QImage shot = btn->grab().toImage();
        EXPECT_EQ(shot.pixel(6, 8) | 0xff000000, qRgb(255, 255, 255)) << "the mask colour shows through";
        return shot.pixel(6 + 9, 7 + 8) | 0xff000000;
    }
    const QPoint inside{60, 15};

    QWidget host;
    QLineEdit* other;
    KTHighlightOpt* btn;
    int clicks = 0;
    QStringList sounds;
};

} // namespace

TEST_F(HighlightOpt, PointerAndButtonGoThroughTheStates) {
    EXPECT_EQ(Knob(), kNormal);
    QTest::mouseMove(btn, inside);                     // idle -> hover
    EXPECT_TRUE(btn->Hover());
    EXPECT_EQ(Knob(), kHigh);
    QTest::mousePress(btn, Qt::LeftButton, {}, inside);   // hover -> hover and down
    EXPECT_EQ(Knob(), kDown);
    QTest::mouseMove(btn, QPoint(-8, 15));             // leaves with the button held
    EXPECT_FALSE(btn->Hover());
    EXPECT_EQ(Knob(), kNormal);
    QTest::mouseMove(btn, QPoint(btn->width(), btn->height()));   // back, onto the very edge
    EXPECT_TRUE(btn->Hover());
    EXPECT_EQ(Knob(), kDown);
    QTest::mouseRelease(btn, Qt::LeftButton, {}, inside);   // up over it: a click
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(btn->Hover());
    EXPECT_EQ(Knob(), kHigh);

    QTest::mousePress(btn, Qt::LeftButton, {}, inside);
    QTest::mouseMove(btn, QPoint(60, 70));
    QTest::mouseRelease(btn, Qt::LeftButton, {}, QPoint(60, 70));   // up outside: no click
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(btn->Hover());
    EXPECT_EQ(Knob(), kNormal);

    QTest::mouseMove(btn, inside);
    QTest::mouseMove(&host, QPoint(5, 90));            // leaves, no button held
    EXPECT_FALSE(btn->Hover());
    EXPECT_EQ(Knob(), kNormal);
}

TEST_F(HighlightOpt, SpacePressesOnceAndClicksOnRelease) {
    btn->setFocus();
    QSignalSpy pressed(btn, &QAbstractButton::pressed);
    QTest::keyPress(btn, Qt::Key_Space);
    EXPECT_EQ(Knob(), kDown);
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, " ", true);
    QApplication::sendEvent(btn, &repeat);   // held: the key repeats, the press does not
    EXPECT_EQ(pressed.count(), 1);
    EXPECT_EQ(clicks, 0);
    QTest::keyRelease(btn, Qt::Key_Space);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(Knob(), kNormal);
}

TEST_F(HighlightOpt, TheAccessKeyFollowsTheCaption) {
    host.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&host));
    other->setFocus();
    // The access key clicks after the button's short pressed look.
    QTest::keyClick(&host, Qt::Key_O, Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return clicks == 1; }, 60000));
    // A caption without "&" leaves no access key behind.
    btn->setCaption("Open");
    EXPECT_TRUE(btn->shortcut().isEmpty());
    QTest::keyClick(&host, Qt::Key_O, Qt::AltModifier);
    QTest::qWait(300);
    EXPECT_EQ(clicks, 1);
    btn->setCaption("Open&");
    EXPECT_TRUE(btn->shortcut().isEmpty());
    btn->setCaption("Save &As");
    QTest::keyClick(&host, Qt::Key_A, Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return clicks == 2; }, 60000));
}

TEST_F(HighlightOpt, FocusFramesTheCaptionAndLosingItEndsTheHover) {
    QTest::mouseMove(btn, inside);
    btn->setFocus();
    EXPECT_TRUE(btn->FocusShown());
    other->setFocus();
    EXPECT_FALSE(btn->FocusShown());
    EXPECT_FALSE(btn->Hover());
    EXPECT_EQ(Knob(), kNormal);
}

TEST_F(HighlightOpt, DisabledShowsItsPictureAndKeepsTheForeColour) {
    btn->setForeColor(Qt::darkGreen);
    btn->setEnabled(false);
    EXPECT_EQ(Knob(), kOff);
    EXPECT_EQ(btn->ForeColor(), QColor(Qt::darkGreen));
    QTest::mouseMove(btn, inside);
    QTest::mouseClick(btn, Qt::LeftButton, {}, inside);
    EXPECT_EQ(Knob(), kOff);
    EXPECT_EQ(clicks, 0);
}

TEST_F(HighlightOpt, NoPictureMeansTheDefaultAgain) {
    const KTHighlightOpt fresh;
    btn->setPicture();
    btn->setPictureHighLight(QImage());
    btn->setPictureDown();
    btn->setPictureDisabled();
    EXPECT_EQ(btn->Picture(), fresh.Picture());
    EXPECT_EQ(btn->PictureHighLight(), fresh.PictureHighLight());
    EXPECT_EQ(btn->PictureDown(), fresh.PictureDown());
    EXPECT_EQ(btn->PictureDisabled(), fresh.PictureDisabled());
    EXPECT_EQ(fresh.Picture().size(), QSize(18, 16));
    EXPECT_NE(fresh.Picture(), fresh.PictureHighLight());
    // The defaults are drawn on red, the default mask colour: the back colour shows around the knob.
    EXPECT_EQ(Knob() & 0xffffff, fresh.Picture().pixel(9, 8) & 0xffffff);
}

TEST_F(HighlightOpt, SoundsOnlyWhenAskedFor) {
    btn->setPlaySounds(true);
    QTest::mouseMove(btn, inside);
    QTest::mouseMove(btn, inside + QPoint(5, 0));   // still on it: no second sound
    QTest::mouseClick(btn, Qt::LeftButton, {}, inside);
    EXPECT_EQ(sounds, QStringList({"MenuPopup", "MenuCommand"}));
    btn->setPlaySounds(false);
    btn->setFocus();
    QTest::keyClick(btn, Qt::Key_Space);
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(sounds.size(), 2);
}
