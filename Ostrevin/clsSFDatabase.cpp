/*
 * Opens an SQLite file under a connection name of its own, building it from a script first when it
 * is missing, and runs statements against it. The constructor settles the file, opens it and
 * probes its tables, so Run, Transaction and FillDataTrans can count on a registered connection
 * until the destructor removes it. The object keeps just the path and the connection name; the
 * connection is looked up by that name whenever it is needed. Failures to open, run or commit are
 * raised with a text built by Shown and Reason. Query results and transactions must end before the
 * object does.
 */
#include "clsSFDatabase.h"

#include "AppPaths.h"
#include "Err.h"
#include "RegularFile.h"
#include "RuntimeText.h"
#include "clsSF.h"

#include <QAtomicInt>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QTemporaryFile>

namespace {

const QString kScriptResource = QStringLiteral(":/Ostrevin/sf.qms.sql");

QString Shown(const QString& path) {
    return QDir::toNativeSeparators(path);
}

// Why SQLite refused, as one reason: its own words where it gave them ("file
// is not a database"), else the driver's ("Driver not loaded"). QSqlError's
// text() runs the two together, and the driver's next to SQLite's only says
// what it was doing ("Unable to execute statement").
QString Reason(const QSqlError& e) {
    QString why = e.databaseText().trimmed();
    if (why.isEmpty())
        why = e.driverText().trimmed();
    if (why.isEmpty())
        why = QStringLiteral("unknown error");
    // The messages put their own full stop after the reason, so "disk full." loses its dot here
    // and the text does not end in two.
    while (why.endsWith(u'.'))
        why.chop(1);
    return why;
}

// A connection name of its own for every open database.
QString NewConnectionName() {
    // Threads share the counter, so the step is atomic: the first caller gets sf.qms#0, the next
    // sf.qms#1. A repeated name would make addDatabase replace the connection already registered
    // under it.
    static QAtomicInt counter;
    return QStringLiteral("sf.qms#%1").arg(counter.fetchAndAddRelaxed(1));
}

// The script's statements: split at ";" outside quotes; "--" comments dropped.
QStringList SplitScript(const QString& script) {
    QStringList out;
    QString current;
    bool quoted = false;
    for (qsizetype i = 0; i < script.size(); ++i) {
        const QChar c = script[i];
        if (!quoted && c == u'-' && i + 1 < script.size() && script[i + 1] == u'-') {
            while (i < script.size() && script[i] != u'\n')
                ++i;
            // The loop above stops on the line feed, which the outer ++i then skips; this one
            // keeps the words on both sides of the comment apart.
            current += u'\n';
            continue;
        }
        // A doubled quote flips the flag twice and so stays inside the text: in 'it''s; ok' the
        // semicolon does not split.
        if (c == u'\'')
            quoted = !quoted;
        if (!quoted && c == u';') {
            if (!current.trimmed().isEmpty())
                out << current.trimmed();
            current.clear();
            continue;
        }
        current += c;
    }
    // The last statement may lack its semicolon.
    if (!current.trimmed().isEmpty())
        out << current.trimmed();
    return out;
}

// The columns every reader relies on; a file without them is no smart-field database.
const char* const kProbes[] = {
    "SELECT sf_name, sf_help, sf_custom FROM tb_smart_flds WHERE 0",
    "SELECT sf_name, sf_data_type, sf_trans FROM tb_sf_data_trans WHERE 0",
    "SELECT data_type FROM tb_data_types WHERE 0",
};

} // namespace

QString clsSFDatabase::FilePath() {
    return AppPaths::DataFolder() + QStringLiteral("/sf.qms");
}

