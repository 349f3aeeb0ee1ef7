#pragma once
// The command table: every tool of the main frame's toolbar-and-menu layer,
// every menu with its entries and every band, as the frame is created. The
// layer builds itself from this table and nothing else.

#include <vector>

namespace CommandTable {

enum class eToolStyle { Button, StateButton, DropDown, Menu };

struct ToolDef {
    const char* id;
    const char* caption;
    eToolStyle style;
    const char* shortcut;      // "" for none; in QKeySequence's portable form
    const char* category;
    const char* description;   // "" for none
    const char* toolTip;       // nullptr: the caption without "&" and a closing "..."
    bool picture;              // drawn as images/<id>.svg
    bool visible;              // at start
    const char* dropDownMenu;  // drop-down buttons: the menu their arrow opens
};

// One entry of a menu or band; "separator" for a bar; a null caption takes the tool's.
struct EntryDef {
    const char* id;
    const char* caption = nullptr;
};

struct MenuDef {
    const char* id;
    std::vector<EntryDef> entries;
};

struct BandDef {
    const char* name;
    bool menuBar;
    std::vector<EntryDef> entries;
};

const std::vector<ToolDef>& Tools();
const std::vector<MenuDef>& Menus();
const std::vector<BandDef>& Bands();

} // namespace CommandTable
