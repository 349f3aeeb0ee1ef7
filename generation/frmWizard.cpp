/*
 * Leads through three steps, data objects, templates and outputs, to generate code for each
 * pairing of the checked items. Marks set in either tree go through NodeCheck, which copies them
 * downwards and then settles Next and Finish. MoveStep shows one frame at a time and refreshes the
 * count on the last. Finish depends on the selections and outputs, not on the step, so
 * cmdAct_Click repeats the count there and asks if it is too high. Before that it has unsaved
 * edits of the checked items saved, and only when the folder has passed as well does it clear
 * m_dlgCancel and close.
 */
#include "frmWizard.h"

#include "CodeOutput.h"
#include "FixedDialog.h"
#include "General.h"
#include "LogError.h"
#include "MsgBox.h"
#include "TreeImages.h"
#include "Trees.h"
#include "clsApp.h"
#include "clsBoxInput.h"
#include "clsBrowseFolder.h"
#include "clsHelp.h"
#include "clsKeyedTree.h"
#include "clsMousePointer.h"
#include "clsPasteFilter.h"
#include "clsTmpl.h"
#include "clsTmplLib.h"
#include "clsVexa.h"
#include "clsVexaLib.h"
#include "colTmplLibs.h"
#include "colVexaLibs.h"
#include "mdcTmpl.h"
#include "mdcVexa.h"
#include "mdfMain.h"

#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>

namespace CodeGen {
// With 1 data object, 3 templates and a limit of 2 windows the text names "1 Data Object", "3
// Templates" and "3 pieces", and adds that only the first 2 will be displayed in a window. That
// last sentence needs window output and a total above the limit; a total equal to it adds nothing.
QString CountSentence(qint32 n, qint32 m, qint32 maxWindows, bool window) {
    const qint32 t = n * m;
    QString s = QStringLiteral("You have selected ") + QString::number(n) +
                (n == 1 ? QStringLiteral(" Data Object and ") : QStringLiteral(" Data Objects and ")) +
                QString::number(m) +
                (m == 1 ? QStringLiteral(" Template for a total of ") : QStringLiteral(" Templates for a total of ")) +
                QString::number(t) +
                (t == 1 ? QStringLiteral(" piece of code to be generated.")
                        : QStringLiteral(" pieces of code to be generated."));
    if (maxWindows < t && window)
        s += QStringLiteral(" Only the first ") + QString::number(maxWindows) +
             QStringLiteral(" pieces will be displayed in a window.");
    return s;
}
} // namespace CodeGen

namespace {

clsKeyedTree* MakeTree(const char* name, QWidget* parent) {
    auto* tree = new clsKeyedTree(parent);
    tree->setObjectName(QString::fromLatin1(name));
    tree->setHeaderHidden(true);
    return tree;
}

// The colours come from the application's palette, since the box's own Base is overwritten here
// and could not give the normal colour back.
void SetBoxBackground(QLineEdit* box, bool enabled) {
    QPalette p = box->palette();
    p.setColor(QPalette::Base, QApplication::palette().color(enabled ? QPalette::Base : QPalette::Button));
    box->setPalette(p);
}

} // namespace

