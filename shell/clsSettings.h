#pragma once
// Reads and writes the rows of the settings table through the settings
// store, each text taken in its row's way. A setting that cannot be taken so
// is reported once per reader under the reader's procedure name (or not at
// all when it has none), and the reading gives the row's default instead.

#include "SettingKeys.h"

#include <QSet>
#include <QString>
#include <QtGlobal>
#include <memory>

class clsRegSettings;

class clsSettings {
public:
    // The store stays the program's: once it is released, every call raises 91.
    clsSettings(const std::shared_ptr<clsRegSettings>& store, QString reportAs);

    // The default may be given for rows whose default is computed; it is
    // also what a malformed setting gives. A row read in another way than
    // its own raises 5.
    QString Text(const SettingKey& row, int n = 0);
    bool Flag(const SettingKey& row, int n = 0);
    qint32 Number(const SettingKey& row, int n = 0);
    qint32 Number(const SettingKey& row, const QString& defaultText);
    double Decimal(const SettingKey& row);
    // A decimal from low to high, both included; anything else counts as malformed.
    double Decimal(const SettingKey& row, double low, double high);
    double Value(const SettingKey& row);
    // A whole number (or value) in 1..last; anything else counts as malformed.
    qint32 Choice(const SettingKey& row, qint32 last);

    void SaveText(const SettingKey& row, const QString& text, int n = 0);
    void SaveFlag(const SettingKey& row, bool on);   // "True" / "False"
    void SaveNumber(const SettingKey& row, qint64 number, int n = 0);

private:
    std::shared_ptr<clsRegSettings> Store() const;
    template <typename T, typename Read>
    T Reading(const SettingKey& row, const QString& key, T fallback, Read read);

    std::weak_ptr<clsRegSettings> m_store;
    QString m_reportAs;
    QSet<QString> m_reported;
};
