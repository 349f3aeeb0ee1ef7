#pragma once
// Small routines shared all over the program: checking and cleaning names and
// paths, splitting tree keys, placing and repainting windows. Paths use "/".

#include <QString>
#include <QtGlobal>
#include <functional>

class QMdiSubWindow;
class QSize;
class QWidget;

namespace General {

// Which box a typed or pasted character goes to: a name box refuses both
// slashes; a folder box takes "/", the path separator, and refuses "\".
enum class eBoxKind { Name, Folder };

// False for "", "-" and texts of digits with an optional leading "-".
bool CheckName(const QString& text);
// Each of < > \ / : ? | * and the double quote becomes a blank.
QString RemoveInvalidCharacters(const QString& text);
// Drops the characters the box refuses.
QString StripInvalidCharacters(const QString& text, eBoxKind kind = eBoxKind::Name);
// Sets the key code to 0 (and beeps) when the box refuses its character.
void FilterInvalidKey(qint32& keyCode, eBoxKind kind = eBoxKind::Name);
// Every tab becomes a blank.
QString StripTabs(const QString& text);
// The part after the last "/", without an extension of exactly three characters.
QString TrimDir(const QString& path);
// The part before the last "/"; "" when there is none.
QString TrimFileName(const QString& path);
// The owner of a tree node: the key before its first "|"; "" for "Root".
QString GetDBName(const QString& nodeKey);

// Selects the whole text of a line edit or editable combo box, unless the left
// button is down (then the click places the caret).
void HighLightText(QWidget* box);
// Repaints the main frame at once.
void RefreshMain();
// A window below 1000 twips on either axis is widened or heightened to it.
void CheckMinSize(QWidget* form);
// A new document window that runs past the documents area (of that size) is
// moved up and left as far as needed, never past the area's top left corner,
// then narrowed and lowered to the room left there, never under 1000 twips:
// its title bar and close box stay in view.
void FitInArea(QWidget* window, const QSize& area);
// Places a dialog beside the frame's current document window, where the
// screen has room and off the explorer; without a document window, near the
// frame's corner on the dock pane's side.
void PositionForm(QWidget* form);
// Whether the explorer is on view, in the dock pane or as its own window.
bool ExplorerShown();
// A document window goes (the one given, while it closes): when no other
// document window is left, the tools become those of the explorer's selection
// while the explorer is on view, else the frame's own, so that no command is
// left on for the window that went.
void ToolsAfterDocument(const QWidget* leaving);
// The document window left on view when another closes or goes out of view
// (the one given, which is passed over): the active one, else the one used
// last, minimised or not; none when no document window is left.
QMdiSubWindow* WindowLeft(const QWidget* leaving);
// Makes that window the active one with the focus in it, and its own tools
// and captions apply; false when none is left.
bool ActivateWindowLeft(const QWidget* leaving);
// Makes the window given the active one in that way.
bool ActivateDocumentWindow(QMdiSubWindow* window);
// Gives the keyboard to a document window's control: the one that had it
// last, else the first that takes focus by Tab; the window itself only when
// it has no such control.
void FocusDocument(QWidget* document);
// The same once the events in hand are done: for a window that is closing.
void ActivateWindowLeftLater();
// What every document window gets as it is made: its own close keeps the key
// Ctrl+F4 alone (Ctrl+W is the frame's New Template), and a click on its close
// box or its other title buttons counts at once, also right after a click on
// its title.
void PrepareDocumentWindow(QMdiSubWindow* window);

} // namespace General

class QMdiArea;

// Docking the explorer (shell/DockWindow.cpp). The explorer's content, on its
// holder, lives either in the main frame's dock pane (WorkspaceDocked) or in
// the explorer's own document window; either way the flag and what the screen
// shows agree, also after a failure.
namespace General {
// Moves the explorer's content into the dock pane on its present side and
// size, shows the pane, pulls document windows back into the narrowed
// documents area and focuses the selected tab's tree. A minimised or
// maximised explorer window is brought to the normal state first.
void DockWindow();
// Moves the content back into the explorer's document window and shows that
// window where it last was. After a failure the explorer stays docked and on view.
void UnDockWindow();
// Lines the minimised document windows up along the bottom of the documents area.
void ArrangeIcons(QMdiArea& area);
// Called between the steps of docking and undocking with the step's name;
// unset in the program, a test puts one here to fail at a chosen step.
extern std::function<void(const QString& step)> DockingStep;
} // namespace General

namespace General {
// Closes every data-object, template and generated-code window, in the order
// they were opened, until one refuses (CancelClose); then the tool states.
void CloseAllWindows();
} // namespace General
