#pragma once
// The program's settings: text values in sections, kept per user in an INI
// file through QSettings, in the INI text of SettingsIni (texts only: nothing
// in the file is decoded as a value of another type). AppName "Trevonic.Quillmaker\Version1" names the
// organisation before the "\" and the application after it. A failure of the
// store is no error: GetSetting gives the default, SaveSetting false.
//
// A settings file larger than kMaxFileBytes is not read: it is named once,
// left as it is (nothing is written to it), and every reading gives its
// default.
//
// Each write outside a batch writes the file. Within a batch (shut-down
// holds one) writes are kept and the file is written once, when the last
// batch ends. A file that cannot be written is reported once, with its path.
//
// Settings are taken in the ways the readers need (flag, number, decimal,
// value); a text that is no flag or number raises 13 naming the setting, and
// what happens then is the reader's business.

#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <memory>

class QSettings;

class clsRegSettings {
public:
    static constexpr qint64 kMaxFileBytes = qint64(4) * 1024 * 1024;

    clsRegSettings();
    ~clsRegSettings();   // writes what a batch still holds
    clsRegSettings(const clsRegSettings&) = delete;
    clsRegSettings& operator=(const clsRegSettings&) = delete;

    // Keeps the store, and its writes, until it ends.
    class Batch {
    public:
        explicit Batch(std::shared_ptr<clsRegSettings> store);
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        std::shared_ptr<clsRegSettings> m_store;
    };
    void BeginBatch();
    void EndBatch();

    // The settings file, and how many times this object has written it.
    QString FileName() const;
    qint32 FileWrites() const { return m_fileWrites; }

    QString AppName() const { return m_appName; }
    void setAppName(const QString& name);

    bool DeleteSetting(const QString& section, const QString& key);
    QString GetSetting(const QString& section, const QString& key, const QString& defaultValue = {});
    bool SaveSetting(const QString& section, const QString& key, const QString& value);

    // "True"/"False" in any case, or a number (0 off); raises 13 otherwise.
    bool GetFlag(const QString& section, const QString& key, const QString& defaultValue);
    // A number rounded to a whole 32-bit number, half to even; raises 13 or 6.
    qint32 GetNumber(const QString& section, const QString& key, const QString& defaultValue);
    // A number with its fraction; raises 13.
    double GetDecimal(const QString& section, const QString& key, const QString& defaultValue);
    // The number at the start of the text, 0 when there is none; never fails.
    double GetValue(const QString& section, const QString& key, const QString& defaultValue);

    // Flags are written as "True"/"False", numbers as plain decimal text.
    static QString FlagText(bool b);

private:
    // The files QSettings reads for AppName: the organisation's, then the application's.
    QStringList Files() const;
    // None once a file is found too large.
    std::unique_ptr<QSettings> Open() const;
    // The batch's store, or one opened for a single call; none when refused.
    QSettings* Store(std::unique_ptr<QSettings>& single) const;
    // Writes the file; false (reported the first time) when it cannot be written.
    bool Write(QSettings& settings);
    static QString KeyPath(const QString& section, const QString& key);
    [[noreturn]] static void Unconvertible(const QString& section, const QString& key, const QString& text, qint32 number);

    QString m_appName = QStringLiteral("Quillmaker");
    std::unique_ptr<QSettings> m_batch;
    int m_batchDepth = 0;
    bool m_pending = false;      // the batch holds writes
    bool m_reported = false;     // the file was reported as unwritable
    mutable bool m_refused = false;   // a file was too large: nothing is read or written
    qint32 m_fileWrites = 0;
};
