#pragma once
// A scripted file dialog that keeps how many busy pointers were up while each
// dialog showed.

#include "clsCommonDialog.h"
#include "clsMousePointer.h"

#include <QList>

class BusyRecordingDialog : public clsScriptedCommonDialog {
public:
    QList<int> busy;

protected:
    bool AskOpen(QStringList& chosen) override {
        busy << clsMousePointer::ActiveCount();
        return clsScriptedCommonDialog::AskOpen(chosen);
    }
    bool AskSave(QString& chosen) override {
        busy << clsMousePointer::ActiveCount();
        return clsScriptedCommonDialog::AskSave(chosen);
    }
};
