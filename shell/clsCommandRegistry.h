#pragma once
// The dispatcher's routing as data: one row per command ID with its focus
// rule, its handler and its enable rule. The registry knows no command of its
// own: each subsystem registers the rows of its own commands, and the program
// puts them together (RegisterAllCommands in program/Program.h); the IDs, captions and
// shortcuts stay in the command table. Menu tools that only open their menu
// are listed as menu headers and have no row.

#include "clsFocus.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>

class TRDunmere;
class TRTool;

// What happens to the focus before the handler runs.
enum class eFocusRule {
    AsItIs,          // the handler decides on the focus as it stands
    ExplorerGuard,   // no active control, or one of the main frame's own: the explorer is shown first
    OwnGuard,        // the handler runs a guard of its own
};

// What a handler is given: the clicked tool (ID, description, caption,
// state) and the focus after the focus rule ran.
struct CommandContext {
    TRTool* Tool = nullptr;
    clsFocus Focus;
};

using CommandHandler = std::function<void(const CommandContext&)>;
// Whether the command's tool is enabled for a focus; a row without one
// leaves its tool to the windows' tool-state routines.
using EnableRule = std::function<bool(const clsFocus&)>;

struct CommandRow {
    QString ID;
    eFocusRule Focus = eFocusRule::AsItIs;
    CommandHandler Handler;
    EnableRule Enable;
};

class clsCommandRegistry {
public:
    // One row per ID: 457 when the ID has a row or is a menu header already.
    void Add(const QString& id, eFocusRule focus, CommandHandler handler, EnableRule enable = {});
    // A menu tool that only opens its menu. A header of the menu bar keeps
    // its description in the status bar while its menu is open.
    void AddMenuHeader(const QString& id, bool menuBar);

    // The row of an ID, compared exactly; none when it has no row.
    const CommandRow* Row(const QString& id) const;
    bool IsMenuHeader(const QString& id) const { return m_headers.contains(id); }
    bool IsMenuBarHeader(const QString& id) const { return m_headers.value(id, false); }

    QStringList IDs() const { return m_order; }
    QStringList MenuHeaders() const { return m_headers.keys(); }

    // Sets the enabled state of every tool whose row has an enable rule.
    void ApplyEnableRules(TRDunmere& bars, const clsFocus& focus) const;

private:
    void Claim(const QString& id) const;

    QHash<QString, CommandRow> m_rows;
    QStringList m_order;
    QHash<QString, bool> m_headers;   // ID -> on the menu bar
};
