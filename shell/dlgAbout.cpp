/*
 * Builds a dialog of fixed width from labels, a logo and two buttons, sizes it to its wrapped text
 * and centres it on the primary screen. The constructor does all of the layout; afterwards the
 * only action besides closing is StartSysInfo, which runs a second dialog on top of this one. The
 * version numbers are compiled in, and the build stops when they are not passed.
 */
#include "dlgAbout.h"

#include "FixedDialog.h"
#include "Global.h"
#include "MsgBox.h"
#include "ProductLogo.h"
#include "ShowModal.h"
#include "dlgSysInfo.h"

#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#ifndef QM_VERSION_MAJOR
#error "the build passes the program's version (QM_VERSION_MAJOR, QM_VERSION_MINOR, QM_VERSION_PATCH)"
#endif

namespace {
const QString kLegalCopyright = QStringLiteral("Copyright \u00A9 Trevonic. All rights reserved.");
const QString kDisclaimer = QStringLiteral(
    "Warning: this computer program is protected by copyright law and international treaties. Unauthorized "
    "reproduction or distribution of this program, or any portion of it, may result in severe civil and criminal "
    "penalties, and will be prosecuted to the maximum extent possible under the law.");
} // namespace

QString dlgAbout::VersionText() {
    // Each arg fills the lowest marker still open, so 5, 2 and 1 give "(5.2.1)".
    return QStringLiteral("(%1.%2.%3)").arg(QM_VERSION_MAJOR).arg(QM_VERSION_MINOR).arg(QM_VERSION_PATCH);
}

dlgAbout::dlgAbout(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("dlgAbout"));
    FixedDialog::Make(this, true);
    setWindowTitle(QStringLiteral("About Trevonic ") + kProductName);

    imgLogo = new QLabel(this);
    imgLogo->setObjectName(QStringLiteral("imgLogo"));
    imgLogo->setFrameShape(QFrame::Box);
    // At 15 twips to the pixel this is about 91 by 161 pixels.
    const QSize logo(Global::TwipsToPixelsX(1372), Global::TwipsToPixelsY(2415));
    imgLogo->setFixedSize(logo);
    imgLogo->setPixmap(ProductLogo(logo));
    // The box frame takes some of the label's fixed size, so the picture is scaled to the room
    // left inside it.
    imgLogo->setScaledContents(true);

    lblTitle = new QLabel(QStringLiteral("Trevonic ") + kProductName, this);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    QFont titleFont = lblTitle->font();
    // Relative to the dialog's own font: 10 points become 16.
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.6);
    titleFont.setBold(true);
    lblTitle->setFont(titleFont);
    lblTM = new QLabel(QStringLiteral("(TM)"), this);
    QFont small = lblTM->font();
    small.setPointSizeF(6);
    lblTM->setFont(small);
    // Aligned to the top beside the larger title, the small "(TM)" reads as a superscript.
    lblTM->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblAppVers = new QLabel(VersionText(), this);
    lblAppVers->setObjectName(QStringLiteral("lblAppVers"));
    lblDescription = new QLabel(kLegalCopyright, this);
    lblDescription->setWordWrap(true);
    lblDescription->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    // The etched separator above the warning.
    Line1 = new QFrame(this);
    Line1->setFrameShape(QFrame::HLine);
    Line1->setFrameShadow(QFrame::Sunken);
    lblDisclaimer = new QLabel(kDisclaimer, this);
    lblDisclaimer->setWordWrap(true);
    lblDisclaimer->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
    cmdSysInfo = new QPushButton(QStringLiteral("&System Info..."), this);
    cmdSysInfo->setObjectName(QStringLiteral("cmdSysInfo"));
    // Push buttons in a QDialog are auto-default, so with the focus here Enter would press this
    // one; switched off, Enter still goes to OK.
    cmdSysInfo->setAutoDefault(false);
    connect(cmdSysInfo, &QPushButton::clicked, this, &dlgAbout::StartSysInfo);

    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(2);
    titleRow->addWidget(lblTitle);
    titleRow->addWidget(lblTM);
    titleRow->addStretch(1);
    auto* text = new QVBoxLayout;
    text->addLayout(titleRow);
    text->addWidget(lblAppVers);
    text->addSpacing(8);
    // The stretch gives spare height to this label, which keeps the version close under the title.
    text->addWidget(lblDescription, 1);
    auto* top = new QHBoxLayout;
    top->addWidget(imgLogo, 0, Qt::AlignTop);
    top->addSpacing(10);
    top->addLayout(text, 1);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdSysInfo);
    buttons->addStretch(1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(lblDisclaimer, 1);
    bottom->addSpacing(10);
    bottom->addLayout(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addWidget(Line1);
    layout->addLayout(bottom);

    // The width is settled first, because the height of wrapped labels depends on it. The design
    // size is a lower bound: 5820 by 4170 twips are 388 by 278 pixels at 15 twips to the pixel,
    // and a larger font makes the dialog grow.
    setFixedWidth(std::max(Global::TwipsToPixelsX(5820), minimumSizeHint().width()));
    resize(width(), std::max(Global::TwipsToPixelsY(4170), heightForWidth(width())));
    // Centred on the screen.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        // The rectangle starts at the origin with the dialog's size, is moved onto the middle of
        // the usable area, and its corner then gives the position. Without a screen the placing is
        // left to the window system.
        QRect r(QPoint(), size());
        r.moveCenter(screen->availableGeometry().center());
        move(r.topLeft());
    }
    cmdOK->setFocus();
}

// The try covers both building and showing the dialog. Nothing may be thrown out of here, since
// this runs as a slot and Qt does not support exceptions passing through its signal delivery.
void dlgAbout::StartSysInfo() {
    try {
        dlgSysInfo info(this);
        ShowModal(info);
    } catch (...) {
        MsgBox(QStringLiteral("System Information Is Unavailable At This Time"), vbOKOnly);
    }
}
