/*
 * Writes the name of the selected item into menu captions, or restores the plain ones. Each Modify
 * routine holds a static table of menu entries and passes it with the name to Write, which
 * shortens the name, doubles its "&" characters and sets the captions one by one. Nothing is
 * remembered between calls, so where two routines write the same entry the later call wins.
 * DescribeRemove stands apart: it changes the description of whole tools, not the captions of
 * single entries.
 */
#include "clsMenuCaptions.h"

#include "CommandTable.h"
#include "Err.h"
#include "LogError.h"
#include "TRDunmere.h"
#include "TRMenu.h"
#include "TRTool.h"
#include "TextLimit.h"

#include <algorithm>
#include <iterator>

// One menu entry: the caption with a name is named + name + after; without
// one, plain.
struct clsMenuCaptions::Caption {
    // The menu and tool ids together pick one entry; the same tool in another menu needs a row of
    // its own.
    const char* menu;
    const char* tool;
    // The name is joined on without a blank, so this text must end in one: "Save " + "Orders" + "
    // &As..." reads "Save Orders &As...".
    const char* named;
    const char* after;
    // A text of its own, because "Save " and " &As..." joined without a name would leave two
    // blanks.
    const char* plain;
};

namespace {
constexpr qsizetype kNameLimit = 35;
constexpr qsizetype kDBLimit = 45;
} // namespace

// The three entries that every rename routine writes.
#define QM_RENAME_SAVE(menu)                                   \
    {menu, "ID_Rename", "&Rename ", "", "&Rename"},            \
    {menu, "ID_Save", "&Save ", "", "&Save"},                  \
    {menu, "ID_SaveAs", "Save ", " &As...", "Save &As..."}

// A name with a line break gets the dots even when its first line is short: "Orders" with a second
// line below it shows as "Orders ...". A break after character 32 does not lengthen the result,
// since the smaller of the two positions is taken.
QString clsMenuCaptions::ShortName(const QString& name) {
    // A name read from a file may be of several lines: its first stands for it, as a cut name does.
    if (const qsizetype end = TextLimit::LineEnd(name, kNameLimit + 1); end >= 0)
        return TextLimit::Head(name, std::min<qsizetype>(end, 32)) + QStringLiteral(" ...");
    return name.size() > kNameLimit ? TextLimit::Head(name, 32) + QStringLiteral(" ...") : name;
}

// Of a name of 50 characters the 8 in the middle turn into three dots, which makes 45; the end
// stays readable, where a path has its file name.
QString clsMenuCaptions::ShortDBName(const QString& name) {
    return name.size() > kDBLimit ? TextLimit::Head(name, 7) + QStringLiteral("...") + TextLimit::Tail(name, 35) : name;
}

void clsMenuCaptions::Write(const char* procName, const Caption* captions, int count, const QString& name,
                            bool dbForm) {
    try {
        // Judged on the name as given: 40 blanks would come back from ShortName with dots and no
        // longer count as blank.
        const bool plain = name.trimmed().isEmpty();
        QString shown = dbForm ? ShortDBName(name) : ShortName(name);
        // This has to follow the shortening, which could otherwise cut a doubled "&" in half.
        shown.replace(u'&', QStringLiteral("&&"));   // an "&" in a name is no access key
        for (int i = 0; i < count; ++i) {
            const Caption& c = captions[i];
            const QString menuId = QString::fromLatin1(c.menu), toolId = QString::fromLatin1(c.tool);
            TRMenu* menu = m_bars->Menu(menuId);
            TREntry* entry = menu ? menu->Item(toolId) : nullptr;
            // A missing menu and a missing entry end the loop alike. Captions written before it
            // stay changed, the later rows keep their old text, and the caller sees no exception,
            // only procName in the log.
            if (!entry)
                Raise(ErrNo::InvalidArgument, QStringLiteral("The menu \"%1\" has no entry \"%2\".").arg(menuId, toolId));
            entry->setCaption(plain ? QString::fromUtf8(c.plain)
                                    : QString::fromUtf8(c.named) + shown + QString::fromUtf8(c.after));
        }
    } catch (...) {
        LogError(QString::fromLatin1(procName));
    }
}

