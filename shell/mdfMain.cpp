#include "mdfMain.h"
#include "Global.h"
#include "SettingKeys.h"
#include "clsApp.h"
#include "clsCommandRegistry.h"
#include "clsSettings.h"
#include "LogError.h"
#include "RuntimeText.h"
#include "TextLimit.h"
#include "Err.h"
#include "TRDunmere.h"
#include "TRTool.h"
#include "TRMenu.h"
#include "clsRegSettings.h"
#include "ExplorerPane.h"
#include "CommandTargets.h"
#include "clsMRU.h"
#include "clsMenuCaptions.h"
#include "clsDrawRect.h"
#include "clsWindowMenu.h"
#include "clsFocus.h"
#include "clsMousePointer.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QMdiSubWindow>
#include <QTreeWidget>
#include <QDockWidget>
#include <QGuiApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>

#include <algorithm>

namespace {
// Some of the frame must lie on a screen, enough to grab it by its caption.
bool OnSomeScreen(const QRect& r) {
    for (const QScreen* screen : QGuiApplication::screens()) {
        const QRect seen = r.intersected(screen->availableGeometry());
        if (seen.width() >= std::min(r.width(), 40) && seen.height() >= std::min(r.height(), 20))
            return true;
    }
    return false;
}

// The screen that shows most of a rectangle; the primary one when none does.
const QScreen* ScreenOf(const QRect& r) {
    const QScreen* best = QGuiApplication::primaryScreen();
    qint64 most = 0;
    for (const QScreen* screen : QGuiApplication::screens()) {
        const QRect seen = r.intersected(screen->availableGeometry());
        const qint64 area = seen.isEmpty() ? 0 : qint64(seen.width()) * seen.height();
        if (area > most) {
            most = area;
            best = screen;
        }
    }
    return best;
}

// No larger than the screen's free area and wholly inside it, so that the
// caption and the menus can be reached.
QRect FitOnScreen(const QRect& r) {
    const QScreen* screen = ScreenOf(r);
    if (!screen)
        return r;
    const QRect free = screen->availableGeometry();
    const int w = std::clamp(r.width(), 1, free.width());
    const int h = std::clamp(r.height(), 1, free.height());
    const int left = std::clamp(r.left(), free.left(), free.left() + free.width() - w);
    const int top = std::clamp(r.top(), free.top(), free.top() + free.height() - h);
    return QRect(left, top, w, h);
}
} // namespace

mdfMain::mdfMain() : cdlgMain(std::make_unique<clsCommonDialog>(this)) {
    setObjectName(QStringLiteral("mdfMain"));
    setWindowTitle(QStringLiteral("Trevonic Quillmaker"));
    setWindowIcon(QIcon(QStringLiteral(":/images/Quillmkr.svg")));
    clsFocus::FollowMenus();
    resize(Global::TwipsToPixelsX(7065), Global::TwipsToPixelsY(5100));

    mdiArea = new QMdiArea(this);
    mdiArea->setObjectName(QStringLiteral("mdiArea"));
    mdiArea->setBackground(palette().brush(QPalette::Dark));
    // The pane's splitter keeps the documents area wider than 600 twips; the
    // area's own least size must not hold it wider than that, or the frame would grow.
    mdiArea->setMinimumSize(1, 1);
    setCentralWidget(mdiArea);
    connect(mdiArea, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* w) { m_activated = w; });
    connect(qApp, &QApplication::focusChanged, this, &mdfMain::FocusChanged);

    tlbCodeGen = new TRDunmere(this);
    connect(tlbCodeGen, &TRDunmere::ToolClick, this, &mdfMain::tlbCodeGen_ToolClick);
    // A drop-down button's arrow opens its menu by itself; the dispatcher's
    // fall-back opens it through tlbCodeGen_ToolDropDown.
    connect(tlbCodeGen, &TRDunmere::ToolEnter, this, &mdfMain::tlbCodeGen_ToolEnter);
    connect(tlbCodeGen, &TRDunmere::ToolLeave, this, &mdfMain::tlbCodeGen_ToolLeave);
    m_captions = std::make_unique<clsMenuCaptions>(tlbCodeGen);

    MakePane();

    staMain = new QStatusBar(this);
    staMain->setObjectName(QStringLiteral("staMain"));
    staPanel1 = new QLabel(staMain);
    // The panel takes the width the bar has: its text, however long, never widens the frame.
    staPanel1->setSizePolicy(QSizePolicy::Ignored, staPanel1->sizePolicy().verticalPolicy());
    staMain->addWidget(staPanel1, 1);
    setStatusBar(staMain);

    // A menu-bar header's description shows while its menu is open, and goes
    // when the menu closes without a command.
    for (const char* id : {"ID_mnuFile", "ID_mnuEdit", "ID_mnuLibrary", "ID_mnuView", "ID_mnuTools", "ID_mnuWindow",
                           "ID_mnuHelp"})
        if (TRMenu* header = tlbCodeGen->Menu(QString::fromLatin1(id)))
            if (auto* menu = qobject_cast<QMenu*>(header->Widget()))
                connect(menu, &QMenu::aboutToHide, this, [this] {
                    // Moving on to the next header opens its menu after this one closed.
                    QTimer::singleShot(0, this, [this] { ClearHeaderDescription(); });
                });

    tmrPopUp = new QTimer(this);
    tmrPopUp->setObjectName(QStringLiteral("tmrPopUp"));
    tmrPopUp->setSingleShot(true);
    tmrPopUp->setInterval(1);
    connect(tmrPopUp, &QTimer::timeout, this, &mdfMain::tmrPopUp_Timer);
}

