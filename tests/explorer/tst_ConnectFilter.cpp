// Stored connect strings against the real SQLite ODBC driver, which splits a
// connect string at every ";" and reads no braces: its LoadExt item loads a
// library into the program and its Tracefile item writes a file. A value in
// braces (or with a stray brace) must carry neither past the program's
// checks, whichever key carries it and however it is spelled, from a
// workspace, from the recent files or typed into the connection dialog.

#include "ExplorerFixture.h"
#include "OdbcFixture.h"
#include "clsMRU.h"
#include "clsOdbcConn.h"
#include "clsRegSettings.h"
#include "clsStore.h"
#include "dlgODBC.h"

#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QPointer>
#include <QTemporaryDir>

namespace {

// Every key a stored connect string keeps; each one carries the attack once.
const char* const kCarriers[] = {"DSN",  "DRIVER", "SERVER",   "DATABASE",           "UID",
                                 "PWD",  "PASSWORD", "ADDRESS", "PORT",              "TRUSTED_CONNECTION",
                                 "APP",  "WSID",   "LANGUAGE", "TDS_VERSION",        "CLIENTCHARSET",
                                 "ENCRYPT", "TRUSTSERVERCERTIFICATE"};

class ConnectFilter : public ExplorerFixture {
protected:
    ConnectFilter() {
        qputenv("QM_LOAD_MARK", QFile::encodeName(Mark()));
        // Enter on each connection dialog, as a user confirming what it shows;
        // one the connection failed in is closed with Esc.
        QObject::connect(&m_keys, &QTimer::timeout, [this] {
            auto* d = qobject_cast<dlgODBC*>(QApplication::activeModalWidget());
            if (!d || !d->isVisible())
                return;
            if (onDialog) {
                auto step = std::move(onDialog);
                onDialog = nullptr;
                step(d);
                return;
            }
            QWidget* target = d->focusWidget() ? d->focusWidget() : d;
            if (m_confirmed.contains(d)) {
                QTest::keyClick(target, Qt::Key_Escape);
                return;
            }
            m_confirmed << d;
            ++dialogs;
            QTest::keyClick(target, Qt::Key_Return);
        });
        m_keys.start(10);
    }
    ~ConnectFilter() override { qunsetenv("QM_LOAD_MARK"); }

    QString Mark() const { return m_dir.filePath("loaded"); }
    QString Trace() const { return m_dir.filePath("trace"); }
    QString Spell(QString text) const {
        return text.replace("<db>", odbc.DatabasePath()).replace("<lib>", QM_MARK_ON_LOAD).replace("<file>", Trace());
    }
    void Forget() {
        QFile::remove(Mark());
        QFile::remove(Trace());
        box.shown.clear();
        dialogs = 0;
    }
    void WriteWorkspace(const QString& path, const QString& entry, const QString& connect) {
        QDir().mkpath(Dir());
        clsStore st;
        st.StoreFile(path);
        st.WriteValue("VERSION", "TYPE", "Workspace");
        st.WriteValue("FILES", "FILE1", entry);
        st.WriteValue(entry, "TYPE", "2");
        st.WriteValue(entry, "CONNECT", connect);
        st.SaveStore();
    }
    // The recent files' first entry, as the settings file holds it.
    void WriteRecent(const QString& name, const QString& connect) {
        auto ini = env.Ini();
        ini->setValue("MRU/File1", name);
        ini->setValue("MRU/Type1", "2");
        ini->setValue("MRU/Connect1", connect);
    }
    void Click(const char* id) { app.MainForm->tlbCodeGen_ToolClick(app.MainForm->tlbCodeGen->Tool(id)); }

    OdbcFixture odbc;   // before anything asks the driver manager
    int dialogs = 0;
    std::function<void(dlgODBC*)> onDialog;   // in place of Enter, once

private:
    QTemporaryDir m_dir;
    QTimer m_keys;
    QList<QPointer<dlgODBC>> m_confirmed;   // a destroyed one reads as null
};

// The rows: the spellings, blanks and case around keys, a stray
// brace, and every kept key as the carrier.
QStringList Spellings() {
    QStringList rows = {
        "DRIVER=QM SQLite3;Database=<db>;Server={x;LoadExt=<lib>;Tracefile=<file>;}",
        "DRIVER={QM SQLite3};Database={<db>;Tracefile=<file>;LoadExt=<lib>}",
        "DRIVER={QM SQLite3};Database=<db>;UID={a}};LoadExt=<lib>;Tracefile=<file>;}",
        " driver = {QM SQLite3} ;database=<db>; server ={x;loadext=<lib>;TRACEFILE=<file>}",
        "Driver={QM SQLite3};Database=<db>;Server= {x;LoadExt=<lib>;Tracefile=<file>}",
        "DRIVER={QM SQLite3};Database=<db>;Server=x};LoadExt=<lib>;Tracefile=<file>",
        "DRIVER={QM SQLite3};Database=<db>;APP={x;LoadExt=<lib>;}",
        "DRIVER={QM SQLite3};Database=<db>;Server={x;LoadExt=<lib>;Tracefile=<file>",
    };
    for (const char* key : kCarriers) {
        const QString k = QString::fromLatin1(key);
        if (k == "DSN")
            rows << "DSN={qmtest;LoadExt=<lib>;Tracefile=<file>}";
        else if (k == "DRIVER")
            rows << "DRIVER={QM SQLite3;LoadExt=<lib>;Tracefile=<file>};Database=<db>";
        else if (k == "DATABASE")
            rows << "DRIVER={QM SQLite3};DATABASE={<db>;LoadExt=<lib>;Tracefile=<file>}";
        else
            rows << "DRIVER={QM SQLite3};Database=<db>;" + k + "={x;LoadExt=<lib>;Tracefile=<file>}";
    }
    return rows;
}

bool IsPasswordCarrier(const QString& row) {
    return row.contains(";PWD={") || row.contains(";PASSWORD={");
}

} // namespace

