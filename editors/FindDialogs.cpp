/*
 * Opens, closes and fills the two search dialogs around one find target held by the find engine.
 * Showing either one first closes whatever is open, then sets the target, then builds a new dialog
 * under the main frame. The two guarded pointers are the only state kept here. The other routines
 * read the target's text, trace a box to its document window or build widgets for a dialog.
 */
#include "FindDialogs.h"

#include "CommandTargets.h"
#include "General.h"
#include "clsApp.h"
#include "clsFind.h"
#include "clsFocus.h"
#include "clsRichTextBox.h"
#include "dlgFind.h"
#include "dlgReplace.h"
#include "mdcTmpl.h"
#include "mdfMain.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTextEdit>
#include <QVBoxLayout>

namespace FindDialogs {

namespace {
// The dialogs delete themselves on closing, which Qt defers to the event loop, so a pointer can
// stay set just after close() and turns null once the dialog is destroyed.
QPointer<dlgFind> s_find;
QPointer<dlgReplace> s_replace;

// The editor window (mdcTmpl, mdcVexa, mdcCode) whose rich text box the box is.
QWidget* OwnerOf(const clsTextBox* box) {
    const auto* rich = qobject_cast<const clsRichTextBox*>(box);
    if (!rich || !rich->Window())
        return nullptr;
    // The climb starts at the edit widget's parent and stops at the nearest ancestor that counts
    // as a document window.
    for (QWidget* w = rich->Window()->parentWidget(); w; w = w->parentWidget())
        if (clsFocus::DocumentKind(w) != eFocusWindow::None)
            return w;
    return nullptr;
}

template <class Dialog>
void Show(QPointer<Dialog>& dialog, clsTextBox* box) {
    clsFind* finder = App().Finder.get();
    if (!finder)
        return;
    finder->setFindControl(box);
    dialog = new Dialog(App().MainForm);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    General::PositionForm(dialog);
    dialog->show();
}
} // namespace

void ShowFind(clsTextBox* box) {
    if (s_replace)
        s_replace->close();
    // An open dialog of the same kind is closed too, not reused; its close handling runs before
    // Show sets the new target.
    if (s_find)
        s_find->close();
    Show(s_find, box);
}

void ShowReplace(clsTextBox* box) {
    if (s_find)
        s_find->close();
    if (s_replace)
        s_replace->close();
    Show(s_replace, box);
}

void CloseAll() {
    if (s_find)
        s_find->close();
    if (s_replace)
        s_replace->close();
}

void ReturnFocus() {
    mdfMain* main = App().MainForm;
    if (!main)
        return;
    // A window remembers its focus widget even while another window is active.
    QWidget* control = main->focusWidget();
    QMdiSubWindow* sub = main->mdiArea ? main->mdiArea->currentSubWindow() : nullptr;
    if (control && control->isVisible())
        control->setFocus();
    else if (sub && sub->isVisible())
        sub->widget()->setFocus();
}

QWidget* FindDialog() { return s_find; }
QWidget* ReplaceDialog() { return s_replace; }

QString PresetText(const clsTextBox& box) {
    QString text = box.SelText().trimmed();
    // The first trim has dropped leading line breaks, so CR LF, foo, blank, CR LF, bar is cut at
    // index 4 and ends as foo.
    const qsizetype lineBreak = text.indexOf(QStringLiteral("\r\n"));
    if (lineBreak >= 0)
        text.truncate(lineBreak);
    return General::StripTabs(text).trimmed();
}

void Preset(QComboBox* combo, const clsTextBox* box) {
    const QString preset = box ? PresetText(*box) : QString();
    if (!preset.isEmpty()) {
        combo->setEditText(preset);
        return;
    }
    const clsFind* finder = App().Finder.get();
    // This match ignores case, so the box may show the list's spelling instead of the last search
    // text's.
    const int found = finder ? combo->findText(finder->FindStr(), Qt::MatchFixedString) : -1;
    if (found >= 0 && !finder->FindStr().isEmpty())
        combo->setCurrentIndex(found);
    else
        combo->setEditText(QString());
}

mdcTmpl* TmplOf(const clsTextBox* box) {
    mdcTmpl* w = qobject_cast<mdcTmpl*>(OwnerOf(box));
    // Another rich text box inside a template window gives null.
    return w && w->Box() == box ? w : nullptr;
}

void RefreshOwnerTools(const clsTextBox* box) {
    QWidget* owner = OwnerOf(box);
    const eFocusWindow kind = clsFocus::DocumentKind(owner);
    // A code window's tools are left alone.
    if (kind == eFocusWindow::Tmpl || kind == eFocusWindow::Vexa)
        CommandTargets::RefreshTools(owner);
}

QGroupBox* OptionsFrame(QWidget* parent, QCheckBox* chkFind[2]) {
    // The caller's array receives match case at 0 and whole word at 1; the frame owns both boxes.
    auto* frame = new QGroupBox(QStringLiteral("Options"), parent);
    auto* layout = new QVBoxLayout(frame);
    chkFind[0] = new QCheckBox(QStringLiteral("Match Ca&se"), frame);
    chkFind[1] = new QCheckBox(QStringLiteral("Find Whole Word &Only"), frame);
    layout->addWidget(chkFind[0]);
    layout->addWidget(chkFind[1]);
    return frame;
}

QComboBox* SearchCombo(QWidget* parent) {
    auto* combo = new QComboBox(parent);
    combo->setEditable(true);
    // No completer: the box keeps exactly what was typed. The editable box's
    // own completer ignores case, and with it the box puts a recent entry's
    // spelling in place of the typed text on Enter and when it loses the focus.
    combo->setCompleter(nullptr);
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->setMinimumContentsLength(24);
    // The width follows the 24 characters, so a long entry cannot widen the dialog.
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    return combo;
}

} // namespace FindDialogs