void clsMenuCaptions::ModifyContextMenu(const QString& sNewName) {
    static const Caption c[] = {QM_RENAME_SAVE("ID_mnuFile")};
    Write("mdfMain_ModifyContextMenu", c, static_cast<int>(std::size(c)), sNewName, false);
}

void clsMenuCaptions::ModifyRenameVexaMenu(const QString& sNewName) {
    static const Caption c[] = {QM_RENAME_SAVE("ID_mnuVexa")};
    Write("mdfMain_ModifyRenameVexaMenu", c, static_cast<int>(std::size(c)), sNewName, false);
}

void clsMenuCaptions::ModifyRenameTmplMenu(const QString& sNewName) {
    static const Caption c[] = {QM_RENAME_SAVE("ID_mnuTmpl")};
    Write("mdfMain_ModifyRenameTmplMenu", c, static_cast<int>(std::size(c)), sNewName, false);
}

void clsMenuCaptions::ModifyRenameVexaItemMenu(const QString& sNewName) {
    // The macro expands to three rows, so std::size counts four here.
    static const Caption c[] = {
        {"ID_mnuVexaItem", "ID_RemoveDataObject", "Remo&ve ", "", "Remo&ve"},
        QM_RENAME_SAVE("ID_mnuVexaItem"),
    };
    Write("mdfMain_ModifyRenameVexaItemMenu", c, static_cast<int>(std::size(c)), sNewName, false);
}

// The access keys written to ID_mnuRemove differ across the routines: "m" here, "b" for the
// template library and "d" for the database. A changed caption has to keep them apart.
void clsMenuCaptions::ModifyRemoveVexaLibMenu(const QString& sNewName) {
    static const Caption c[] = {
        {"ID_mnuRemove", "ID_RemoveDataObjectLibrary", "Re&move Data Object Library ", "", "Re&move Data Object Library"},
        {"ID_mnuVexa", "ID_RemoveDataObjectLibrary", "Re&move Data Object Library ", "", "Re&move Data Object Library"},
    };
    Write("mdfMain_ModifyRemoveVexaLibMenu", c, static_cast<int>(std::size(c)), sNewName, false);
}

void clsMenuCaptions::ModifyRemoveVexaMenu(const QString& sNewName) {
    static const Caption c[] = {
        {"ID_mnuVexa", "ID_RemoveDataObject", "Remo&ve Data Object ", "", "Remo&ve Data Object"},
        {"ID_mnuVexa", "ID_ViewDataObject", "View &Data Object ", "", "View &Data Object"},
        {"ID_mnuOpen", "ID_ViewDataObject", "View &Data Object ", "", "View &Data Object"},
        {"ID_mnuView", "ID_ViewDataObject", "&Data Object ", "", "&Data Object"},
        {"ID_mnuLibrary", "ID_RemoveDataObject", "Remo&ve Data Object ", "", "Remo&ve Data Object"},
    };
    Write("mdfMain_ModifyRemoveVexaMenu", c, static_cast<int>(std::size(c)), sNewName, false);
}

// In ID_mnuLibrary the template's Remove takes "o" because the data object's takes "v".
void clsMenuCaptions::ModifyRemoveTmplMenu(const QString& sNewName) {
    static const Caption c[] = {
        {"ID_mnuTmpl", "ID_RemoveTemplate", "Rem&ove Template ", "", "Rem&ove Template"},
        {"ID_mnuTmpl", "ID_ViewTemplate", "View &Template ", "", "View &Template"},
        {"ID_mnuOpen", "ID_ViewTemplate", "View &Template ", "", "View &Template"},
        {"ID_mnuView", "ID_ViewTemplate", "&Template ", "", "&Template"},
        {"ID_mnuLibrary", "ID_RemoveTemplate", "Rem&ove Template ", "", "Rem&ove Template"},
    };
    Write("mdfMain_ModifyRemoveTmplMenu", c, static_cast<int>(std::size(c)), sNewName, false);
}

