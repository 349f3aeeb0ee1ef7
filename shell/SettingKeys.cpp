/*
 * Turns rows of the settings table into the key names and defaults that readers and writers use,
 * and lists the rows for code that must walk all of them.
 */
#include "SettingKeys.h"

#include "AppPaths.h"
#include "Err.h"

// A single key ignores n. A series row needs one: MRU's File gives "File2" for 2, while a call
// without a number passes 0 and raises.
QString SettingKey::Key(int n) const {
    const QString name = QString::fromLatin1(key);
    if (series == 0)
        return name;
    // "File0" or "File5" would be read and written quietly, and never by the right reader.
    if (n < 1 || n > series)
        Raise(ErrNo::Subscript, QStringLiteral("Setting \"%1\"/\"%2\" has no number %3").arg(Section(), name).arg(n));
    return name + QString::number(n);
}

QString SettingKey::Default() const {
    switch (base) {
    // No separator is added, so the row's text must begin with its own "/", as "/Data" does.
    case eSettingDefault::DataFolder: return AppPaths::DataFolder() + QString::fromLatin1(defaultText);
    // Leaves before defaultText is used, which is null for these rows.
    case eSettingDefault::Computed: return {};
    case eSettingDefault::Fixed: break;
    }
    return QString::fromLatin1(defaultText);
}

namespace Settings {

// Built once, on the first call. The pointers stay valid because the rows are inline constants
// that live as long as the program. A row added to the table must be added here by hand, or code
// walking this list misses it. A series is one entry: MRU's File stands for four keys, which the
// caller numbers through Key(n).
const std::vector<const SettingKey*>& All() {
    static const std::vector<const SettingKey*> rows = [] {
        std::vector<const SettingKey*> r = {&Options::Open, &Options::Data, &Options::Template, &Options::Code,
                                            &Options::Tab};
        for (const FontKeys* f : {&NormalFont, &SFFont})
            r.insert(r.end(), {&f->Name, &f->Bold, &f->Italic, &f->Size, &f->StrikeThrough, &f->Underline, &f->Color});
        r.insert(r.end(), {&Code::Window, &Code::Clipboard, &Code::File, &Code::Max,
                           &Position::Docked, &Position::Dockable, &Position::DockSide, &Position::DockWidth,
                           &Position::DockHeight, &Position::MainLeft, &Position::MainTop, &Position::MainWidth,
                           &Position::MainHeight, &Position::MainWindowState, &Position::Left, &Position::Top,
                           &Position::Width, &Position::Height,
                           &Toolbar::Animations, &Toolbar::Icons, &Toolbar::Shortcuts, &Toolbar::ToolTips,
                           &Workspace::Group,
                           &Tips::Welcome, &Tips::NewWorkspace, &Tips::NewDataObjectLibrary, &Tips::NewTemplateLibrary,
                           &Tips::NewDataObject, &Tips::NewTemplate, &Examples::NotCopied,
                           &MRU::File, &MRU::Type, &MRU::Connect, &Find::Item, &Replace::Item});
        return r;
    }();
    return rows;
}

} // namespace Settings
