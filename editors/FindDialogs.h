#pragma once
// What the Find and Replace dialogs share: opening and closing them (at most
// one is open, owned by the main frame), the search text preset from the
// target's selection, and the window that owns the find target.

#include <QString>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QWidget;
class clsTextBox;
class mdcTmpl;

namespace FindDialogs {

// Closes the other dialog, makes the box the target and shows the Find or the
// Replace dialog beside the main frame.
void ShowFind(clsTextBox* box);
void ShowReplace(clsTextBox* box);
// After a dialog closes: the main frame's own active control gets the focus
// back, else its current document window.
void ReturnFocus();
// Closes whichever of the two is open.
void CloseAll();
// The open dialogs (none when closed).
QWidget* FindDialog();
QWidget* ReplaceDialog();

// The selection's first line, tabs as blanks, trimmed.
QString PresetText(const clsTextBox& box);
// Puts the preset into the combo box, else the list entry of the last search text.
void Preset(QComboBox* combo, const clsTextBox* box);

// The template editor that owns the box; none for any other box.
mdcTmpl* TmplOf(const clsTextBox* box);
// Refreshes the tools of the window that owns the box.
void RefreshOwnerTools(const clsTextBox* box);

// The "Options" frame with "Match Ca&se" and "Find Whole Word &Only".
QGroupBox* OptionsFrame(QWidget* parent, QCheckBox* chkFind[2]);
// An editable combo box that never adds its text to its own list and never
// changes what was typed into it.
QComboBox* SearchCombo(QWidget* parent);

} // namespace FindDialogs
