#pragma once
// The name prompt for a new library, item or translation. The caller sets the
// caption, the label and the box's help context, shows it modally and reads
// DlgCancel and the trimmed name; between showings it is only hidden, so the
// typed text stays.

#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;

class dlgNew : public QDialog {
    Q_OBJECT
public:
    explicit dlgNew(QWidget* parent = nullptr);

    QLabel* lblNew = nullptr;
    QLineEdit* txtName = nullptr;
    QPushButton* cmdAct[2] = {};

    bool DlgCancel = true;
    // Whether the box drops the characters a name cannot hold as they are
    // typed or pasted. A caller that checks the name itself, and says what
    // is wrong with it, turns this off.
    bool FilterNames = true;
    // The text of the box, blanks trimmed.
    QString Name() const;

    void cmdAct_Click(int index);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void txtName_Change();
};
