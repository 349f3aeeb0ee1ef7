#pragma once
// The settings table: every section and key of the program's settings, with
// the default its reader passes and the way its text is taken. Readers and
// writers name a row (Settings::Position::Docked) and never spell a key or a
// default themselves; clsSettings reads and writes the rows.

#include <QString>
#include <vector>

enum class eSettingKind {
    Text,      // unchanged
    Flag,      // "True"/"False" in any case, or a number: 0 off, else on
    Number,    // rounded to a whole 32-bit number, half to even
    Decimal,   // a number with its fraction
    Value,     // the number the text begins with, 0 when none; never fails
};

enum class eSettingDefault {
    Fixed,        // the default is the row's text
    DataFolder,   // the data folder followed by the row's text
    Computed,     // the reader works it out (a screen or window measure) and passes it
};

struct SettingKey {
    const char* section;
    const char* key;
    const char* defaultText;   // nullptr for Computed rows
    eSettingKind kind;
    eSettingDefault base = eSettingDefault::Fixed;
    int series = 0;            // keys numbered 1..series after the key ("File1" … "File4"); 0 for one key

    QString Section() const { return QString::fromLatin1(section); }
    // The key; for a series, the key followed by n (1..series, else 9).
    QString Key(int n = 0) const;
    // The default as the reader passes it; Computed rows have none.
    QString Default() const;
};

struct FontKeys {
    SettingKey Name, Bold, Italic, Size, StrikeThrough, Underline, Color;
};

