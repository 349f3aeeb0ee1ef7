#include "TRDunmere.h"

#include "CommandTable.h"
#include "Err.h"
#include "TRMenu.h"
#include "TRTool.h"
#include "clsSafeFile.h"

#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionToolButton>
#include <QToolButton>
#include <QSet>
#include <algorithm>
#include <functional>
#include <utility>

using CommandTable::eToolStyle;

// The pictures are compiled into this static library; make sure they are registered.
void InitShellImages() { Q_INIT_RESOURCE(images); }

namespace {
constexpr int kLayoutVersion = 1;
// A layout of every tool in every menu and band stays far below this; a larger
// file is no layout of this program and is refused before it is read.
constexpr qint64 kMaxLayoutBytes = 1024 * 1024;

const std::pair<Qt::ToolBarArea, const char*> kAreas[] = {
    {Qt::TopToolBarArea, "top"},
    {Qt::BottomToolBarArea, "bottom"},
    {Qt::LeftToolBarArea, "left"},
    {Qt::RightToolBarArea, "right"},
};

const char* AreaName(Qt::ToolBarArea area) {
    for (const auto& [a, name] : kAreas)
        if (a == area)
            return name;
    return "top";
}

bool AreaOf(const QString& name, Qt::ToolBarArea& area) {
    for (const auto& [a, n] : kAreas)
        if (name == QLatin1String(n)) {
            area = a;
            return true;
        }
    return false;
}

[[noreturn]] void NoLayout(const QString& file, const QString& why) {
    Raise(ErrNo::TypeMismatch, QStringLiteral("'%1' is not a valid toolbar layout file: %2.").arg(file, why));
}
} // namespace

TRDunmere::TRDunmere(QMainWindow* host) : QObject(host), m_host(host) {
    InitShellImages();
    setObjectName(QStringLiteral("tlbCodeGen"));
    for (const auto& def : CommandTable::Tools()) {
        auto* tool = new TRTool(def, this);
        m_toolList << tool;
        m_tools.insert(tool->ID(), tool);
        host->addAction(tool->Action());   // so that its shortcut works wherever the focus is
        connect(tool->Action(), &QAction::triggered, this, [this, tool] { emit ToolClick(tool); });
        connect(tool->Action(), &QAction::changed, this, [this, tool] { SyncEntries(tool); });
    }
    // Every menu exists before any entry refers to it as a submenu or drop-down.
    for (const auto& def : CommandTable::Menus()) {
        const QString id = QString::fromUtf8(def.id);
        auto* menu = new QMenu(host);
        menu->setObjectName(id);
        menu->setTitle(Tool(id)->Caption());
        menu->installEventFilter(this);   // Escape, below
        m_menus[id] = std::make_unique<TRMenu>(id, menu, this);
        Tool(id)->setMenu(m_menus[id].get());
    }
    for (const auto& def : CommandTable::Menus())
        for (const auto& e : def.entries)
            m_menus[QString::fromUtf8(def.id)]->Add(QString::fromUtf8(e.id), 0, e.caption ? QString::fromUtf8(e.caption) : QString());
    for (const auto& def : CommandTable::Bands()) {
        const QString name = QString::fromUtf8(def.name);
        QWidget* widget;
        if (def.menuBar) {
            widget = host->menuBar();
        } else {
            auto* bar = new QToolBar(name, host);
            bar->setObjectName(name);
            bar->setIconSize(QSize(16, 16));
            bar->setToolButtonStyle(Qt::ToolButtonIconOnly);
            host->addToolBar(Qt::TopToolBarArea, bar);
            widget = bar;
        }
        auto band = std::make_unique<TRMenu>(name, widget, this);
        for (const auto& e : def.entries)
            band->Add(QString::fromUtf8(e.id), 0, e.caption ? QString::fromUtf8(e.caption) : QString());
        m_bands.emplace_back(name, std::move(band));
    }
}

TRDunmere::~TRDunmere() = default;

TRTool* TRDunmere::Tool(const QString& id) const { return m_tools.value(id); }

TRMenu* TRDunmere::Menu(const QString& id) const {
    const auto it = m_menus.find(id);
    return it == m_menus.end() ? nullptr : it->second.get();
}

TRMenu* TRDunmere::Band(const QString& name) const {
    for (const auto& [n, band] : m_bands)
        if (n == name)
            return band.get();
    return nullptr;
}

QStringList TRDunmere::BandNames() const {
    QStringList names;
    for (const auto& b : m_bands)
        names << b.first;
    return names;
}

QToolBar* TRDunmere::ToolBar(const QString& name) const {
    TRMenu* band = Band(name);
    return band ? qobject_cast<QToolBar*>(band->Widget()) : nullptr;
}