// The documents area and the windows in it die after the frame's own members,
// moving the keys as they go: the frame follows them no more.
mdfMain::~mdfMain() {
    disconnect(qApp, &QApplication::focusChanged, this, nullptr);
    disconnect(mdiArea, nullptr, this, nullptr);
}

void mdfMain::Form_Load() {
    clsApp& app = App();
    if (app.MRUList) {
        app.MRUList->setMRUForm(tlbCodeGen);
        // Recent entries reopen through the explorer's open commands, asking
        // them to put the entry first again.
        clsMRU::Openers open;
        open.Access = [](bool store, const QString& name) {
            CommandTargets::RequireExplorer().OpenAccess(store, name);
        };
        open.VexaLib = [](bool store, const QString& name) {
            CommandTargets::RequireExplorer().OpenVexaLib(store, name);
        };
        open.ODBC = [](bool store, const QString& name, const QString& connect) {
            CommandTargets::RequireExplorer().OpenODBC(store, name, connect);
        };
        open.TmplLib = [](bool store, const QString& name) {
            CommandTargets::RequireExplorer().OpenTmplLib(store, name);
        };
        open.Workspace = [](const QString& name) { CommandTargets::RequireExplorer().OpenWorkSpace(name); };
        app.MRUList->setOpeners(std::move(open));
    }
    if (app.WindowMenu) {
        app.WindowMenu->setTLBForm(tlbCodeGen, this);
        app.WindowMenu->setExplorerActivator([this] { ActivateExplorer(); });
    }
    if (app.DragOutline)
        app.DragOutline->setHost(this);
    if (app.MRUList)
        app.MRUList->ShowList();
}

void mdfMain::ActivateExplorer() {
    clsApp& app = App();
    ExplorerPane* explorer = app.ExplorerWindow();
    if (!explorer)
        return;
    if (app.WorkspaceDocked) {
        for (const eExplorerTab tab : {eExplorerTab::Vexa, eExplorerTab::DB, eExplorerTab::Tmpl})
            if (QTreeWidget* tree = explorer->Tree(tab); tree->isVisible()) {
                tree->setFocus();
                break;
            }
        CommandTargets::RequireExplorer().ToolBarStatus();
        picDock_Resize();
        return;
    }
    QMdiSubWindow* window = explorer->Window();
    if (window->isMinimized())
        window->showNormal();
    window->show();
    mdiArea->setActiveSubWindow(window);
    if (QTreeWidget* tree = explorer->SelectedTree())
        tree->setFocus();
    else
        explorer->Widget()->setFocus();
}

