#pragma once
// What the program knows of the system it runs on: the operating system, the
// processor, the Qt library and the screens. A read-only text with Copy and
// Close.

#include <QDialog>

class QPlainTextEdit;
class QPushButton;

class dlgSysInfo : public QDialog {
    Q_OBJECT
public:
    explicit dlgSysInfo(QWidget* owner = nullptr);

    // The report the dialog shows, one "name: value" a line.
    static QString Report();

    QPlainTextEdit* txtInfo;
    QPushButton* cmdCopy;
    QPushButton* cmdClose;
};