QAction* TRDunmere::MakeEntryAction(TRTool* tool, const QString& caption, QWidget* container) {
    auto* action = new QAction(container);
    if (!tool) {
        action->setSeparator(true);
        return action;
    }
    QAction* master = tool->Action();
    action->setObjectName(tool->ID());
    const bool inMenu = qobject_cast<QMenu*>(container) != nullptr;
    // A menu shows the shortcut beside the caption; only the tool's own action answers it.
    action->setText(inMenu && !master->shortcut().isEmpty()
                        ? caption + u'\t' + master->shortcut().toString(QKeySequence::NativeText)
                        : caption);
    action->setIcon(tool->Picture());
    action->setStatusTip(tool->Description());
    action->setToolTip(ToolTipText(tool));
    action->setCheckable(master->isCheckable());
    action->setChecked(master->isChecked());
    action->setEnabled(master->isEnabled());
    action->setVisible(master->isVisible());
    if (TRMenu* sub = tool->Menu())
        action->setMenu(qobject_cast<QMenu*>(sub->Widget()));
    else if (!tool->DropDownMenu().isEmpty() && qobject_cast<QToolBar*>(container))
        action->setMenu(qobject_cast<QMenu*>(Menu(tool->DropDownMenu())->Widget()));
    connect(action, &QAction::triggered, this, [tool] {
        if (tool->Enabled())
            tool->Action()->trigger();
    });
    if (auto* menu = qobject_cast<QMenu*>(container)) {
        // Menus say which entry the pointer rests on; bands are watched for it.
        connect(action, &QAction::hovered, this, [this, tool] { Hover(tool); });
        connect(menu, &QMenu::aboutToHide, this, &TRDunmere::EndHover, Qt::UniqueConnection);
    }
    return action;
}

void TRDunmere::EntryAdded(TRTool* tool, QAction* action, QWidget* container) {
    if (!tool)
        return;
    m_entryActions[tool] << action;
    if (auto* bar = qobject_cast<QToolBar*>(container)) {
        if (auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(action))) {
            if (tool->Style() == eToolStyle::DropDown)
                button->setPopupMode(QToolButton::MenuButtonPopup);
            button->installEventFilter(this);
            m_buttonTools.insert(button, tool);
            connect(button, &QObject::destroyed, this, [this, button] { m_buttonTools.remove(button); });
        }
    }
}

void TRDunmere::EntryRemoved(TRTool* tool, QAction* action) {
    if (tool)
        m_entryActions[tool].removeAll(action);
}

void TRDunmere::SyncEntries(TRTool* tool) {
    const QAction* master = tool->Action();
    for (QAction* a : m_entryActions.value(tool)) {
        a->setEnabled(master->isEnabled());
        a->setVisible(master->isVisible());
        a->setChecked(master->isChecked());
        a->setStatusTip(master->statusTip());
    }
}

QString TRDunmere::ToolTipText(const TRTool* tool) const {
    const QKeySequence keys = tool->Action()->shortcut();
    if (m_showShortcuts && !keys.isEmpty() && !tool->ToolTip().isEmpty())
        return tool->ToolTip() + QStringLiteral(" (") + keys.toString(QKeySequence::NativeText) + u')';
    return tool->ToolTip();
}

void TRDunmere::RefreshToolTips() {
    for (TRTool* tool : m_toolList)
        for (QAction* a : m_entryActions.value(tool))
            a->setToolTip(ToolTipText(tool));
}

void TRDunmere::setLargeIcons(bool on) {
    m_largeIcons = on;
    for (const auto& [name, band] : m_bands)
        if (auto* bar = qobject_cast<QToolBar*>(band->Widget()))
            bar->setIconSize(on ? QSize(32, 32) : QSize(16, 16));
}

void TRDunmere::setShowShortcuts(bool on) {
    m_showShortcuts = on;
    RefreshToolTips();
}

bool TRDunmere::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::ToolTip && !m_showToolTips)
        return true;
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->matches(QKeySequence::Cancel))
        if (auto* menu = qobject_cast<QMenu*>(watched); menu && EscapeToBar(menu, static_cast<QKeyEvent*>(event)))
            return true;
    if (TRTool* tool = m_buttonTools.value(watched)) {
        auto* button = static_cast<QToolButton*>(watched);
        switch (event->type()) {
        case QEvent::Enter: Hover(tool); break;
        case QEvent::Leave: EndHover(); break;
        case QEvent::MouseButtonPress:
            if (button->popupMode() == QToolButton::MenuButtonPopup && button->isEnabled()) {
                QStyleOptionToolButton opt;
                opt.initFrom(button);
                opt.features = QStyleOptionToolButton::MenuButtonPopup;
                opt.subControls = QStyle::SC_ToolButton | QStyle::SC_ToolButtonMenu;
                const QRect arrow =
                    button->style()->subControlRect(QStyle::CC_ToolButton, &opt, QStyle::SC_ToolButtonMenu, button);
                if (arrow.contains(static_cast<QMouseEvent*>(event)->position().toPoint()))
                    emit ToolDropDown(tool, button->mapToGlobal(QPoint(0, button->height())));
            }
            break;
        default: break;
        }
    }
    return QObject::eventFilter(watched, event);
}

