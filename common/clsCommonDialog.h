#pragma once
// The open and save dialogs, with the properties the libraries set. ShowOpen
// and ShowSave leave the chosen path in FileName; with several files chosen
// (cdlOFNAllowMultiselect) FileName holds the folder and the names, each
// after a NUL. A cancel leaves FileName empty, or raises 32755 when
// CancelError is set. The program shows QFileDialog; tests script the answers
// (clsScriptedCommonDialog).

#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <deque>

class QWidget;

enum CommonDialogFlags : qint32 {
    cdlOFNReadOnly = 0x1,
    cdlOFNOverwritePrompt = 0x2,
    cdlOFNHideReadOnly = 0x4,
    cdlOFNAllowMultiselect = 0x200,
    cdlOFNPathMustExist = 0x800,
    cdlOFNFileMustExist = 0x1000,
    cdlOFNExplorer = 0x80000,
};

class clsCommonDialog {
public:
    explicit clsCommonDialog(QWidget* parent = nullptr) : m_parent(parent) {}
    virtual ~clsCommonDialog() = default;

    QString DefaultExt, DialogTitle, FileName, Filter, InitDir;
    qint32 FilterIndex = 1;
    qint32 Flags = 0;
    bool CancelError = false;

    void ShowOpen();
    void ShowSave();

    // The dialog's window parent (may be none).
    QWidget* Parent() const { return m_parent; }
    // "Data Object (*.qmd)|*.qmd|All Files (*.*)|*.*" in the form QFileDialog takes.
    static QStringList QtNameFilters(const QString& filter);

protected:
    // Ask the user; false when cancelled.
    virtual bool AskOpen(QStringList& chosen);
    virtual bool AskSave(QString& chosen);

private:
    void Cancelled();
    QString WithDefaultExt(const QString& path) const;
    QWidget* m_parent;
};

// Answers from a script, for tests: each Show takes the next answer; an empty
// list of paths is a cancel. What each call was shown is kept.
class clsScriptedCommonDialog : public clsCommonDialog {
public:
    using clsCommonDialog::clsCommonDialog;
    struct Shown {
        bool save;
        QString DefaultExt, DialogTitle, FileName, Filter, InitDir;
        qint32 FilterIndex, Flags;
        bool CancelError;
    };
    std::deque<QStringList> Answers;
    QList<Shown> Calls;

protected:
    bool AskOpen(QStringList& chosen) override;
    bool AskSave(QString& chosen) override;

private:
    bool Next(bool save, QStringList& chosen);
};
