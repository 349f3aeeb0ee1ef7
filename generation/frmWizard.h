#pragma once
// The Generate Code wizard: step 1 checks data objects, step 2 templates,
// step 3 the outputs and the folder. It generates nothing itself; Finish
// hides it with DlgCancel off, and the run reads the choices from it.

#include "clsKeyedTree.h"

#include <QDialog>
#include <QHash>
#include <QList>
#include <QString>
#include <memory>

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class clsPasteFilter;

namespace CodeGen {
// The count sentence for n data objects and m templates.
QString CountSentence(qint32 n, qint32 m, qint32 maxWindows, bool window);
} // namespace CodeGen

class frmWizard : public QDialog {
    Q_OBJECT
public:
    explicit frmWizard(QWidget* parent = nullptr);
    ~frmWizard() override;

    bool DlgCancel() const { return m_dlgCancel; }
    qint32 Step() const { return m_step; }

    clsKeyedTree* tvwVexa = nullptr;
    clsKeyedTree* tvwTmpl = nullptr;
    QFrame* fraStep[3] = {};
    QCheckBox* chkOutPut[3] = {};
    QLineEdit* txtName = nullptr;
    QLabel* lblCount = nullptr;
    QPushButton* cmdAct[6] = {};   // Help, Cancel, Back, Next, Finish, Browse

    bool CountCode(bool ask);
    static bool HasCheckedItems(const QTreeWidget* tree);
    // The checked item nodes (not libraries), in the order of the open
    // libraries and of their items, whatever order the tree shows.
    QList<QTreeWidgetItem*> CheckedItems(const QTreeWidget* tree) const;

protected:
    void reject() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void MoveStep();
    bool HasOutput() const;
    void FinishRule();
    void NodeCheck(QTreeWidget* tree, QTreeWidgetItem* node);
    void chkOutPut_Click();
    void tvw_DblClick(QTreeWidget* tree, const QPoint& at);
    void cmdAct_Click(int index);
    bool CheckDirty(bool tmpl);
    void BrowseDir();
    static void ShowChecks(QTreeWidget* tree, QTreeWidgetItem* root);

    qint32 m_step = 0;
    bool m_dlgCancel = true;
    bool m_checking = false;
    std::unique_ptr<clsPasteFilter> m_oHook;
    QHash<const QTreeWidget*, QList<QTreeWidgetItem*>> m_added;   // item nodes in the libraries' order
};
