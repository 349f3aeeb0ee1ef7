/*
 * Generates code from a data object, which is the one in the active editor, the one selected in
 * the library tree, or one built on the spot from a database-tree node. GenCode runs the whole
 * command in order: find the object, save its edited copy, refuse with reasons, show the dialog,
 * run the writer, send out the text. The small decisions along the way (source, tab, library node)
 * are functions that touch no window. The workspace's libraries, databases and code writer are
 * reached through App(), and a tip shower that can be replaced is shared by every refusal.
 */
#include "CodeGen.h"

#include "CodeOutput.h"
#include "ExplorerPane.h"
#include "General.h"
#include "LogError.h"
#include "MsgBox.h"
#include "clsApp.h"
#include "clsTip.h"
#include "clsDB.h"
#include "clsFocus.h"
#include "clsGenCode.h"
#include "clsInterrupt.h"
#include "clsKeyedTree.h"
#include "clsMousePointer.h"
#include "clsPulse.h"
#include "clsTmpl.h"
#include "clsTmplLib.h"
#include "clsVexa.h"
#include "clsVexaFld.h"
#include "clsVexaLib.h"
#include "colDBs.h"
#include "colTmplLibs.h"
#include "colVexaFlds.h"
#include "colVexaLibs.h"
#include "dlgGenCode.h"
#include "mdcCodeGen.h"
#include "mdcVexa.h"
#include "mdfMain.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTabWidget>
#include <QTreeWidget>

