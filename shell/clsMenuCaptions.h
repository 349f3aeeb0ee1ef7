#pragma once
// The captions that name the selected library, item or database ("&Rename "
// and the name), written into single menu entries of the frame's
// toolbar-and-menu layer; the same tool elsewhere keeps its own caption. An
// empty name, or one of blanks, puts the plain captions back. Each routine
// reports its own failure (an entry a layout has taken away) and returns.

#include <QString>

class TRDunmere;

// What File's Remove and the toolbar's Remove act on: the explorer's
// selection as the command table describes it, the library or database that
// owns the selected node, or the active editor's item or code window.
enum class eRemoveTarget { Selection, VexaLib, TmplLib, Database, Vexa, Tmpl, Code };

class clsMenuCaptions {
public:
    explicit clsMenuCaptions(TRDunmere* bars) : m_bars(bars) {}

    // File menu: Rename, Save, Save As.
    void ModifyContextMenu(const QString& sNewName);
    // The data-object and template trees' pop-ups: Rename, Save, Save As.
    void ModifyRenameVexaMenu(const QString& sNewName);
    void ModifyRenameTmplMenu(const QString& sNewName);
    // The data-object editor's pop-up: Remove Data Object, Rename, Save, Save As.
    void ModifyRenameVexaItemMenu(const QString& sNewName);
    void ModifyRemoveVexaLibMenu(const QString& sNewName);
    void ModifyRemoveVexaMenu(const QString& sNewName);
    void ModifyRemoveTmplMenu(const QString& sNewName);
    void ModifyRemoveTmplLibMenu(const QString& sNewName);
    void ModifyRemoveDBMenu(const QString& sNewName);
    // File menu's Remove Library; a database's name is shortened as a database key.
    void ModifyRemoveMenu(bool bIsDB, const QString& sNewName);
    // Library menu's Remove Data Object and Remove Template, for an editor
    // window: each names the item the command acts on there, or reads plain.
    void ModifyLibraryRemoveMenu(const QString& sVexaName, const QString& sTmplName);
    // The status-bar description of File's Remove and the toolbar's Remove:
    // what they do for the target they act on now.
    void DescribeRemove(eRemoveTarget target);

    // Above 35 characters: the first 32 and " ...". A name of several lines
    // (read from a file) shows its first line, within the 32, and " ...".
    static QString ShortName(const QString& name);
    // Above 45 characters: the first 7, "..." and the last 35.
    static QString ShortDBName(const QString& name);

private:
    struct Caption;
    void Write(const char* procName, const Caption* captions, int count, const QString& name, bool dbForm);

    TRDunmere* m_bars;
};
