// The settings file's reader on arbitrary bytes: every row of the settings
// table reads in its row's way, or raises the conversion failures (13, 6)
// that its reader reports and replaces by the default; a recent-files
// connect string is refused or sends only what a driver reads as kept items.
#include "DriverView.h"
#include "Err.h"
#include "MsgBox.h"
#include "SettingKeys.h"
#include "clsRegSettings.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

namespace {
const QString kAppName = QStringLiteral("Trevonic.Quillmaker\\Version1");

// The settings and data folders of this process, made once.
const QString& SettingsFile() {
    static QTemporaryDir dir;
    static const QString file = [] {
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir.filePath("config"));
        qputenv("QUILLMAKER_DATA_DIR", QFile::encodeName(dir.filePath("data")));
        QDir().mkpath(dir.filePath("config/Trevonic.Quillmaker"));
        SetMsgBoxResponder([](const QString&, int, const QString&) { return int(vbOK); });
        return dir.filePath("config/Trevonic.Quillmaker/Version1.ini");
    }();
    return file;
}

void Read(clsRegSettings& store, const SettingKey& row, int n) {
    const QString key = row.Key(n);
    const QString fallback = row.base == eSettingDefault::Computed ? QStringLiteral("0") : row.Default();
    try {
        switch (row.kind) {
        case eSettingKind::Text: (void)store.GetSetting(row.Section(), key, fallback); break;
        case eSettingKind::Flag: (void)store.GetFlag(row.Section(), key, fallback); break;
        case eSettingKind::Number: (void)store.GetNumber(row.Section(), key, fallback); break;
        case eSettingKind::Decimal: (void)store.GetDecimal(row.Section(), key, fallback); break;
        case eSettingKind::Value: (void)store.GetValue(row.Section(), key, fallback); break;
        }
    } catch (const Err& e) {
        if (e.Number() != ErrNo::TypeMismatch && e.Number() != 6)   // 6: a number out of range
            std::abort();
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString& file = SettingsFile();
    {
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
            std::abort();
        out.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    }
    auto store = std::make_shared<clsRegSettings>();
    store->setAppName(kAppName);
    clsRegSettings::Batch reading(store);   // the file is read once, as at start-up
    for (const SettingKey* row : Settings::All())
        for (int n = row->series == 0 ? 0 : 1; n <= row->series; ++n)
            Read(*store, *row, n);
    for (int n = 1; n <= Settings::MRU::Connect.series; ++n)
        CheckSentConnect(store->GetSetting(QStringLiteral("MRU"), Settings::MRU::Connect.Key(n)));
    return 0;
}
