/*
 * Turns rows of the settings table into calls on the store. A reading first checks the row's kind
 * and locks the store; both checks lie outside Reading, so their errors reach the caller. Readings
 * that a malformed text can upset then run inside Reading, which catches the error, logs it once
 * for that setting and gives the fallback. The saves check no kind and drop the store's result.
 */
#include "clsSettings.h"

#include "Err.h"
#include "LogError.h"
#include "RuntimeText.h"
#include "clsRegSettings.h"

namespace {
void Expect(const SettingKey& row, eSettingKind kind) {
    if (row.kind != kind)
        Raise(ErrNo::InvalidArgument,
              QStringLiteral("Setting \"%1\"/\"%2\" is not read that way").arg(row.Section(), QString::fromLatin1(row.key)));
}
} // namespace

clsSettings::clsSettings(const std::shared_ptr<clsRegSettings>& store, QString reportAs)
    : m_store(store), m_reportAs(std::move(reportAs)) {}

// The shared pointer returned keeps the store alive until the caller's reading or save is done,
// even if the program releases its own meanwhile.
std::shared_ptr<clsRegSettings> clsSettings::Store() const {
    auto store = m_store.lock();
    if (!store)
        RaiseObjectNotSet(QStringLiteral("the settings store is closed"));
    return store;
}

// The callers convert the fallback before this is entered, so a default that cannot be converted
// raises to them and is not caught here.
template <typename T, typename Read>
T clsSettings::Reading(const SettingKey& row, const QString& key, T fallback, Read read) {
    try {
        return read();
    } catch (...) {
        // Built from the actual key, so each key of a numbered row is reported on its own.
        const QString id = row.Section() + u'/' + key;
        if (!m_reportAs.isEmpty() && !m_reported.contains(id)) {
            m_reported.insert(id);
            // The file that holds the setting, for the user to mend it there.
            const CurrentErr e = CurrentError();
            // Locked directly, not through Store(), which would raise out of this handler if the
            // store had gone.
            const auto store = m_store.lock();
            const QString file = store ? store->FileName() : QString();
            // Throws once more so that LogError runs while the error to be logged is the current
            // one: the original if it already names the file or no file is known, otherwise one
            // with the same number and the file added.
            try {
                if (file.isEmpty() || e.Description.contains(file))
                    throw;
                Raise(e.Number, e.Description + QStringLiteral(" (settings file \"%1\")").arg(file));
            } catch (...) {
                LogError(m_reportAs);
            }
        }
        return fallback;
    }
}

QString clsSettings::Text(const SettingKey& row, int n) {
    Expect(row, eSettingKind::Text);
    const QString key = row.Key(n);
    return Store()->GetSetting(row.Section(), key, row.Default());
}

bool clsSettings::Flag(const SettingKey& row, int n) {
    Expect(row, eSettingKind::Flag);
    const QString key = row.Key(n);
    const auto store = Store();
    return Reading(row, key, CBool(row.Default()), [&] { return store->GetFlag(row.Section(), key, row.Default()); });
}

qint32 clsSettings::Number(const SettingKey& row, int n) {
    Expect(row, eSettingKind::Number);
    const QString key = row.Key(n);
    const auto store = Store();
    return Reading(row, key, CLng(row.Default()), [&] { return store->GetNumber(row.Section(), key, row.Default()); });
}

// The given text serves twice: with "12", both a missing and a malformed setting give 12.
qint32 clsSettings::Number(const SettingKey& row, const QString& defaultText) {
    Expect(row, eSettingKind::Number);
    const QString key = row.Key();
    const auto store = Store();
    return Reading(row, key, CLng(defaultText), [&] { return store->GetNumber(row.Section(), key, defaultText); });
}

double clsSettings::Decimal(const SettingKey& row) {
    Expect(row, eSettingKind::Decimal);
    const QString key = row.Key();
    const auto store = Store();
    return Reading(row, key, Val(row.Default()), [&] { return store->GetDecimal(row.Section(), key, row.Default()); });
}

double clsSettings::Decimal(const SettingKey& row, double low, double high) {
    Expect(row, eSettingKind::Decimal);
    const QString key = row.Key();
    const auto store = Store();
    return Reading(row, key, Val(row.Default()), [&] {
        const double d = store->GetDecimal(row.Section(), key, row.Default());
        // Written as a negated "inside" test so that a NaN fails too. With limits 0.5 and 2, 2
        // passes, while 2.5 raises here and Reading gives the default.
        if (!(d >= low && d <= high))
            Raise(ErrNo::InvalidPropertyValue,
                  Err::StandardDescription(ErrNo::InvalidPropertyValue) +
                      QStringLiteral(" in setting \"%1\"/\"%2\": %3").arg(row.Section(), key).arg(d));
        return d;
    });
}

double clsSettings::Value(const SettingKey& row) {
    Expect(row, eSettingKind::Value);
    return Store()->GetValue(row.Section(), row.Key(), row.Default());
}

// Takes rows of two kinds, Value and Number; Expect raises for the rest.
qint32 clsSettings::Choice(const SettingKey& row, qint32 last) {
    if (row.kind != eSettingKind::Value)
        Expect(row, eSettingKind::Number);
    const QString key = row.Key();
    const auto store = Store();
    return Reading(row, key, CLng(row.Default()), [&] {
        // With last = 4, a Value row holding "3 cm" gives 3, and "abc" gives 0, which the range
        // check turns down. A Number row raises on either text.
        const qint32 n = row.kind == eSettingKind::Value ? CLng(store->GetValue(row.Section(), key, row.Default()))
                                                          : store->GetNumber(row.Section(), key, row.Default());
        if (n < 1 || n > last)
            Raise(ErrNo::InvalidPropertyValue,
                  Err::StandardDescription(ErrNo::InvalidPropertyValue) +
                      QStringLiteral(" in setting \"%1\"/\"%2\": %3").arg(row.Section(), key).arg(n));
        return n;
    });
}

// The same n must be used for reading the text back, as it selects the key.
void clsSettings::SaveText(const SettingKey& row, const QString& text, int n) {
    Store()->SaveSetting(row.Section(), row.Key(n), text);
}

void clsSettings::SaveFlag(const SettingKey& row, bool on) {
    Store()->SaveSetting(row.Section(), row.Key(), clsRegSettings::FlagText(on));
}

void clsSettings::SaveNumber(const SettingKey& row, qint64 number, int n) {
    Store()->SaveSetting(row.Section(), row.Key(n), QString::number(number));
}
