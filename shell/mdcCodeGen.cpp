/*
 * Builds the explorer's tabs and trees and hosts them in a hidden subwindow of the frame's
 * documents area. The constructor makes the controls inside picHolder; Form_Load then adds the
 * root nodes, and SetSize turns stored positions into window geometry. Tab changes, by the user or
 * through setSelectedTab, end in ToolBarStatus. The subwindow survives its close box because
 * eventFilter turns that close into hiding, until Unload raises m_unloading.
 */
#include "mdcCodeGen.h"

#include "DBKey.h"
#include "Global.h"
#include "TreeImages.h"
#include "clsKeyedTree.h"
#include "RuntimeText.h"
#include "SettingKeys.h"
#include "clsApp.h"
#include "clsSettings.h"
#include "LogError.h"
#include "clsRegSettings.h"
#include "mdfMain.h"

#include <QCloseEvent>
#include <QFrame>
#include <QIcon>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

// Declared at global scope on purpose: inside the unnamed namespace below, it would name a
// different function with internal linkage.
void InitShellImages();

namespace {
struct TabDef {
    const char* caption;
    const char* key;
    const char* toolTip;
    const char* picture;
};
// Row order is tab order: the constructor builds tab i from row i and SelectedTab reports it as i
// + 1, so Databases, row 1, is tab 2. The ampersand marks a caption's shortcut letter.
const TabDef kTabs[3] = {
    {"Data &Objects", "TAB_VEXA", "Data Object Library Browser", "IMG_PROJ"},
    {"&Databases", "TAB_DB", "Database Browser", "IMG_TAB_DB"},
    {"Te&mplates", "TAB_TMPL", "Template Library Browser", "IMG_TMPL"},
};

QTreeWidget* MakeTree(const char* name, QWidget* parent) {
    auto* tree = new QTreeWidget(parent);
    tree->setObjectName(QString::fromLatin1(name));
    tree->setHeaderHidden(true);
    tree->setColumnCount(1);
    return tree;
}

QTreeWidget* MakeDBTree(QWidget* parent) {
    auto* tree = new clsKeyedTree(parent);
    tree->setObjectName(QStringLiteral("tvwDB"));
    tree->setHeaderHidden(true);
    tree->setColumnCount(1);
    return tree;
}

// IMG_PROJ becomes :/images/IMG_PROJ.svg, a path in the compiled-in resources.
QIcon TreeImage(const char* name) { return QIcon(QStringLiteral(":/images/%1.svg").arg(QLatin1String(name))); }
} // namespace

