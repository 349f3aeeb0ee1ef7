#pragma once
// "More Windows": every listed window by name, sorted; OK is enabled while a
// name is selected, and a double click on a name chooses it.

#include <QDialog>
#include <array>

class QListWidget;
class QPushButton;

class dlgMoreWindows : public QDialog {
    Q_OBJECT
public:
    explicit dlgMoreWindows(QWidget* owner = nullptr);

    QListWidget* lstMoreWindows;
    std::array<QPushButton*, 2> cmdAct;   // 0 OK, 1 Cancel

    // True unless the dialog ended with OK.
    bool DlgCancel = true;

private:
    void cmdAct_Click(int index);
};
