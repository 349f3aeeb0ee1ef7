/*
 * Builds the tip dialog: a white panel with picture, header and message, with OK and the check box
 * outside it. The message has two widgets that share one place, a label for short text and a
 * scrolling box that starts hidden. The constructor fills in neither of them, and it connects
 * nothing to the check box, so text and answer are left to whoever shows the dialog.
 */
#include "dlgTip.h"

#include "FixedDialog.h"
#include "Global.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTextEdit>
#include <QVBoxLayout>

dlgTip::dlgTip(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("dlgTip"));
    FixedDialog::Make(this, true);

    Picture1 = new QFrame(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setFrameShape(QFrame::StyledPanel);
    Picture1->setAutoFillBackground(true);
    // Text colours are fixed along with the white, and the child widgets inherit them. With white
    // alone, a dark desktop theme would put light text on a white ground.
    QPalette white = Picture1->palette();
    white.setColor(QPalette::Window, Qt::white);
    white.setColor(QPalette::WindowText, Qt::black);
    white.setColor(QPalette::Base, Qt::white);
    white.setColor(QPalette::Text, Qt::black);
    Picture1->setPalette(white);
    // At 15 twips to the pixel this is 249 by 181 pixels.
    Picture1->setMinimumSize(Global::TwipsToPixelsX(3735), Global::TwipsToPixelsY(2715));

    auto* bulb = new QLabel(Picture1);
    bulb->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(32, 32));
    bulb->setAlignment(Qt::AlignTop);
    lblHeader = new QLabel(QStringLiteral("Did you know..."), Picture1);
    QFont bold = lblHeader->font();
    bold.setBold(true);
    // A 9 point dialog font gives a header of 11.25 points.
    bold.setPointSizeF(bold.pointSizeF() * 1.25);
    lblHeader->setFont(bold);
    lblTipText = new QLabel(Picture1);
    lblTipText->setWordWrap(true);
    lblTipText->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblTipText->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    txtTip = new QTextEdit(Picture1);
    txtTip->setReadOnly(true);
    txtTip->setFrameShape(QFrame::NoFrame);
    txtTip->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The keyboard always rests on OK; a long text scrolls with the mouse.
    txtTip->setFocusPolicy(Qt::NoFocus);
    // A hidden widget takes no room in a layout, so the label has the whole space until the two
    // are swapped. To show a long text, hide the label and show this box; with both visible they
    // would split the height, having equal stretch.
    txtTip->hide();

    auto* text = new QVBoxLayout;
    text->addWidget(lblHeader);
    text->addWidget(lblTipText, 1);
    text->addWidget(txtTip, 1);
    auto* inside = new QHBoxLayout(Picture1);
    inside->addWidget(bulb);
    inside->addLayout(text, 1);

    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdOK->setAutoDefault(true);
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
    chkShowAgain = new QCheckBox(QStringLiteral("&Don't Show This Message Again"), this);
    chkShowAgain->setObjectName(QStringLiteral("chkShowAgain"));

    auto* right = new QVBoxLayout;
    right->addWidget(cmdOK);
    right->addStretch(1);
    auto* top = new QHBoxLayout;
    top->addWidget(Picture1, 1);
    top->addLayout(right);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addWidget(chkShowAgain);
    setMinimumWidth(Global::TwipsToPixelsX(5295));
    cmdOK->setFocus();
}
