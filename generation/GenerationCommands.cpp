#include "GenerationCommands.h"

#include "CallByName.h"
#include "CodeView.h"
#include "CodeGen.h"
#include "CommandTargets.h"
#include "Err.h"
#include "Global.h"
#include "Print.h"
#include "clsApp.h"
#include "clsCommandRegistry.h"
#include "clsRichTextBox.h"
#include "clsSFNames.h"
#include "clsTmplLib.h"
#include "clsVexa.h"
#include "colTmplLibs.h"
#include "dlgSelPrint.h"
#include "mdcCodeGen.h"
#include "mdcVexa.h"
#include "mdfMain.h"

#include <QMdiSubWindow>
#include <QTextEdit>

namespace {

void GenCode(const CommandContext&) { CodeGen::GenCode(); }
void GenCodeWizard(const CommandContext&) { CodeGen::GenCodeWizard(); }

// What the print routines borrow from the program.
Print::Services PrintServices() {
    clsApp& app = App();
    if (!app.Printer)
        RaiseObjectNotSet(QStringLiteral("no printer is set up"));
    Print::Services s;
    s.Printer = app.Printer.get();
    s.VexaLibs = app.VexaLibs;
    s.TmplLibs = app.TmplLibs;
    s.Owner = app.MainForm;
    s.NormalTextFont = app.NormalTextFont;
    // An open template window prints its text as it stands, saved or not.
    s.FindTmplWindow = [](const QString& lib, const QString& tmpl) -> QTextEdit* {
        QWidget* w = CommandTargets::FindEditor(eFocusWindow::Tmpl, lib, tmpl, false);
        return w ? w->findChild<QTextEdit*>(QStringLiteral("txtTmpl")) : nullptr;
    };
    // Printed with all its colouring, though the window may still be busy
    // with it: each stretch is completed as the print comes to it.
    s.NeedFormats = [](QTextEdit* edit, int from, int to) { clsRichTextBox::Of(edit)->NeedFormats(from, to); };
    // An open data-object window prints its list and WHERE box as they
    // stand. Its list is built anew, from the open database, only when it was
    // changed; unchanged, it shows the fields its data object stores.
    s.FindVexaWindow = [](const QString& lib, const QString& vexa) -> std::optional<Print::VexaWindowData> {
        auto* w = qobject_cast<mdcVexa*>(CommandTargets::FindEditor(eFocusWindow::Vexa, lib, vexa, false));
        if (!w)
            return std::nullopt;
        Print::VexaWindowData data;
        if (!w->Dirty())
            data.Flds = w->Vexa()->VexaFlds();
        else if (!w->StoreVexa(data.Flds, false))
            data.Flds.reset();
        data.Where = w->txtVexa->toPlainText();
        return data;
    };
    // A template that is not open prints coloured as its editor would show it.
    s.ColorCode = [](const QString& lib) -> PrintText::LineFormats {
        const auto library = App().TmplLibs ? App().TmplLibs->Item(lib) : nullptr;
        if (!library)
            return {};
        QTextLayout::FormatRange sf;
        sf.format.setFont(App().SFTextFont);
        sf.format.setForeground(Global::ColorOf(App().SFTextColor));
        // The names made ready once for every line of the print.
        const auto names = std::make_shared<const clsSFNames>(library->SFs().get());
        return [names, sf](const QString& line) {
            QList<QTextLayout::FormatRange> formats;
            names->Scan(line, 0, static_cast<qint32>(line.size()) + 1, [&](qint32, qint32 at, qint32 length) {
                QTextLayout::FormatRange range = sf;
                range.start = at;
                range.length = length;
                formats << range;
            });
            return formats;
        };
    };
    s.ShowModal = [](dlgSelPrint& dlg) { dlg.exec(); };
    return s;
}

QString CaptionOf(const QWidget* document) {
    for (const QWidget* w = document; w; w = w->parentWidget())
        if (const auto* sub = qobject_cast<const QMdiSubWindow*>(w))
            return sub->windowTitle();
    return document->windowTitle();
}

// What the explorer's selected tab offers: every data object or template.
void PrintFromExplorer(const Print::Services& s, qint32 tab) {
    const mdcCodeGen* explorer = App().Explorer;
    if (tab == 1)
        Print::PrintVexas(s, explorer ? explorer->tvwVexa : nullptr);
    else if (tab == 3)
        Print::PrintTmpls(s, explorer ? explorer->tvwTmpl : nullptr);
}

// A document window prints its item; a code window the given text box (its own by default).
void PrintDocument(const Print::Services& s, QWidget* doc, CodeView* codeBox) {
    switch (clsFocus::DocumentKind(doc)) {
    case eFocusWindow::Vexa:
        Print::PrintVexa(s, CommandTargets::LibraryName(doc), CommandTargets::ItemName(doc), true);
        break;
    case eFocusWindow::Tmpl:
        Print::PrintTmpl(s, CommandTargets::LibraryName(doc), CommandTargets::ItemName(doc), true);
        break;
    case eFocusWindow::Code:
        if (!codeBox)
            codeBox = doc->findChild<CodeView*>(QStringLiteral("txtCode"));
        if (codeBox)
            Print::PrintCode(s, *codeBox, CaptionOf(doc));
        break;
    default: break;
    }
}

// ID_Print, with a guard of its own: with the focus nowhere and no window
// active, or on the main frame, the explorer is shown first.
void PrintSelected(const CommandContext& c) {
    clsFocus f = c.Focus;
    if (((!f.ActiveControl && !CommandTargets::ActiveDocument()) || f.Window == eFocusWindow::Main) &&
        !f.MenuKeyboard) {
        CommandTargets::ShowWorkSpace();
        f = clsFocus::Current();
    }
    const Print::Services s = PrintServices();
    if (!f.ActiveControl) {
        QWidget* active = CommandTargets::ActiveDocument();
        const mdcCodeGen* explorer = App().Explorer;
        if (explorer && active == explorer)
            PrintFromExplorer(s, f.Tab);
        else if (active)
            PrintDocument(s, active, nullptr);
        return;
    }
    if (f.ExplorerFocus())
        PrintFromExplorer(s, f.Tab);
    else if (f.EditorFocus())
        PrintDocument(s, f.Document, qobject_cast<CodeView*>(f.ActiveControl));
}

} // namespace

void RegisterGenerationCommands(clsCommandRegistry& r) {
    r.Add("ID_GenerateCode", eFocusRule::AsItIs, GenCode);
    r.Add("ID_GenerateCodeWizard", eFocusRule::AsItIs, GenCodeWizard);
    r.Add("ID_Print", eFocusRule::OwnGuard, PrintSelected);
}
