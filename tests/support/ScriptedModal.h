#pragma once
// Runs no modal dialog while it lives: each one is noted by its class name and
// closed as its close box would close it.

#include "ShowModal.h"

#include <QDialog>
#include <QStringList>

class ScriptedModal {
public:
    ScriptedModal() {
        SetModalResponder([this](QDialog& dialog) {
            shown << QString::fromLatin1(dialog.metaObject()->className());
            dialog.reject();
            return int(QDialog::Rejected);
        });
    }
    ~ScriptedModal() { SetModalResponder({}); }
    ScriptedModal(const ScriptedModal&) = delete;
    ScriptedModal& operator=(const ScriptedModal&) = delete;

    QStringList shown;
};
