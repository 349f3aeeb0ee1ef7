/*
 * Sends each dialog to one process-wide responder if set, else to its own exec().
 */
#include "ShowModal.h"

#include <QDialog>

namespace {
// Built on first use, whatever the static initialisation order.
ModalResponder& Responder() {
    static ModalResponder responder;
    return responder;
}
} // namespace

int ShowModal(QDialog& dialog) {
    if (Responder())
        return Responder()(dialog);
    return dialog.exec();
}

void SetModalResponder(ModalResponder responder) { Responder() = std::move(responder); }
