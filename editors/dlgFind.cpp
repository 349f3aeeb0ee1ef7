/*
 * Collects a search text and two options, hands them to the application's shared finder and lets
 * it search its current target box. The finder holds the state that outlives the dialog: options,
 * recent texts, the target and the search region. Opening reads that state into the controls, and
 * each press of Find Next writes it back before searching. Editing the text resets the region, and
 * activating the window checks the target again.
 */
#include "dlgFind.h"

#include "FindDialogs.h"
#include "FixedDialog.h"
#include "LogError.h"
#include "clsApp.h"
#include "clsFind.h"
#include "General.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
// Null when the application has no finder; the callers here test for that before using it.
clsFind* Finder() { return App().Finder.get(); }
} // namespace

dlgFind::dlgFind(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Find"));
    FixedDialog::Make(this);

    auto* label = new QLabel(QStringLiteral("&Find What:"), this);
    cboFind = FindDialogs::SearchCombo(this);
    label->setBuddy(cboFind);
    QGroupBox* frame = FindDialogs::OptionsFrame(this, chkFind);
    cmdAct[0] = new QPushButton(QStringLiteral("Find &Next"), this);
    cmdAct[1] = new QPushButton(QStringLiteral("Cancel"), this);
    cmdAct[0]->setDefault(true);
    cmdAct[0]->setEnabled(false);

    auto* grid = new QGridLayout(this);
    grid->addWidget(label, 0, 0);
    grid->addWidget(cboFind, 1, 0);
    grid->addWidget(cmdAct[0], 1, 1);
    grid->addWidget(cmdAct[1], 2, 1, Qt::AlignTop);
    grid->addWidget(frame, 2, 0, 2, 1, Qt::AlignLeft);
    grid->setRowStretch(3, 1);
    grid->setSizeConstraint(QLayout::SetFixedSize);

    for (int i = 0; i < 2; ++i)
        connect(cmdAct[i], &QPushButton::clicked, this, [this, i] { cmdAct_Click(i); });
    connect(cboFind, &QComboBox::editTextChanged, this, &dlgFind::cboFind_Change);
    // The combo box takes the focus and hands it to its line edit itself, past
    // the edit's filters: both are watched.
    cboFind->installEventFilter(this);
    cboFind->lineEdit()->installEventFilter(this);

    // Comes last because it fills the combo box and check boxes and sets the button's state, so
    // all of them must exist.
    Form_Load();
}

void dlgFind::Form_Load() {
    clsFind* finder = Finder();
    if (!finder)
        return;
    finder->LoadMRU(cboFind, QStringLiteral("FIND"));
    chkFind[1]->setChecked(finder->FindWord());
    // Mode 0 is the checked state of the first box and 1 the unchecked; the button handler writes
    // it back the same way.
    chkFind[0]->setChecked(finder->FindMode() == 0);
    finder->setAnchorPos(0);
    FindDialogs::Preset(cboFind, finder->FindControl());
    Form_Activate();
}

void dlgFind::Form_Activate() {
    const clsFind* finder = Finder();
    // The dialog is modeless, so the target can change or vanish while another window is active.
    // This is tested again on each activation.
    cmdAct[0]->setEnabled(finder && finder->FindControl() && !cboFind->currentText().isEmpty());
}

// A new text starts a new region: a search that finds nothing then says so,
// not that the region has been searched.
void dlgFind::cboFind_Change() {
    cmdAct[0]->setEnabled(!cboFind->currentText().isEmpty());
    if (clsFind* finder = Finder()) {
        finder->setFoundOne(false);
        finder->setAnchorPos(0);
    }
}

void dlgFind::cmdAct_Click(int index) {
    try {
        if (index == 1) {
            close();
            return;
        }
        clsFind* finder = Finder();
        if (!finder)
            return;
        finder->SaveMRU(cboFind, QStringLiteral("FIND"));
        // All options must reach the finder before FindNext, which takes no arguments and works
        // from what was set.
        finder->setFindWord(chkFind[1]->isChecked());
        finder->setFindStr(cboFind->currentText());
        finder->setFindMode(chkFind[0]->isChecked() ? 0 : 1);
        if (!finder->FindStr().isEmpty())
            finder->FindNext();
        FindDialogs::RefreshOwnerTools(finder->FindControl());
    } catch (...) {
        LogError(QStringLiteral("dlgFind_cmdAct_Click"));
    }
}

void dlgFind::done(int r) {
    // The dialog closes first, so that the focus handed back afterwards is not held by a window
    // still open.
    QDialog::done(r);
    FindDialogs::ReturnFocus();
}

bool dlgFind::event(QEvent* e) {
    if (e->type() == QEvent::WindowActivate)
        Form_Activate();
    return QDialog::event(e);
}

bool dlgFind::eventFilter(QObject* watched, QEvent* e) {
    // The list's text is selected on focus, so typing replaces the previous search text.
    if (e->type() == QEvent::FocusIn && (watched == cboFind || watched == cboFind->lineEdit()))
        General::HighLightText(cboFind);
    return QDialog::eventFilter(watched, e);
}