frmWizard::frmWizard(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmWizard"));
    setWindowTitle(QStringLiteral("Generate Code Wizard"));
    FixedDialog::Make(this);
    auto* outer = new QVBoxLayout(this);
    const char* texts[3] = {
        "Select the data objects you want to generate code on. Select all the data objects in a library by "
        "selecting the library itself.",
        "Select the templates you want to apply to the data objects. Select all the templates in a library by "
        "selecting the library itself.",
        "Select where you want Quillmaker to output the generated code."};
    for (int i = 0; i < 3; ++i) {
        fraStep[i] = new QFrame(this);
        fraStep[i]->setObjectName(QStringLiteral("fraStep%1").arg(i));
        auto* l = new QVBoxLayout(fraStep[i]);
        auto* label = new QLabel(QString::fromUtf8(texts[i]), fraStep[i]);
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignCenter);
        l->addWidget(label);
        outer->addWidget(fraStep[i]);
    }
    tvwVexa = MakeTree("tvwVexa", fraStep[0]);
    fraStep[0]->layout()->addWidget(tvwVexa);
    tvwTmpl = MakeTree("tvwTmpl", fraStep[1]);
    fraStep[1]->layout()->addWidget(tvwTmpl);
    const char* boxes[3] = {"Quill&maker Window", "&Clipboard", "File (Select &Directory)"};
    for (int i = 0; i < 3; ++i) {
        chkOutPut[i] = new QCheckBox(QString::fromUtf8(boxes[i]), fraStep[2]);
        chkOutPut[i]->setObjectName(QStringLiteral("chkOutPut%1").arg(i));
        fraStep[2]->layout()->addWidget(chkOutPut[i]);
        connect(chkOutPut[i], &QCheckBox::clicked, this, &frmWizard::chkOutPut_Click);
    }
    auto* nameRow = new QHBoxLayout;
    txtName = new QLineEdit(fraStep[2]);
    txtName->setObjectName(QStringLiteral("txtName"));
    clsBoxInput::Of(txtName).SetLimit(CodeGen::kMaxPathLength);
    txtName->setEnabled(false);
    SetBoxBackground(txtName, false);
    nameRow->addWidget(txtName);
    static_cast<QVBoxLayout*>(fraStep[2]->layout())->addLayout(nameRow);
    lblCount = new QLabel(fraStep[2]);
    lblCount->setObjectName(QStringLiteral("lblCount"));
    lblCount->setWordWrap(true);
    lblCount->setAlignment(Qt::AlignCenter);
    fraStep[2]->layout()->addWidget(lblCount);

    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    outer->addWidget(line);
    auto* buttons = new QHBoxLayout;
    // Browse takes R: B is Back's, on the same step.
    const char* captions[6] = {"&Help", "Cancel", "<  &Back", "&Next  >", "&Finish", "B&rowse..."};
    for (int i = 0; i < 6; ++i) {
        // Browse belongs to the last step's frame and so is shown and hidden with it; the other
        // five stay in view on every step.
        cmdAct[i] = new QPushButton(QString::fromUtf8(captions[i]), i == 5 ? static_cast<QWidget*>(fraStep[2]) : this);
        cmdAct[i]->setObjectName(QStringLiteral("cmdAct%1").arg(i));
        // Otherwise a button with the focus would become the dialog's default and answer Enter.
        cmdAct[i]->setAutoDefault(false);
        connect(cmdAct[i], &QPushButton::clicked, this, [this, i] { cmdAct_Click(i); });
        if (i == 5)
            nameRow->addWidget(cmdAct[i]);
        else
            buttons->addWidget(cmdAct[i]);
        if (i == 1)
            buttons->addStretch();
    }
    outer->addLayout(buttons);
    // These start disabled and are switched on by MoveStep, FinishRule and chkOutPut_Click once
    // their conditions hold.
    for (int i = 2; i < 6; ++i)
        cmdAct[i]->setEnabled(false);

    // Load.
    try {
        m_oHook = std::make_unique<clsPasteFilter>(txtName, General::eBoxKind::Folder);
        const clsApp& app = App();
        // The trees are built as the explorer builds its own: pictures, and names in order.
        QTreeWidgetItem* root = tvwVexa->Add(QString(), QStringLiteral("Root"), QStringLiteral("Data Object Libraries"),
                                             IMG_PROJS);
        if (app.VexaLibs)
            for (const auto& lib : *app.VexaLibs) {
                // The tree must be filled before its nodes can be found by key. The nodes are
                // noted in the order of the library's own collection, and CheckedItems later
                // returns them in that order, however the tree sorts them.
                Trees::InitVexaTrees(*lib, tvwVexa);
                for (const auto& v : *lib->Vexas())
                    m_added[tvwVexa] << tvwVexa->Find(lib->Name() + u'|' + v->Name());
            }
        ShowChecks(tvwVexa, root);
        root = tvwTmpl->Add(QString(), QStringLiteral("Root"), QStringLiteral("Template Libraries"), IMG_TMPL_LIBS);
        if (app.TmplLibs)
            for (const auto& lib : *app.TmplLibs) {
                Trees::InitTmplTrees(*lib, tvwTmpl);
                for (const auto& t : *lib->Tmpls())
                    m_added[tvwTmpl] << tvwTmpl->Find(lib->Name() + u'|' + t->Name());
            }
        ShowChecks(tvwTmpl, root);
        txtName->setText(app.CodeDir);
        chkOutPut[0]->setChecked(app.OutputWindow);
        chkOutPut[1]->setChecked(app.OutputClipboard);
        chkOutPut[2]->setChecked(app.OutputFile);
        // setChecked does not raise clicked, so the state of Browse and the folder box is settled
        // by hand.
        chkOutPut_Click();
    } catch (...) {
        LogError(QStringLiteral("frmWizard_Form_Load"));
    }
    for (QTreeWidget* tree : {tvwVexa, tvwTmpl}) {
        // Connected only after the trees are filled, so that giving every node its first mark does
        // not run NodeCheck.
        connect(tree, &QTreeWidget::itemChanged, this, [this, tree](QTreeWidgetItem* n) { NodeCheck(tree, n); });
        // An item view gets its mouse events through its viewport, so a filter on the tree itself
        // would not see the double clicks.
        tree->viewport()->installEventFilter(this);
    }
    connect(txtName, &QLineEdit::textChanged, this, &frmWizard::FinishRule);
    MoveStep();
}

