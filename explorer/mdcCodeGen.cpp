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
#include "ExplorerServices.h"
#include "General.h"
#include "MsgBox.h"
#include "TreeImages.h"
#include "clsKeyedTree.h"
#include "clsLockWindow.h"
#include "colVexaLibs.h"
#include "colTmplLibs.h"
#include "clsHelp.h"
#include "dlgNew.h"

#include <algorithm>
#include <iterator>

#include <QApplication>
#include <QDockWidget>
#include <QDrag>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QStyledItemDelegate>
#include <QTimer>

#include <QCloseEvent>
#include <QFrame>
#include <QIcon>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTabBar>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

void InitShellImages();

namespace {
struct TabDef {
    const char* caption;
    const char* key;
    const char* toolTip;
    const char* picture;
};
const TabDef kTabs[3] = {
    {"Data &Objects", "TAB_VEXA", "Data Object Library Browser", "IMG_PROJ"},
    {"&Databases", "TAB_DB", "Database Browser", "IMG_TAB_DB"},
    {"Te&mplates", "TAB_TMPL", "Template Library Browser", "IMG_TMPL"},
};

clsKeyedTree* MakeTree(const char* name, QWidget* parent) {
    auto* tree = new clsKeyedTree(parent);
    tree->setObjectName(QString::fromLatin1(name));
    // Labels are edited only through F2, after the explorer's own check.
    tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    return tree;
}

// Hands a finished label edit to the explorer, which may refuse it: the label
// then keeps its old text.
class LabelDelegate : public QStyledItemDelegate {
public:
    LabelDelegate(mdcCodeGen* owner, clsKeyedTree* tree) : QStyledItemDelegate(tree), m_owner(owner), m_tree(tree) {}
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
        auto* box = qobject_cast<QLineEdit*>(editor);
        if (!box || m_busy)
            return;
        m_busy = true;
        const QString text = box->text();
        const bool cancel = m_owner->AfterLabelEdit(m_tree, text);
        m_busy = false;
        if (!cancel)
            model->setData(index, text, Qt::EditRole);
    }

private:
    mdcCodeGen* m_owner;
    clsKeyedTree* m_tree;
    mutable bool m_busy = false;
};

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
    tabMain->setElideMode(Qt::ElideRight);
    // Compact tabs, so that the three captions are read in full at the pane's design width.
    tabMain->setStyleSheet(QStringLiteral("QTabBar::tab { padding: 3px 4px; }"));
    holderLayout->addWidget(tabMain);
    const char* treeNames[3] = {"tvwVexa", "tvwDB", "tvwTmpl"};
    clsKeyedTree* trees[3];
    for (int i = 0; i < 3; ++i) {
        fraTab[i] = new QFrame(tabMain);
        fraTab[i]->setObjectName(QStringLiteral("fraTab%1").arg(i));
        // A What's This click on a tree is answered by its page.
        clsHelp::SetHelpContext(fraTab[i], 2010 + 10 * i);
        auto* l = new QVBoxLayout(fraTab[i]);
        l->setContentsMargins(0, 0, 0, 0);
        trees[i] = MakeTree(treeNames[i], fraTab[i]);
        l->addWidget(trees[i]);
        tabMain->addTab(fraTab[i], TreeImage(kTabs[i].picture), QString::fromUtf8(kTabs[i].caption));
        tabMain->setTabToolTip(i, QString::fromUtf8(kTabs[i].toolTip));
        tabMain->tabBar()->setTabData(i, QString::fromLatin1(kTabs[i].key));
    }
    tvwVexa = trees[0];
    tvwDB = trees[1];
    tvwTmpl = trees[2];
    for (QFrame* page : fraTab)
        page->installEventFilter(this);   // a page put away with the focus on it, below
    InitDBTree();
    outer->addWidget(picHolder);
    connect(tabMain, &QTabWidget::currentChanged, this, [this] { tabMain_Click(); });
    // A tab's access key also gives the keys to its tree.
    tabMain->tabBar()->installEventFilter(this);
    for (clsKeyedTree* tree : {tvwVexa, tvwDB, tvwTmpl}) {
        tree->installEventFilter(this);
        tree->viewport()->installEventFilter(this);
        // NodeClick, and a node reached by keys.
        connect(tree, &QTreeWidget::currentItemChanged, this, [this] { ToolBarStatus(); });
        // A click on the node already selected, after an editor has set the tools.
        connect(tree, &QTreeWidget::itemClicked, this, [this] { ToolBarStatus(); });
    }
    tvwVexa->setItemDelegate(new LabelDelegate(this, tvwVexa));
    tvwTmpl->setItemDelegate(new LabelDelegate(this, tvwTmpl));
    connect(tvwVexa, &QTreeWidget::itemCollapsed, this, [this] { ToolBarStatus(); });
    tvwDB->setDragEnabled(false);

    m_window = frame->mdiArea->addSubWindow(this);
    m_window->setObjectName(QStringLiteral("mdcCodeGenWindow"));
    m_window->setWindowIcon(TreeImage("IMG_PROJ"));
    m_window->setAttribute(Qt::WA_DeleteOnClose, false);
    m_window->installEventFilter(this);
    General::PrepareDocumentWindow(m_window);
    // Activated among the document windows, by a click or the Window menu.
    connect(frame->mdiArea, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* w) {
        if (w && w == m_window)
            Form_Activate();
    });
    m_window->hide();
}

