#pragma once
// The ODBC connection dialog: a data source or an installed driver, server,
// database, user and password. OK checks the connect string against what the
// driver manager has installed and connects; the driver completes the string.

#include "OdbcCatalog.h"

#include <QDialog>
#include <memory>

class QComboBox;
class QLineEdit;
class QPushButton;
class clsSQLConn;

class dlgODBC : public QDialog {
    Q_OBJECT
public:
    explicit dlgODBC(QWidget* owner = nullptr);

    QComboBox* cboDSN = nullptr;
    QComboBox* cboDriver = nullptr;
    QLineEdit* txtServer = nullptr;
    QLineEdit* txtDatabase = nullptr;
    QLineEdit* txtUser = nullptr;
    QLineEdit* txtPassword = nullptr;
    QLineEdit* txtOther = nullptr;   // the items sent that no box above shows
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

    // Fills the boxes from a connect string; of the items the boxes do not
    // show, the known connection keys are kept (and shown) and the rest dropped.
    void SetConnect(const QString& connect);
    // The connect string the boxes make.
    QString ConnectString() const;
    // The open connection after OK; none after Cancel.
    std::shared_ptr<clsSQLConn> Connection() const { return m_conn; }

    // Shows the dialog over the owner, filled from the connect string.
    static std::shared_ptr<clsSQLConn> Prompt(QWidget* owner, const QString& connect);

private:
    void cmdOK_Click();

    OdbcCatalog::Items m_extra;
    std::shared_ptr<clsSQLConn> m_conn;
};
