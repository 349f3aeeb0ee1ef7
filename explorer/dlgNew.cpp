/*
 * Asks for a name and lets OK through only when the text is usable. Typed characters pass through
 * eventFilter and pasted text through the textEdited handler, both governed by FilterNames, while
 * txtName_Change keeps OK in step with the box. cmdAct_Click makes the final check on the trimmed
 * name and records the outcome in DlgCancel.
 */
#include "dlgNew.h"

#include "FixedDialog.h"
#include "General.h"
#include "MsgBox.h"
#include "RuntimeText.h"
#include "clsBoxInput.h"

#include <QApplication>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const QString kNumbersOnly =
    QStringLiteral("Names cannot consist only of numbers. Please add a letter to the entered name.");
}

dlgNew::dlgNew(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("dlgNew"));
    setWindowTitle(QStringLiteral("New"));
    FixedDialog::Make(this);
    auto* layout = new QVBoxLayout(this);
    lblNew = new QLabel(QStringLiteral("&Template Name:"), this);
    txtName = new QLineEdit(this);
    txtName->setObjectName(QStringLiteral("txtName"));
    clsBoxInput::Of(txtName).SetLimit(255);
    txtName->setMinimumWidth(280);
    lblNew->setBuddy(txtName);
    layout->addWidget(lblNew);
    layout->addWidget(txtName);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    const char* captions[2] = {"OK", "Cancel"};
    for (int i = 0; i < 2; ++i) {
        cmdAct[i] = new QPushButton(QString::fromLatin1(captions[i]), this);
        cmdAct[i]->setObjectName(QStringLiteral("cmdAct%1").arg(i));
        // Without this, a button that gets the focus would become the default one, and Enter would
        // no longer mean OK.
        cmdAct[i]->setAutoDefault(false);
        buttons->addWidget(cmdAct[i]);
        connect(cmdAct[i], &QPushButton::clicked, this, [this, i] { cmdAct_Click(i); });
    }
    cmdAct[0]->setDefault(true);
    // The box starts empty, and setting this up raises no textChanged, so OK is turned off by
    // hand.
    cmdAct[0]->setEnabled(false);
    layout->addLayout(buttons);
    txtName->installEventFilter(this);
    connect(txtName, &QLineEdit::textChanged, this, [this] { txtName_Change(); });
    // Pasted text loses the characters a name cannot hold; typed ones are filtered as keys.
    connect(txtName, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (!FilterNames)
            return;
        const QString clean = General::StripInvalidCharacters(text);
        if (clean != text) {
            // The new position is worked out before setText, which moves the cursor to the end.
            // With the cursor at 7 and two characters dropped, it goes back to 5. setText raises
            // textChanged but not textEdited, so this handler does not call itself.
            const int pos = txtName->cursorPosition() - static_cast<int>(text.size() - clean.size());
            txtName->setText(clean);
            txtName->setCursorPosition(std::max(0, pos));
        }
    });
}

QString dlgNew::Name() const { return Trim(txtName->text()); }

void dlgNew::txtName_Change() { cmdAct[0]->setEnabled(!IsBlank(txtName->text())); }

void dlgNew::cmdAct_Click(int index) {
    if (index == 0) {
        if (!General::CheckName(Name())) {
            MsgBox(kNumbersOnly, vbInformation);
            txtName->setFocus();
            return;
        }
        // Only this path clears DlgCancel; Cancel and a refused name leave it as it was.
        DlgCancel = false;
        hide();
        done(QDialog::Accepted);
    } else {
        hide();
        done(QDialog::Rejected);
    }
}

bool dlgNew::eventFilter(QObject* watched, QEvent* event) {
    if (watched == txtName) {
        if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            const QString text = key->text();
            // Only a single printable character is tested, so Backspace, Enter and shortcuts such
            // as Ctrl+V reach the box.
            if (FilterNames && text.size() == 1 && text.at(0).isPrint()) {
                qint32 code = text.at(0).unicode();
                // The code is passed by reference and comes back as 0 for a character to refuse;
                // returning true then swallows the key press.
                General::FilterInvalidKey(code);
                if (code == 0)
                    return true;
            }
        } else if (event->type() == QEvent::FocusIn) {
            General::HighLightText(txtName);
        }
    }
    return QDialog::eventFilter(watched, event);
}