bool TRDunmere::EscapeToBar(QMenu* menu, const QKeyEvent* key) {
    // Escape in a menu that the menu bar dropped down (not in one of its
    // submenus, nor in a menu opened at the pointer) closes it and leaves the
    // bar too, as a second Escape would: the keys go back to the control they
    // came from, and the next letter typed is that control's. Left to itself
    // the bar would keep the keys, with nothing on view to say so.
    QMenuBar* bar = m_host->menuBar();
    const QAction* open = bar->activeAction();
    if (!open || open->menu() != menu || !menu->isVisible())
        return false;
    QKeyEvent escape(QEvent::KeyPress, key->key(), key->modifiers(), key->text());
    QCoreApplication::sendEvent(bar, &escape);
    return true;
}

void TRDunmere::Hover(TRTool* tool) {
    if (m_hovered == tool)
        return;
    EndHover();
    m_hovered = tool;
    emit ToolEnter(tool);
}

void TRDunmere::EndHover() {
    if (TRTool* left = std::exchange(m_hovered, nullptr))
        emit ToolLeave(left);
}

void TRDunmere::setRedraw(bool on) {
    // The bars paint when the program next waits for events, so a run of
    // changes made with redraw off shows as one. Switching their updates off
    // and on would repaint every bar whole at the end of each run: on every key
    // typed into an editor, whose edit buttons are refreshed then.
    m_redraw = on;
}

void TRDunmere::ShowPopup(const QString& menuId, const QPoint& globalPos) {
    if (TRMenu* menu = Menu(menuId))
        qobject_cast<QMenu*>(menu->Widget())->popup(globalPos);
}

void TRDunmere::SaveLayout(const QString& file) const {
    // Bands in the order they stand: by area, then row, then along the row.
    struct Placed {
        QString name;
        QToolBar* bar;
        Qt::ToolBarArea area;
        QPoint pos;
    };
    std::vector<Placed> placed;
    for (const auto& [name, band] : m_bands)
        if (auto* bar = qobject_cast<QToolBar*>(band->Widget()))
            placed.push_back({name, bar, m_host->toolBarArea(bar), bar->pos()});
    std::stable_sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) {
        if (a.area != b.area)
            return a.area < b.area;
        const bool horizontal = a.area == Qt::TopToolBarArea || a.area == Qt::BottomToolBarArea;
        const QPoint pa = horizontal ? a.pos : a.pos.transposed();
        const QPoint pb = horizontal ? b.pos : b.pos.transposed();
        return pa.y() != pb.y() ? pa.y() < pb.y() : pa.x() < pb.x();
    });
    QJsonArray bands;
    for (const auto& p : placed) {
        QJsonObject o;
        o[QStringLiteral("name")] = p.name;
        o[QStringLiteral("area")] = QString::fromLatin1(AreaName(p.area));
        o[QStringLiteral("newRow")] = m_host->toolBarBreak(p.bar);
        o[QStringLiteral("visible")] = !p.bar->isHidden();
        o[QStringLiteral("entries")] = QJsonArray::fromStringList(Band(p.name)->IDs());
        bands.append(o);
    }
    QJsonObject menus;
    for (const auto& [id, menu] : m_menus)
        menus[id] = QJsonArray::fromStringList(menu->IDs());
    QJsonObject root;
    root[QStringLiteral("version")] = kLayoutVersion;
    root[QStringLiteral("menuBar")] = QJsonArray::fromStringList(Band(QStringLiteral("MenuBar"))->IDs());
    root[QStringLiteral("bands")] = bands;
    root[QStringLiteral("menus")] = menus;

    clsSafeFile::Save(file, QJsonDocument(root).toJson());
}

