/*
 * Lets the user pick one name from a sorted list. The caller fills lstMoreWindows, runs the
 * dialog, and then reads DlgCancel and the list's current item.
 */
#include "dlgMoreWindows.h"

#include "Twips.h"

#include <QDialogButtonBox>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

dlgMoreWindows::dlgMoreWindows(QWidget* owner)
    : QDialog(owner, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      lstMoreWindows(new QListWidget(this)),
      cmdAct{new QPushButton(QStringLiteral("OK"), this), new QPushButton(QStringLiteral("Cancel"), this)} {
    setObjectName(QStringLiteral("dlgMoreWindows"));
    setWindowTitle(QStringLiteral("More Windows"));
    setFixedSize(Twips::ToPixels(4935), Twips::ToPixels(3615));
    lstMoreWindows->setObjectName(QStringLiteral("lstMoreWindows"));
    // Switched on before the caller adds names, so each one is sorted in as it comes.
    lstMoreWindows->setSortingEnabled(true);
    cmdAct[0]->setObjectName(QStringLiteral("cmdAct0"));
    cmdAct[1]->setObjectName(QStringLiteral("cmdAct1"));
    cmdAct[0]->setDefault(true);
    // Nothing is selected yet; the selection handler below turns OK on and off.
    cmdAct[0]->setEnabled(false);

    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(cmdAct[0], QDialogButtonBox::AcceptRole);
    buttons->addButton(cmdAct[1], QDialogButtonBox::RejectRole);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lstMoreWindows, 1);
    layout->addWidget(buttons);

    connect(lstMoreWindows, &QListWidget::itemSelectionChanged, this,
            [this] { cmdAct[0]->setEnabled(!lstMoreWindows->selectedItems().isEmpty()); });
    // The choice goes through OK's own click, which does nothing while the button is disabled.
    connect(lstMoreWindows, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        if (item && item->isSelected())
            cmdAct[0]->click();
    });
    connect(cmdAct[0], &QPushButton::clicked, this, [this] { cmdAct_Click(0); });
    connect(cmdAct[1], &QPushButton::clicked, this, [this] { cmdAct_Click(1); });
}

// Escape and the title bar's close button end the dialog without coming here, so DlgCancel has to
// start as true and is cleared for OK alone.
void dlgMoreWindows::cmdAct_Click(int index) {
    if (index == 0)
        DlgCancel = false;
    index == 0 ? accept() : reject();
}