void clsMenuCaptions::ModifyRemoveTmplLibMenu(const QString& sNewName) {
    static const Caption c[] = {
        {"ID_mnuRemove", "ID_RemoveTemplateLibrary", "Remove Template Li&brary ", "", "Remove Template Li&brary"},
        {"ID_mnuTmpl", "ID_RemoveTemplateLibrary", "Remove Template Li&brary ", "", "Remove Template Li&brary"},
    };
    Write("mdfMain_ModifyRemoveTmplLibMenu", c, static_cast<int>(std::size(c)), sNewName, false);
}

void clsMenuCaptions::ModifyRemoveDBMenu(const QString& sNewName) {
    static const Caption c[] = {
        {"ID_mnuRemove", "ID_RemoveDatabase", "Remove &Database ", "", "Remove &Database"},
        {"ID_mnuDB", "ID_RemoveDatabase", "Remove &Database ", "", "Remove &Database"},
    };
    // The last argument selects ShortDBName, which keeps the end of the name as well as its start.
    Write("mdfMain_ModifyRemoveDBMenu", c, static_cast<int>(std::size(c)), sNewName, true);
}

void clsMenuCaptions::ModifyRemoveMenu(bool bIsDB, const QString& sNewName) {
    static const Caption c[] = {{"ID_mnuFile", "ID_RemoveLibrary", "Re&move ", "", "Re&move"}};
    // Failures are logged under ModifyRemoveLibMenu, not under this method's own name; search the
    // log for that.
    Write("mdfMain_ModifyRemoveLibMenu", c, static_cast<int>(std::size(c)), sNewName, bIsDB);
}

// Writes the same two Library entries as ModifyRemoveVexaMenu and ModifyRemoveTmplMenu. Write
// catches its own failures, so a missing first entry does not keep the second from being written;
// both log under the same name.
void clsMenuCaptions::ModifyLibraryRemoveMenu(const QString& sVexaName, const QString& sTmplName) {
    static const Caption vexa[] = {
        {"ID_mnuLibrary", "ID_RemoveDataObject", "Remo&ve Data Object ", "", "Remo&ve Data Object"}};
    static const Caption tmpl[] = {
        {"ID_mnuLibrary", "ID_RemoveTemplate", "Rem&ove Template ", "", "Rem&ove Template"}};
    Write("mdfMain_ModifyLibraryRemoveMenu", vexa, static_cast<int>(std::size(vexa)), sVexaName, false);
    Write("mdfMain_ModifyLibraryRemoveMenu", tmpl, static_cast<int>(std::size(tmpl)), sTmplName, false);
}

void clsMenuCaptions::DescribeRemove(eRemoveTarget target) {
    // A library or database is described as its own Remove command describes it.
    static const struct {
        // Each row sets either asTool, whose description is borrowed from the command table, or
        // text. Selection has no row and so falls back to each tool's own description.
        eRemoveTarget target;
        const char* asTool;
        const char* text;
    } described[] = {
        {eRemoveTarget::VexaLib, "ID_RemoveDataObjectLibrary", nullptr},
        {eRemoveTarget::TmplLib, "ID_RemoveTemplateLibrary", nullptr},
        {eRemoveTarget::Database, "ID_RemoveDatabase", nullptr},
        {eRemoveTarget::Vexa, nullptr, "Removes the Data Object of the active window from its Library."},
        {eRemoveTarget::Tmpl, nullptr, "Removes the Template of the active window from its Library."},
        {eRemoveTarget::Code, nullptr, "Closes the active Generated Code window."},
    };
    const auto tableText = [](const char* id) {
        for (const CommandTable::ToolDef& def : CommandTable::Tools())
            if (qstrcmp(def.id, id) == 0)
                return QString::fromUtf8(def.description);
        return QString();
    };
    for (const char* id : {"ID_RemoveLibrary", "ID_DDRemove"}) {
        TRTool* tool = m_bars->Tool(QString::fromLatin1(id));
        // Unlike an entry missing in Write, a missing tool is passed over without a log entry.
        if (!tool)
            continue;
        // Starting from the tool's own table text clears what an earlier target left. For Database
        // both tools then get the description of ID_RemoveDatabase.
        QString text = tableText(id);
        for (const auto& d : described)
            if (d.target == target)
                text = d.asTool ? tableText(d.asTool) : QString::fromUtf8(d.text);
        tool->setDescription(text);
    }
}
