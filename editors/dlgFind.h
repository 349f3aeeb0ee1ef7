#pragma once
// The modeless Find dialog: the search text, its options, and Find Next on
// whatever box is the find target when the button is pressed.

#include <QDialog>

class QCheckBox;
class QComboBox;
class QPushButton;

class dlgFind : public QDialog {
    Q_OBJECT
public:
    explicit dlgFind(QWidget* parent = nullptr);

    QComboBox* cboFind = nullptr;
    QCheckBox* chkFind[2] = {};
    QPushButton* cmdAct[2] = {};

    void cmdAct_Click(int index);

    // Closing gives the focus back to the main frame.
    void done(int r) override;

protected:
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void Form_Load();
    void Form_Activate();
    void cboFind_Change();
};
