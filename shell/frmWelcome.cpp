/*
 * Builds the welcome screen from two fixed tables: kTopics gives the texts in the middle, kButtons
 * the six buttons at the right. A button's place in its table is the number passed to
 * btnWelcome_Click, which opens a help page for the first five and accepts the dialog for the
 * last. Every accept or reject runs through done, where the check box is read and the screen
 * turned off for later. ShowOver makes, shows and disposes of one such screen.
 */
#include "frmWelcome.h"

#include "FixedDialog.h"
#include "Global.h"
#include "KTHighlightOpt.h"
#include "ProductLogo.h"
#include "SettingKeys.h"
#include "ShowModal.h"
#include "clsApp.h"
#include "clsHelp.h"
#include "clsRegSettings.h"

#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

// Caption, help window name and context number, in the order the buttons are stacked. The last row
// has no window or context because btnWelcome_Click handles index 5 before it reads them; moving
// that row or adding one means changing the 5 there and the 6 in the constructor's loop.
const frmWelcome::HelpTopic frmWelcome::kButtons[6] = {
    {"Getting Started", "proc", 40030},      {"Using Quillmaker", "newbig", 30020},
    {"Creating Data Objects", "proc", 20020}, {"Editing Templates", "proc", 20040},
    {"Generating Code", "proc", 20050},      {"Start Using Quillmaker", nullptr, 0},
};

namespace {

struct Topic {
    const char* heading;
    const char* description;
};
const Topic kTopics[4] = {
    {"Data Access Code as simple as 1 - 2 - 3",
     "Quillmaker generated codes gives you the speed of development of bound controls without any of the drawbacks."},
    {"Data Objects",
     "Create Data Objects from tables, querydefs, and stored procedures directly from your database using the "
     "integrated database browser."},
    {"Templates", "User customizable templates guarantee the generated code is exactly how you would code it yourself."},
    {"Generate Code",
     "Apply a Template to a Data Object to quickly generate complete data access code, from a single sub-routine to "
     "an entire class module."},
};

// Makes a dividing line, 1 pixel high or 2 pixels wide, that the layout stretches in the other
// direction. The colour is written into the style sheet as a fixed value, so a later change of
// palette does not reach it.
QFrame* Rule(QWidget* parent, Qt::Orientation orientation) {
    auto* rule = new QFrame(parent);
    rule->setStyleSheet(QStringLiteral("background: %1; border: none;")
                            .arg(parent->palette().color(QPalette::Highlight).name()));
    if (orientation == Qt::Horizontal)
        rule->setFixedHeight(1);
    else
        rule->setFixedWidth(2);
    return rule;
}

} // namespace

