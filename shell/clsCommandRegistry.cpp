/*
 * Keeps command rows and menu headers in two hashes that share one set of IDs, since Claim checks
 * both before either insert. m_order keeps the order of registration, which a hash does not, and
 * ApplyEnableRules walks it.
 */
#include "clsCommandRegistry.h"

#include "Err.h"
#include "TRDunmere.h"
#include "TRTool.h"

void clsCommandRegistry::Claim(const QString& id) const {
    if (id.isEmpty())
        Raise(ErrNo::InvalidArgument);
    if (m_rows.contains(id) || m_headers.contains(id))
        Raise(ErrNo::DuplicateKey, QStringLiteral("Command '%1' is registered twice.").arg(id));
}

void clsCommandRegistry::Add(const QString& id, eFocusRule focus, CommandHandler handler, EnableRule enable) {
    Claim(id);
    if (!handler)
        Raise(ErrNo::InvalidArgument, QStringLiteral("Command '%1' has no handler.").arg(id));
    m_rows.insert(id, CommandRow{id, focus, std::move(handler), std::move(enable)});
    m_order << id;
}

void clsCommandRegistry::AddMenuHeader(const QString& id, bool menuBar) {
    Claim(id);
    m_headers.insert(id, menuBar);
}

// The pointer leads into the hash, so a later Add can leave it dangling.
const CommandRow* clsCommandRegistry::Row(const QString& id) const {
    const auto it = m_rows.constFind(id);
    return it == m_rows.constEnd() ? nullptr : &it.value();
}

void clsCommandRegistry::ApplyEnableRules(TRDunmere& bars, const clsFocus& focus) const {
    for (const QString& id : m_order) {
        const CommandRow& row = m_rows[id];
        if (!row.Enable)
            continue;
        // An ID with no tool on the bars is passed over.
        if (TRTool* tool = bars.Tool(id))
            tool->setEnabled(row.Enable(focus));
    }
}
