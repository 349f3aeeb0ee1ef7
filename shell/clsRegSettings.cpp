/*
 * Keeps settings as text in INI files through QSettings. Reads and changes get their QSettings
 * from Store: the shared one while a batch is open, otherwise one opened for that call alone. A
 * change outside a batch is written at once; inside a batch it only sets m_pending, and the
 * outermost EndBatch writes everything together. GetSetting, SaveSetting and DeleteSetting log
 * errors and return the default or false, while the flag, number and decimal getters raise an
 * error when the text cannot be converted.
 */
#include "clsRegSettings.h"

#include "Err.h"
#include "LogError.h"
#include "MsgBox.h"
#include "RegularFile.h"
#include "RuntimeText.h"
#include "SettingsIni.h"

#include <QSettings>
#include <QFileInfo>
#include <QUuid>

namespace {
// The section's unnamed value.
const QString kDefaultValueKey = QStringLiteral("(Default)");

// The folder QSettings keeps a user's INI files in (QSettings::setPath may
// have moved it). QSettings names no such folder, so it is read off the file
// name of settings that cannot exist: reading them reads nothing.
QString UserSettingsFolder() {
    // The name is made once per process, but the path is asked for on each call, so a later
    // QSettings::setPath still counts. With no application name the file lies directly in the
    // folder wanted.
    static const QString probeName = QStringLiteral("qm-probe-") + QUuid::createUuid().toString(QUuid::Id128);
    const QSettings probe(QSettings::IniFormat, QSettings::UserScope, probeName, QString());
    return QFileInfo(probe.fileName()).absolutePath() + u'/';
}
} // namespace

clsRegSettings::clsRegSettings() = default;

// Changes still pending in an open batch are written here. Nothing may leave a destructor as an
// exception, so a failure is swallowed.
clsRegSettings::~clsRegSettings() {
    if (m_batch && m_pending) {
        try {
            Write(*m_batch);
        } catch (...) {
        }
    }
}

clsRegSettings::Batch::Batch(std::shared_ptr<clsRegSettings> store) : m_store(std::move(store)) {
    if (m_store)
        m_store->BeginBatch();
}

// EndBatch may throw, and an exception leaving this destructor would end the program, so it is
// logged instead.
clsRegSettings::Batch::~Batch() {
    if (!m_store)
        return;
    try {
        m_store->EndBatch();
    } catch (...) {
        LogError(QStringLiteral("SaveSetting"));
    }
}

void clsRegSettings::BeginBatch() {
    if (m_batchDepth++ == 0)
        m_batch = Open();
}

// Batches nest: with two open, the first call takes the depth from 2 to 1 and returns, the second
// reaches 0 and writes. A call with no batch open does nothing.
void clsRegSettings::EndBatch() {
    if (m_batchDepth == 0 || --m_batchDepth > 0)
        return;
    // The batch is taken off the object before writing, so later calls open their own settings
    // whatever Write does. A batch that changed nothing is not synced.
    std::unique_ptr<QSettings> batch = std::move(m_batch);
    if (m_pending && batch) {
        m_pending = false;
        Write(*batch);
    }
}

// The last entry is the most specific file, the one QSettings writes to; this depends on the order
// Files builds.
QString clsRegSettings::FileName() const { return Files().constLast(); }

// The caller's `single` owns settings opened here, so the pointer is good only while `single` or
// the batch lives. Null means the settings were refused for their size.
QSettings* clsRegSettings::Store(std::unique_ptr<QSettings>& single) const {
    if (m_batch)
        return m_batch.get();
    single = Open();
    return single.get();
}

bool clsRegSettings::Write(QSettings& settings) {
    // QSettings holds changes in memory, so the status tells whether the file took them only after
    // sync().
    settings.sync();
    // Counts attempts, failed ones included.
    ++m_fileWrites;
    if (settings.status() == QSettings::NoError)
        return true;
    // Only the first failure of this object is logged; later ones show just in the false result.
    // The error is raised and caught on the spot, so it never reaches the caller.
    if (!m_reported) {
        m_reported = true;
        try {
            Raise(ErrNo::PathFileAccess,
                  QStringLiteral("The settings file \"%1\" cannot be written; settings changed now are lost.")
                      .arg(settings.fileName()));
        } catch (...) {
            LogError(QStringLiteral("SaveSetting"));
        }
    }
    return false;
}

void clsRegSettings::setAppName(const QString& name) {
    const QString trimmed = Trim(name);
    m_appName = trimmed.isEmpty() ? kProductName : trimmed;
}

// "Org\App" gives Org.ini and then Org/App.ini; "App" or "App\" gives App.ini alone. Both files
// matter because QSettings falls back to the organisation's file for keys the application's file
// lacks. The names must match those QSettings forms from the same two parts in Open.
QStringList clsRegSettings::Files() const {
    const qsizetype slash = m_appName.indexOf(u'\\');
    const QString organisation = slash < 0 ? m_appName : m_appName.left(slash);
    const QString application = slash < 0 ? QString() : m_appName.mid(slash + 1);
    const QString folder = UserSettingsFolder();
    QStringList files{folder + organisation + QStringLiteral(".ini")};
    if (!application.isEmpty())
        files << folder + organisation + u'/' + application + QStringLiteral(".ini");
    return files;
}

