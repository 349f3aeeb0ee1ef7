#pragma once
// The Print command's routines: one data object, one template, the text of
// a generated-code window, and batches of checked data objects or
// templates. Each routine catches and logs its own failures; Cancel in a
// print dialog ends it silently.

#include "PrintText.h"

#include <QFont>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class CodeView;
class QTextEdit;
class QTreeWidget;
class QWidget;
class clsPrinter;
class colTmplLibs;
class colVexaFlds;
class colVexaLibs;
class dlgSelPrint;

namespace Print {

// What an open data-object editor window gives to print: the fields built
// from its list (none when building them failed; the window has said why)
// and the WHERE text it shows, saved or not.
struct VexaWindowData {
    std::shared_ptr<colVexaFlds> Flds;
    QString Where;
};

// What the routines borrow from the program.
struct Services {
    clsPrinter* Printer = nullptr;
    std::shared_ptr<colVexaLibs> VexaLibs;
    std::shared_ptr<colTmplLibs> TmplLibs;
    // Parent of the selection dialog.
    QWidget* Owner = nullptr;
    // The font of a template printed without an editor window, and the
    // smart-field colouring its lines get, made once a print for the
    // template's library (none: printed plain).
    QFont NormalTextFont{QStringLiteral("Courier New"), 10};
    std::function<PrintText::LineFormats(const QString& libName)> ColorCode;
    // The first open editor window of an item (library name and item name,
    // exact), or nothing.
    std::function<QTextEdit*(const QString& libName, const QString& tmplName)> FindTmplWindow;
    // Completes the colouring of a stretch [from, to) of an editor window's
    // document before it is printed (none: printed as it stands).
    std::function<void(QTextEdit*, int from, int to)> NeedFormats;
    std::function<std::optional<VexaWindowData>(const QString& libName, const QString& vexaName)>
        FindVexaWindow;
    // Shows the selection dialog modally; exec() when empty.
    std::function<void(dlgSelPrint&)> ShowModal;
};

// One data object, from its open editor window or else from its library.
void PrintVexa(const Services& s, const QString& libName, const QString& vexaName, bool showDialog);
// One template, with the bold header; with the dialog the user may print
// only the selection of its editor window.
void PrintTmpl(const Services& s, const QString& libName, const QString& tmplName, bool showDialog);
// The text of a generated-code window, under its caption.
void PrintCode(const Services& s, const CodeView& txtCode, const QString& caption);
// The batches: the selection dialog over every open library of the kind,
// preselecting the node selected in the explorer's tree of that kind; the
// checked items print without a dialog, one after another in one job.
void PrintVexas(const Services& s, const QTreeWidget* tvwVexa);
void PrintTmpls(const Services& s, const QTreeWidget* tvwTmpl);

} // namespace Print
