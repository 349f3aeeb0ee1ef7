/*
 * Asks for a database password in a masked box with OK and Cancel buttons. Each change to the text
 * runs txtName_Change, which keeps OK disabled while the box is blank. m_cancel starts true and
 * only the OK click clears it, so Cancel, Esc and the close box need no code of their own. The
 * typed text stays in the public txtName.
 */
#include "dlgPassword.h"

#include "FixedDialog.h"
#include "General.h"
#include "clsBoxInput.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

dlgPassword::dlgPassword(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("dlgPassword"));
    setWindowTitle(QStringLiteral("Open Access Database"));
    FixedDialog::Make(this);
    // The prompt never shows the caller's hourglass.
    setCursor(Qt::ArrowCursor);
    lblPassword[0] = new QLabel(QStringLiteral("Database Name"), this);
    lblPassword[1] = new QLabel(QStringLiteral("&Enter Database Password:"), this);
    txtName = new QLineEdit(this);
    txtName->setObjectName(QStringLiteral("txtName"));
    txtName->setEchoMode(QLineEdit::Password);
    // Every character shows as "*".
    txtName->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));
    clsBoxInput::Of(txtName).SetLimit(255);
    // The buddy lets Alt+E in the label move the focus to the box; without it the ampersand would
    // show as plain text.
    lblPassword[1]->setBuddy(txtName);
    cmdAct[0] = new QPushButton(QStringLiteral("OK"), this);
    cmdAct[1] = new QPushButton(QStringLiteral("Cancel"), this);
    cmdAct[0]->setDefault(true);
    cmdAct[0]->setEnabled(false);
    for (auto* b : cmdAct)
        b->setMinimumWidth(74);
    auto* layout = new QGridLayout(this);
    layout->addWidget(lblPassword[0], 0, 0);
    layout->addWidget(lblPassword[1], 1, 0);
    layout->addWidget(txtName, 2, 0);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdAct[0]);
    buttons->addWidget(cmdAct[1]);
    layout->addLayout(buttons, 3, 0);
    setMinimumWidth(320);
    connect(txtName, &QLineEdit::textChanged, this, [this] { txtName_Change(); });
    connect(cmdAct[0], &QPushButton::clicked, this, [this] {
        // Cleared before accept(), so that code run by the closing dialog already reads
        // DlgCancel() as false.
        m_cancel = false;
        accept();
    });
    // Esc and the close box end up here too; DlgCancel stays True.
    connect(cmdAct[1], &QPushButton::clicked, this, &QDialog::reject);
    txtName->installEventFilter(this);
    txtName->setFocus();
}

bool dlgPassword::eventFilter(QObject* watched, QEvent* event) {
    // Coming back to the box selects what is typed, unless a click places the caret.
    if (watched == txtName && event->type() == QEvent::FocusIn)
        General::HighLightText(txtName);
    return QDialog::eventFilter(watched, event);
}

void dlgPassword::txtName_Change() {
    // Trimming serves the test only: two spaces leave OK disabled, while " a " enables it and
    // stays untrimmed in the box.
    const bool enable = !txtName->text().trimmed().isEmpty();
    if (cmdAct[0]->isEnabled() != enable)
        cmdAct[0]->setEnabled(enable);
}