frmWizard::~frmWizard() = default;

// Every node gets its check box, unchecked; the tree opens expanded with its root selected.
void frmWizard::ShowChecks(QTreeWidget* tree, QTreeWidgetItem* root) {
    // An item shows a check box only once it has a check state, so even "unchecked" has to be set.
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        (*it)->setCheckState(0, Qt::Unchecked);
    tree->expandAll();
    tree->setCurrentItem(root);
    tree->scrollToItem(root);
}

// Only nodes with a grandparent count, which leaves out the root and the libraries: a checked
// library without items enables nothing.
bool frmWizard::HasCheckedItems(const QTreeWidget* tree) {
    for (QTreeWidgetItemIterator it(const_cast<QTreeWidget*>(tree)); *it; ++it)
        if ((*it)->parent() && (*it)->parent()->parent() && (*it)->checkState(0) == Qt::Checked)
            return true;
    return false;
}

// Goes through the nodes noted at load instead of walking the tree, so libraries are never in the
// result and the order is that of the collections. A key that was not found may have left a null
// entry, which is skipped.
QList<QTreeWidgetItem*> frmWizard::CheckedItems(const QTreeWidget* tree) const {
    QList<QTreeWidgetItem*> out;
    for (QTreeWidgetItem* node : m_added.value(tree))
        if (node && node->checkState(0) == Qt::Checked)
            out << node;
    return out;
}

// File output without a folder fails the whole rule: Clipboard and File with a blank box give
// false, although Clipboard alone would give true.
bool frmWizard::HasOutput() const {
    const bool any = chkOutPut[0]->isChecked() || chkOutPut[1]->isChecked() || chkOutPut[2]->isChecked();
    return any && !(chkOutPut[2]->isChecked() && txtName->text().trimmed().isEmpty());
}

void frmWizard::FinishRule() {
    cmdAct[4]->setEnabled(HasOutput() && HasCheckedItems(tvwTmpl) && HasCheckedItems(tvwVexa));
}

// Setting a mark raises itemChanged again, so m_checking turns away the calls this method causes
// itself. Marks are copied down but not up: unchecking one item leaves its library checked, which
// does no harm because selections are counted by items.
void frmWizard::NodeCheck(QTreeWidget* tree, QTreeWidgetItem* node) {
    if (m_checking)
        return;
    m_checking = true;
    // The root cannot be checked; its mark is taken off at once and nothing below it changes.
    if (!node->parent()) {
        node->setCheckState(0, Qt::Unchecked);
    } else {
        const Qt::CheckState mark = node->checkState(0);
        std::function<void(QTreeWidgetItem*)> copy = [&](QTreeWidgetItem* n) {
            for (int i = 0; i < n->childCount(); ++i) {
                n->child(i)->setCheckState(0, mark);
                copy(n->child(i));
            }
        };
        copy(node);
    }
    m_checking = false;
    // Next belongs to the step on view, so a change in the other tree must not switch it.
    if ((tree == tvwVexa && m_step == 0) || (tree == tvwTmpl && m_step == 1))
        cmdAct[3]->setEnabled(HasCheckedItems(tree));
    FinishRule();
}