frmWelcome::frmWelcome(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("frmWelcome"));
    setWindowTitle(QStringLiteral("Welcome to Trevonic Quillmaker"));
    FixedDialog::Make(this, true);
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);

    const int logoWidth = Global::TwipsToPixelsX(2445);
    const int height = Global::TwipsToPixelsY(4770);
    imgLogo = new QLabel(this);
    imgLogo->setObjectName(QStringLiteral("imgLogo"));
    imgLogo->setFixedWidth(logoWidth);
    // Drawn for the planned height; scaled contents then stretch it if the dialog turns out
    // taller, so that no gap shows below it.
    imgLogo->setPixmap(ProductLogo(QSize(logoWidth, height)));
    imgLogo->setScaledContents(true);
    imgLogo->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);

    lblTitle = new QLabel(QStringLiteral("Trevonic Quillmaker"), this);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    lblTitle->setAlignment(Qt::AlignCenter);
    QFont titleFont(QStringLiteral("Arial"), 24);
    titleFont.setBold(true);
    titleFont.setItalic(true);
    lblTitle->setFont(titleFont);
    lblTitle->setStyleSheet(QStringLiteral("background: %1; color: %2; padding: 6px;")
                                .arg(palette().color(QPalette::Highlight).name(),
                                     palette().color(QPalette::HighlightedText).name()));

    auto* topics = new QVBoxLayout;
    QFont headingFont(QStringLiteral("MS Sans Serif"));
    headingFont.setPointSizeF(8.25);
    headingFont.setBold(true);
    for (const Topic& t : kTopics) {
        auto* heading = new QLabel(QString::fromLatin1(t.heading), this);
        heading->setFont(headingFont);
        auto* help = new QLabel(QString::fromLatin1(t.description), this);
        help->setWordWrap(true);
        QFrame* rule = Rule(this, Qt::Horizontal);
        topics->addWidget(heading);
        topics->addWidget(rule);
        topics->addWidget(help);
        topics->addSpacing(6);
        // The three lists grow together: one index finds the heading, line and text of the same
        // topic.
        lblTopic << heading;
        linTopic << rule;
        lblHelp << help;
    }
    topics->addStretch(1);

    linVSplit = Rule(this, Qt::Vertical);

    auto* buttons = new QVBoxLayout;
    // At 15 twips to the pixel this is 29 - 30 / 2 = 14 pixels between buttons.
    buttons->setSpacing(Global::TwipsToPixelsY(435) - Global::TwipsToPixelsY(450) / 2);
    QFont buttonFont(QStringLiteral("Arial"));
    buttonFont.setPointSizeF(8.25);
    buttonFont.setBold(true);
    for (int i = 0; i < 6; ++i) {
        auto* b = new KTHighlightOpt(this);
        b->setObjectName(QStringLiteral("btnWelcome%1").arg(i));
        b->setCaption(QString::fromLatin1(kButtons[i].caption));
        b->setBackColor(palette().color(QPalette::Base));
        b->setForeColor(palette().color(QPalette::ToolTipText));
        b->setFont(buttonFont);
        b->setMaskColor(QColor(255, 0, 0));
        b->setPlaySounds(false);
        b->setMinimumSize(Global::TwipsToPixelsX(2535), Global::TwipsToPixelsY(450));
        // The index is captured by value, since the loop variable is gone by the time a button is
        // clicked.
        connect(b, &KTHighlightOpt::clicked, this, [this, i] { btnWelcome_Click(i); });
        buttons->addWidget(b);
        btnWelcome << b;
    }
    buttons->addStretch(1);
    chkShowAgain = new QCheckBox(QStringLiteral("&Don't display this startup screen again."), this);
    chkShowAgain->setObjectName(QStringLiteral("chkShowAgain"));
    buttons->addWidget(chkShowAgain);

    auto* body = new QHBoxLayout;
    body->setContentsMargins(10, 8, 10, 10);
    body->addLayout(topics, 1);
    body->addSpacing(8);
    body->addWidget(linVSplit);
    body->addSpacing(8);
    body->addLayout(buttons);
    auto* right = new QVBoxLayout;
    right->setContentsMargins(0, 0, 0, 0);
    right->addWidget(lblTitle);
    right->addLayout(body, 1);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(imgLogo);
    layout->addLayout(right, 1);

    // The planned width is 601 pixels at 15 twips to the pixel, but larger fonts may need more.
    // Width has to be settled first: the topic texts wrap, so the height they need depends on it.
    // The largest of planned, minimum and wrapped height is taken, and a heightForWidth of -1,
    // meaning no such dependence, drops out of the max.
    const int width = std::max(Global::TwipsToPixelsX(9015), minimumSizeHint().width());
    resize(width, std::max({height, minimumSizeHint().height(), heightForWidth(width)}));
    // The keyboard starts on the button that leaves the screen, not on the first help topic.
    btnWelcome.last()->setFocus();
}

void frmWelcome::btnWelcome_Click(int index) {
    if (index < 0 || index > 5)
        return;
    // Has to come before the help call, as this row's window name is null.
    if (index == 5) {
        accept();
        return;
    }
    // The help window belongs to the welcome screen, so that it can be used
    // while the screen is up.
    clsHelp::ShowContext(this, kButtons[index].context, QString::fromLatin1(kButtons[index].window));
}

// Overridden here rather than in the button's handler so that Escape and closing the window honour
// the check box too. A box left clear writes nothing, leaving the stored setting as it was.
// Without a settings store the choice is dropped and the dialog still ends.
void frmWelcome::done(int result) {
    if (chkShowAgain->isChecked()) {
        if (clsRegSettings* store = App().RegSettings.get())
            store->SaveSetting(Settings::Tips::Welcome.Section(), Settings::Tips::Welcome.Key(), QStringLiteral("0"));
    }
    QDialog::done(result);
}

// The dialog is a local object, destroyed as soon as ShowModal returns. The result is not passed
// on, so a caller cannot tell how the screen was closed.
void frmWelcome::ShowOver(QWidget* owner) {
    frmWelcome welcome(owner);
    ShowModal(welcome);
}
