#pragma once
// The Data Type Translations dialog: creates, edits, saves and deletes the
// custom smart fields of the smart-field database, each with one translation
// per data type; ODBC types on the first page, Access types ("db…") on the
// second. NeedRefresh tells the caller that the database was changed.

#include "DocumentWindow.h"

#include <QDialog>
#include <QString>
#include <QtGlobal>
#include <memory>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class clsSFDataTranEdit;

class dlgDataTypeTrans : public QDialog {
    Q_OBJECT
public:
    static constexpr int kSlots = 40;

    // Loads the custom smart fields; a database that cannot be read fails here.
    explicit dlgDataTypeTrans(QWidget* parent = nullptr);
    ~dlgDataTypeTrans() override;

    QLabel* lblSFName = nullptr;
    QComboBox* cboSF = nullptr;
    QTabWidget* tabDataTypeTrans = nullptr;
    QFrame* fraTab[2] = {};
    QLineEdit* txtDataTypeTrans[kSlots] = {};
    QLabel* lblDataTypeTrans[kSlots] = {};
    QPushButton* cmdAct[5] = {};

    bool NeedRefresh() const { return m_needRefresh; }
    bool TransDirty() const { return m_transDirty; }
    qint32 CurIndex() const { return m_curIndex; }

    // 0 nothing to save, 6 saved, 7 changes dropped, 2 cancelled or not saved.
    eCheckDirty CheckDirty();

    // The name prompt; the shared prompt of the program takes its place when
    // it is wired in. False when cancelled; `name` keeps what was typed.
    static bool AskName(QWidget* owner, QString& name);

public slots:
    void done(int result) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void cboSF_Click();
    void cmdAct_Click(int index);
    bool Save();
    void Delete();
    void NewDataTrans();
    bool StoreDataTrans();
    void EnableDataTrans(bool enabled);
    QString CurName() const;

    std::unique_ptr<clsSFDataTranEdit> SFEdit;
    qint32 m_curIndex = -1;
    bool m_transDirty = false;
    bool m_needRefresh = false;
    bool m_filling = false;
};
