#pragma once
// A program's surroundings in temporary folders: settings, data folder and
// the runtime folder that holds the single-instance lock.

#include <QByteArray>
#include <QSettings>
#include <QString>
#include <QTemporaryDir>
#include <memory>

class TempSurroundings {
public:
    TempSurroundings()
        : m_oldData(qgetenv("QUILLMAKER_DATA_DIR")), m_oldRuntime(qgetenv("XDG_RUNTIME_DIR")) {
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_dir.path() + "/config");
        qputenv("QUILLMAKER_DATA_DIR", (m_dir.path() + "/data").toUtf8());
        qputenv("XDG_RUNTIME_DIR", m_runtime.path().toUtf8());
    }
    ~TempSurroundings() {
        qputenv("QUILLMAKER_DATA_DIR", m_oldData);
        qputenv("XDG_RUNTIME_DIR", m_oldRuntime);
    }
    QString SettingsFile() const { return m_dir.path() + "/config/Trevonic.Quillmaker/Version1.ini"; }
    QString DataFolder() const { return m_dir.path() + "/data"; }
    // The settings file as the program sees it.
    std::unique_ptr<QSettings> Ini() const { return std::make_unique<QSettings>(SettingsFile(), QSettings::IniFormat); }

private:
    QTemporaryDir m_dir;
    QTemporaryDir m_runtime;
    QByteArray m_oldData, m_oldRuntime;
};