mdcCodeGen::~mdcCodeGen() = default;

void mdcCodeGen::Form_Activate() {
    ExplorerServices::ActivateWindow(this);
    ToolBarStatus();
}

void mdcCodeGen::Form_Load() {
    InitTrees();
    tabMain_Click();
}

void mdcCodeGen::InitTrees() {
    struct Root {
        clsKeyedTree* tree;
        const char* text;
        const char* image;
    };
    const Root roots[] = {
        {tvwVexa, "Data Object Libraries", "IMG_PROJS"},
        {tvwTmpl, "Template Libraries", "IMG_TMPL_LIBS"},
    };
    try {
        for (const auto& r : roots) {
            QTreeWidgetItem* node =
                r.tree->Add(QString(), QStringLiteral("Root"), QString::fromUtf8(r.text), TreeImages::IndexOf(QLatin1String(r.image)));
            node->setExpanded(true);
        }
    } catch (...) {
        LogError(QStringLiteral("mdcCodeGen_InitTrees"));
    }
    QTreeWidgetItem* dbRoot = DBTree()->Add(QString(), DBKey::kRootKey, DBKey::kRootText, IMG_SERVER);
    dbRoot->setExpanded(true);
}

qint32 mdcCodeGen::SelectedTab() const { return tabMain->currentIndex() + 1; }

QWidget* mdcCodeGen::Tabs() const { return tabMain; }

void mdcCodeGen::setSelectedTab(qint32 index) {
    tabMain->setCurrentIndex(index - 1);
    tabMain_Click();
}

void mdcCodeGen::tabMain_Click() {
    const qint32 tab = SelectedTab();
    // The tab strip answers context help for the page it shows.
    static constexpr qint32 kHelp[3] = {2010, 2020, 2030};
    if (tab >= 1 && tab <= 3)
        clsHelp::SetHelpContext(tabMain, kHelp[tab - 1]);
    ToolBarStatus();
}

void mdcCodeGen::SetSize() {
    // Positions are kept in twips inside the frame's documents area; a
    // setting that is no number leaves its default, without a report.
    clsSettings settings(App().RegSettings, QString());
    const QRect area(QPoint(0, 0), m_frame->InnerSize());
    const qint32 innerW = Global::PixelsToTwipsX(area.width());
    const qint32 innerH = Global::PixelsToTwipsY(area.height());
    const qint32 defaultH = innerH - App().TwipsPerPixelY;
    qint32 left = settings.Number(Settings::Position::Left);
    qint32 top = settings.Number(Settings::Position::Top);
    qint32 width = settings.Number(Settings::Position::Width);
    qint32 height = settings.Number(Settings::Position::Height, QString::number(defaultH));
    left = std::max(left, 0);
    top = std::max(top, 0);
    if (left > innerW && width < innerW)
        left = innerW - width;
    if (top > innerH && height < innerH)
        top = innerH - height;
    if (width == 0 || height == 0)
        return;
    QRect placed(Global::TwipsToPixelsX(left), Global::TwipsToPixelsY(top), Global::TwipsToPixelsX(width),
                 Global::TwipsToPixelsY(height));
    // A window wider than the documents area and stored beyond it would be out of reach.
    if (!area.isEmpty() && !placed.intersects(area))
        placed = QRect(0, 0, Global::TwipsToPixelsX(CLng(Settings::Position::Width.Default())), Global::TwipsToPixelsY(defaultH));
    // No larger than the documents area and inside it, so that its caption can be reached.
    if (!area.isEmpty()) {
        placed.setSize(placed.size().boundedTo(area.size()).expandedTo(QSize(1, 1)));
        placed.moveLeft(std::clamp(placed.left(), 0, area.width() - placed.width()));
        placed.moveTop(std::clamp(placed.top(), 0, area.height() - placed.height()));
    }
    m_window->setGeometry(placed);
}