void mdfMain::FocusChanged(QWidget* old, QWidget* now) {
    // The documents area activates a window only when the keys go into one
    // that is not active. Back in the active one from elsewhere (the docked
    // explorer, a dialog, the menus), whatever had them may have set the tools
    // for itself; the window the commands now go to is activated again.
    QMdiSubWindow* active = mdiArea->activeSubWindow();
    if (!active)
        return;
    const auto within = [active](const QWidget* w) { return w && (w == active || active->isAncestorOf(w)); };
    if (within(old) == within(now))
        return;
    if (!within(now)) {
        m_activated = nullptr;
        return;
    }
    if (m_activated == active || active->isHidden())
        return;   // its activation has just run
    m_activated = active;
    if (auto* window = dynamic_cast<ToolStateWindow*>(active->widget()))
        window->Form_Activate();
}

void mdfMain::tlbCodeGen_ToolDropDown(TRTool* tool, const QPoint& globalPos) {
    static const std::pair<const char*, const char*> menus[] = {
        {"ID_DDRemove", "ID_mnuRemove"}, {"ID_New", "ID_mnuNew"}, {"ID_Open", "ID_mnuOpen"}};
    const QString id = tool->ID();
    for (const auto& [button, menu] : menus)
        if (id == QLatin1String(button)) {
            tlbCodeGen->ShowPopup(QString::fromLatin1(menu), globalPos);
            return;
        }
}

void mdfMain::ClearHeaderDescription() {
    static const char* const headers[] = {"ID_mnuFile",   "ID_mnuEdit",   "ID_mnuLibrary", "ID_mnuView",
                                          "ID_mnuTools",  "ID_mnuWindow", "ID_mnuHelp"};
    QStringList descriptions;
    for (const char* id : headers) {
        const QString tool = QString::fromLatin1(id);
        if (const TRMenu* header = tlbCodeGen->Menu(tool); header && header->Widget()->isVisible())
            return;   // a header's menu is open: its description stays
        if (const TRTool* t = tlbCodeGen->Tool(tool))
            descriptions << t->Description();
    }
    if (descriptions.contains(staMain->currentMessage()))
        staMain->clearMessage();
    if (descriptions.contains(staPanel1->text()))
        staPanel1->clear();
}

void mdfMain::ShowStatus(const QString& text) { staPanel1->setText(TextLimit::OneLine(text)); }

void mdfMain::tlbCodeGen_ToolEnter(TRTool* tool) { staPanel1->setText(tool->Description()); }

void mdfMain::tlbCodeGen_ToolLeave(TRTool*) { staPanel1->clear(); }

void mdfMain::tmrPopUp_Timer() {
    // The menu opens where the pointer is now, after the tree has taken its new selection.
    const QPoint at = QCursor::pos();
    static const char* const menus[] = {"ID_mnuVexa", "ID_mnuDB", "ID_mnuTmpl"};
    const qint16 kind = App().PopUpMenuKind;
    if (kind >= 1 && kind <= 3)
        tlbCodeGen->ShowPopup(QString::fromLatin1(menus[kind - 1]), at);
    tmrPopUp->stop();
}

