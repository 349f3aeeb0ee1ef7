#pragma once
// The welcome screen that start-up shows: the product in four short topics,
// five buttons that open help pages, one that starts work, and a check box
// that keeps the screen from coming back.

#include <QDialog>
#include <QList>

class KTHighlightOpt;
class QCheckBox;
class QFrame;
class QLabel;

class frmWelcome : public QDialog {
    Q_OBJECT
public:
    explicit frmWelcome(QWidget* owner = nullptr);

    // Shows the screen modally over the owner until it is closed.
    static void ShowOver(QWidget* owner);

    QLabel* imgLogo;
    QLabel* lblTitle;
    QList<QLabel*> lblTopic, lblHelp;
    QList<QFrame*> linTopic;
    QFrame* linVSplit;
    QList<KTHighlightOpt*> btnWelcome;
    QCheckBox* chkShowAgain;

    // The help page (context number and help window) of button i, 0 to 4.
    struct HelpTopic {
        const char* caption;
        const char* window;   // nullptr for the button that starts work
        qint32 context;
    };
    static const HelpTopic kButtons[6];

public slots:
    void done(int result) override;

private:
    void btnWelcome_Click(int index);
};
