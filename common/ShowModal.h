#pragma once
// The one way the program shows a dialog modally. The program runs the
// dialog's own loop; a test may install a responder that acts on the dialog
// in its place (start-up tests close the welcome screen and the first tip so).

#include <functional>

class QDialog;

using ModalResponder = std::function<int(QDialog& dialog)>;

// Shows the dialog modally and returns its result (QDialog::Accepted or Rejected).
int ShowModal(QDialog& dialog);
// Replaces how modal dialogs are run; an empty responder restores the dialog's own loop.
void SetModalResponder(ModalResponder responder);