// Call this after each change of m_step: the frames, Back and Next follow from it alone. The last
// step has no Next and gets its count sentence here, as the selections may have changed since it
// was last shown.
void frmWizard::MoveStep() {
    for (int i = 0; i < 3; ++i)
        fraStep[i]->setVisible(i == m_step);
    cmdAct[2]->setEnabled(m_step > 0);
    if (m_step == 0)
        cmdAct[3]->setEnabled(HasCheckedItems(tvwVexa));
    else if (m_step == 1)
        cmdAct[3]->setEnabled(HasCheckedItems(tvwTmpl));
    else {
        cmdAct[3]->setEnabled(false);
        CountCode(false);
    }
    FinishRule();
}

void frmWizard::chkOutPut_Click() {
    const bool file = chkOutPut[2]->isChecked();
    cmdAct[5]->setEnabled(file);
    txtName->setEnabled(file);
    SetBoxBackground(txtName, file);
    FinishRule();
}

// With ask false this only refreshes the sentence and returns true. With ask true a total above
// MaxCodeWindows needs the user's consent: at a limit of 10, 2 data objects by 5 templates pass
// without a question, 3 by 4 make 12 and bring it up.
bool frmWizard::CountCode(bool ask) {
    clsMousePointer busy;
    busy.SetMouse();
    bool result = false;
    const qint32 n = static_cast<qint32>(CheckedItems(tvwVexa).size());
    const qint32 m = static_cast<qint32>(CheckedItems(tvwTmpl).size());
    const qint32 limit = App().MaxCodeWindows;
    const QString s = CodeGen::CountSentence(n, m, limit, chkOutPut[0]->isChecked());
    lblCount->setText(s);
    result = true;
    if (ask && limit < n * m) {
        // Restored before the message box opens, so that the busy pointer does not stay on while
        // the user has to answer.
        busy.RestoreMouse();
        result = MsgBox(s + QStringLiteral("\r\n\r\nDo you wish to continue?"), vbYesNo | vbQuestion) == vbYes;
    }
    return result;
}

// Goes through the checked templates or data objects and offers to save each one that is open with
// unsaved edits. A window matches by its type, library name and item name. True means that nothing
// stands in the way of generating, which includes the case of no main window or MDI area.
bool frmWizard::CheckDirty(bool tmpl) {
    bool ok = true;
    try {
        mdfMain* frame = App().MainForm;
        if (!frame || !frame->mdiArea)
            return ok;
        for (QTreeWidgetItem* node : CheckedItems(tmpl ? tvwTmpl : tvwVexa)) {
            const QString libName = node->parent()->text(0), item = node->text(0);
            for (QMdiSubWindow* s : frame->mdiArea->subWindowList()) {
                bool match = false;
                if (tmpl) {
                    auto* w = qobject_cast<mdcTmpl*>(s->widget());
                    match = w && w->Dirty() && w->LibraryName() == libName && w->ItemName() == item;
                } else {
                    auto* w = qobject_cast<mdcVexa*>(s->widget());
                    match = w && w->Dirty() && w->LibraryName() == libName && w->ItemName() == item;
                }
                if (!match)
                    continue;
                const QString caption = s->windowTitle();
                const QString kind = tmpl ? QStringLiteral("Template") : QStringLiteral("Data Object");
                // No, or a save that fails, ends the check at once.
                if (MsgBox(QStringLiteral("You need to save changes to ") + kind + QStringLiteral(" '") + caption +
                               QStringLiteral("' before generating code. Would you like to save '") + caption +
                               QStringLiteral("' now?"),
                           vbYesNo | vbQuestion) != vbYes)
                    return ok = false;
                // The cast cannot give null here, because match was true only after the same cast
                // had succeeded.
                const bool saved = tmpl ? qobject_cast<mdcTmpl*>(s->widget())->SaveTmpl()
                                        : qobject_cast<mdcVexa*>(s->widget())->SaveVexa();
                if (!saved)
                    return ok = false;
            }
        }
    } catch (...) {
        LogError(tmpl ? QStringLiteral("frmWizard_CheckTmplDirty") : QStringLiteral("frmWizard_CheckVexaDirty"));
    }
    return ok;
}