void mdcCodeGen::TakeBackHolder() {
    if (picHolder->parentWidget() != this) {
        picHolder->setParent(this);
        layout()->addWidget(picHolder);
        picHolder->show();
    }
}

void mdcCodeGen::Unload() {
    m_unloading = true;
    m_window->close();
}

bool mdcCodeGen::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Hide && std::find(std::begin(fraTab), std::end(fraTab), watched) != std::end(fraTab)) {
        // A page put away by a tab switch with the focus on it leaves the
        // focus with the tab strip, and the page shown next takes it from
        // there. Left to itself the focus would go on to the next control in
        // the frame's order, an editor's, bringing that editor to the front.
        // (A page hidden with the whole explorer is not put away itself.)
        const auto* page = static_cast<QWidget*>(watched);
        const QWidget* focus = QApplication::focusWidget();
        if (page->isHidden() && focus && page->isAncestorOf(focus))
            tabMain->tabBar()->setFocus(Qt::OtherFocusReason);
        return QWidget::eventFilter(watched, event);
    }
    if (watched == tabMain->tabBar() && event->type() == QEvent::Shortcut) {
        // The tab bar shows the tab of the key first; then that tab's tree takes the focus.
        const bool handled = watched->event(event);
        if (clsKeyedTree* tree = TreeOfTab(SelectedTab()); handled && tree && tree->isVisible())
            tree->setFocus(Qt::ShortcutFocusReason);
        return handled;
    }
    if (watched == m_window) {
        if (CaptionEvent(event))
            return true;
        if (event->type() == QEvent::Close && !m_unloading) {
            event->ignore();
            QueryUnload();
            return true;
        }
        if (event->type() == QEvent::WindowDeactivate) {
            m_dragging = false;
            CaptionPressed = false;
        }
        // No caption drag waits across a resize.
        if (event->type() == QEvent::Resize)
            CaptionPressed = false;
        if (event->type() == QEvent::WindowActivate) {
            // The frame's own activation reaches every document window shown:
            // it is the explorer's only while no other document window is active.
            const QMdiSubWindow* active = m_frame->mdiArea->activeSubWindow();
            if (!active || active == m_window)
                Form_Activate();
        }
        return QWidget::eventFilter(watched, event);
    }
    for (clsKeyedTree* tree : {tvwVexa, tvwDB, tvwTmpl}) {
        const eExplorerTab kind = tree == tvwVexa ? eExplorerTab::Vexa
                                  : tree == tvwDB ? eExplorerTab::DB
                                                  : eExplorerTab::Tmpl;
        if (watched == tree->viewport()) {
            const auto type = event->type();
            const bool isMouse = type == QEvent::MouseButtonPress || type == QEvent::MouseMove ||
                                 type == QEvent::MouseButtonRelease || type == QEvent::MouseButtonDblClick;
            if (!isMouse)
                return QWidget::eventFilter(watched, event);
            auto* mouse = static_cast<QMouseEvent*>(event);
            switch (type) {
            case QEvent::MouseButtonPress:
                if (tree == tvwDB && mouse->button() == Qt::LeftButton) {
                    DragStartX = Global::PixelsToTwipsX(mouse->position().toPoint().x());
                    DragStartY = Global::PixelsToTwipsY(mouse->position().toPoint().y());
                    m_pressRecorded = true;
                }
                break;
            case QEvent::MouseMove:
                if (tree == tvwDB && (mouse->buttons() & Qt::LeftButton))
                    tvwDB_MouseMove(mouse->position().toPoint());
                break;
            case QEvent::MouseButtonRelease:
                if (tree == tvwDB)
                    m_pressRecorded = false;
                if (mouse->button() == Qt::RightButton)
                    TreeMouseUp(kind);
                break;
            case QEvent::MouseButtonDblClick:
                if (tree != tvwDB && mouse->button() == Qt::LeftButton) {
                    const bool vexa = tree == tvwVexa;
                    try {
                        if (vexa)
                            DblClickVexa();
                        else
                            DblClickTmpl();
                    } catch (...) {
                        LogError(vexa ? QStringLiteral("mdcCodeGen_DblClickVexa")
                                      : QStringLiteral("mdcCodeGen_DblClickTmpl"));
                    }
                }
                break;
            default:
                break;
            }
            return QWidget::eventFilter(watched, event);
        }
        if (watched != tree)
            continue;
        // The docked pane has no window to activate: its tree taking the
        // focus makes the explorer the window the commands act on again.
        if (event->type() == QEvent::FocusIn && App().WorkspaceDocked)
            ToolBarStatus();
        if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            // The Enter that ends a label edit reaches the tree too; it opens nothing.
            if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && !tree->Editing()) {
                if (tree == tvwVexa)
                    tvwVexa_KeyPress(13);
                else if (tree == tvwTmpl)
                    tvwTmpl_KeyPress(13);
                else
                    return QWidget::eventFilter(watched, event);
                return true;
            }
            if (key->key() == Qt::Key_F2 && tree != tvwDB) {
                if (!BeforeLabelEdit(tree)) {
                    QTreeWidgetItem* node = tree->currentItem();
                    node->setFlags(node->flags() | Qt::ItemIsEditable);
                    tree->editItem(node);
                }
                return true;
            }
            if (key->key() == Qt::Key_Escape && tree == tvwDB) {
                m_dragging = false;
                return true;
            }
        } else if (event->type() == QEvent::KeyRelease) {
            auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_Menu || (key->key() == Qt::Key_F10 && (key->modifiers() & Qt::ShiftModifier))) {
                TreeMouseUp(kind);
                return true;
            }
        } else if (event->type() == QEvent::ContextMenu) {
            // The keys and the right button above open the menu, deferred.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void mdcCodeGen::QueryUnload() {
    try {
        // The close box only hides the explorer.
        CaptionPressed = false;
        m_window->hide();
        ExplorerServices::UnlistWindow(this);
        // A document window left becomes the active one: no command stays with
        // the selection of the explorer the user closed.
        if (General::ActivateWindowLeft(m_window))
            return;
        if (m_frame->mdiArea->subWindowList().size() <= 1)
            m_frame->ToolBarStatus();
    } catch (...) {
        LogError(QStringLiteral("mdcCodeGen_QueryUnload"));
    }
}

