#pragma once
// The tip dialog: a header and a message on white beside a picture, OK, and a
// check box that turns the tip off. A long message shows in a scrolling box
// in place of the label. Enter and Escape both end it.

#include <QDialog>

class QCheckBox;
class QFrame;
class QLabel;
class QPushButton;
class QTextEdit;

class dlgTip : public QDialog {
    Q_OBJECT
public:
    explicit dlgTip(QWidget* owner = nullptr);

    QFrame* Picture1;
    QLabel* lblHeader;
    QLabel* lblTipText;
    QTextEdit* txtTip;
    QPushButton* cmdOK;
    QCheckBox* chkShowAgain;
};