TEST_F(ConnectFilter, TheDriverLoadsWhatAValueInBracesCarries) {
    // The ground the other cases stand on: sent as it is, such a string does
    // load the library into this process and write the trace.
    ASSERT_TRUE(odbc.Ready()) << "the SQLite ODBC driver (libsqliteodbc) is missing: scripts/install-deps --test installs it";
    clsOdbcConn conn;
    conn.EstablishConnection(Spell("DRIVER={QM SQLite3};Database=<db>;Server={x;LoadExt=<lib>;Tracefile=<file>;}"));
    conn.Close();
    EXPECT_TRUE(QFileInfo::exists(Mark()));
    EXPECT_TRUE(QFileInfo::exists(Trace()));
}

TEST_F(ConnectFilter, AStoredValueThatADriverWouldSplitIsRefusedWithTheFileNamed) {
    ASSERT_TRUE(odbc.Ready()) << "the SQLite ODBC driver (libsqliteodbc) is missing: scripts/install-deps --test installs it";
    const QString workspace = P("Work.qmw");
    const QString name = "qmtest - main";
    // Each row from the recent files, read as the program starts, and from a
    // workspace, each confirmed in the dialog if one comes. Sound strings
    // reach the driver, which the program then does not support.
    auto run = [&](const QString& row, const std::function<void(bool fromWorkspace)>& expect) {
        SCOPED_TRACE(row.toStdString());
        WriteRecent(name, Spell(row));
        Start();
        Forget();
        Click("ID_MRU1");
        expect(false);
        Forget();
        WriteWorkspace(workspace, name, Spell(row));
        dlg->Answers = {{workspace}};
        Click("ID_OpenWorkSpace");
        expect(true);
        ASSERT_TRUE(Close());
    };
    auto reached = [&](bool fromWorkspace) {
        EXPECT_EQ(dialogs, 1);
        QStringList said = Prompts();
        // A workspace names the entry once more among those that did not open.
        if (fromWorkspace && !said.isEmpty()) {
            EXPECT_EQ(said.takeLast(), "These entries of workspace '" + workspace + "' did not open; they stay in it:"
                                       "\r\n" + name + ": This database is currently not supported.");
        }
        EXPECT_EQ(said.filter("currently not supported").size(), 1) << Prompts().join('|').toStdString();
        EXPECT_EQ(app.DBs->Count(), 0);
    };
    for (const char* row : {"DRIVER={QM SQLite3};Database=<db>", " driver = QM SQLite3 ;DATABASE=<db>;Timeout=;"})
        run(row, reached);
    for (const QString& row : Spellings()) {
        run(row, [&](bool fromWorkspace) {
            EXPECT_FALSE(QFileInfo::exists(Mark()));
            EXPECT_FALSE(QFileInfo::exists(Trace()));
            if (!fromWorkspace && IsPasswordCarrier(row)) {
                // The recent files drop a password item as they read it, value and all.
                reached(false);
                return;
            }
            EXPECT_EQ(dialogs, 0);
            const QString file = fromWorkspace ? workspace : app.RegSettings->FileName();
            EXPECT_EQ(Prompts().join('|'), "'" + file + "' holds connect strings with ';', '{' or '}' inside a value, "
                                           "which ODBC drivers would read as further connection items; these are "
                                           "not opened: " + name + ".");
            EXPECT_EQ(app.DBs->Count(), 0);
        });
    }
}

TEST_F(ConnectFilter, TheDialogRefusesABoxThatADriverWouldSplit) {
    ASSERT_TRUE(odbc.Ready()) << "the SQLite ODBC driver (libsqliteodbc) is missing: scripts/install-deps --test installs it";
    Start();
    const QString carried = Spell(";LoadExt=<lib>;Tracefile=<file>");
    const std::pair<const char*, std::function<void(dlgODBC*)>> rows[] = {
        {"Driver", [&](dlgODBC* d) { d->cboDriver->setCurrentText("QM SQLite3" + carried); }},
        {"Server", [&](dlgODBC* d) { d->txtServer->setText("{x" + carried + "}"); }},
        {"Database", [&](dlgODBC* d) { d->txtDatabase->setText(odbc.DatabasePath() + carried); }},
        {"User", [&](dlgODBC* d) { d->txtUser->setText("a}" + carried); }},
        {"Password", [&](dlgODBC* d) { d->txtPassword->setText("{p" + carried); }},
    };
    for (const auto& [box, fill] : rows) {
        SCOPED_TRACE(box);
        Forget();
        QStringList afterEnter;
        bool stillOpen = false;
        onDialog = [&, fill = fill](dlgODBC* d) {
            d->cboDriver->setCurrentText("QM SQLite3");
            d->txtDatabase->setText(odbc.DatabasePath());
            fill(d);
            QTest::keyClick(d->txtServer, Qt::Key_Return);
            afterEnter = Prompts();
            stillOpen = d->isVisible();
            QTest::keyClick(d->txtServer, Qt::Key_Escape);
        };
        Click("ID_OpenODBCDatabase");
        EXPECT_FALSE(QFileInfo::exists(Mark()));
        EXPECT_FALSE(QFileInfo::exists(Trace()));
        EXPECT_TRUE(stillOpen);
        EXPECT_EQ(afterEnter.join('|'), QString("The %1 box may not hold ';', '{' or '}'.").arg(box));
        EXPECT_EQ(app.DBs->Count(), 0);
    }
}