void TRDunmere::LoadLayout(const QString& file) {
    const QFileInfo info(file);
    if (info.exists() && !info.isFile())
        NoLayout(file, QStringLiteral("it is not a plain file"));   // a folder, a device or a pipe
    if (info.size() > kMaxLayoutBytes)
        NoLayout(file, QStringLiteral("it is larger than %1 bytes").arg(kMaxLayoutBytes));
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        Raise(ErrNo::FileNotFound);
    const QByteArray bytes = in.read(kMaxLayoutBytes + 1);   // it may have grown since
    if (bytes.size() > kMaxLayoutBytes)
        NoLayout(file, QStringLiteral("it is larger than %1 bytes").arg(kMaxLayoutBytes));
    QJsonParseError parseError{};
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &parseError);
    if (parseError.error != QJsonParseError::NoError || !doc.isObject())
        NoLayout(file, parseError.errorString());
    const QJsonObject root = doc.object();
    if (root.value(QStringLiteral("version")).toInt() != kLayoutVersion)
        NoLayout(file, QStringLiteral("unknown version"));

    // Everything is checked before anything changes, so a bad file leaves the layout as it was.
    auto idsOf = [&](const QJsonValue& v, const QString& what) {
        if (!v.isArray())
            NoLayout(file, what + QStringLiteral(" has no entries"));
        // A tool stands once in a menu or band: a repeated one is dropped, so
        // that it is not saved back doubled.
        QStringList ids;
        QSet<QString> seen;
        bool dropped = false;
        for (const auto& e : v.toArray()) {
            const QString id = e.toString();
            if (id == u"separator") {
                ids << id;
            } else if (seen.contains(id)) {
                dropped = true;
            } else if (Tool(id)) {   // tools this program no longer has are left out
                seen.insert(id);
                ids << id;
            }
        }
        if (dropped) {
            // The bars that stood between the dropped repeats would stand side
            // by side or at an end: only bars between tools stay.
            QStringList tidy;
            for (const QString& id : ids)
                if (id != u"separator" || (!tidy.isEmpty() && tidy.constLast() != u"separator"))
                    tidy << id;
            while (!tidy.isEmpty() && tidy.constLast() == u"separator")
                tidy.removeLast();
            ids = tidy;
        }
        return ids;
    };
    struct BandLayout {
        QString name;
        Qt::ToolBarArea area;
        bool newRow, visible;
        QStringList ids;
    };
    std::vector<BandLayout> bands;
    QSet<QString> bandNames;
    for (const auto& v : root.value(QStringLiteral("bands")).toArray()) {
        const QJsonObject o = v.toObject();
        BandLayout b{o.value(QStringLiteral("name")).toString(), Qt::TopToolBarArea,
                     o.value(QStringLiteral("newRow")).toBool(), o.value(QStringLiteral("visible")).toBool(true), {}};
        if (!ToolBar(b.name) || bandNames.contains(b.name))
            continue;   // the first of a repeated band counts
        bandNames.insert(b.name);
        if (!AreaOf(o.value(QStringLiteral("area")).toString(), b.area))
            NoLayout(file, QStringLiteral("band \"%1\" stands nowhere").arg(b.name));
        b.ids = idsOf(o.value(QStringLiteral("entries")), b.name);
        bands.push_back(b);
    }
    std::vector<std::pair<TRMenu*, QStringList>> menus;
    const QJsonObject menuObj = root.value(QStringLiteral("menus")).toObject();
    for (auto it = menuObj.begin(); it != menuObj.end(); ++it)
        if (TRMenu* menu = Menu(it.key()))
            menus.emplace_back(menu, idsOf(it.value(), it.key()));
    const QStringList menuBar = idsOf(root.value(QStringLiteral("menuBar")), QStringLiteral("MenuBar"));

    // A menu that holds itself, directly or through its submenus, could never be opened.
    QHash<QString, QStringList> entriesOf;
    for (const auto& [id, menu] : m_menus)
        entriesOf[id] = menu->IDs();
    for (const auto& [menu, ids] : menus)
        entriesOf[menu->ID()] = ids;
    QHash<QString, int> state;   // 1 being walked, 2 done
    std::function<void(const QString&)> walk = [&](const QString& id) {
        state[id] = 1;
        for (const QString& entry : entriesOf.value(id)) {
            if (!entriesOf.contains(entry))
                continue;
            if (state.value(entry) == 1)
                NoLayout(file, QStringLiteral("menu \"%1\" holds itself").arg(entry));
            if (state.value(entry) == 0)
                walk(entry);
        }
        state[id] = 2;
    };
    for (auto it = entriesOf.cbegin(); it != entriesOf.cend(); ++it)
        if (state.value(it.key()) == 0)
            walk(it.key());

    auto refill = [](TRMenu* menu, const QStringList& ids) {
        menu->Clear();
        for (const QString& id : ids)
            menu->Add(id);
    };
    for (auto& [menu, ids] : menus)
        refill(menu, ids);
    refill(Band(QStringLiteral("MenuBar")), menuBar);
    for (const auto& b : bands) {
        QToolBar* bar = ToolBar(b.name);
        m_host->removeToolBar(bar);
        if (b.newRow)
            m_host->addToolBarBreak(b.area);
        m_host->addToolBar(b.area, bar);
        bar->setVisible(b.visible);
        refill(Band(b.name), b.ids);
    }
}