clsKeyedTree* mdcCodeGen::TreeOfTab(qint32 tab) const {
    return tab == 1 ? tvwVexa : tab == 2 ? tvwDB : tab == 3 ? tvwTmpl : nullptr;
}

void mdcCodeGen::ShowWorkSpace() {
    clsLockWindow lock(m_frame);
    if (App().WorkspaceDocked) {
        if (m_frame->picDock->isVisible())
            return;
        ExplorerServices::ListWindow(windowTitle(), this);
        m_frame->picDock->show();
        if (clsKeyedTree* tree = TreeOfTab(SelectedTab()))
            tree->setFocus();
        ToolBarStatus();
        m_frame->picDock_Resize();
    } else {
        if (m_window->isVisible())
            return;
        ExplorerServices::ListWindow(windowTitle(), this);
        m_window->show();
        m_frame->mdiArea->setActiveSubWindow(m_window);
        if (clsKeyedTree* tree = TreeOfTab(SelectedTab()))
            tree->setFocus();
        ToolBarStatus();
    }
}

void mdcCodeGen::SetCaption(const QString& caption) {
    setWindowTitle(caption);
    m_window->setWindowTitle(caption);
    m_frame->picDock->setWindowTitle(caption);
}

void mdcCodeGen::TreeMouseUp(eExplorerTab kind) {
    if (!App().WorkspaceDocked && m_frame->mdiArea->activeSubWindow() != m_window) {
        m_window->show();
        m_frame->mdiArea->setActiveSubWindow(m_window);
        m_window->raise();
    }
    App().PopUpMenuKind = static_cast<qint16>(kind);
    m_frame->tmrPopUp->start();
}

namespace {
// What the data-object editor takes from the database tree: the dragged node's key.
const QString kDBNodeMime = QStringLiteral("application/x-quillmaker-dbnode");
constexpr qint32 kDragThreshold = 30; // twips
} // namespace

void mdcCodeGen::tvwDB_MouseMove(const QPoint& pos) {
    try {
        if (!m_pressRecorded)
            return;
        const qint32 x = Global::PixelsToTwipsX(pos.x());
        const qint32 y = Global::PixelsToTwipsY(pos.y());
        if (!(x > DragStartX + kDragThreshold || x < DragStartX - kDragThreshold || y > DragStartY + kDragThreshold ||
              y < DragStartY - kDragThreshold))
            return;
        QTreeWidgetItem* node =
            tvwDB->itemAt(QPoint(Global::TwipsToPixelsX(DragStartX), Global::TwipsToPixelsY(DragStartY)));
        if (!node || clsKeyedTree::Key(node) == QLatin1String("Root"))
            return;
        const int image = clsKeyedTree::Image(node);
        const bool draggable = image == IMG_TABLE || image == IMG_QUERY || image == IMG_PROC || image == IMG_FIELD ||
                               image == IMG_PARAM || image == IMG_VIEW;
        if (!draggable)
            return;
        if (node->parent()) {
            const int parentImage = clsKeyedTree::Image(node->parent());
            if (parentImage == IMG_INDEX || parentImage == IMG_RELATION)
                return;
        }
        tvwDB->setCurrentItem(node);
        m_dragging = true;
        m_pressRecorded = false;
        StartDrag(node);
    } catch (...) {
        LogError(QStringLiteral("mdcCodeGen_tvwDB_MouseMove"));
    }
}

