#pragma once
// The Options dialog: reopening the last workspace, the tips and the welcome
// screen (General), the three default folders (Folders), and the template
// editor's fonts and colours (Template Editor). General::SetOptions fills it,
// shows it and, after OK, stores and applies what it holds.

#include <QDialog>
#include <QList>
#include <QtGlobal>
#include <functional>

class QCheckBox;
class QGroupBox;
class QLabel;
class QObject;
class QPushButton;
class QTabWidget;
class clsNameBox;

class dlgOptions : public QDialog {
    Q_OBJECT
public:
    explicit dlgOptions(QWidget* owner = nullptr);

    // True unless the dialog ended with an OK whose folder check passed.
    bool DlgCancel() const { return m_dlgCancel; }
    // Places sample label 0 (normal text) or 1 (smart fields) in its frame.
    void CenterFonts(int index);

    // A sample label's font and colour (the colour as its stored number).
    void SetSample(int index, const QFont& font, qint32 color);
    qint32 SampleColor(int index) const { return m_color[index]; }

    QTabWidget* tabOptions;
    QList<QWidget*> fraTab;
    QCheckBox* chkReOpen;
    QCheckBox* chkTips;
    QCheckBox* chkWelcome;
    QList<QLabel*> lblStartUp;
    QList<clsNameBox*> txtName;
    QList<QPushButton*> cmdBrowser;
    QList<QGroupBox*> fraFont;
    QList<QLabel*> lblFont;
    QList<QPushButton*> cmdSelectFont;
    QList<QPushButton*> cmdAct;

    // Which open windows are template editors (re-fonted after OK); tests
    // put their own stand-ins in. An empty test puts the default back.
    using WindowTest = std::function<bool(const QObject* window)>;
    static void SetTemplateWindowTest(WindowTest test);
    static bool IsTemplateWindow(const QObject* window);

private:
    void BrowseDir(int index);
    void SelectFont(int index);
    bool CheckFolders();
    void cmdAct_Click(int index);

    bool m_dlgCancel = true;
    qint32 m_color[2] = {0, 0};
};

namespace General {
// The Options command: shows the dialog and, after OK, stores and applies the
// options, all of them or (after a failure) none.
void SetOptions();
} // namespace General
