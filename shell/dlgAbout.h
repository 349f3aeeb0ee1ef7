#pragma once
// The About box: the product's name, its version from the build, the legal
// notices, OK, and "System Info..." which shows what is known of the system.

#include <QDialog>

class QFrame;
class QLabel;
class QPushButton;

class dlgAbout : public QDialog {
    Q_OBJECT
public:
    explicit dlgAbout(QWidget* owner = nullptr);

    // "(major.minor.revision)" of the program's build.
    static QString VersionText();

    QLabel* imgLogo;
    QLabel* lblTitle;
    QLabel* lblTM;
    QLabel* lblAppVers;
    QLabel* lblDescription;
    QFrame* Line1;
    QLabel* lblDisclaimer;
    QPushButton* cmdOK;
    QPushButton* cmdSysInfo;

    // Shows the system information dialog, or says that it cannot.
    void StartSysInfo();
};
