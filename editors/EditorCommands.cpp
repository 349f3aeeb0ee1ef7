#include "EditorCommands.h"

#include "CodeView.h"
#include "FindDialogs.h"
#include "General.h"
#include "TextRanges.h"
#include "clsApp.h"
#include "clsCommandRegistry.h"
#include "clsFind.h"
#include "clsRichTextBox.h"
#include "clsTmplLib.h"
#include "colTmplLibs.h"
#include "dlgDataTypeTrans.h"
#include "mdcTmpl.h"
#include "mdcVexa.h"
#include "mdfMain.h"

#include <QAbstractItemView>
#include <QClipboard>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTextEdit>

#include <QWidget>

namespace {

// The rich text box that has the focus in a template, data-object or code
// window; none for any other focus.
clsRichTextBox* FocusedBox(const CommandContext& c) {
    if (!c.Focus.EditorFocus())
        return nullptr;
    if (auto* edit = qobject_cast<QTextEdit*>(c.Focus.ActiveControl))
        return clsRichTextBox::Of(edit);
    if (auto* view = qobject_cast<QPlainTextEdit*>(c.Focus.ActiveControl))
        return clsRichTextBox::Of(view);
    return nullptr;
}

// The read-only view that has the focus in a code window.
CodeView* FocusedView(const CommandContext& c) {
    return c.Focus.EditorFocus() ? qobject_cast<CodeView*>(c.Focus.ActiveControl) : nullptr;
}

mdcTmpl* TmplWindow(const CommandContext& c) {
    return c.Focus.Window == eFocusWindow::Tmpl ? qobject_cast<mdcTmpl*>(c.Focus.Document) : nullptr;
}

// The selection on the clipboard as plain text and in its rich forms.
void CopyToClipboard(const clsRichTextBox& box) {
    QClipboard* clip = QGuiApplication::clipboard();
    clip->clear();
    clip->setMimeData(box.SelMimeData());
}

// ID_Copy: any editor's rich text box with a selection.
void Copy(const CommandContext& c) {
    if (CodeView* view = FocusedView(c)) {
        view->copy();
        return;
    }
    clsRichTextBox* box = FocusedBox(c);
    if (!box || box->SelLength() <= 0)
        return;
    if (mdcTmpl* w = TmplWindow(c))
        w->CopySelection();
    else
        CopyToClipboard(*box);
}

// ID_Cut: the template window records and recolours; the WHERE box only
// copies and removes; the code window is read-only.
void Cut(const CommandContext& c) {
    clsRichTextBox* box = FocusedBox(c);
    if (!box || box->SelLength() <= 0)
        return;
    if (mdcTmpl* w = TmplWindow(c)) {
        w->CutSelection(true);
    } else if (c.Focus.Window == eFocusWindow::Vexa) {
        CopyToClipboard(*box);
        box->setSelText(QString());
    }
}

// ID_Delete: the selection, else the character after the caret (a line break
// with both its characters); in the data-object window's field list, its
// selected fields.
void Delete(const CommandContext& c) {
    if (c.Focus.Window == eFocusWindow::Vexa && qobject_cast<QAbstractItemView*>(c.Focus.ActiveControl)) {
        if (auto* w = qobject_cast<mdcVexa*>(c.Focus.Document))
            w->DeleteItems();
        return;
    }
    clsRichTextBox* box = FocusedBox(c);
    if (!box || !box->Edit()->isEnabled())
        return;
    if (mdcTmpl* w = TmplWindow(c)) {
        w->DeleteSelection();
    } else if (c.Focus.Window == eFocusWindow::Vexa) {
        if (box->SelLength() <= 0) {
            const TextRanges::Range r = TextRanges::DeleteRange(box->Text(), box->SelStart());
            if (r.Length <= 0)
                return;
            box->setSelStart(r.Start);
            box->setSelLength(r.Length);
        }
        box->setSelText(QString());
    }
}

// ID_Paste: the clipboard's plain text, never its formatting.
void Paste(const CommandContext& c) {
    clsRichTextBox* box = FocusedBox(c);
    if (!box)
        return;
    if (mdcTmpl* w = TmplWindow(c))
        w->PasteClipboard();
    else if (c.Focus.Window == eFocusWindow::Vexa)
        box->setSelText(QGuiApplication::clipboard()->text());
}

// ID_SelectAll: any editor's rich text box that holds text.
void SelectAll(const CommandContext& c) {
    if (CodeView* view = FocusedView(c)) {
        view->selectAll();
        return;
    }
    clsRichTextBox* box = FocusedBox(c);
    if (!box || box->TextLength() == 0)
        return;
    box->setSelStart(0);
    box->setSelLength(box->TextLength());
}

// ID_Undo, ID_Redo: the template window's undo buffer.
void Undo(const CommandContext& c) {
    if (FocusedBox(c))
        if (mdcTmpl* w = TmplWindow(c))
            w->Undo();
}
void Redo(const CommandContext& c) {
    if (FocusedBox(c))
        if (mdcTmpl* w = TmplWindow(c))
            w->Redo();
}

// ID_Promote, ID_Demote: the focused data-object window moves its selected fields.
void Promote(const CommandContext& c) {
    if (c.Focus.Window == eFocusWindow::Vexa)
        if (auto* w = qobject_cast<mdcVexa*>(c.Focus.Document))
            w->PromoteItems();
}
void Demote(const CommandContext& c) {
    if (c.Focus.Window == eFocusWindow::Vexa)
        if (auto* w = qobject_cast<mdcVexa*>(c.Focus.Document))
            w->DemoteItems();
}

// ID_Find, ID_Replace: dlgFind or dlgReplace on the active template window's text box.
// They look at the main frame's active document window (its current one, also
// while a dialog has the focus) and that window's active control.
clsRichTextBox* ActiveTmplBox() {
    mdfMain* main = App().MainForm;
    QMdiSubWindow* sub = main && main->mdiArea ? main->mdiArea->currentSubWindow() : nullptr;
    auto* w = sub ? qobject_cast<mdcTmpl*>(sub->widget()) : nullptr;
    return w && w->focusWidget() == w->txtTmpl ? w->Box() : nullptr;
}
void Find(const CommandContext&) {
    if (clsRichTextBox* box = ActiveTmplBox())
        FindDialogs::ShowFind(box);
}
void Replace(const CommandContext&) {
    if (clsRichTextBox* box = ActiveTmplBox())
        FindDialogs::ShowReplace(box);
}
// ID_FindNext, ID_FindPrevious: Finder.FindNext, Finder.FindPrev, whatever the focus.
void FindNext(const CommandContext&) {
    if (clsFind* finder = App().Finder.get())
        finder->FindNext();
}
void FindPrevious(const CommandContext&) {
    if (clsFind* finder = App().Finder.get())
        finder->FindPrev();
}

// ID_DataTypeTranslations: dlgDataTypeTrans over the main frame; when it saved
// or deleted a translation, every template library reloads its smart fields
// and every template window its list. Filled with the dialog.
void DataTypeTranslations(const CommandContext&) {
    mdfMain* frame = App().MainForm;
    bool needRefresh = false;
    {
        dlgDataTypeTrans dlg(frame);
        dlg.exec();
        needRefresh = dlg.NeedRefresh();
    }
    General::RefreshMain();
    if (!needRefresh)
        return;
    if (App().TmplLibs)
        for (const auto& lib : *App().TmplLibs)
            lib->InitSF();
    if (frame)
        for (QMdiSubWindow* sub : frame->mdiArea->subWindowList())
            if (auto* w = qobject_cast<mdcTmpl*>(sub->widget()))
                w->InitSFList();
}

} // namespace

void RegisterEditorCommands(clsCommandRegistry& r) {
    constexpr eFocusRule asItIs = eFocusRule::AsItIs;
    r.Add("ID_Promote", asItIs, Promote);
    r.Add("ID_Demote", asItIs, Demote);
    r.Add("ID_Copy", asItIs, Copy);
    r.Add("ID_Cut", asItIs, Cut);
    r.Add("ID_Paste", asItIs, Paste);
    r.Add("ID_Delete", asItIs, Delete);
    r.Add("ID_SelectAll", asItIs, SelectAll);
    r.Add("ID_Undo", asItIs, Undo);
    r.Add("ID_Redo", asItIs, Redo);
    r.Add("ID_Find", asItIs, Find);
    r.Add("ID_Replace", asItIs, Replace);
    r.Add("ID_FindNext", asItIs, FindNext);
    r.Add("ID_FindPrevious", asItIs, FindPrevious);
    r.Add("ID_DataTypeTranslations", asItIs, DataTypeTranslations);
}
