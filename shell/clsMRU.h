#pragma once
// The recent-files list: up to four workspaces, libraries and databases,
// newest first, shown as the File menu's entries ID_MRU1 to ID_MRU4 and kept
// in the settings section "MRU". Creating the list loads it; destroying it
// saves it, so the settings object must outlive it.
//
// A connect string never keeps its password: every PWD or PASSWORD item is
// dropped when an entry is read from the settings and again when it is
// written back.

#include "FileType.h"

#include <QString>
#include <QtGlobal>
#include <array>
#include <functional>
#include <memory>

class TRDunmere;
class clsRegSettings;

class clsMRU {
public:
    // The open commands of the workspace explorer, one per file type. The
    // first argument of a library or database opener asks it to record the
    // item in this list again.
    struct Openers {
        std::function<void(bool, const QString&)> Access;              // ftAccessDB
        std::function<void(bool, const QString&)> VexaLib;             // ftVexaLib
        std::function<void(bool, const QString&, const QString&)> ODBC; // ftODBCDB: name, connect string
        std::function<void(bool, const QString&)> TmplLib;             // ftTmplLib
        std::function<void(const QString&)> Workspace;                 // ftWorkspace
    };

    explicit clsMRU(std::shared_ptr<clsRegSettings> settings);
    ~clsMRU();
    clsMRU(const clsMRU&) = delete;
    clsMRU& operator=(const clsMRU&) = delete;

    // The frame's toolbar-and-menu layer that shows the list.
    void setMRUForm(TRDunmere* bars) { m_bars = bars; }
    void setOpeners(Openers openers) { m_openers = std::move(openers); }

    // Entry n, 1 to 4; an unknown number reads as an unused entry.
    QString Name(qint16 n) const;
    qint32 FileType(qint16 n) const;
    QString Connect(qint16 n) const;

    // Puts the item first (an entry of the same name, case counts, moves up;
    // otherwise the oldest drops out), then shows the list.
    void UpdateList(const QString& name, qint32 fileType, const QString& connect);
    // Shows the entries in use in the File menu, below one separator.
    void ShowList();
    // The command of ID_MRU1 to ID_MRU4: reopens entry n through its opener.
    void Reopen(qint16 n);

    // The caption text of a name longer than 45 characters. Folders are the
    // parts between two "/".
    static QString MakeName(const QString& text, qint32 fileType);
    // The connect string without its PWD and PASSWORD items (any case); a
    // value in braces is one value, semicolons and all.
    static QString StripPassword(const QString& connect);
    // A text that may quote connect strings anywhere in it (a driver's error
    // message) with every PWD and PASSWORD item removed: the keyword (any
    // case, not part of a longer word), "=", and the value up to the next
    // ";" or line end, or to its closing brace when it opens with "{"; the
    // item goes with one ";" beside it.
    static QString StripPasswordsInText(const QString& text);

private:
    struct Entry {
        QString name;
        qint32 fileType = 0;
        QString connect;
    };
    void Load();
    void Save();

    std::shared_ptr<clsRegSettings> m_settings;
    TRDunmere* m_bars = nullptr;
    Openers m_openers;
    std::array<Entry, 4> m_entries;
};