void mdcCodeGen::StartDrag(QTreeWidgetItem* node) {
    if (DragStarter) {
        DragStarter(node);
        return;
    }
    auto* drag = new QDrag(tvwDB);
    auto* data = new QMimeData;
    data->setData(kDBNodeMime, clsKeyedTree::Key(node).toUtf8());
    drag->setMimeData(data);
    drag->setPixmap(TreeImages::Icon(clsKeyedTree::Image(node)).pixmap(16, 16));
    // Esc ends the drag with no drop; the editor takes a drop only while Dragging is on.
    if (drag->exec(Qt::CopyAction) == Qt::IgnoreAction)
        m_dragging = false;
}

int mdcCodeGen::tvwVexa_KeyPress(int KeyAscii) {
    if (KeyAscii != 13)
        return KeyAscii;
    try {
        QTreeWidgetItem* node = tvwVexa->currentItem();
        if (node) {
            const QString key = clsKeyedTree::Key(node);
            const QString lib = General::GetDBName(key);
            if (key != QLatin1String("Root") && key != lib && !IsBlank(lib) && App().VexaLibs->Item(lib))
                DisplayVexa(lib, node->text(0));
        }
    } catch (...) {
        LogError(QStringLiteral("mdcCodeGen_tvwVexa_KeyPress"));
    }
    return 0;
}

int mdcCodeGen::tvwTmpl_KeyPress(int KeyAscii) {
    if (KeyAscii != 13)
        return KeyAscii;
    try {
        QTreeWidgetItem* node = tvwTmpl->currentItem();
        if (node) {
            const QString key = clsKeyedTree::Key(node);
            const QString lib = General::GetDBName(key);
            if (key != QLatin1String("Root") && key != lib && !IsBlank(lib) && App().TmplLibs->Item(lib))
                DisplayTmpl(lib, node->text(0));
        }
    } catch (...) {
        LogError(QStringLiteral("mdcCodeGen_tvwTmpl_KeyPress"));
    }
    return 0;
}

bool mdcCodeGen::BeforeLabelEdit(clsKeyedTree* tree) {
    const bool vexa = tree == tvwVexa;
    QTreeWidgetItem* node = tree->currentItem();
    if (!node || clsKeyedTree::Key(node) == QLatin1String("Root"))
        return true;
    const QString lib = General::GetDBName(clsKeyedTree::Key(node));
    if (IsBlank(lib))
        return true;
    const bool open = vexa ? App().VexaLibs->Item(lib) != nullptr : App().TmplLibs->Item(lib) != nullptr;
    return !open;
}

bool mdcCodeGen::AfterLabelEdit(clsKeyedTree* tree, const QString& NewString) {
    const bool vexa = tree == tvwVexa;
    QString message;
    if (NewString.isEmpty())
        message = vexa ? QStringLiteral("Names cannot be blank.")
                       : QStringLiteral("Names cannot be blank. Please use at least a 1 character name.");
    // A name holds none of the characters the name boxes refuse; "|" would split the node's key.
    else if (General::StripInvalidCharacters(NewString) != NewString)
        message = ExplorerServices::InvalidCharactersMessage();
    else if (!General::CheckName(NewString))
        message = QStringLiteral("Names cannot consist only of numbers. Please add a letter to the entered name.");
    if (!message.isEmpty()) {
        MsgBox(message, vbInformation);
        tree->setFocus();
        return true;
    }
    try {
        return vexa ? RenameVexa(false, NewString) : RenameTmpl(false, NewString);
    } catch (...) {
        LogError(vexa ? QStringLiteral("mdcCodeGen_RenameVexa") : QStringLiteral("mdcCodeGen_RenameTmpl"));
        return true;
    }
}

dlgNew* mdcCodeGen::NamePrompt() {
    if (!m_dlgNew)
        m_dlgNew = new dlgNew(m_frame);
    return m_dlgNew;
}
