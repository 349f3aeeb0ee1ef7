/*
 * Lets the user complete an ODBC connect string and opens the connection before the dialog closes.
 * Prompt runs the whole exchange: SetConnect spreads the given string over the boxes and m_extra,
 * ConnectString puts it together again, and cmdOK_Click checks that result and connects with it.
 * The new connection is held in m_conn until Prompt hands it to its caller.
 */
#include "dlgODBC.h"

#include "Err.h"
#include "MsgBox.h"
#include "clsMRU.h"
#include "clsMousePointer.h"
#include "clsOdbcConn.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Keys that have a box of their own, in upper case because SetConnect compares them that way.
// PASSWORD is listed beside PWD so that a password under either key stays out of the readable
// "Other items" box and is not sent a second time.
const QStringList kShown = {"DSN", "DRIVER", "SERVER", "DATABASE", "UID", "PWD", "PASSWORD"};
}

dlgODBC::dlgODBC(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("dlgODBC"));
    setWindowTitle(QStringLiteral("Open ODBC Database"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    auto* form = new QFormLayout;
    cboDSN = new QComboBox(this);
    cboDSN->setObjectName(QStringLiteral("cboDSN"));
    // The blank first entry stands for no data source, for a connection made by driver alone.
    cboDSN->addItem(QString());
    for (const auto& source : OdbcCatalog::DataSources())
        cboDSN->addItem(source.name);
    cboDriver = new QComboBox(this);
    cboDriver->setObjectName(QStringLiteral("cboDriver"));
    // Being editable, the box can show a driver name from a connect string even when it is not in
    // the list; cmdOK_Click still has it checked.
    cboDriver->setEditable(true);
    cboDriver->addItem(QString());
    cboDriver->addItems(OdbcCatalog::Drivers());
    txtServer = new QLineEdit(this);
    txtDatabase = new QLineEdit(this);
    txtUser = new QLineEdit(this);
    txtPassword = new QLineEdit(this);
    txtPassword->setEchoMode(QLineEdit::Password);
    txtPassword->setObjectName(QStringLiteral("txtPassword"));
    form->addRow(QStringLiteral("&Data source:"), cboDSN);
    form->addRow(QStringLiteral("D&river:"), cboDriver);
    form->addRow(QStringLiteral("&Server:"), txtServer);
    form->addRow(QStringLiteral("Data&base:"), txtDatabase);
    form->addRow(QStringLiteral("&User:"), txtUser);
    form->addRow(QStringLiteral("&Password:"), txtPassword);
    // What else the connect string sends, so that the dialog shows all of it.
    txtOther = new QLineEdit(this);
    txtOther->setObjectName(QStringLiteral("txtOther"));
    txtOther->setReadOnly(true);
    form->addRow(QStringLiteral("Ot&her items:"), txtOther);
    auto* buttons = new QDialogButtonBox(this);
    cmdOK = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    cmdCancel = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    cmdOK->setDefault(true);
    // OK runs the checks instead of accepting directly, so the dialog closes as accepted only once
    // a connection is open.
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* outer = new QVBoxLayout(this);
    outer->addLayout(form);
    outer->addWidget(buttons);
    setMinimumWidth(380);
}

void dlgODBC::SetConnect(const QString& connect) {
    // Only what a connection needs is sent, whatever the string held.
    const auto items = OdbcCatalog::KnownItems(OdbcCatalog::Parse(connect));
    const QString dsn = OdbcCatalog::Value(items, "DSN");
    if (!dsn.isEmpty()) {
        // MatchFixedString ignores case, so "sales" selects a listed "Sales", and the listed
        // spelling is the one sent.
        const int i = cboDSN->findText(dsn, Qt::MatchFixedString);
        if (i >= 0) {
            cboDSN->setCurrentIndex(i);
        } else {
            // An unlisted data source is added so that the user sees what the string asked for;
            // Refusal judges it when OK is clicked.
            cboDSN->addItem(dsn);
            cboDSN->setCurrentIndex(cboDSN->count() - 1);
        }
    }
    cboDriver->setCurrentText(OdbcCatalog::Value(items, "DRIVER"));
    txtServer->setText(OdbcCatalog::Value(items, "SERVER"));
    txtDatabase->setText(OdbcCatalog::Value(items, "DATABASE"));
    txtUser->setText(OdbcCatalog::Value(items, "UID"));
    QString password = OdbcCatalog::Value(items, "PWD");
    // PWD wins when both keys are present. ConnectString writes the password back as PWD whichever
    // key it came from.
    if (password.isEmpty())
        password = OdbcCatalog::Value(items, "PASSWORD");
    txtPassword->setText(password);
    // m_extra holds the items that have no box. ConnectString appends them unchanged, so the
    // read-only text set below shows what goes along with the boxes.
    m_extra.clear();
    for (const auto& item : items)
        if (!kShown.contains(item.first.trimmed().toUpper()))
            m_extra.append(item);
    txtOther->setText(OdbcCatalog::Join(m_extra));
    // setText leaves the cursor at the end, which would scroll the start of a long text out of
    // view.
    txtOther->setCursorPosition(0);
}

// Builds the string from the boxes first and m_extra after them. Empty boxes give no item: with
// only data source "Sales" and user "ann" filled in, the items are DSN and UID, followed by the
// extras.
QString dlgODBC::ConnectString() const {
    OdbcCatalog::Items items;
    auto add = [&items](const char* key, const QString& value) {
        if (!value.isEmpty())
            items.append({QString::fromLatin1(key), value});
    };
    add("DSN", cboDSN->currentText());
    add("DRIVER", cboDriver->currentText().trimmed());
    add("SERVER", txtServer->text());
    add("DATABASE", txtDatabase->text());
    add("UID", txtUser->text());
    add("PWD", txtPassword->text());
    return OdbcCatalog::Join(items + m_extra);
}

void dlgODBC::cmdOK_Click() {
    // A driver splits the string at every ";" and reads no braces: a box
    // holding one would send items of its own.
    const std::pair<const char*, QString> boxes[] = {
        {"Data source", cboDSN->currentText()}, {"Driver", cboDriver->currentText()},
        {"Server", txtServer->text()},          {"Database", txtDatabase->text()},
        {"User", txtUser->text()},              {"Password", txtPassword->text()}};
    for (const auto& [label, text] : boxes) {
        // Each box is tested as a single item with an empty key, since only its value matters. A
        // password typed as "a;SERVER=b" would otherwise reach the driver as a password "a" and a
        // second server.
        if (!OdbcCatalog::SplitItems({{QString(), text}}).isEmpty()) {
            MsgBox(QStringLiteral("The %1 box may not hold ';', '{' or '}'.").arg(QLatin1String(label)), vbInformation);
            return;
        }
    }
    // Built once, so the string that passes Refusal is the same one that is connected with.
    const QString connect = ConnectString();
    // Nothing is loaded for a driver or data source the driver manager does not list.
    const QString refusal = OdbcCatalog::Refusal(connect);
    if (!refusal.isEmpty()) {
        MsgBox(refusal, vbInformation);
        return;
    }
    // The driver is trimmed as in ConnectString, so a box holding only blanks counts as no driver.
    if (cboDSN->currentText().isEmpty() && cboDriver->currentText().trimmed().isEmpty()) {
        MsgBox(QStringLiteral("Please select a data source or a driver."), vbInformation);
        return;
    }
    try {
        // The pointer object lives inside the try block, so it is already destroyed when the
        // handler below shows its message.
        clsMousePointer pointer;
        pointer.SetMouse();
        auto conn = std::make_shared<clsOdbcConn>();
        conn->EstablishConnection(connect);
        // m_conn is set only after EstablishConnection returns, so a failed attempt leaves it
        // untouched.
        m_conn = std::move(conn);
    } catch (const Err& e) {
        // The driver's own words, which may quote the connect string, without
        // any password; the dialog stays open for another try.
        MsgBox(clsMRU::StripPasswordsInText(e.Description()), vbExclamation);
        return;
    }
    accept();
}

// Returns an empty pointer when the user cancels. The dialog is local and is destroyed on return;
// the shared pointer keeps the connection alive for the caller.
std::shared_ptr<clsSQLConn> dlgODBC::Prompt(QWidget* owner, const QString& connect) {
    dlgODBC dialog(owner);
    dialog.SetConnect(connect);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.Connection();
}
