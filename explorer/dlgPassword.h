#pragma once
// The Access database password prompt.

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

class dlgPassword : public QDialog {
    Q_OBJECT
public:
    explicit dlgPassword(QWidget* owner = nullptr);

    QLabel* lblPassword[2] = {};
    QLineEdit* txtName = nullptr;
    QPushButton* cmdAct[2] = {};

    // True unless the prompt ended with OK.
    bool DlgCancel() const { return m_cancel; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void txtName_Change();
    bool m_cancel = true;
};
