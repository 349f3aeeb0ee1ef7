#pragma once
// The modeless Replace dialog: finds as the Find dialog does and replaces the
// selected hit, or every hit, in a template editor through its undo buffer.
// The WHERE box and the code window can only be searched, so Replace and
// Replace All are off while one of them is the target.

#include <QDialog>
#include <QtGlobal>

class QCheckBox;
class QComboBox;
class QPushButton;

class dlgReplace : public QDialog {
    Q_OBJECT
public:
    explicit dlgReplace(QWidget* parent = nullptr);

    QComboBox* cboFind[2] = {};
    QCheckBox* chkFind[2] = {};
    QPushButton* cmdAct[4] = {};

    void cmdAct_Click(int index);

    // Closing gives the focus back to the main frame.
    void done(int r) override;

protected:
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void Form_Load();
    void SetButtons();
    void TextChanged();
    void FindNextPress();
    bool ReplacePress();
    void ReplaceAllPress();
    void TakeOptions();
    void SaveLists();
};
