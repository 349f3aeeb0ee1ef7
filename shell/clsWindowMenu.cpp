/*
 * Keeps a list of windows, the most recent first, and mirrors it into a menu of ready-made
 * entries. A change to the list, also one caused by a window's destruction, ends in ShowList,
 * which writes the entries anew from m_entries, so a slot number holds only until the next change.
 * Picking a window by number, by pointer or in the dialog ends in Activate, which does not reorder
 * the list itself: that takes a call of UpdateList. setTLBForm has to come first for anything to
 * show; until then the list fills silently.
 */
#include "clsWindowMenu.h"

#include "Err.h"
#include "General.h"
#include "LogError.h"
#include "TRDunmere.h"
#include "TRMenu.h"
#include "TRTool.h"
#include "TextLimit.h"
#include "clsMousePointer.h"
#include "dlgMoreWindows.h"

#include <QFontMetrics>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace {
// The menu needs the tools ID_WIN1 to ID_WIN8 ready made: ShowList only shows, hides and captions
// them, and raises when one is missing.
constexpr qint32 kShown = 8;

QString WinId(qint32 i) { return QStringLiteral("ID_WIN") + QString::number(i); }

// Raises instead of returning null, so callers use the result without a check.
TRTool* ToolOf(TRDunmere* bars, const QString& id) {
    TRTool* tool = bars->Tool(id);
    if (!tool)
        Raise(ErrNo::InvalidArgument, QStringLiteral("There is no tool \"%1\".").arg(id));
    return tool;
}

// An entry's text: a caption may hold a name read from a file, of any
// length and with line breaks, so the entry shows one line of it, cut in its
// middle where it would take more than half the screen: the menu stays on it.
QString EntryName(const QString& caption, const QWidget* menu) {
    QString name = TextLimit::OneLine(caption);
    // With no menu widget or no screen the name stays uncut. On a screen with 1920 usable pixels
    // the cut comes at 960.
    if (menu)
        if (const QScreen* screen = menu->screen())
            name = QFontMetrics(menu->font())
                       .elidedText(name, Qt::ElideMiddle, screen->availableGeometry().width() / 2);
    return name;
}

QMdiSubWindow* SubWindowOf(QWidget* w) {
    // The search starts at w itself, so a subwindow finds itself; a null w gives null.
    for (; w; w = w->parentWidget())
        if (auto* sub = qobject_cast<QMdiSubWindow*>(w))
            return sub;
    return nullptr;
}
} // namespace

clsWindowMenu::clsWindowMenu(QObject* parent) : QObject(parent) {}

void clsWindowMenu::setTLBForm(TRDunmere* bars, QWidget* frame) {
    m_bars = bars;
    m_frame = frame;
}

QString clsWindowMenu::AddWindow(const QString& name, QWidget* window, eWindowKind kind) {
    try {
        if (!window)
            Raise(ErrNo::InvalidArgument, QStringLiteral("A window must be given for \"%1\".").arg(name));
        m_entries.insert(m_entries.begin(), Entry{name, window, kind});
        // UniqueConnection keeps a window that is added again from calling Forget twice.
        connect(window, &QObject::destroyed, this, &clsWindowMenu::Forget, Qt::UniqueConnection);
        // ShowList logs its own failures, so the window stays listed and its name is returned even
        // when the menu could not be updated.
        ShowList();
        return name;
    } catch (...) {
        LogError(QStringLiteral("AddWindow"));
        return {};
    }
}

void clsWindowMenu::RenameWindow(QWidget* window, const QString& name) {
    // The test of window matters: an entry whose window is gone holds null, and a null argument
    // would otherwise match it.
    const auto it = std::find_if(m_entries.begin(), m_entries.end(),
                                 [window](const Entry& e) { return window && e.window == window; });
    if (it == m_entries.end())
        return;
    it->name = name;
    ShowList();
}

void clsWindowMenu::UpdateList(QWidget* window) {
    const auto it = std::find_if(m_entries.begin(), m_entries.end(),
                                 [window](const Entry& e) { return window && e.window == window; });
    if (it == m_entries.end())
        return;
    // Only the part up to the found entry turns: with A, B, C, D and C found, the order becomes C,
    // A, B, D.
    std::rotate(m_entries.begin(), it, it + 1);
    ShowList();
}

void clsWindowMenu::RemoveWindow(QWidget* window) {
    const auto it = std::find_if(m_entries.begin(), m_entries.end(),
                                 [window](const Entry& e) { return window && e.window == window; });
    if (it == m_entries.end())
        return;
    m_entries.erase(it);
    ShowList();
}

void clsWindowMenu::Forget(QObject* destroyed) {
    // A widget says so before its guarded pointers clear; compare the address too.
    const auto gone = std::remove_if(m_entries.begin(), m_entries.end(), [destroyed](const Entry& e) {
        return !e.window || e.window.data() == destroyed;
    });
    // RemoveWindow leaves the destroyed signal connected, so a window taken out earlier still
    // arrives here and finds no entry.
    if (gone == m_entries.end())
        return;
    m_entries.erase(gone, m_entries.end());
    ShowList();
}