mdcCodeGen::mdcCodeGen(mdfMain* frame) : QWidget(nullptr), m_frame(frame) {
    InitShellImages();
    setObjectName(QStringLiteral("mdcCodeGen"));
    setWindowTitle(QStringLiteral("Workspace"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);

    picHolder = new QWidget(this);
    picHolder->setObjectName(QStringLiteral("picHolder"));
    auto* holderLayout = new QVBoxLayout(picHolder);
    holderLayout->setContentsMargins(0, 0, 0, 0);
    tabMain = new QTabWidget(picHolder);
    tabMain->setObjectName(QStringLiteral("tabMain"));
    tabMain->setTabPosition(QTabWidget::South);
    tabMain->setDocumentMode(true);
    // All three tabs stay in view, however narrow the pane.
    tabMain->setUsesScrollButtons(false);
    // With the scroll buttons off, a caption that does not fit is shortened with an ellipsis.
    tabMain->setElideMode(Qt::ElideRight);
    // Compact tabs, so that the three captions are read in full at the pane's design width.
    tabMain->setStyleSheet(QStringLiteral("QTabBar::tab { padding: 3px 4px; }"));
    holderLayout->addWidget(tabMain);
    const char* treeNames[3] = {"tvwVexa", "tvwDB", "tvwTmpl"};
    QTreeWidget* trees[3];
    for (int i = 0; i < 3; ++i) {
        fraTab[i] = new QFrame(tabMain);
        fraTab[i]->setObjectName(QStringLiteral("fraTab%1").arg(i));
        auto* l = new QVBoxLayout(fraTab[i]);
        l->setContentsMargins(0, 0, 0, 0);
        // The database tree is keyed: the schema readers file their nodes in it.
        trees[i] = i == 1 ? MakeDBTree(fraTab[i]) : MakeTree(treeNames[i], fraTab[i]);
        l->addWidget(trees[i]);
        tabMain->addTab(fraTab[i], TreeImage(kTabs[i].picture), QString::fromUtf8(kTabs[i].caption));
        tabMain->setTabToolTip(i, QString::fromUtf8(kTabs[i].toolTip));
        tabMain->tabBar()->setTabData(i, QString::fromLatin1(kTabs[i].key));
    }
    tvwVexa = trees[0];
    tvwDB = trees[1];
    tvwTmpl = trees[2];
    InitDBTree();
    outer->addWidget(picHolder);
    // Connected after the tabs are added, because adding the first tab already emits
    // currentChanged and would run the handler in the middle of construction.
    connect(tabMain, &QTabWidget::currentChanged, this, [this] { tabMain_Click(); });

    // The frame must have created mdiArea by now. The subwindow made here becomes the parent of
    // this widget and destroys it when it is itself destroyed.
    m_window = frame->mdiArea->addSubWindow(this);
    m_window->setObjectName(QStringLiteral("mdcCodeGenWindow"));
    m_window->setWindowIcon(TreeImage("IMG_PROJ"));
    // A subwindow made by addSubWindow deletes itself on closing by default; that would leave
    // m_window dangling.
    m_window->setAttribute(Qt::WA_DeleteOnClose, false);
    m_window->installEventFilter(this);
    m_window->hide();
}

mdcCodeGen::~mdcCodeGen() = default;

// An exception is logged and goes no further; if InitTrees throws, the command state is not
// refreshed.
void mdcCodeGen::Form_Load() {
    try {
        InitTrees();
        tabMain_Click();
    } catch (...) {
        LogError(QStringLiteral("mdcCodeGen_Form_Load"));
    }
}

// Nothing is cleared first, so a second call would add the library roots again.
void mdcCodeGen::InitTrees() {
    struct Root {
        QTreeWidget* tree;
        const char* text;
        const char* image;
    };
    const Root roots[] = {
        {tvwVexa, "Data Object Libraries", "IMG_PROJS"},
        {tvwTmpl, "Template Libraries", "IMG_TMPL_LIBS"},
    };
    for (const auto& r : roots) {
        auto* node = new QTreeWidgetItem(r.tree, {QString::fromUtf8(r.text)});
        node->setData(0, Qt::UserRole, QStringLiteral("Root"));
        node->setIcon(0, TreeImage(r.image));
        node->setExpanded(true);
    }
    // The database root goes through the keyed tree's own Add, with its key, so it is not in the
    // table above.
    QTreeWidgetItem* dbRoot = DBTree()->Add(QString(), DBKey::kRootKey, DBKey::kRootText, IMG_SERVER);
    dbRoot->setExpanded(true);
}

qint32 mdcCodeGen::SelectedTab() const { return tabMain->currentIndex() + 1; }

// Takes the tab number from 1, so 3 selects index 2. Qt emits currentChanged only on a real
// change; the direct call refreshes the command state even when the tab was already selected.
void mdcCodeGen::setSelectedTab(qint32 index) {
    tabMain->setCurrentIndex(index - 1);
    tabMain_Click();
}

void mdcCodeGen::tabMain_Click() { ToolBarStatus(); }

void mdcCodeGen::SetSize() {
    // Positions are kept in twips inside the frame's documents area; a
    // setting that is no number leaves its default, without a report.
    clsSettings settings(App().RegSettings, QString());
    const QRect area(QPoint(0, 0), m_frame->InnerSize());
    const qint32 innerW = Global::PixelsToTwipsX(area.width());
    const qint32 innerH = Global::PixelsToTwipsY(area.height());
    // One pixel short of the full inner height; used both as the default height and for the
    // fallback placement below.
    const qint32 defaultH = innerH - App().TwipsPerPixelY;
    qint32 left = settings.Number(Settings::Position::Left);
    qint32 top = settings.Number(Settings::Position::Top);
    qint32 width = settings.Number(Settings::Position::Width);
    qint32 height = settings.Number(Settings::Position::Height, QString::number(defaultH));
    left = std::max(left, 0);
    top = std::max(top, 0);
    // Pulls a window stored beyond the right edge back until it ends there: with an inner width of
    // 12000, left 15000 and width 4000 give left 8000. The top is treated alike.
    if (left > innerW && width < innerW)
        left = innerW - width;
    if (top > innerH && height < innerH)
        top = innerH - height;
    // A zero size leaves the window's present geometry alone.
    if (width == 0 || height == 0)
        return;
    QRect placed(Global::TwipsToPixelsX(left), Global::TwipsToPixelsY(top), Global::TwipsToPixelsX(width),
                 Global::TwipsToPixelsY(height));
    // A window wider than the documents area and stored beyond it would be out of reach.
    if (!area.isEmpty() && !placed.intersects(area))
        placed = QRect(0, 0, Global::TwipsToPixelsX(CLng(Settings::Position::Width.Default())), Global::TwipsToPixelsY(defaultH));
    m_window->setGeometry(placed);
}

void mdcCodeGen::TakeBackHolder() {
    // Does nothing when the holder is already here, so repeated calls are harmless.
    if (picHolder->parentWidget() != this) {
        picHolder->setParent(this);
        layout()->addWidget(picHolder);
        // Changing the parent hides a widget, so it must be shown again.
        picHolder->show();
    }
}

// The workspace commands of the explorer fill these in.
void mdcCodeGen::ShowWorkSpace() {}
qint32 mdcCodeGen::WorkSpaceCheckDirty() { return 0; }
bool mdcCodeGen::CloseAll() { return true; }
void mdcCodeGen::OpenWorkSpace(const QString&) {}
void mdcCodeGen::ClearWorkspace() {}
void mdcCodeGen::ToolBarStatus() {}

void mdcCodeGen::Unload() {
    // Set before close(), which delivers its event at once; otherwise eventFilter would refuse the
    // close.
    m_unloading = true;
    m_window->close();
}

bool mdcCodeGen::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_window && event->type() == QEvent::Close && !m_unloading) {
        // The close box only hides the explorer.
        event->ignore();
        // An ignored close leaves the window visible, so it is hidden here; returning true keeps
        // the event from the subwindow's own handler.
        m_window->hide();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