namespace Settings {

// clang-format off
namespace Options {
inline constexpr SettingKey Open{"Options", "Open", "0", eSettingKind::Flag};
inline constexpr SettingKey Data{"Options", "Data", "/Data", eSettingKind::Text, eSettingDefault::DataFolder};
inline constexpr SettingKey Template{"Options", "Template", "/Templates", eSettingKind::Text, eSettingDefault::DataFolder};
inline constexpr SettingKey Code{"Options", "Code", "/Code", eSettingKind::Text, eSettingDefault::DataFolder};
inline constexpr SettingKey Tab{"Options", "Tab", "2", eSettingKind::Value};
} // namespace Options

// 0x80000008: the system window-text colour; 0x800000: dark blue.
inline constexpr FontKeys NormalFont{
    {"NormalFont", "Name", "Courier New", eSettingKind::Text},
    {"NormalFont", "Bold", "0", eSettingKind::Flag},
    {"NormalFont", "Italic", "0", eSettingKind::Flag},
    {"NormalFont", "Size", "10", eSettingKind::Decimal},
    {"NormalFont", "StrikeThrough", "0", eSettingKind::Flag},
    {"NormalFont", "Underline", "0", eSettingKind::Flag},
    {"NormalFont", "Color", "-2147483640", eSettingKind::Number}};
inline constexpr FontKeys SFFont{
    {"SFFont", "Name", "Courier New", eSettingKind::Text},
    {"SFFont", "Bold", "0", eSettingKind::Flag},
    {"SFFont", "Italic", "0", eSettingKind::Flag},
    {"SFFont", "Size", "10", eSettingKind::Decimal},
    {"SFFont", "StrikeThrough", "0", eSettingKind::Flag},
    {"SFFont", "Underline", "0", eSettingKind::Flag},
    {"SFFont", "Color", "8388608", eSettingKind::Number}};

namespace Code {
inline constexpr SettingKey Window{"Code", "Window", "-1", eSettingKind::Flag};
inline constexpr SettingKey Clipboard{"Code", "Clipboard", "0", eSettingKind::Flag};
inline constexpr SettingKey File{"Code", "File", "0", eSettingKind::Flag};
inline constexpr SettingKey Max{"Code", "Max", "50", eSettingKind::Number};   // read only, never written
} // namespace Code

namespace Position {
inline constexpr SettingKey Docked{"Position", "Docked", "-1", eSettingKind::Flag};
inline constexpr SettingKey Dockable{"Position", "Dockable", "1", eSettingKind::Number};
inline constexpr SettingKey DockSide{"Position", "DockSide", "3", eSettingKind::Number};   // 1 top, 2 bottom, 3 left, 4 right
inline constexpr SettingKey DockWidth{"Position", "DockWidth", "0", eSettingKind::Number};
inline constexpr SettingKey DockHeight{"Position", "DockHeight", "0", eSettingKind::Number};
// The main frame, in twips; left and top default to the frame centred on the screen.
inline constexpr SettingKey MainLeft{"Position", "MainLeft", nullptr, eSettingKind::Number, eSettingDefault::Computed};
inline constexpr SettingKey MainTop{"Position", "MainTop", nullptr, eSettingKind::Number, eSettingDefault::Computed};
inline constexpr SettingKey MainWidth{"Position", "MainWidth", "9600", eSettingKind::Number};
inline constexpr SettingKey MainHeight{"Position", "MainHeight", "7200", eSettingKind::Number};
inline constexpr SettingKey MainWindowState{"Position", "MainWindowState", "0", eSettingKind::Number};
// The floating explorer window, in twips; the height defaults to the documents area's less one pixel.
inline constexpr SettingKey Left{"Position", "Left", "0", eSettingKind::Number};
inline constexpr SettingKey Top{"Position", "Top", "0", eSettingKind::Number};
inline constexpr SettingKey Width{"Position", "Width", "4365", eSettingKind::Number};
inline constexpr SettingKey Height{"Position", "Height", nullptr, eSettingKind::Number, eSettingDefault::Computed};
} // namespace Position

namespace Toolbar {
inline constexpr SettingKey Animations{"Toolbar", "Animations", "2", eSettingKind::Number};
inline constexpr SettingKey Icons{"Toolbar", "Icons", "0", eSettingKind::Flag};
inline constexpr SettingKey Shortcuts{"Toolbar", "Shortcuts", "0", eSettingKind::Flag};
inline constexpr SettingKey ToolTips{"Toolbar", "ToolTips", "-1", eSettingKind::Flag};
} // namespace Toolbar

namespace Workspace {
inline constexpr SettingKey Group{"Workspace", "Group", "", eSettingKind::Text};
} // namespace Workspace

namespace Tips {
inline constexpr SettingKey Welcome{"TIPS", "Welcome", "1", eSettingKind::Decimal};
inline constexpr SettingKey NewWorkspace{"TIPS", "New Workspace", "-1", eSettingKind::Flag};
inline constexpr SettingKey NewDataObjectLibrary{"TIPS", "New Data Object Library", "-1", eSettingKind::Flag};
inline constexpr SettingKey NewTemplateLibrary{"TIPS", "New Template Library", "-1", eSettingKind::Flag};
inline constexpr SettingKey NewDataObject{"TIPS", "New Data Object", "-1", eSettingKind::Flag};
inline constexpr SettingKey NewTemplate{"TIPS", "New Template", "-1", eSettingKind::Flag};
} // namespace Tips

// Why the examples are not copied into the data folder, as it was last said:
// the same reason is not said again. Removed once a copy is there.
namespace Examples {
inline constexpr SettingKey NotCopied{"Examples", "NotCopied", "", eSettingKind::Text};
} // namespace Examples

namespace MRU {
inline constexpr SettingKey File{"MRU", "File", "", eSettingKind::Text, eSettingDefault::Fixed, 4};
inline constexpr SettingKey Type{"MRU", "Type", "0", eSettingKind::Number, eSettingDefault::Fixed, 4};
inline constexpr SettingKey Connect{"MRU", "Connect", "", eSettingKind::Text, eSettingDefault::Fixed, 4};
} // namespace MRU

namespace Find {
inline constexpr SettingKey Item{"FIND", "Item", "", eSettingKind::Text, eSettingDefault::Fixed, 10};
} // namespace Find

namespace Replace {
inline constexpr SettingKey Item{"REPLACE", "Item", "", eSettingKind::Text, eSettingDefault::Fixed, 10};
} // namespace Replace
// clang-format on

// Every row above, in table order. (The section "Databases", whose keys are
// server names, is read and written by the ODBC opener alone.)
const std::vector<const SettingKey*>& All();

} // namespace Settings