std::unique_ptr<QSettings> clsRegSettings::Open() const {
    // QSettings reads its files whole as it is made: a FIFO or a device in
    // their place would hold the program before any window, so they are
    // refused first, and a huge file would take its size many times over in
    // memory and be written back whole at every change.
    const QStringList files = Files();
    for (const QString& file : files)
        if (!RegularFile::IsRegularOrAbsent(file))
            Raise(ErrNo::PathFileAccess, RegularFile::NotRegularMessage(file));
    // A file of exactly kMaxFileBytes is still read.
    for (const QString& file : files) {
        if (m_refused || QFileInfo(file).size() <= kMaxFileBytes)
            continue;
        // Stays set, so later calls return null without checking sizes or logging again: reads
        // then give their defaults and changes return false.
        m_refused = true;
        try {
            Raise(ErrNo::OutOfMemory, QStringLiteral("The settings file \"%1\" is larger than %2 MB and is not read; "
                                                     "the program runs on its default settings and leaves the file as it is.")
                                          .arg(file)
                                          .arg(kMaxFileBytes / (1024 * 1024)));
        } catch (...) {
            LogError(QStringLiteral("GetSetting"));
        }
    }
    if (m_refused)
        return nullptr;
    const qsizetype slash = m_appName.indexOf(u'\\');
    return std::make_unique<QSettings>(SettingsIni::Format(), QSettings::UserScope,
                                       slash < 0 ? m_appName : m_appName.left(slash),
                                       slash < 0 ? QString() : m_appName.mid(slash + 1));
}

// Section "Main" with key "*" gives "Main/(Default)"; with an empty section the name stands alone
// at the top level.
QString clsRegSettings::KeyPath(const QString& section, const QString& key) {
    const QString name = key == u"*" ? kDefaultValueKey : key;
    return section.isEmpty() ? name : section + u'/' + name;
}

bool clsRegSettings::DeleteSetting(const QString& section, const QString& key) {
    try {
        std::unique_ptr<QSettings> single;
        QSettings* settings = Store(single);
        if (!settings)
            return false;
        // An empty key removes the whole section. If the section is empty too, QSettings takes
        // that as every key at the top level and below.
        if (key.isEmpty())
            settings->remove(section);
        else
            settings->remove(KeyPath(section, key));
        if (m_batch) {
            m_pending = true;
            return settings->status() == QSettings::NoError;
        }
        return Write(*settings);
    } catch (...) {
        LogError(QStringLiteral("DeleteSetting"));
        return false;
    }
}

QString clsRegSettings::GetSetting(const QString& section, const QString& key, const QString& defaultValue) {
    try {
        std::unique_ptr<QSettings> single;
        const QSettings* settings = Store(single);
        if (!settings)
            return defaultValue;
        // A value that the file holds as a list (an unquoted comma) is read joined.
        const QString text = settings->value(KeyPath(section, key)).toString();
        // An empty stored value counts as missing, so saving "" makes later reads return the
        // default.
        return text.isEmpty() ? defaultValue : text;
    } catch (...) {
        LogError(QStringLiteral("GetSetting"));
        return defaultValue;
    }
}

bool clsRegSettings::SaveSetting(const QString& section, const QString& key, const QString& value) {
    try {
        std::unique_ptr<QSettings> single;
        QSettings* settings = Store(single);
        if (!settings)
            return false;
        settings->setValue(KeyPath(section, key), value);
        // Inside a batch, true means only that the change is held in memory; whether the file can
        // be written shows when the batch ends. Reads in the same batch already see the new value.
        if (m_batch) {
            m_pending = true;
            return settings->status() == QSettings::NoError;
        }
        return Write(*settings);
    } catch (...) {
        LogError(QStringLiteral("SaveSetting"));
        return false;
    }
}

void clsRegSettings::Unconvertible(const QString& section, const QString& key, const QString& text, qint32 number) {
    // All three texts go in through one arg call, so a "%1" inside a stored value is shown as it
    // is and not filled in.
    Raise(number, Err::StandardDescription(number) + QStringLiteral(" in setting \"%1\"/\"%2\": \"%3\"").arg(section, key, text));
}

// The default goes through CBool as well, so an unconvertible default raises just as a bad stored
// value does.
bool clsRegSettings::GetFlag(const QString& section, const QString& key, const QString& defaultValue) {
    const QString text = GetSetting(section, key, defaultValue);
    try {
        return CBool(text);
    } catch (const Err& e) {
        Unconvertible(section, key, text, e.Number());
    }
}

qint32 clsRegSettings::GetNumber(const QString& section, const QString& key, const QString& defaultValue) {
    const QString text = GetSetting(section, key, defaultValue);
    // The mismatch raised inside this block is caught below like CLng's own errors, so each comes
    // out with its number kept and the setting named.
    try {
        // "True" and "False" are no numbers here, though CLng takes them.
        if (text.trimmed().compare(QLatin1String("True"), Qt::CaseInsensitive) == 0 ||
            text.trimmed().compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
            Raise(ErrNo::TypeMismatch);
        return CLng(text);
    } catch (const Err& e) {
        Unconvertible(section, key, text, e.Number());
    }
}

double clsRegSettings::GetDecimal(const QString& section, const QString& key, const QString& defaultValue) {
    const QString text = GetSetting(section, key, defaultValue).trimmed();
    bool ok = false;
    // "1.5" is read here even where the system writes a decimal comma; "1,5" fails here and is
    // left to the system locale below.
    double d = text.toDouble(&ok);   // what the program wrote, whatever the locale
    if (!ok)
        d = QLocale::system().toDouble(text, &ok);
    if (!ok)
        Unconvertible(section, key, text, ErrNo::TypeMismatch);
    return d;
}

// Makes no check of its own for text that is no number, unlike GetDecimal; the result is whatever
// Val makes of it.
double clsRegSettings::GetValue(const QString& section, const QString& key, const QString& defaultValue) {
    return Val(GetSetting(section, key, defaultValue));
}

QString clsRegSettings::FlagText(bool b) { return CStr(b); }