void clsWindowMenu::ShowList() {
    try {
        // The menu layer is not set yet, or has gone at shut-down.
        if (!m_bars)
            return;
        TRMenu* menu = m_bars->Menu(QStringLiteral("ID_mnuWindow"));
        if (!menu)
            Raise(ErrNo::InvalidArgument, QStringLiteral("There is no Window menu."));
        const qint32 n = Count();
        for (qint32 i = 1; i <= std::min(n, kShown); ++i) {
            ToolOf(m_bars, WinId(i))->setVisible(true);
            TREntry* entry = menu->Item(WinId(i));
            if (!entry)
                Raise(ErrNo::InvalidArgument, QStringLiteral("The Window menu has no entry \"%1\".").arg(WinId(i)));
            // The name is cut before its ampersands are doubled, or the cut could split a pair.
            // "R&D" in slot 2 ends as "&2 R&&D", with 2 as the access key.
            QString name = EntryName(m_entries[static_cast<size_t>(i - 1)].name, menu->Widget());
            name.replace(u'&', QStringLiteral("&&"));   // a caption's "&" is no access key
            entry->setCaption(u'&' + QString::number(i) + u' ' + name);
        }
        // Entries left over from a longer list are hidden; with eight windows or more the loop
        // does not run.
        for (qint32 i = n + 1; i <= kShown; ++i)
            ToolOf(m_bars, WinId(i))->setVisible(false);
        TRTool* first = ToolOf(m_bars, WinId(1));
        first->setState(1);
        // One separator stands above the list while it shows, none otherwise.
        const qint32 at = menu->Index(WinId(1));
        const TREntry* before = at > 1 ? menu->Item(at - 1) : nullptr;
        const bool separated = before && before->ID() == u"separator";
        // ShowList runs again on each change, so it looks for the separator first; without that,
        // separators would pile up.
        if (first->Visible() && at > 0 && !separated)
            menu->Add(QStringLiteral("separator"), at);
        else if (!first->Visible() && separated)
            menu->Remove(at - 1);
        ToolOf(m_bars, QStringLiteral("ID_MoreWindows"))->setVisible(n > kShown);
    } catch (...) {
        LogError(QStringLiteral("ShowList"));
    }
}

void clsWindowMenu::ShowEntry(qint32 n) {
    try {
        if (n >= 1 && n <= Count())
            Activate(m_entries[static_cast<size_t>(n - 1)]);
    } catch (...) {
        LogError(QStringLiteral("ShowWindow"));
    }
}

void clsWindowMenu::ShowWindow(QWidget* window) {
    try {
        for (const Entry& e : m_entries)
            if (window && e.window == window) {
                // The loop ends here, since an activation that reorders the list would leave its
                // iterator invalid.
                Activate(e);
                return;
            }
    } catch (...) {
        LogError(QStringLiteral("ShowWindow"));
    }
}

void clsWindowMenu::Activate(const Entry& entry) {
    // The pointer is copied out first: entry refers into m_entries, and an UpdateList or
    // RemoveWindow during the activation would change what it refers to.
    QWidget* window = entry.window;
    if (!window)
        return;
    // An explorer without an activator goes on below like an editor.
    if (entry.kind == eWindowKind::Explorer && m_activateExplorer) {
        m_activateExplorer();
        return;
    }
    QMdiSubWindow* sub = SubWindowOf(window);
    // Inside the MDI area it is the subwindow that is minimised and shown, not the widget in it.
    QWidget* frame = sub ? static_cast<QWidget*>(sub) : window;
    if (entry.kind != eWindowKind::Code && frame->isMinimized())
        frame->showNormal();
    frame->show();
    // activateWindow works on top-level windows, so a subwindow is made active through its area.
    if (sub && sub->mdiArea())
        sub->mdiArea()->setActiveSubWindow(sub);
    else
        frame->activateWindow();
    // The window's own control takes the keys: its tree, list or text.
    General::FocusDocument(window);
}

void clsWindowMenu::MoreWindows() {
    try {
        dlgMoreWindows dlg(m_frame);
        // Guarded copies, because windows may be destroyed while the dialog is open; such a choice
        // reaches ShowWindow as null and does nothing.
        std::vector<QPointer<QWidget>> windows;
        {
            clsMousePointer busy;
            busy.SetMouse();
            for (const Entry& e : m_entries) {
                auto* item = new QListWidgetItem(e.name);
                // The dialog sorts its list, so a row is no index into windows. With "Zeta" and
                // "Alpha" added in that order, "Alpha" stands in row 0 but carries 1.
                item->setData(Qt::UserRole, static_cast<int>(windows.size()));
                windows.push_back(e.window);
                dlg.lstMoreWindows->addItem(item);
            }
        }
        dlg.exec();
        if (m_frame)
            m_frame->repaint();
        if (!dlg.DlgCancel) {
            if (const QListWidgetItem* chosen = dlg.lstMoreWindows->currentItem())
                ShowWindow(windows[static_cast<size_t>(chosen->data(Qt::UserRole).toInt())]);
        }
    } catch (...) {
        LogError(QStringLiteral("MoreWindows"));
    }
}

QString clsWindowMenu::Name(qint32 n) const {
    return n >= 1 && n <= Count() ? m_entries[static_cast<size_t>(n - 1)].name : QString();
}

// Null stands both for a number out of range and for a window that has been destroyed.
QWidget* clsWindowMenu::Window(qint32 n) const {
    return n >= 1 && n <= Count() ? m_entries[static_cast<size_t>(n - 1)].window.data() : nullptr;
}

bool clsWindowMenu::Holds(const QWidget* window) const {
    for (const Entry& e : m_entries)
        if (e.window == window)
            return true;
    return false;
}
