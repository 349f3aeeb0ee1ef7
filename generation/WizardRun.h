#pragma once
// The wizard's generation run: every checked data object with every checked
// template, each piece through the code writer and code output, with the
// window limit, the data objects without fields and one summary at the end.
// The window is served while a piece is written and once after each piece,
// taking none of the user's input; Esc meanwhile stops the run (the piece in
// the writer goes nowhere), and the summary says what was and was not saved.

#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <memory>
#include <vector>

class clsVexa;
class clsTmpl;
class clsTmplLib;

namespace CodeGen {

struct WizardChoice {
    std::vector<std::shared_ptr<clsVexa>> Vexas;   // the checked data objects, in tree order
    struct Tmpl {
        std::shared_ptr<clsTmplLib> Lib;
        std::shared_ptr<clsTmpl> Item;
    };
    std::vector<Tmpl> Tmpls;                        // the checked templates, in tree order
    bool Window = false, Clipboard = false, File = false;
    QString Folder;                                 // as typed
};

// The file of one piece: the folder, "/" unless it ends with one, and the
// cleaned name "<data object> - <template>.txt".
QString WizardFilePath(const QString& folder, const QString& vexaName, const QString& tmplName);

// Runs the generation; returns the summary shown (empty when none was). A
// piece the code writer cannot make is logged and ends the run, with no
// summary: what was output before it stays. So does a close asked for.
QString RunWizard(const WizardChoice& choice);

} // namespace CodeGen