namespace CodeGen {

namespace {

// Created on first use, so it can be set at any point in start-up. It stays empty until
// SetTipShower fills it, and ShowTip tests for that.
TipShower& Tip() {
    static TipShower shower;
    return shower;
}


const QString kBreak2 = QStringLiteral("\r\n\r\n");

// One row for each category caption of the database tree. VexaFromDB takes from it the object's
// type, the type of each field by the child's image, and which schema calls fill the fields.
struct Category {
    const char* text;
    eVexaType type;
    const char* fieldType;   // image 7
    const char* paramType;   // image 9
    bool table;
};
// For tables and views both images give "Field". For queries and procedures image 7 gives
// "ResultField" and image 9 "Param". The "SQL " rows match only after VexaFromDB has put that
// prefix before the caption.
constexpr Category kCategories[] = {
    {"Tables", eTable, "Field", "Field", true},
    {"SQL Tables", eTable, "Field", "Field", true},
    {"Views", eTable, "Field", "Field", true},
    {"SQL Views", eTable, "Field", "Field", true},
    {"QueryDefs", eQuery, "ResultField", "Param", false},
    {"SQL Stored Procedures", eStoredProc, "ResultField", "Param", false},
};

// The match is exact, case included. Null means the caption is no known category, and VexaFromDB
// then adds no field.
const Category* CategoryOf(const QString& text) {
    for (const Category& c : kCategories)
        if (text == QLatin1String(c.text))
            return &c;
    return nullptr;
}

// A null node gives an empty key, so the parent of a top-level node can be passed without a test.
// VexaNodeLibrary refuses the empty key.
QString KeyOf(const QTreeWidgetItem* node) { return node ? clsKeyedTree::Key(node) : QString(); }

// The open data-object editor that is the active document, if any.
mdcVexa* ActiveVexaEditor() {
    mdfMain* frame = App().MainForm;
    if (!frame || !frame->mdiArea || !frame->mdiArea->activeSubWindow())
        return nullptr;
    // Null when the active document is of another kind, so callers test the result.
    return qobject_cast<mdcVexa*>(frame->mdiArea->activeSubWindow()->widget());
}

} // namespace

// An empty function takes the replacement away again, and ShowTip goes back to the shell's tip
// dialog or the message box.
void SetTipShower(TipShower shower) { Tip() = std::move(shower); }

// In the shell's tip dialog; without one (outside the program's start-up), a
// notice with the same words.
void ShowTip(const QString& caption, const QString& header, const QString& text) {
    if (Tip())
        Tip()(caption, header, text);
    else if (clsTip* tips = App().TipList.get())
        tips->ShowTipMsg(caption, header, text);
    else
        MsgBox(header + QStringLiteral("\r\n\r\n") + text, vbInformation, caption);
}

// The caller's reasons come first and the template reason is added after a blank line, so one tip
// can show both. The pointer is restored only on a refusal; on false it stays busy for the
// caller's next step.
bool Refused(QString reasons, clsMousePointer& busy) {
    if (!HasTemplates()) {
        if (!reasons.isEmpty())
            reasons += kBreak2;
        reasons += QStringLiteral("There are currently no templates in your workspace to use for generating "
                                  "code. Please add or create a new template before trying to generate code.");
    }
    if (reasons.isEmpty())
        return false;
    busy.RestoreMouse();
    ShowTip(QStringLiteral("Generate Code"), QStringLiteral("Unable to Generate Code..."), reasons);
    return true;
}

// The tests run in order of strength. Without any focus only an active editor counts, even if the
// explorer is docked. Focus in the explorer then wins over an active editor. Last comes the active
// window: with another document active, a docked explorer is the source and an undocked one gives
// None.
eVexaSource ChooseVexaSource(const VexaContext& c) {
    if (c.focusNone)
        return c.active == eActiveWindow::VexaEditor ? eVexaSource::Editor : eVexaSource::None;
    if (c.focusInExplorer)
        return eVexaSource::Explorer;
    switch (c.active) {
    case eActiveWindow::Explorer: return eVexaSource::Explorer;
    case eActiveWindow::VexaEditor: return eVexaSource::Editor;
    case eActiveWindow::None:
    case eActiveWindow::Other: return c.docked ? eVexaSource::Explorer : eVexaSource::None;
    }
    return eVexaSource::None;
}

// Any other tab number gives None, which leaves GenCode without an object and ends in its refusal.
eExplorerVexa ExplorerVexaKind(qint32 tab) {
    switch (tab) {
    case 1: return eExplorerVexa::LibraryItem;
    case 2: return eExplorerVexa::DatabaseObject;
    default: return eExplorerVexa::None;
    }
}

// A node directly under "Root" is a library and is refused by its parent's key. The library
// argument is left untouched by that first test, but is overwritten, perhaps with an empty text,
// once the key is parsed.
bool VexaNodeLibrary(const QString& key, const QString& parentKey, QString& library) {
    if (key.isEmpty() || key == u"Root" || parentKey.isEmpty() || parentKey == u"Root")
        return false;
    library = General::GetDBName(key);
    return !library.isEmpty();
}

std::shared_ptr<clsVexa> VexaFromDB(QTreeWidgetItem* node) {
    std::shared_ptr<clsVexa> vexa;
    try {
        // The node needs a parent and a grandparent, none of the three being the root. In the
        // order root, database, category, object, this turns away the first three levels and lets
        // the object through.
        if (!node || KeyOf(node) == u"Root" || !node->parent() || KeyOf(node->parent()) == u"Root" ||
            !node->parent()->parent() || KeyOf(node->parent()->parent()) == u"Root")
            return nullptr;
        clsApp& app = App();
        // Must come before the loop below, which sees only the children the node has by then.
        if (ExplorerPane* explorer = app.ExplorerWindow())
            explorer->tvwDBInteract(node);
        vexa = std::make_shared<clsVexa>();
        auto flds = std::make_shared<colVexaFlds>();
        const QString dbKey = General::GetDBName(KeyOf(node));
        std::shared_ptr<clsDB> db = app.DBs ? app.DBs->Item(dbKey) : nullptr;
        QString category = clsKeyedTree::Text(node->parent());
        // A database of file type 2 uses the prefixed rows: "Tables" becomes "SQL Tables". The
        // prefixed text also goes into the object's name and each field's parent type.
        if (db && db->FileType() == 2)
            category = QStringLiteral("SQL ") + category;
        const Category* cat = CategoryOf(category);
        const QString objName = clsKeyedTree::Text(node);
        bool tableFields = false, procFields = false;
        for (int i = 0; i < node->childCount(); ++i) {
            QTreeWidgetItem* child = node->child(i);
            const int image = clsKeyedTree::Image(child);
            if (image != 7 && image != 9)
                continue;
            vexa->setName(category + u' ' + objName);
            if (!cat)
                continue;
            // Only the part before the first " - " is the name: "Price - Currency" gives "Price".
            QString text = clsKeyedTree::Text(child);
            if (const qsizetype at = text.indexOf(QStringLiteral(" - ")); at >= 0)
                text = text.left(at);
            const QString key = objName + u'.' + text;
            // A key that is already there keeps its first child. Positions count all children,
            // those skipped included, so a field that is the third child gets 3 even if it is the
            // first one added.
            if (flds->Item(key))
                continue;
            auto fld = flds->Add(key);
            fld->setParentType(category);
            fld->setPosition(i + 1);
            fld->setFieldType(QString::fromLatin1(image == 7 ? cat->fieldType : cat->paramType));
            vexa->setVexaType(cat->type);
            (cat->table ? tableFields : procFields) = true;
        }
        if (!dbKey.trimmed().isEmpty() && db) {
            if (tableFields && db->FillVexaFlds(*flds))
                vexa->setVexaFlds(flds);
            if (procFields) {
                // Both calls work on the same collection, and the second runs whatever the first
                // answers. One success is enough to attach it to the object.
                if (db->FillVexaParams(*flds))
                    vexa->setVexaFlds(flds);
                if (db->FillVexaResultFlds(*flds))
                    vexa->setVexaFlds(flds);
            }
        }
        // Fields that no schema call confirmed were not attached, so such an object counts as
        // having none.
        if (!vexa->VexaFlds() || vexa->VexaFlds()->Count() == 0)
            return nullptr;
    } catch (...) {
        LogError(QStringLiteral("VexaFromDB"));
    }
    return vexa;
}

void GenCode() {
    clsMousePointer busy;
    busy.SetMouse();
    // Declared outside the try, so the dialog still exists while the catch block runs.
    std::unique_ptr<dlgGenCode> dlg;
    try {
        clsApp& app = App();
        std::shared_ptr<clsVexa> vexa;
        QString libName;

        // 1. The current data object.
        const clsFocus f = clsFocus::Current();
        mdfMain* frame = app.MainForm;
        mdcCodeGen* explorer = app.Explorer.data();
        QWidget* activeDoc = frame && frame->mdiArea && frame->mdiArea->activeSubWindow()
                                 ? frame->mdiArea->activeSubWindow()->widget()
                                 : nullptr;
        VexaContext c;
        c.focusNone = !f.ActiveControl;
        c.focusInExplorer = f.Window == eFocusWindow::Explorer;
        c.docked = app.WorkspaceDocked;
        if (!activeDoc)
            c.active = eActiveWindow::None;
        else if (activeDoc == explorer)
            c.active = eActiveWindow::Explorer;
        else if (qobject_cast<mdcVexa*>(activeDoc))
            c.active = eActiveWindow::VexaEditor;
        else
            c.active = eActiveWindow::Other;
        // Each case may leave the object null (no node selected, library not open), and step 3
        // turns that into a refusal.
        switch (ChooseVexaSource(c)) {
        case eVexaSource::Editor:
            if (mdcVexa* ed = ActiveVexaEditor()) {
                vexa = ed->Vexa();
                libName = ed->VexaLib() ? ed->VexaLib()->Name() : QString();
            }
            break;
        case eVexaSource::Explorer:
            if (explorer && explorer->tabMain) {
                const qint32 tab = explorer->SelectedTab();
                if (ExplorerVexaKind(tab) == eExplorerVexa::LibraryItem && explorer->tvwVexa) {
                    QTreeWidgetItem* node = explorer->tvwVexa->currentItem();
                    QString lib;
                    if (node && VexaNodeLibrary(KeyOf(node), KeyOf(node->parent()), lib) && app.VexaLibs)
                        if (auto l = app.VexaLibs->Item(lib)) {
                            vexa = l->Vexas()->Item(clsKeyedTree::Text(node));
                            libName = l->Name();
                        }
                } else if (ExplorerVexaKind(tab) == eExplorerVexa::DatabaseObject && explorer->tvwDB) {
                    QTreeWidgetItem* node = explorer->tvwDB->currentItem();
                    if (node && !General::GetDBName(KeyOf(node)).isEmpty())
                        vexa = VexaFromDB(node);
                }
            }
            break;
        case eVexaSource::None: break;
        }

        // 2. An open editor of it with unsaved changes is saved first.
        if (vexa && !libName.isEmpty() && frame && frame->mdiArea) {
            // An object built from the database tree has no library name and skips this step. An
            // editor matches by library and item name together, since two libraries may hold items
            // of the same name. Answering No, or a save that fails, ends the command with nothing
            // generated.
            for (QMdiSubWindow* s : frame->mdiArea->subWindowList()) {
                auto* ed = qobject_cast<mdcVexa*>(s->widget());
                if (!ed || !ed->Dirty() || ed->LibraryName() != libName || ed->ItemName() != vexa->Name())
                    continue;
                const QString n = vexa->Name();
                if (MsgBox(QStringLiteral("You need to save changes to Data Object '") + n +
                               QStringLiteral("' before generating code. Would you like to save '") + n +
                               QStringLiteral("' now?"),
                           vbYesNo | vbQuestion) != vbYes)
                    return;
                if (!ed->SaveVexa())
                    return;
            }
        }

        // 3. Refusals.
        QString reasons;
        if (!vexa)
            reasons = QStringLiteral("Please select the Data Object you wish to generate code for in either the "
                                     "Workspace Explorer or by opening a Data Object window.") +
                      kBreak2 +
                      QStringLiteral("Alternately, you can select a table, querydef, or stored procedure in the "
                                     "database browser to generate code on.");
        else if (!vexa->VexaFlds() || vexa->VexaFlds()->Count() == 0)
            reasons = QStringLiteral("There are no fields in '") + vexa->Name() +
                      QStringLiteral("' to generate code on. Add some fields from the Database Browser before "
                                     "trying to generate code.");
        if (Refused(reasons, busy))
            return;

        // 4. The dialog.
        dlg = std::make_unique<dlgGenCode>(frame);
        if (app.TmplLibs)
            dlg->AddTmplLibs(*app.TmplLibs);
        // A label breaks lines at "\n"; the carriage return would show.
        dlg->lblVexa->setText(QStringLiteral("Generating Code From:\n") + vexa->Name());
        dlg->setVexaName(vexa->Name());
        // A name taken from a table may hold characters a file name cannot: the box names one file.
        dlg->txtName->setText(app.CodeDir + u'/' + General::RemoveInvalidCharacters(vexa->Name()));
        if (QTreeWidgetItem* root = dlg->tvwTmpl->Find(QStringLiteral("Root"))) {
            dlg->tvwTmpl->setCurrentItem(root);
            dlg->tvwTmpl->scrollToItem(root);
        }
        // The user works in the dialog with the normal pointer; it turns busy again only for the
        // writer.
        busy.RestoreMouse();
        dlg->exec();
        General::RefreshMain();

        // 5. Generating.
        QTreeWidgetItem* node = dlg->tvwTmpl->currentItem();
        if (dlg->DlgCancel() || !node)
            return;
        // The node's key names the library and its text the template. If either is not found the
        // template is null, and the raise below ends in the catch block.
        auto lib = app.TmplLibs ? app.TmplLibs->Item(General::GetDBName(KeyOf(node))) : nullptr;
        auto tmpl = lib ? lib->Tmpls()->Item(clsKeyedTree::Text(node)) : nullptr;
        if (!tmpl)
            RaiseObjectNotSet(QStringLiteral("the chosen template is in no open template library"));
        if (!app.CodeWriter)
            RaiseObjectNotSet(QStringLiteral("no code writer is loaded"));
        busy.SetMouse();
        // The writer works on its own while the window is served: a big data
        // object takes it longer than a window may stay unanswered.
        QString code;
        // These copies keep the writer and the collection alive through the run, even if the
        // application's own pointers change while the window is served.
        const std::shared_ptr<clsGenCode> writer = app.CodeWriter;
        const std::shared_ptr<colSFs> sfs = lib->SFs();
        // Esc stops the writer at its next beat, and nothing is output; a close
        // of the window reaches the window meanwhile, as in a print, and ends
        // the writer the same way.
        if (!clsPulse::RunStoppable(
                [&] { clsPulse::RunAside([&] { code = writer->GenCode(*sfs, *vexa, *tmpl); }); }))
            return;
        // A close asked for while the writer wrote ends the work here, before
        // a big text goes into its window.
        clsInterrupt::Check();
        // Done only after the writer has finished, so a stopped run leaves the user's clipboard as
        // it was.
        if (dlg->chkOutPut[1]->isChecked()) {
            QGuiApplication::clipboard()->clear();
            QGuiApplication::clipboard()->setText(QString());
        }
        QString file = dlg->txtName->text().trimmed();
        // The check boxes stand in a fixed order: 0 window, 1 clipboard, 2 file. Several may be
        // set together.
        eOutputs targets;
        targets.setFlag(eOutput::Window, dlg->chkOutPut[0]->isChecked());
        targets.setFlag(eOutput::Clipboard, dlg->chkOutPut[1]->isChecked());
        targets.setFlag(eOutput::File, dlg->chkOutPut[2]->isChecked());
        const QString msg = OutPutCode(*vexa, *tmpl, code, targets, file, 1, dlg->OverwritePrompt());
        busy.RestoreMouse();
        if (!msg.isEmpty())
            MsgBox(msg, vbInformation);
    } catch (...) {
        // The failure may come while the pointer is busy, so it is restored before the error is
        // logged.
        busy.RestoreMouse();
        LogError(QStringLiteral("GenCode"));
    }
}

} // namespace CodeGen
