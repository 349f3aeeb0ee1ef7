#pragma once
// The open and save dialogs, with the properties the libraries set. ShowOpen
// and ShowSave leave the chosen path in FileName; with several files chosen
// (cdlOFNAllowMultiselect) FileName holds the folder and the names, each
// after a NUL. A cancel leaves FileName empty, or raises 32755 when
// CancelError is set. The program shows QFileDialog; tests script the answers
// (clsScriptedCommonDialog).

#include <QColor>
#include <QFont>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <deque>
#include <functional>

class QWidget;

enum CommonDialogFlags : qint32 {
    cdlOFNReadOnly = 0x1,
    cdlOFNOverwritePrompt = 0x2,
    cdlOFNHideReadOnly = 0x4,
    cdlOFNAllowMultiselect = 0x200,
    cdlOFNPathMustExist = 0x800,
    cdlOFNFileMustExist = 0x1000,
    cdlOFNExplorer = 0x80000,
    // The font dialog's.
    cdlCFScreenFonts = 0x1,
    cdlCFEffects = 0x100,
    cdlCFForceFontExist = 0x10000,
};

class clsCommonDialog {
public:
    explicit clsCommonDialog(QWidget* parent = nullptr) : m_parent(parent) {}
    virtual ~clsCommonDialog() = default;

    QString DefaultExt, DialogTitle, FileName, Filter, InitDir;
    qint32 FilterIndex = 1;
    qint32 Flags = 0;
    bool CancelError = false;

    // A save dialog may be told why it must not take a path: `refuse` gives
    // the reason (empty when it may). A refused path is not taken: the reason
    // is shown and the dialog asks again.
    using SaveRefusal = std::function<QString(const QString& path)>;
    void ShowOpen();
    void ShowSave(const SaveRefusal& refuse = {});

    // The font dialog: the font and its colour go in and come back; a cancel
    // changes neither (and raises 32755 when CancelError is set).
    QString FontName;
    double FontSize = 10;
    bool FontBold = false, FontItalic = false, FontStrikethru = false, FontUnderline = false;
    QColor Color;
    void ShowFont();

    // The dialog's window parent (may be none).
    QWidget* Parent() const { return m_parent; }
    // "Data Object (*.qmd)|*.qmd|All Files (*.*)|*.*" in the form QFileDialog takes.
    static QStringList QtNameFilters(const QString& filter);
    // The family a text in the font is really drawn in: for a font that is not
    // installed, the one the platform puts in its place for those characters.
    static QString DrawnFamily(const QFont& font, const QString& text);

protected:
    // Ask the user; false when cancelled.
    virtual bool AskOpen(QStringList& chosen);
    virtual bool AskSave(QString& chosen);
    // Why the save dialog being shown must not take the path; empty when it may.
    QString Refusal(const QString& path) const;
    // The font and colour chosen from the ones given; false when cancelled.
    virtual bool AskFont(QFont& font, QColor& color);

private:
    void Cancelled();
    QString WithDefaultExt(const QString& path) const;
    QWidget* m_parent;
    SaveRefusal m_refuse;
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

    // Font dialogs: each takes the next answer; none left, or an empty
    // font family, is a cancel. What each was preset with is kept.
    struct FontChoice {
        QFont font;
        QColor color;
    };
    std::deque<FontChoice> FontAnswers;
    QList<FontChoice> FontCalls;

protected:
    bool AskOpen(QStringList& chosen) override;
    bool AskSave(QString& chosen) override;
    bool AskFont(QFont& font, QColor& color) override;

private:
    bool Next(bool save, QStringList& chosen);
};