void clsSFDatabase::CreateDelivered(const QString& path) {
    if (QFileInfo::exists(path))
        return;
    QFile resource(kScriptResource);
    if (!resource.open(QIODevice::ReadOnly))
        Raise(
            ErrNo::SFFileNotFound,
            QStringLiteral("The smart-field database '%1' cannot be created: its creation script is missing.")
                .arg(Shown(path)));
    const QStringList statements = SplitScript(QString::fromUtf8(resource.readAll()));

    // Built beside the target and renamed into place, so that no half-built
    // file is ever taken for the database.
    const QString folder = QFileInfo(path).absolutePath();
    // Sharing the target's folder keeps the later rename within one file system. When a step below
    // raises, QTemporaryFile deletes the unfinished file as it goes out of scope.
    QTemporaryFile temp(folder + QStringLiteral("/sf.qms.XXXXXX"));
    // The folder has to exist before a file can be opened in it, so mkpath comes first.
    if (!QDir().mkpath(folder) || !temp.open())
        Raise(ErrNo::SFFileNotFound,
              QStringLiteral("The smart-field database '%1' is missing and cannot be created: %2")
                  .arg(Shown(path), temp.errorString()));
    // Closing keeps the file and its name; SQLite takes the empty file as a new database.
    temp.close();

    const QString connection = NewConnectionName();
    QString failure;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(temp.fileName());
        if (!db.open()) {
            failure = Reason(db.lastError());
        } else {
            // One transaction spans the whole script, so the script must hold no BEGIN of its own:
            // SQLite refuses a nested one.
            db.transaction();
            for (const QString& sql : statements) {
                QSqlQuery q(db);
                if (!q.exec(sql)) {
                    failure = Reason(q.lastError());
                    break;
                }
            }
            if (failure.isEmpty() && !db.commit())
                failure = Reason(db.lastError());
            if (!failure.isEmpty())
                db.rollback();
            db.close();
        }
    }
    // Qt wants no QSqlDatabase or QSqlQuery alive when their connection is removed, hence the
    // block above, with the failure text kept outside it.
    QSqlDatabase::removeDatabase(connection);
    if (!failure.isEmpty())
        Raise(
            ErrNo::SFFileNotFound,
            QStringLiteral("The smart-field database '%1' cannot be created: %2.").arg(Shown(path), failure));
    // A file that appeared meanwhile wins; ours is then thrown away.
    if (!QFile::rename(temp.fileName(), path) && !QFileInfo::exists(path))
        Raise(ErrNo::SFFileNotFound,
              QStringLiteral("The smart-field database '%1' cannot be created.").arg(Shown(path)));
}

clsSFDatabase::clsSFDatabase() : m_path(FilePath()), m_connection(NewConnectionName()) {
    if (!QFileInfo::exists(m_path))
        CreateDelivered(m_path);
    // The program's own file: a link to another file, or a second name of
    // one, is not written through.
    if (!RegularFile::IsOwnFileOrAbsent(m_path))
        Raise(ErrNo::SFNotADatabase, QStringLiteral("The smart-field database '%1' is not used: %2")
                                         .arg(Shown(m_path), RegularFile::NotOwnFileMessage(m_path)));
    if (!QFileInfo(m_path).isFile())
        Raise(ErrNo::SFNotADatabase,
              QStringLiteral("The smart-field database '%1' cannot be read: it is not a file.")
                  .arg(Shown(m_path)));

    QString failure;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
        db.setDatabaseName(m_path);
        if (!db.open()) {
            failure = Reason(db.lastError());
        } else {
            // WHERE 0 gives no rows, yet SQLite must read the file and resolve the table and
            // columns. Opening alone may succeed on a file that is no database; the first probe
            // then fails.
            for (const char* probe : kProbes) {
                QSqlQuery q(db);
                if (!q.exec(QString::fromLatin1(probe))) {
                    failure = Reason(q.lastError());
                    break;
                }
            }
        }
    }
    // A constructor that raises gets no destructor call, so the connection is closed and removed
    // here. The raises further up come before addDatabase and have nothing to undo.
    if (!failure.isEmpty()) {
        QSqlDatabase::database(m_connection, false).close();
        QSqlDatabase::removeDatabase(m_connection);
        Raise(ErrNo::SFNotADatabase,
              QStringLiteral("The smart-field database '%1' cannot be read: %2.").arg(Shown(m_path), failure));
    }
}