void mdfMain::ToolBarStatus() {
    // Drawing comes back on however the routine ends.
    struct Redraw {
        TRDunmere* bars;
        ~Redraw() { bars->setRedraw(true); }
    };
    try {
        ExplorerPane* explorer = App().ExplorerWindow();
        if (!picDock->isHidden() || (explorer && !explorer->Window()->isHidden()))
            return;
        tlbCodeGen->setRedraw(false);
        Redraw on{tlbCodeGen};
        m_captions->ModifyRemoveDBMenu({});
        m_captions->ModifyRemoveVexaLibMenu({});
        m_captions->ModifyRemoveVexaMenu({});
        m_captions->ModifyRemoveTmplLibMenu({});
        m_captions->ModifyRemoveTmplMenu({});
        m_captions->DescribeRemove(eRemoveTarget::Selection);
        static const char* const off[] = {
            "ID_NewDataObjectLibrary", "ID_ExistDataObjectLibrary", "ID_OpenDataObjectLibrary",
            "ID_RemoveDataObjectLibrary", "ID_AddDataObject", "ID_RemoveDataObject", "ID_NewDataObject",
            "ID_ViewDataObject", "ID_Print", "ID_RemoveLibrary", "ID_OpenAccessDatabase", "ID_OpenODBCDatabase",
            "ID_RemoveDatabase", "ID_NewTemplateLibrary", "ID_ExistTemplateLibrary", "ID_OpenTemplateLibrary",
            "ID_RemoveTemplateLibrary", "ID_AddTemplate", "ID_RemoveTemplate", "ID_NewTemplate", "ID_ViewTemplate",
            "ID_Save", "ID_SaveAs", "ID_Undo", "ID_Redo", "ID_Cut", "ID_Copy", "ID_Paste", "ID_Delete", "ID_Find",
            "ID_FindNext", "ID_FindPrevious", "ID_Replace", "ID_SelectAll", "ID_Properties", "ID_Promote",
            "ID_Demote", "ID_Rename", "ID_CloseAll"};
        for (const char* id : off) {
            TRTool* tool = tlbCodeGen->Tool(QString::fromLatin1(id));
            if (!tool)
                Raise(ErrNo::InvalidArgument, QStringLiteral("There is no tool \"%1\".").arg(QLatin1String(id)));
            tool->setEnabled(false);
        }
    } catch (...) {
        LogError(QStringLiteral("mdfMain_ToolBarStatus"));
    }
}

void mdfMain::ModifyContextMenu(const QString& sNewName) { m_captions->ModifyContextMenu(sNewName); }
void mdfMain::ModifyRenameVexaMenu(const QString& sNewName) { m_captions->ModifyRenameVexaMenu(sNewName); }
void mdfMain::ModifyRenameTmplMenu(const QString& sNewName) { m_captions->ModifyRenameTmplMenu(sNewName); }
void mdfMain::ModifyRenameVexaItemMenu(const QString& sNewName) { m_captions->ModifyRenameVexaItemMenu(sNewName); }
void mdfMain::ModifyRemoveVexaLibMenu(const QString& sNewName) { m_captions->ModifyRemoveVexaLibMenu(sNewName); }
void mdfMain::ModifyRemoveVexaMenu(const QString& sNewName) { m_captions->ModifyRemoveVexaMenu(sNewName); }
void mdfMain::ModifyRemoveTmplMenu(const QString& sNewName) { m_captions->ModifyRemoveTmplMenu(sNewName); }
void mdfMain::ModifyRemoveTmplLibMenu(const QString& sNewName) { m_captions->ModifyRemoveTmplLibMenu(sNewName); }
void mdfMain::ModifyRemoveDBMenu(const QString& sNewName) { m_captions->ModifyRemoveDBMenu(sNewName); }
void mdfMain::ModifyRemoveMenu(bool bIsDB, const QString& sNewName) { m_captions->ModifyRemoveMenu(bIsDB, sNewName); }

QRect mdfMain::DefaultPlacement() const {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect s = screen ? screen->geometry() : QRect(0, 0, 1024, 768);
    const int w = Global::TwipsToPixelsX(9600), h = Global::TwipsToPixelsY(7200);
    const int left = Global::TwipsToPixelsX(CLng((Global::PixelsToTwipsX(s.width()) - 9600) / 2.0));
    const int top = Global::TwipsToPixelsY(CLng((Global::PixelsToTwipsY(s.height()) - 7200) / 2.0));
    // Where the default frame is larger than the screen (a high scale factor), it fits it instead.
    return FitOnScreen(QRect(s.left() + left, s.top() + top, w, h));
}

