#pragma once
// The Generate Code command and the workspace tests it shares with the
// wizard and the explorer's tool states.

#include "ExplorerServices.h"

#include <QString>
#include <QtGlobal>
#include <functional>

class clsMousePointer;

namespace CodeGen {

// Where the current data object comes from, decided from where the focus and
// the active window stand; a pure function so that every branch is testable.
enum class eVexaSource { None, Editor, Explorer };
enum class eActiveWindow { None, Explorer, VexaEditor, Other };
struct VexaContext {
    bool focusNone = false;          // no control has the focus
    bool focusInExplorer = false;    // the explorer window or the frame's dock pane
    eActiveWindow active = eActiveWindow::None;
    bool docked = false;             // the explorer shows in the dock pane
};
eVexaSource ChooseVexaSource(const VexaContext& c);

// The explorer's rule by its selected tab: data objects (1) and databases (2)
// give a data object, templates (3) none.
enum class eExplorerVexa { None, LibraryItem, DatabaseObject };
eExplorerVexa ExplorerVexaKind(qint32 tab);

// A data-object node of the library tree: neither the root nor a library
// node. Gives its library (the key's owner); false for any other node.
bool VexaNodeLibrary(const QString& key, const QString& parentKey, QString& library);

// The workspace tests, the explorer's.
using ExplorerServices::HasTemplates;
using ExplorerServices::HasVexas;

// The whole Generate Code command.
void GenCode();

// The tip dialog for a refusal (caption, header, text); replaceable for tests.
using TipShower = std::function<void(const QString& caption, const QString& header, const QString& text)>;
void SetTipShower(TipShower shower);
void ShowTip(const QString& caption, const QString& header, const QString& text);
// Adds the "no templates" reason when no template has text; with any reason
// the pointer is restored, the reasons shown in the tip and true returned.
bool Refused(QString reasons, clsMousePointer& busy);

// The whole Generate Code Wizard command: the checks, the wizard, the run.
void GenCodeWizard();

} // namespace CodeGen

class clsVexa;
class QTreeWidgetItem;
#include <memory>

namespace CodeGen {
// A temporary data object from the selected database-tree node: one field per
// field or parameter child, filled by the node's schema reader. None when the
// node gives no fields.
std::shared_ptr<clsVexa> VexaFromDB(QTreeWidgetItem* node);
} // namespace CodeGen