clsSFDatabase::~clsSFDatabase() {
    // The false stops the lookup from reopening the connection. A caller declares its query after
    // the database object, so that the query is destroyed first.
    QSqlDatabase::database(m_connection, false).close();
    QSqlDatabase::removeDatabase(m_connection);
}

QSqlQuery clsSFDatabase::Run(const QString& sql, const QVariantList& values) const {
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    // This must be set before the statement runs; Qt then need not cache the rows already passed.
    q.setForwardOnly(true);
    bool ok = q.prepare(sql);
    // Values bind by position, the first to the first "?". When prepare fails, nothing is bound or
    // run, and its error is the one reported below.
    if (ok) {
        for (const QVariant& v : values)
            q.addBindValue(v);
        ok = q.exec();
    }
    if (!ok) {
        const QSqlError e = q.lastError();
        // SQLite's extended codes for a refused unique or primary key.
        const bool duplicate =
            e.nativeErrorCode() == QLatin1String("2067") || e.nativeErrorCode() == QLatin1String("1555");
        Raise(duplicate ? ErrNo::SFDuplicateValue : ErrNo::SFStatementFailed,
              QStringLiteral("The smart-field database '%1' refused a change: %2.")
                  .arg(Shown(m_path), Reason(e)));
    }
    return q;
}

clsSFDatabase::Transaction::Transaction(const clsSFDatabase& db) : m_db(db) {
    QSqlDatabase conn = QSqlDatabase::database(m_db.m_connection, false);
    if (!conn.transaction())
        Raise(ErrNo::SFStatementFailed,
              QStringLiteral("The smart-field database '%1' cannot begin a transaction: %2.")
                  .arg(Shown(m_db.m_path), Reason(conn.lastError())));
    // Set once the begin has succeeded, so the destructor rolls back only a transaction that was
    // really begun.
    m_open = true;
}

clsSFDatabase::Transaction::~Transaction() {
    if (m_open)
        QSqlDatabase::database(m_db.m_connection, false).rollback();
}

void clsSFDatabase::Transaction::Commit() {
    QSqlDatabase conn = QSqlDatabase::database(m_db.m_connection, false);
    // A failed commit raises with m_open still true, so the destructor rolls the changes back.
    if (!conn.commit())
        Raise(ErrNo::SFStatementFailed, QStringLiteral("The smart-field database '%1' cannot commit: %2.")
                                            .arg(Shown(m_db.m_path), Reason(conn.lastError())));
    m_open = false;
}

QString clsSFDatabase::NullToEmpty(const QVariant& v) {
    return v.isNull() ? QString() : v.toString();
}

bool clsSFDatabase::ToBool(const QVariant& v, const QString& column) {
    if (v.isNull())
        Raise(ErrNo::SFInvalidUseOfNull, QStringLiteral("Invalid use of Null in %1").arg(column));
    // Text is left to CBool; other types are read as numbers, where -1 and 1 both give true and 0
    // gives false.
    if (v.typeId() == QMetaType::QString)
        return CBool(v.toString());
    return v.toLongLong() != 0;
}

// Only Null is refused; an empty text passes as a name.
QString clsSFDatabase::ToName(const QVariant& v, const QString& column) {
    if (v.isNull())
        Raise(ErrNo::SFInvalidUseOfNull, QStringLiteral("Invalid use of Null in %1").arg(column));
    return v.toString();
}

// Adds to what DataTrans already holds without clearing it, so callers pass a newly added field.
// Each Run has a query of its own, which lets callers use this while still stepping through their
// own rows.
void clsSFDatabase::FillDataTrans(clsSF& sf, bool sorted) const {
    QString sql = QStringLiteral("SELECT sf_data_type, sf_trans FROM tb_sf_data_trans WHERE sf_name = ?");
    sql += sorted ? QStringLiteral(" ORDER BY sf_data_type") : QStringLiteral(" ORDER BY rowid");
    QSqlQuery q = Run(sql, {sf.Name()});
    while (q.next()) {
        auto tran = sf.DataTrans()->Add(ToName(q.value(0), QStringLiteral("sf_data_type")));
        tran->setTranslation(NullToEmpty(q.value(1)));
    }
}
