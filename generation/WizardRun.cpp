#include "WizardRun.h"

#include "CodeGen.h"
#include "CodeOutput.h"
#include "DocumentWindow.h"
#include "clsVexaLib.h"
#include "colTmplLibs.h"
#include "colVexaLibs.h"
#include "frmWizard.h"
#include <QCheckBox>
#include <QLineEdit>
#include <QTreeWidget>
#include "General.h"
#include "LogError.h"
#include "MsgBox.h"
#include "clsApp.h"
#include "clsGenCode.h"
#include "clsKeyedTree.h"
#include "clsMousePointer.h"
#include "clsInterrupt.h"
#include "clsPulse.h"
#include "clsTmpl.h"
#include "clsTmplLib.h"
#include "colSFs.h"
#include "clsVexa.h"
#include "colVexaFlds.h"
#include "mdfMain.h"

#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QLabel>
#include <QScopeGuard>

namespace CodeGen {

namespace {

const QString kNotSaved = QStringLiteral("Generated Code was not saved.");
const QString kBreak2 = QStringLiteral("\r\n\r\n");
// The pieces not saved that a summary names; the rest are counted.
constexpr int kNamesListed = 10;

// Generating on for the loop, off again on every way out.
class GeneratingOn {
public:
    GeneratingOn() { App().Generating = true; }
    ~GeneratingOn() {
        App().Generating = false;
    }
    GeneratingOn(const GeneratingOn&) = delete;
    GeneratingOn& operator=(const GeneratingOn&) = delete;
};

void Status(const QString& text) {
    if (mdfMain* frame = App().MainForm; frame && frame->staPanel1)
        frame->ShowStatus(text);
}

bool HasFields(const clsVexa& vexa) { return vexa.VexaFlds() && vexa.VexaFlds()->Count() > 0; }

// The files of the pieces a stopped run did not make: the one at (v, t) and
// every one after it.
QStringList FilesNotMade(const WizardChoice& c, size_t v, size_t t) {
    QStringList names;
    for (; v < c.Vexas.size(); ++v, t = 0) {
        const std::shared_ptr<clsVexa>& vexa = c.Vexas[v];
        if (!vexa || !HasFields(*vexa))
            continue;
        for (; t < c.Tmpls.size(); ++t)
            names << QFileInfo(WizardFilePath(c.Folder, vexa->Name(), c.Tmpls[t].Item->Name())).fileName();
    }
    return names;
}

} // namespace

QString WizardFilePath(const QString& folder, const QString& vexaName, const QString& tmplName) {
    QString dir = folder.trimmed();
    if (!dir.endsWith(u'/'))
        dir += u'/';
    return dir + General::RemoveInvalidCharacters(vexaName + QStringLiteral(" - ") + tmplName + QStringLiteral(".txt"));
}

QString RunWizard(const WizardChoice& c) {
    clsMousePointer busy;
    busy.SetMouse();
    QString summary;
    // The status panel is emptied on every way out, an early end included.
    const auto clearStatus = qScopeGuard([] { Status(QString()); });
    try {
        clsApp& app = App();
        Status(QStringLiteral("Generating Code..."));
        if (c.Clipboard) {
            QGuiApplication::clipboard()->clear();
            QGuiApplication::clipboard()->setText(QString());
        }
        QStringList saved, unsaved;
        QString last;
        bool stopped = false;   // by the user, with Esc
        QStringList notMade;    // the files of the pieces a stop left unmade
        {
            const GeneratingOn generating;
            const qint32 n = static_cast<qint32>(c.Vexas.size());
            const bool windowOnly = c.Window && !c.Clipboard && !c.File;
            qint32 k = 0, j = 0;
            bool atLimit = false;
            for (size_t v = 0; v < c.Vexas.size() && !atLimit && !stopped; ++v) {
                const std::shared_ptr<clsVexa>& vexa = c.Vexas[v];
                ++k;
                if (!vexa)
                    continue;
                if (!HasFields(*vexa)) {
                    const QString text = QStringLiteral("There are no fields in '") + vexa->Name() +
                        QStringLiteral("' to generate code on. You need to add some fields from the Database Browser "
                                       "before trying to generate code on this Data Object.");
                    if (n == 1 || k == n) {
                        MsgBox(text, vbInformation);
                        continue;
                    }
                    if (MsgBox(text + QStringLiteral(" Do you wish to continue with generating code on other data "
                                                     "objects?"),
                               vbYesNo | vbQuestion) != vbYes)
                        return {};
                    continue;
                }
                for (size_t t = 0; t < c.Tmpls.size(); ++t) {
                    const WizardChoice::Tmpl& tmpl = c.Tmpls[t];
                    if (windowOnly && j >= app.MaxCodeWindows) {
                        atLimit = true;
                        break;
                    }
                    QString file = WizardFilePath(c.Folder, vexa->Name(), tmpl.Item->Name());
                    // A piece the writer cannot make ends the run: what was
                    // output stays, and no summary follows.
                    if (!app.CodeWriter)
                        RaiseObjectNotSet(QStringLiteral("no code writer is loaded"));
                    QString code;
                    const std::shared_ptr<clsGenCode> writer = app.CodeWriter;
                    const std::shared_ptr<colSFs> sfs = tmpl.Lib->SFs();
                    // The writer works on its own while the window is served. Esc stops it at its next
                    // beat, and this piece goes nowhere; a close of the window reaches the window
                    // meanwhile, as in a print, and ends the writer the same way.
                    const auto write = [&] { code = writer->GenCode(*sfs, *vexa, *tmpl.Item); };
                    if (!clsPulse::RunStoppable([&] { clsPulse::RunAside(write); })) {
                        stopped = true;
                        notMade = FilesNotMade(c, v, t);
                        break;
                    }
                    // A close asked for while the writer wrote: this piece goes nowhere, and the
                    // run ends as a failure does, without a summary; what was saved stays.
                    clsInterrupt::Check();
                    ++j;
                    const QString intended = QFileInfo(file).fileName();
                    eOutputs targets;
                    targets.setFlag(eOutput::Window, c.Window);
                    targets.setFlag(eOutput::Clipboard, c.Clipboard);
                    targets.setFlag(eOutput::File, c.File);
                    last = OutPutCode(*vexa, *tmpl.Item, code, targets, file, j, true);
                    if (c.File && last.contains(kNotSaved))
                        unsaved << intended;
                    else if (c.File)
                        saved << QFileInfo(file).fileName();
                    // The windows the piece opened paint and come up, and nothing else of the user's
                    // input is taken meanwhile; Esc, pressed now or while the piece went out, stops
                    // the run after it.
                    if (!clsPulse::RunStoppable([] {
                            clsPulse::Restart();
                            clsPulse::Beat();
                        })) {
                        stopped = true;
                        notMade = FilesNotMade(c, v, t + 1);
                        break;
                    }
                    // A close asked for ends the run there.
                    clsInterrupt::Check();
                }
            }
        }
        // What went out, and for a run stopped on the way, what did not. With
        // the window alone, the windows say it.
        if (c.File)
            unsaved << notMade;
        QStringList parts;
        if (c.Clipboard && !last.isEmpty())
            parts << QStringLiteral("Generated Code has been placed on the clipboard.");
        if (c.File && (!saved.isEmpty() || !unsaved.isEmpty())) {
            if (unsaved.isEmpty()) {
                parts << QStringLiteral("Generated Code has been saved to '") + c.Folder + u'\'';
            } else {
                // What went wrong first: the pieces not saved, ten by name, then how many were.
                QString part = QStringLiteral("Generated Code has not been saved to '") + c.Folder +
                               QStringLiteral("':") + MessageList(unsaved, kNamesListed);
                if (!saved.isEmpty())
                    part += kBreak2 + (saved.size() == 1 ? QStringLiteral("1 piece has been saved.")
                                                         : QStringLiteral("%1 pieces have been saved.")
                                                               .arg(saved.size()));
                parts << part;
            }
        }
        if (!parts.isEmpty()) {
            if (!notMade.isEmpty())
                parts.prepend(QStringLiteral("Generating Code was stopped."));
            summary = parts.join(kBreak2);
            busy.RestoreMouse();
            MsgBox(summary, vbInformation);
        }
        if (mdfMain* frame = app.MainForm; frame && frame->mdiArea && frame->mdiArea->activeSubWindow())
            if (auto* w = dynamic_cast<ToolStateWindow*>(frame->mdiArea->activeSubWindow()->widget()))
                w->ToolBarStatus();
    } catch (...) {
        LogError(QStringLiteral("GenCodeWizard"));
    }
    return summary;
}

void GenCodeWizard() {
    clsMousePointer busy;
    busy.SetMouse();
    try {
        clsApp& app = App();
        QString reasons;
        if (!HasVexas())
            reasons = QStringLiteral("There are currently no data objects in your workspace to use for generating "
                                     "code. Please add or create a new data object before trying to generate code.");
        if (Refused(reasons, busy))
            return;
        frmWizard wizard(app.MainForm);
        busy.RestoreMouse();
        wizard.exec();
        General::RefreshMain();
        if (wizard.DlgCancel())
            return;
        WizardChoice c;
        for (QTreeWidgetItem* node : wizard.CheckedItems(wizard.tvwVexa)) {
            auto lib = app.VexaLibs ? app.VexaLibs->Item(General::GetDBName(node->data(0, Qt::UserRole).toString()))
                                    : nullptr;
            if (auto v = lib ? lib->Vexas()->Item(node->text(0)) : nullptr)
                c.Vexas.push_back(v);
        }
        for (QTreeWidgetItem* node : wizard.CheckedItems(wizard.tvwTmpl)) {
            auto lib = app.TmplLibs ? app.TmplLibs->Item(General::GetDBName(node->data(0, Qt::UserRole).toString()))
                                    : nullptr;
            if (auto t = lib ? lib->Tmpls()->Item(node->text(0)) : nullptr)
                c.Tmpls.push_back({lib, t});
        }
        c.Window = wizard.chkOutPut[0]->isChecked();
        c.Clipboard = wizard.chkOutPut[1]->isChecked();
        c.File = wizard.chkOutPut[2]->isChecked();
        c.Folder = wizard.txtName->text();
        RunWizard(c);
    } catch (...) {
        LogError(QStringLiteral("GenCodeWizard"));
    }
}

} // namespace CodeGen