void mdfMain::SetSize() {
    const QRect def = DefaultPlacement();
    // A setting that is no number leaves its default, without a report.
    clsSettings settings(App().RegSettings, QString());
    namespace Position = Settings::Position;
    const qint32 left = settings.Number(Position::MainLeft, QString::number(Global::PixelsToTwipsX(def.left())));
    const qint32 top = settings.Number(Position::MainTop, QString::number(Global::PixelsToTwipsY(def.top())));
    const qint32 width = settings.Number(Position::MainWidth);
    const qint32 height = settings.Number(Position::MainHeight);
    const qint32 state = settings.Number(Position::MainWindowState);
    QRect placed(pos(), size());
    if (width != 0 && height != 0) {
        placed = QRect(Global::TwipsToPixelsX(left), Global::TwipsToPixelsY(top), Global::TwipsToPixelsX(width),
                       Global::TwipsToPixelsY(height));
        if (placed.width() <= 0 || placed.height() <= 0 || !OnSomeScreen(placed))
            placed = def;
    }
    // A stored size beyond the screen is cut to it, and a position that would
    // put the caption off the screen is moved onto it.
    const QRect fitted = FitOnScreen(placed);
    if ((width != 0 && height != 0) || fitted != placed) {
        move(fitted.topLeft());
        resize(fitted.size());
    }
    if (state == 2)
        setWindowState(windowState() | Qt::WindowMaximized);
}

qint32 mdfMain::WindowState() const {
    if (isMinimized())
        return 1;
    if (isMaximized())
        return 2;
    return 0;
}

QSize mdfMain::InnerSize() const {
    // The documents area's own size is known before its first showing, its viewport's is not.
    return mdiArea->contentsRect().size();
}

int mdfMain::InnerHeight() const { return InnerSize().height(); }

bool mdfMain::MDIForm_QueryUnload() {
    try {
        ExplorerPane* explorer = App().ExplorerWindow();
        if (!explorer)
            RaiseObjectNotSet(QStringLiteral("the workspace explorer is not open"));
        const eCheckDirty answer = explorer->WorkSpaceCheckDirty();
        if (answer == eCheckDirty::Cancelled)
            return false;
        if (!explorer->CloseAll()) {
            // The program stays: a No given to the workspace's prompt does not hold.
            if (answer == eCheckDirty::Discarded)
                App().WorkspaceDirty = true;
            return false;
        }
    } catch (...) {
        // Closing now would skip the saving of the shut-down: stay open and say why.
        LogError(QStringLiteral("MDIForm_QueryUnload"));
        return false;
    }
    Global::CloseUp();
    return true;
}

void mdfMain::closeEvent(QCloseEvent* event) {
    if (m_closing) {
        event->accept();
        return;
    }
    // Asked by the window system while long work runs (a print's beats
    // serve it): closing now would take away what the work walks.
    if (clsMousePointer::ActiveCount() > 0) {
        event->ignore();
        Global::CloseAfterWork(this);
        return;
    }
    if (MDIForm_QueryUnload()) {
        m_closing = true;
        event->accept();
    } else {
        event->ignore();
    }
}

void mdfMain::tlbCodeGen_ToolClick(TRTool* tool) {
    const QString id = tool->ID();
    try {
        clsApp& app = App();
        if (!app.IgnoreToolClick) {
            staPanel1->setText(tool->Description());
            if (const CommandRow* row = app.Commands.Row(id)) {
                CommandContext context{tool, clsFocus::Current()};
                if (row->Focus == eFocusRule::ExplorerGuard) {
                    // Commands that need the explorer show it first when the focus is nowhere or on the frame;
                    // not while the menus hold the keyboard, which the user does not see as a control.
                    const eFocusWindow w = context.Focus.Window;
                    if ((w == eFocusWindow::None || w == eFocusWindow::Main) && !context.Focus.MenuKeyboard) {
                        CommandTargets::ShowWorkSpace();
                        context.Focus = clsFocus::Current();
                    }
                }
                row->Handler(context);
            }
        }
    } catch (...) {
        LogError(QStringLiteral("mdfMain_tlbCodeGen_ToolClick"));
    }
    // A menu-bar header keeps its description while its menu is open.
    if (!App().Commands.IsMenuBarHeader(id))
        staPanel1->clear();
}