void frmWizard::cmdAct_Click(int index) {
    switch (index) {
    case 0:
        clsHelp::ShowContext(this, 40020, QStringLiteral(">proc"));
        break;
    case 1: reject(); break;
    case 2:
    case 3:
        // Back is button 2 and takes one step off, Next is button 3 and adds one; the clamp keeps
        // the step between 0 and 2.
        m_step = std::clamp(m_step + (index == 2 ? -1 : 1), 0, 2);
        MoveStep();
        // The step's first control takes the keys, not whichever button comes after a disabled one.
        (m_step == 0 ? static_cast<QWidget*>(tvwVexa) : m_step == 1 ? static_cast<QWidget*>(tvwTmpl) : chkOutPut[0])
            ->setFocus(Qt::OtherFocusReason);
        break;
    case 4: {
        // Both checks run before either result is looked at, so refusing to save a template does
        // not skip the questions about the data objects.
        const bool tmplOk = CheckDirty(true);
        const bool vexaOk = CheckDirty(false);
        if (!tmplOk || !vexaOk)
            return;
        clsApp& app = App();
        // Stored before the count and the folder are checked, so the choices are kept even if one
        // of these sends the user back to the wizard.
        app.OutputWindow = chkOutPut[0]->isChecked();
        app.OutputClipboard = chkOutPut[1]->isChecked();
        app.OutputFile = chkOutPut[2]->isChecked();
        if (!CountCode(true))
            return;
        if (chkOutPut[2]->isChecked() && !CodeGen::IsDirValid(txtName->text()))
            return;
        // This is the one place where the flag is cleared, so it tells Finish from every other way
        // of closing.
        m_dlgCancel = false;
        hide();
        done(QDialog::Accepted);
        break;
    }
    case 5: BrowseDir(); break;
    default: break;
    }
}

bool frmWizard::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonDblClick) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // The position of the event is relative to the viewport, which is what itemAt expects. The
        // event is then passed on, so the tree still does its own work on a double click, such as
        // opening a library.
        for (QTreeWidget* tree : {tvwVexa, tvwTmpl})
            if (watched == tree->viewport() && mouse->button() == Qt::LeftButton)
                tvw_DblClick(tree, mouse->position().toPoint());
    }
    return QDialog::eventFilter(watched, event);
}

// A double click over a node inverts the mark of the selected item node.
void frmWizard::tvw_DblClick(QTreeWidget* tree, const QPoint& at) {
    // The test at the pointer's position keeps a double click on empty space from changing the
    // current item. The new mark raises itemChanged, so NodeCheck updates the buttons.
    QTreeWidgetItem* node = tree->currentItem();
    if (!node || !tree->itemAt(at))
        return;
    if (node->parent() && node->parent()->parent())
        node->setCheckState(0, node->checkState(0) == Qt::Checked ? Qt::Unchecked : Qt::Checked);
}

void frmWizard::BrowseDir() {
    clsMousePointer busy;
    busy.SetMouse(vbHourglass);
    const QString folder =
        clsBrowseFolder::BrowseForFolder(this, txtName->text(), QStringLiteral("Select folder to save generated code to."));
    // An empty result keeps the folder already in the box. Setting a new one raises textChanged,
    // which runs FinishRule and so can enable Finish.
    if (!folder.isEmpty())
        txtName->setText(folder);
}

// Cancel and the Escape key both come through here, and m_dlgCancel is left as it was.
void frmWizard::reject() {
    hide();
    QDialog::reject();
}
