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
#include <QKeyEvent>
#include <QLabel>
#include <QScopeGuard>

namespace CodeGen {

namespace {

const QString kNotSaved = QStringLiteral("Generated Code was not saved.");
const QString kBreak2 = QStringLiteral("\r\n\r\n");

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

bool IsEsc(const QEvent* event) {
    return event->type() == QEvent::KeyPress && static_cast<const QKeyEvent*>(event)->key() == Qt::Key_Escape;
}

// Esc cancels the run: it is read while the writer works and when the loop
// lets the event loop run after a piece, and it counts only when no message
// box of the run is up (Esc answers that box).
class EscCancels : public QObject {
public:
    EscCancels() { qApp->installEventFilter(this); }
    ~EscCancels() override { qApp->removeEventFilter(this); }
    EscCancels(const EscCancels&) = delete;
    EscCancels& operator=(const EscCancels&) = delete;
    bool Cancelled() const { return m_cancelled; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (IsEsc(event) && !QApplication::activeModalWidget()) {
            m_cancelled = true;
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool m_cancelled = false;
};

void Status(const QString& text) {
    if (mdfMain* frame = App().MainForm; frame && frame->staPanel1)
        frame->staPanel1->setText(text);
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
        {
            const GeneratingOn generating;
            const EscCancels esc;
            const qint32 n = static_cast<qint32>(c.Vexas.size());
            const bool windowOnly = c.Window && !c.Clipboard && !c.File;
            qint32 k = 0, j = 0;
            bool stop = false;
            for (const auto& vexa : c.Vexas) {
                if (stop)
                    break;
                ++k;
                if (!vexa)
                    continue;
                if (!vexa->VexaFlds() || vexa->VexaFlds()->Count() == 0) {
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
                for (const auto& t : c.Tmpls) {
                    if (windowOnly && j >= app.MaxCodeWindows) {
                        stop = true;
                        break;
                    }
                    QString file = WizardFilePath(c.Folder, vexa->Name(), t.Item->Name());
                    // A piece the writer cannot make ends the run: what was
                    // output stays, and no summary follows.
                    if (!app.CodeWriter)
                        RaiseObjectNotSet(QStringLiteral("no code writer is loaded"));
                    QString code;
                    const std::shared_ptr<clsGenCode> writer = app.CodeWriter;
                    const std::shared_ptr<colSFs> sfs = t.Lib->SFs();
                    {
                        // The writer works on its own while the window is served; a close of the
                        // window reaches the window meanwhile, as in a print, and ends the writer
                        // at its next beat. Of the user's keys only Esc counts meanwhile.
                        const clsPulse::ClosableWork closable([](const QEvent* e) { return IsEsc(e); });
                        clsPulse::RunAside([&] { code = writer->GenCode(*sfs, *vexa, *t.Item); });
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
                    last = OutPutCode(*vexa, *t.Item, code, targets, file, j, true);
                    if (c.File && last.contains(kNotSaved))
                        unsaved << intended;
                    else if (c.File)
                        saved << QFileInfo(file).fileName();
                    // Paint the new windows; the frame takes no input meanwhile.
                    if (mdfMain* frame = app.MainForm) {
                        frame->setEnabled(false);
                        QApplication::processEvents();
                        frame->setEnabled(true);
                    }
                    // A close asked for ends the run there; Esc stops it, and the summary tells what
                    // was output.
                    clsInterrupt::Check();
                    if (esc.Cancelled()) {
                        stop = true;
                        break;
                    }
                }
            }
        }
        if (!last.isEmpty()) {
            if (c.Clipboard)
                summary = QStringLiteral("Generated Code has been placed on the clipboard.");
            if (c.File && (!saved.isEmpty() || !unsaved.isEmpty())) {
                if (!summary.isEmpty())
                    summary += kBreak2;
                if (unsaved.isEmpty()) {
                    summary += QStringLiteral("Generated Code has been saved to '") + c.Folder + u'\'';
                } else {
                    // What went wrong first: the pieces not saved, a few by name, then how many were.
                    summary += QStringLiteral("Generated Code has not been saved to '") + c.Folder +
                               QStringLiteral("':") + MessageList(unsaved);
                    if (!saved.isEmpty())
                        summary += kBreak2 + (saved.size() == 1 ? QStringLiteral("1 piece has been saved.")
                                                                : QStringLiteral("%1 pieces have been saved.")
                                                                      .arg(saved.size()));
                }
            }
            if (!summary.isEmpty()) {
                busy.RestoreMouse();
                MsgBox(summary, vbInformation);
            }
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
