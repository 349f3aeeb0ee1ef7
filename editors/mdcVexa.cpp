/*
 * An MDI window that edits one data object: a list of database fields above a text box holding its
 * SQL WHERE clause. List edits take one path: ListItems copies the rows out, clsVexaList changes
 * the copy, and setListItems puts the whole list back, with the caller marking the window changed.
 * Saving turns the rows into a new field collection, has the open database's reader fill in the
 * details, and hands the result to the library, putting the old contents back on failure. Mouse,
 * key, focus and drag events arrive through eventFilter, and the shared tools are set by
 * ToolBarStatus according to where the focus is. The library and the data object have to be set
 * before FillFromVexa loads them.
 */
#include "mdcVexa.h"

#include "CommandTargets.h"
#include "EditorServices.h"

#include "Err.h"
#include "General.h"
#include "Global.h"
#include "LogError.h"
#include "MsgBox.h"
#include "SmartFieldColouring.h"
#include "TRDunmere.h"
#include "TRTool.h"
#include "TextLimit.h"
#include "TreeImages.h"
#include "clsApp.h"
#include "clsDB.h"
#include "clsKeyedTree.h"
#include "clsListView.h"
#include "clsMenuCaptions.h"
#include "clsMousePointer.h"
#include "clsPulse.h"
#include "clsRichTextBox.h"
#include "clsVexa.h"
#include "clsVexaLib.h"
#include "colDBs.h"
#include "colVexaFlds.h"
#include "ExplorerPane.h"
#include "mdfMain.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QCursor>
#include <QDialog>
#include <QDrag>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMimeData>
#include <QSplitter>
#include <QTextEdit>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

using EditorServices::UnlistWindow;
using EditorServices::UpdateWindowList;

// Each row carries two hidden values under column 0: its tag, which joins the database key and the
// parent type with a bar, and the number of its icon. The number is kept because a QIcon cannot be
// turned back into one, and ListItems needs it.
constexpr int kTagRole = Qt::UserRole;
constexpr int kIconRole = Qt::UserRole + 1;
// The drop handler does not read this data. It recognises a drag of the list's own rows by the
// source widget and m_itemDragging; the format gives the drag something to carry.
const QString kItemMime = QStringLiteral("application/x-quillmaker-vexa-field");

// The WHERE box: what it gives away (copied, cut, dragged, selected for the
// middle button) keeps its line breaks as CR LF, as its text and file do.
class WhereBox : public QTextEdit {
public:
    using QTextEdit::QTextEdit;

protected:
    QMimeData* createMimeDataFromSelection() const override {
        // This override is const, so the box has to be cast before its wrapper can be looked up.
        // Nothing in the box is meant to change here.
        return clsRichTextBox::Of(const_cast<WhereBox*>(this))->SelMimeData();
    }
};

// Null while there is no main window or it has no tool bars, so callers test the result before
// using it.
TRDunmere* Bars() {
    mdfMain* frame = App().MainForm;
    return frame ? frame->tlbCodeGen : nullptr;
}

// An unknown id or absent tool bars are passed over quietly, which lets the status methods list
// tools without checking each one.
void EnableTool(const char* id, bool on) {
    if (TRDunmere* bars = Bars())
        if (TRTool* tool = bars->Tool(QString::fromLatin1(id)))
            tool->setEnabled(on);
}

// Null means "not open" to the callers, whether the key is empty, there is no collection of
// databases, or the collection has no such entry.
std::shared_ptr<clsDB> Reader(const QString& dbKey) {
    if (!App().DBs || dbKey.isEmpty())
        return nullptr;
    return App().DBs->Item(dbKey);
}

bool IsDBOpen(const QString& dbKey) { return Reader(dbKey) != nullptr; }

QString ExplorerCaption() {
    ExplorerPane* explorer = App().ExplorerWindow();
    if (!explorer)
        return {};
    // The title of the explorer's surrounding window is preferred; the widget's own title serves
    // when there is no such window or its title is empty.
    if (explorer->Window() && !explorer->Window()->windowTitle().isEmpty())
        return explorer->Window()->windowTitle();
    return explorer->Widget()->windowTitle();
}

// The explorer's drag of a database node.
bool ExplorerDragging() {
    const ExplorerPane* explorer = App().ExplorerWindow();
    return explorer && explorer->Dragging();
}

} // namespace

// Builds the two panes and wires their signals, then runs Form_Load. No data object is attached
// yet, so the list and the box start empty.
mdcVexa::mdcVexa(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("mdcVexa"));
    setWindowTitle(QStringLiteral("Data Object"));
    lvwVexa = new QTreeWidget(this);
    lvwVexa->setObjectName(QStringLiteral("lvwVexa"));
    lvwVexa->setRootIsDecorated(false);
    lvwVexa->setHeaderLabels({QStringLiteral("Field"), QStringLiteral("Data Type")});
    lvwVexa->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lvwVexa->setToolTip(QStringLiteral("Drag Fields from the Database Browser to Create the Data Object"));
    lvwVexa->setContextMenuPolicy(Qt::CustomContextMenu);
    // Qt's own item dragging stays off because eventFilter starts the drag itself, after its own
    // distance test. With both on, two mechanisms would compete for the same mouse moves.
    lvwVexa->setDragEnabled(false);
    lvwVexa->viewport()->setAcceptDrops(true);
    // Two filters are needed: mouse and drag events go to the viewport of a scrolling view, while
    // keys and focus changes go to the view itself.
    lvwVexa->viewport()->installEventFilter(this);
    lvwVexa->installEventFilter(this);

    txtVexa = new WhereBox(this);
    txtVexa->setObjectName(QStringLiteral("txtVexa"));
    txtVexa->setAcceptRichText(false);
    // Fields dragged from the explorer are meant for the list, so the box refuses drops.
    txtVexa->setAcceptDrops(false);
    QFont courier(QStringLiteral("Courier New"));
    courier.setPointSizeF(9.75);
    txtVexa->setFont(courier);
    txtVexa->setToolTip(QStringLiteral("Enter a valid SQL Where Clause"));
    txtVexa->setContextMenuPolicy(Qt::CustomContextMenu);
    txtVexa->installEventFilter(this);
    // Tab stays in the box as a character. With a selection, eventFilter takes the key first and
    // shifts the selected lines instead.
    txtVexa->setTabChangesFocus(false);

    // The bar between the two: the list keeps at least 600 twips, and so does the box.
    imgSplit = new QSplitter(Qt::Vertical, this);
    imgSplit->setObjectName(QStringLiteral("imgSplit"));
    imgSplit->setChildrenCollapsible(false);
    imgSplit->setHandleWidth(Global::TwipsToPixelsY(60));
    imgSplit->addWidget(lvwVexa);
    imgSplit->addWidget(txtVexa);
    lvwVexa->setMinimumHeight(Global::TwipsToPixelsY(600));
    txtVexa->setMinimumHeight(Global::TwipsToPixelsY(600));
    // Resizing the window gives or takes height from the list only.
    imgSplit->setStretchFactor(0, 1);
    imgSplit->setStretchFactor(1, 0);
    imgSplit->setSizes({Global::TwipsToPixelsY(3150), Global::TwipsToPixelsY(915)});

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(imgSplit);

    // Text set by the program fires this too, which is why FillFromVexa clears m_dirty as its last
    // step.
    connect(txtVexa, &QTextEdit::textChanged, this, [this] { m_dirty = true; });
    connect(txtVexa, &QTextEdit::selectionChanged, this, [this] { EditMenuStatus(); });
    connect(lvwVexa, &QTreeWidget::customContextMenuRequested, this, [this] { ShowItemMenu(); });
    connect(txtVexa, &QTextEdit::customContextMenuRequested, this, [this] { ShowEditMenu(); });
    connect(lvwVexa, &QTreeWidget::itemClicked, this, [this] { ToolBarStatus(); });
    connect(lvwVexa, &QTreeWidget::itemSelectionChanged, this, [this] { ToolBarStatus(); });
    connect(lvwVexa, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
        // ShowProperties works on the current row and raises an error unless it is selected, so a
        // double click that leaves another state, such as a Ctrl double click that unselects the
        // row, is ignored.
        if (item && item == lvwVexa->currentItem() && item->isSelected())
            ShowProperties();
    });
    Form_Load();
}

// Destroyed with its frame, the window only leaves the window list: the frame's
// tools are of no concern any more.
mdcVexa::~mdcVexa() {
    if (!m_unloaded && !m_windowName.isEmpty())
        UnlistWindow(this);
}

// Makes the editor and its frame in the documents area and returns the editor without showing it.
// No library or data object is set here, so the caption reads "New Data Object" until the setters
// run. The frame deletes itself and the editor on closing, so a kept pointer is good only until
// then.
mdcVexa* mdcVexa::NewWindow() {
    mdfMain* frame = App().MainForm;
    if (!frame)
        RaiseObjectNotSet(QStringLiteral("the main window is not open"));
    auto* editor = new mdcVexa();
    QMdiSubWindow* sub = frame->mdiArea->addSubWindow(editor);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    // Activation puts the window first in the window list and sets the tools;
    // so does every resize, minimising included, while the tools are its own.
    connect(frame->mdiArea, &QMdiArea::subWindowActivated, editor, [editor](QMdiSubWindow* active) {
        // Qt also sends this signal with a null pointer when no window is active. The visibility
        // test keeps the tools alone while the main window is hidden. The editor is the
        // connection's context, so the connection ends with it.
        if (active && active == editor->SubWindow() && editor->window()->isVisible())
            editor->Form_Activate();
    });
    // The editor watches its frame for resizing and minimising; eventFilter handles this as the
    // SubWindow() case.
    sub->installEventFilter(editor);
    General::PrepareDocumentWindow(sub);
    // Loading places the window: 383 pixels wide, 4770 twips high, inside the frame.
    sub->resize(383, Global::TwipsToPixelsY(4770));
    const QSize client = frame->mdiArea->viewport()->size();
    // QRect::right() is left + width - 1, hence the + 1 below. A window that sticks out is moved
    // to 15 pixels from the far edges: in an area 800 wide, a window 383 wide goes to x = 402. The
    // max with 0 keeps the top left corner in view when the area is small.
    QRect r = sub->geometry();
    if (r.right() + 1 > client.width() || r.bottom() + 1 > client.height())
        sub->move(std::max(0, client.width() - r.width() - 15), std::max(0, client.height() - r.height() - 15));
    General::CheckMinSize(sub);
    // An area too small for the window at its corner narrows it.
    General::FitInArea(sub, client);
    // The second column takes the rest of the width, as Form_Load stretches the last section.
    editor->lvwVexa->setColumnWidth(0, sub->width() / 2);
    editor->DisplayCaption();
    return editor;
}

void mdcVexa::Form_Load() {
    try {
        // 32 tab stops every 250 twips.
        txtVexa->setTabStopDistance(250.0 / Global::PixelsToTwipsX(1));
        // The tab distance above is in pixels, and PixelsToTwipsX(1) gives the twips in one pixel:
        // at 15 twips a pixel, 250 twips come to about 16.7 pixels.
        lvwVexa->header()->setStretchLastSection(true);
    } catch (...) {
        LogError(QStringLiteral("mdcVexa_Form_Load"));
    }
}

// addSubWindow makes the frame the editor's parent, so the parent is the frame. Null when the
// editor stands alone, which callers allow for.
QMdiSubWindow* mdcVexa::SubWindow() const { return qobject_cast<QMdiSubWindow*>(parentWidget()); }

// Inside the documents area it is the frame that gets minimised, so the editor's own flag counts
// only without one.
bool mdcVexa::Minimized() const {
    const QMdiSubWindow* sub = SubWindow();
    return sub ? sub->isMinimized() : isMinimized();
}

// Changes the caption and nothing else on screen. The list and the box keep their contents until
// FillFromVexa is called.
void mdcVexa::setVexa(std::shared_ptr<clsVexa> vexa) {
    m_vexa = std::move(vexa);
    DisplayCaption();
}

void mdcVexa::setVexaLib(std::shared_ptr<clsVexaLib> lib) {
    m_vexaLib = std::move(lib);
    DisplayCaption();
}

QString mdcVexa::LibraryName() const { return m_vexaLib ? m_vexaLib->Name() : QString(); }
QString mdcVexa::ItemName() const { return m_vexa ? m_vexa->Name() : QString(); }

// Puts the same caption on the editor and on its frame. StoreVexa's messages quote it as well. Run
// it again after the name of the data object or library changes.
void mdcVexa::DisplayCaption() {
    QString name = ItemName();
    const QString lib = LibraryName();
    if (name.trimmed().isEmpty())
        name = QStringLiteral("New Data Object");
    // The names may come from files: one line of each, of a length a name typed may have.
    const QString caption = lib.trimmed().isEmpty() ? TextLimit::OneLine(name)
                                                    : TextLimit::OneLine(name) + QStringLiteral(" - Library: ") +
                                                          TextLimit::OneLine(General::TrimDir(lib));
    setWindowTitle(caption);
    if (QMdiSubWindow* sub = SubWindow())
        sub->setWindowTitle(caption);
}

// Asks about unsaved changes and reports what became of them. Cancelled means that the caller must
// keep the window open.
eCheckDirty mdcVexa::CheckDirty() {
    try {
        if (!m_dirty)
            return eCheckDirty::Clean;
        const int answer = MsgBox(QStringLiteral("Do you want to save changes to Data Object '") + ItemName() +
                                      QStringLiteral("'?"),
                                  vbYesNoCancel | vbQuestion);
        if (answer == vbCancel)
            return eCheckDirty::Cancelled;
        // A save that fails or is called off counts as Cancelled, so the edits are not lost by
        // closing after a Yes.
        if (answer == vbYes)
            return SaveVexa() ? eCheckDirty::Saved : eCheckDirty::Cancelled;
        // Cleared on No as well, so that a later close does not put the same question again.
        m_dirty = false;
        return eCheckDirty::Discarded;
    } catch (...) {
        LogError(QStringLiteral("mdcVexa_CheckDirty"));
        // Nothing was saved: closing must not go ahead as though it had been.
        return eCheckDirty::Cancelled;
    }
}

// Close requested by the program. The flag holds just for the duration of close(), which runs
// closeEvent before it returns. Qt puts off the deletion asked for by WA_DeleteOnClose, so the
// member can still be written afterwards.
bool mdcVexa::Unload() {
    QMdiSubWindow* sub = SubWindow();
    m_byProgram = true;
    const bool closed = sub ? sub->close() : close();
    m_byProgram = false;
    return closed;
}

void mdcVexa::closeEvent(QCloseEvent* event) {
    try {
        if (!m_unloaded && CheckDirty() == eCheckDirty::Cancelled) {
            // Cancel during a program-wide close has to stop the whole sequence, so the
            // application is told. When the user closes this one window, keeping it is enough.
            if (m_byProgram)
                App().CancelClose = true;
            event->ignore();
            return;
        }
    } catch (...) {
        LogError(QStringLiteral("mdcVexa_Form_QueryUnload"));
    }
    event->accept();
    Form_Unload();
}

// Takes the window off the window list, lets go of the find target and hands the tools on. It does
// its work once; later calls return at once.
void mdcVexa::Form_Unload() {
    if (m_unloaded)
        return;
    // Set before the rest because the steps below can bring calls to ToolBarStatus or
    // EditMenuStatus, which then leave the tools alone. The destructor reads it too, so the window
    // is not taken off the list twice.
    m_unloaded = true;
    try {
        if (!m_windowName.isEmpty())
            UnlistWindow(this);
        // The find code holds a pointer to the box, which is about to go away, so it is cleared if
        // it points here.
        if (EditorServices::IsFindControl(clsRichTextBox::Of(txtVexa))) {
            EditorServices::SetFindControl(nullptr);
            // The find dialogs stay only while a template window is there to search.
            mdfMain* frame = App().MainForm;
            const auto subs = frame && frame->mdiArea ? frame->mdiArea->subWindowList() : QList<QMdiSubWindow*>();
            // This window can still be in the list while it closes, so it is left out. The class
            // is tested by name through Qt's meta-object, which avoids depending on the template
            // editor's header.
            const bool tmplOpen = std::any_of(subs.begin(), subs.end(), [this](QMdiSubWindow* s) {
                return s != SubWindow() && s->widget() && s->widget()->inherits("mdcTmpl");
            });
            if (!tmplOpen) {
                EditorServices::CloseFindDialogs();
                if (ExplorerPane* explorer = App().ExplorerWindow())
                    explorer->ToolBarStatus();
            }
        }
        General::ToolsAfterDocument(SubWindow());
    } catch (...) {
        LogError(QStringLiteral("mdcVexa_Form_Unload"));
    }
}


// ---- the list as items -------------------------------------------------------

clsVexaList::Items mdcVexa::ListItems() const {
    // A plain copy of the rows in list order, selection included. Changing it does not touch the
    // list until it goes back through setListItems.
    clsVexaList::Items items;
    for (int i = 0; i < lvwVexa->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* row = lvwVexa->topLevelItem(i);
        items.push_back({row->text(0), row->text(1), row->data(0, kTagRole).toString(),
                         row->data(0, kIconRole).toInt(), row->isSelected()});
    }
    return items;
}

// Replaces all rows with the given items. A current of -1 leaves no current row. It does not touch
// m_dirty, since loading uses it as well as editing; callers that edit set the flag.
void mdcVexa::setListItems(const clsVexaList::Items& items, int current) {
    // The rows are made apart from the list and go in at once: a row put in
    // the list, given its icon or unselected is news to the list on its own.
    QList<QTreeWidgetItem*> rows;
    rows.reserve(static_cast<qsizetype>(items.size()));
    for (const VexaListItem& it : items) {
        auto* row = new QTreeWidgetItem({it.Key, it.TypeText});
        row->setData(0, kTagRole, it.Tag);
        row->setData(0, kIconRole, it.Icon);
        row->setIcon(0, TreeImages::Icon(it.Icon));
        rows.push_back(row);
        clsPulse::Beat();
    }
    // The list's signals are held back until the method returns, so the selection changes below do
    // not run ToolBarStatus. Callers that need the tools updated do it themselves, as DeleteItems
    // and the drop handler do.
    const QSignalBlocker block(lvwVexa);
    // This deletes the old rows. A QTreeWidgetItem pointer taken before the call must not be used
    // after it.
    lvwVexa->clear();
    lvwVexa->addTopLevelItems(rows);
    if (current >= 0 && current < lvwVexa->topLevelItemCount()) {
        // NoUpdate moves the current row without selecting it; the selection comes from the items
        // alone, below.
        lvwVexa->setCurrentItem(lvwVexa->topLevelItem(current), 0, QItemSelectionModel::NoUpdate);
        lvwVexa->scrollToItem(lvwVexa->topLevelItem(current));
    }
    // Selection belongs to the view, and setSelected has no effect on a row that is not in a tree
    // yet. This therefore has to follow addTopLevelItems.
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i].Selected)
            rows[static_cast<qsizetype>(i)]->setSelected(true);
}

// Loads the list and the box from the data object. Without one the list is emptied and the box
// stays as it is.
void mdcVexa::FillFromVexa() {
    clsVexaList::Items items;
    if (m_vexa) {
        txtVexa->setPlainText(m_vexa->WhereClause());
        items.reserve(static_cast<size_t>(m_vexa->VexaFlds()->Count()));
        for (const auto& fld : *m_vexa->VexaFlds()) {
            const int icon = fld->FieldType() == u"Param" ? IMG_PARAM : IMG_FIELD;
            items.push_back({fld->Name(), clsVexaList::TypeText(*fld), clsVexaList::TagOf(*fld), icon, false});
            clsPulse::Beat();
        }
    }
    setListItems(items, -1);
    // Last on purpose: setPlainText above fires textChanged, which marks the window changed.
    m_dirty = false;
}

// ---- field list editing --------------------------------------------------------

void mdcVexa::lvwVexa_DragDrop(QObject* source, const QPoint& pos) {
    try {
        ExplorerPane* explorer = App().ExplorerWindow();
        // Two kinds of drop are taken: a node from the explorer's database tree, which adds
        // fields, and a row of this list, which changes the order. Any other source falls through
        // without effect.
        if (explorer && source == explorer->Tree(eExplorerTab::DB) && ExplorerDragging()) {
            explorer->setDragging(false);
            QTreeWidgetItem* node = explorer->Tree(eExplorerTab::DB)->currentItem();
            if (node) {
                explorer->tvwDBInteract(node);
                QTreeWidgetItem* hit = lvwVexa->itemAt(pos);
                // The hit row gives the place for the new fields; -1 stands for a drop on empty
                // space below the rows.
                if (AddItems(node, hit ? lvwVexa->indexOfTopLevelItem(hit) : -1)) {
                    // Has to follow AddItems, because the join is worked out from the tables in
                    // the list, the new ones included.
                    CheckWhereClause(node);
                    m_dirty = true;
                }
            }
        } else if (source == lvwVexa && m_itemDragging) {
            m_itemDragging = false;
            QTreeWidgetItem* current = lvwVexa->currentItem();
            QTreeWidgetItem* hit = lvwVexa->itemAt(pos);
            // A row dropped on itself changes nothing. A drop on empty space leaves hit null,
            // which is passed on as -1.
            if (current && hit != current) {
                clsVexaList::Items items = ListItems();
                const int at = clsVexaList::Move(items, lvwVexa->indexOfTopLevelItem(current),
                                                 hit ? lvwVexa->indexOfTopLevelItem(hit) : -1);
                if (at >= 0) {
                    for (auto& it : items)
                        it.Selected = false;
                    // The index returned is where the row ended up. It alone stays selected, so
                    // Promote and Demote carry on from it.
                    items[static_cast<size_t>(at)].Selected = true;
                    setListItems(items, at);
                    m_dirty = true;
                }
            }
        }
    } catch (...) {
        LogError(QStringLiteral("mdcVexa_lvwVexa_DragDrop"));
    }
    ToolBarStatus();
    lvwVexa->setFocus();
}

// Adds the fields of a database node at the hit row: one field if the node is a field, else all
// field and parameter children of a table, query, procedure or view. Returns true when rows went
// in; false covers a refusal, an empty object and an error already logged.
bool mdcVexa::AddItems(QTreeWidgetItem* node, int hit) {
    try {
        const QString db = General::GetDBName(clsKeyedTree::Key(node));
        clsVexaList::Items items = ListItems();
        // A data object draws on one database, so the first row's tag speaks for the whole list.
        // With an empty list any database will do.
        if (!items.empty()) {
            const QString listDB = clsVexaList::DBPart(items.front().Tag);
            if (listDB != db) {
                MsgBox(QStringLiteral("You can only add fields from a single database to a data object. This data "
                                      "object already contains fields from '") +
                           listDB + QStringLiteral("'."),
                       vbOKOnly | vbInformation);
                return false;
            }
        }
        std::shared_ptr<clsDB> reader = Reader(db);
        if (!reader)
            Raise(ErrNo::InvalidArgument, QStringLiteral("'%1' is not an open database.").arg(db));
        // Captions of the branches that group objects in the database tree. They must match the
        // tree's texts exactly, as the test below compares them.
        static const QStringList categories = {"Tables", "QueryDefs", "Stored Procedures", "Views"};
        QTreeWidgetItem* parent = node->parent();
        if (!parent)
            return false;
        // A node is one field when the reader made it as one; without a recorded
        // kind, when its parent is no category.
        const eNodeKind kind = clsKeyedTree::Kind(node);
        const bool single = kind == nkField || kind == nkParam || kind == nkResultField ||
                            (kind == nkNone && !categories.contains(parent->text(0)));
        // The owner is the table or query, the category the branch above it. For a field CustID
        // under Orders under Tables, the owner is Orders and the category Tables; if Orders itself
        // was dragged, the owner is the node.
        QTreeWidgetItem* owner = single ? parent : node;
        QTreeWidgetItem* category = owner->parent();
        if (!category)
            return false;
        const qint32 fileType = reader->FileType();
        // The parent type is the category, with "SQL " before it for file type 2 and empty for
        // types other than 0 and 2. The category Views thus gives "SQL Views" or "Views".
        // StoreVexa compares these strings, so the spelling matters.
        const QString parentType = fileType == 2   ? QStringLiteral("SQL ") + category->text(0)
                                   : fileType == 0 ? category->text(0)
                                                   : QString();
        std::vector<VexaListItem> added;
        auto addNode = [&](QTreeWidgetItem* n) {
            // The node's text holds both name and type, which are split here. CustID of Orders in
            // database Sales becomes the key "Orders.CustID" with the tag "Sales|Tables".
            const auto [name, typeText] = clsVexaList::SplitNodeText(n->text(0));
            added.push_back({owner->text(0) + u'.' + name, typeText, db + u'|' + parentType, clsKeyedTree::Image(n),
                             false});
        };
        if (single) {
            addNode(node);
        } else {
            for (int i = 0; i < node->childCount(); ++i) {
                // The image number tells fields and parameters from other children, which are
                // passed over.
                const int image = clsKeyedTree::Image(node->child(i));
                if (image == IMG_FIELD || image == IMG_PARAM)
                    addNode(node->child(i));
            }
        }
        // An object without fields changes nothing.
        if (clsVexaList::Insert(items, added, hit) == 0)
            return false;
        for (auto& it : items)
            it.Selected = false;
        setListItems(items, -1);
        return true;
    } catch (...) {
        LogError(QStringLiteral("mdcVexa_AddItems"));
        return false;
    }
}

// Marks the row under pos as the one being dragged. False over empty space, and then no drag
// starts.
bool mdcVexa::BeginItemDrag(const QPoint& pos) {
    QTreeWidgetItem* item = lvwVexa->itemAt(pos);
    if (!item)
        return false;
    // NoUpdate leaves a selection of several rows as it is. The drop handler moves the current
    // row, so it has to be set here.
    lvwVexa->setCurrentItem(item, 0, QItemSelectionModel::NoUpdate);
    m_itemDragging = true;
    // A null point stops further mouse moves from starting a second drag. eventFilter passes
    // m_mouseDown itself by reference, so pos becomes null here too; the row must be looked up
    // before this line.
    m_mouseDown = QPoint();
    return true;
}

// Shared by PromoteItems and DemoteItems. The selected rows move in a copy of the list; the result
// is the row to make current, or a negative number when nothing could move, and then the list and
// m_dirty stay untouched.
void mdcVexa::MoveBlock(bool up) {
    clsMousePointer mp;
    mp.SetMouse(vbHourglass);
    clsVexaList::Items items = ListItems();
    const int last = up ? clsVexaList::Promote(items) : clsVexaList::Demote(items);
    if (last < 0)
        return;
    setListItems(items, last);
    m_dirty = true;
}

void mdcVexa::PromoteItems() {
    try {
        MoveBlock(true);
    } catch (...) {
        LogError(QStringLiteral("mdcVexa_PromoteItems"));
    }
}

void mdcVexa::DemoteItems() {
    try {
        MoveBlock(false);
    } catch (...) {
        LogError(QStringLiteral("mdcVexa_DemoteItems"));
    }
}

void mdcVexa::DeleteItems() {
    try {
        clsMousePointer mp;
        mp.SetMouse(vbHourglass);
        clsVexaList::Items items = ListItems();
        // Zero means that nothing was selected to delete, so the list is not rebuilt and the
        // window not marked changed.
        if (clsVexaList::DeleteSelected(items) > 0) {
            setListItems(items, -1);
            m_dirty = true;
        }
    } catch (...) {
        LogError(QStringLiteral("mdcVexa_DeleteItems"));
    }
    ToolBarStatus();
}

// Removes the data object from its library and then closes the window. The shared routine gets the
// save prompt and the removal as callbacks; when it returns false, the window stays open.
void mdcVexa::RemoveItem() {
    try {
        if (!m_vexa || !m_vexaLib)
            return;
        if (!EditorServices::RemoveItem(
                eExplorerTab::Vexa, m_vexaLib->Name(), m_vexa->Name(), [this] { return CheckDirty(); },
                [this](const QString& name) { return m_vexaLib->RemoveVexa(name); }))
            return;
        // The prompt has settled the data object: the close asks nothing.
        m_dirty = false;
        if (QMdiSubWindow* sub = SubWindow())
            sub->close();
        else
            close();
    } catch (...) {
        LogError(QStringLiteral("mdcVexa_RemoveItem"));
    }
}

// ---- storing and refreshing fields ---------------------------------------------

bool mdcVexa::StoreVexa(std::shared_ptr<colVexaFlds>& CVexaFlds, bool bForProperties) {
    // Builds a new collection from the rows and has the database reader fill in the details. The
    // data object's own fields are not touched, so callers can fall back on them. Its type,
    // however, is set along the way, even if the method fails later, so callers keep the old type
    // and put it back. An empty list gives an empty collection and true.
    clsMousePointer mp;
    mp.SetMouse(vbHourglass);
    CVexaFlds = std::make_shared<colVexaFlds>();
    try {
        bool result = true;
        bool anyField = false, anyQuery = false;
        QString dbKey;
        const clsVexaList::Items items = ListItems();
        for (size_t i = 0; i < items.size(); ++i) {
            const VexaListItem& item = items[i];
            dbKey = clsVexaList::DBPart(item.Tag);
            const QString parentType = clsVexaList::ParentPart(item.Tag);
            // Testing the first row is enough, as the rows share one database. The test comes
            // before any field is added or the type changed.
            if (i == 0 && !IsDBOpen(dbKey)) {
                mp.RestoreMouse();
                const QString start = u'\'' + dbKey + QStringLiteral("' is not an open database in '") +
                                      ExplorerCaption() + QStringLiteral("'. ");
                // For the properties this is only a notice, since ShowProperties goes on with the
                // saved fields. For a save it tells the user what to open first, and the save ends
                // there.
                if (bForProperties)
                    MsgBox(start + QStringLiteral("Quillmaker will not be able to refresh the properties directly "
                                                  "from the database. Properties will be shown as of the last time "
                                                  "that '") +
                               windowTitle() + QStringLiteral("' was saved."),
                           vbOKOnly | vbInformation);
                else
                    MsgBox(start + QStringLiteral("Please open '") + dbKey + QStringLiteral("' before working with '") +
                               windowTitle() + QStringLiteral("'."),
                           vbOKOnly | vbInformation);
                return false;
            }
            auto fld = CVexaFlds->Add(item.Key);
            fld->setParentType(parentType);
            // Positions count from 1, so the first row gets 1 and the order of the list is what
            // gets stored.
            fld->setPosition(static_cast<qint32>(i + 1));
            const QString fieldType = clsVexaList::FieldTypeFor(parentType, item.Icon);
            if (!fieldType.isEmpty())
                fld->setFieldType(fieldType);
            // Notes which reader calls are needed after the loop. A row typed "Field" asks for the
            // field details; the other rows ask for parameters and result fields if they come from
            // a query or an SQL stored procedure.
            if (fieldType == u"Field")
                anyField = true;
            else if (parentType == u"QueryDefs" || parentType == u"SQL Stored Procedures")
                anyQuery = true;
            // Set for each row whose parent type has a matching data object type, so the last such
            // row decides.
            if (m_vexa)
                if (const auto type = clsVexaList::VexaTypeFor(parentType))
                    m_vexa->setVexaType(*type);
        }
        // The key left over from the last row; blank when the list was empty, and then the reader
        // is not asked for anything.
        if (!dbKey.trimmed().isEmpty() && IsDBOpen(dbKey)) {
            std::shared_ptr<clsDB> reader = Reader(dbKey);
            if (anyField && !reader->FillVexaFlds(*CVexaFlds))
                result = false;
            // Both calls are made even if the first one fails, so the collection gets as much as
            // the reader can give, while the result still reports the failure.
            if (anyQuery) {
                if (!reader->FillVexaParams(*CVexaFlds))
                    result = false;
                if (!reader->FillVexaResultFlds(*CVexaFlds))
                    result = false;
            }
        }
        return result;
    } catch (...) {
        mp.RestoreMouse();
        LogError(QStringLiteral("mdcVexa_StoreVexa"));
        return false;
    }
}

// Stores the list and the WHERE text in the data object and has the library write it. True only
// when the library reports success; otherwise the data object gets back its former fields, text
// and type, and m_dirty is left alone.
bool mdcVexa::SaveVexa() {
    if (!m_vexa || !m_vexaLib)
        return false;
    // What the data object holds now: it keeps it unless the file is written.
    const auto oldFlds = m_vexa->VexaFlds();
    const QString oldWhere = m_vexa->WhereClause();
    // Kept because StoreVexa changes the type row by row, before it is known whether the save will
    // succeed.
    const eVexaType oldType = m_vexa->VexaType();
    bool saved = false;
    try {
        std::shared_ptr<colVexaFlds> flds;
        if (StoreVexa(flds, false)) {
            m_vexa->setVexaFlds(flds);
            m_vexa->setWhereClause(clsRichTextBox::Of(txtVexa)->Text());
            mdfMain* frame = App().MainForm;
            if (!frame)
                RaiseObjectNotSet(QStringLiteral("the main window is not open"));
            saved = m_vexaLib->SaveVexa(*frame->cdlgMain, m_vexa->Name());
        }
    } catch (...) {
        LogError(QStringLiteral("mdcVexa_SaveVexa"));
        saved = false;
    }
    if (saved) {
        m_dirty = false;
    } else {
        // Reached after a refusal, a failed write and an exception alike, so the data object does
        // not hold fields that are in no file.
        m_vexa->setVexaFlds(oldFlds);
        m_vexa->setWhereClause(oldWhere);
        m_vexa->setVexaType(oldType);
    }
    return saved;
}

// Clears the file name and then saves, so the save starts without a known file. If it does not go
// through, the old name comes back and the data object still belongs to its former file.
void mdcVexa::SaveItemAs() {
    try {
        if (!m_vexa || !m_vexaLib)
            return;
        const QString oldFile = m_vexa->FileName();
        m_vexa->setFileName(QString());
        if (SaveVexa())
            m_vexaLib->setDirty(true);
        else
            m_vexa->setFileName(oldFile);
    } catch (...) {
        LogError(QStringLiteral("mdcVexa_SaveItemAs"));
    }
}

// Shows the properties of the current field, read afresh from the database where possible and
// otherwise as last saved. Looking must not change the data object, so the type that StoreVexa
// alters is put back on the normal path and in the catch block.
void mdcVexa::ShowProperties() {
    clsMousePointer mp;
    mp.SetMouse(vbHourglass);
    const eVexaType oldType = m_vexa ? m_vexa->VexaType() : eTable;
    try {
        QTreeWidgetItem* selected = lvwVexa->currentItem();
        if (!selected || !selected->isSelected())
            Raise(ErrNo::InvalidArgument, QStringLiteral("No field is selected."));
        std::shared_ptr<colVexaFlds> fresh;
        const bool refreshed = StoreVexa(fresh, true);
        if (m_vexa)
            m_vexa->setVexaType(oldType);
        // If the refresh failed, the saved collection stands in. A field added since the last save
        // is not in it, and the lookup then ends in the error below.
        const auto flds = refreshed ? fresh : (m_vexa ? m_vexa->VexaFlds() : nullptr);
        const auto fld = flds ? flds->Item(selected->text(0)) : nullptr;
        if (!fld)
            Raise(ErrNo::InvalidArgument,
                  QStringLiteral("The field '%1' has not been saved yet.").arg(selected->text(0)));

        // The small properties layout: one sorted list of names and values.
        QDialog dlg(App().MainForm ? static_cast<QWidget*>(App().MainForm) : this);
        dlg.setObjectName(QStringLiteral("dlgProps"));
        dlg.setWindowTitle(QStringLiteral("Properties - ") + fld->Name());
        auto* layout = new QVBoxLayout(&dlg);
        auto* list = new clsListView(&dlg);
        list->setObjectName(QStringLiteral("lvwDB"));
        layout->addWidget(list);
        dlg.resize(Global::TwipsToPixelsX(5000), Global::TwipsToPixelsY(4200));
        // The list view's own calls count columns from 1, so 1 is the name and 2 the value, while
        // Qt's sortByColumn further down counts from 0.
        list->setColumnText(1, QStringLiteral("Property Name"));
        list->AddColumn(0, QStringLiteral("Value"));
        for (const auto& [caption, value] : clsVexaList::PropertyRows(*fld)) {
            const int row = list->AddItem(caption, caption, IMG_PROPS);
            list->setSubItem(row, 1, value);
        }
        // Turned on after the rows are filled: with sorting active, a row could move between
        // AddItem and the setSubItem call that uses its number.
        list->setSortingEnabled(true);
        list->sortByColumn(0, Qt::AscendingOrder);
        // Widths here are in twips. For a dialog 4995 twips wide, the names get 1665 and the
        // values 3330 less the room for a scroll bar.
        const int width = Global::PixelsToTwipsX(dlg.width());
        list->setColumnWidth(1, width / 3);
        list->setColumnWidth(2, width - width / 3 - App().ScrollBarAllowance);
        if (list->topLevelItemCount() > 0) {
            list->setCurrentItem(list->topLevelItem(0));
            list->scrollToItem(list->topLevelItem(0));
        }
        // The hourglass has to go before exec, which does not return until the dialog is closed.
        mp.RestoreMouse();
        dlg.exec();
        General::RefreshMain();
    } catch (...) {
        mp.RestoreMouse();
        if (m_vexa)
            m_vexa->setVexaType(oldType);
        LogError(QStringLiteral("mdcVexa_ShowProperties"));
    }
}

// ---- the join proposal and the WHERE box -----------------------------------------

void mdcVexa::CheckWhereClause(QTreeWidgetItem* node) {
    // Offers a WHERE clause that joins the tables now in the list, and puts it in the box if the
    // rules or the user allow.
    try {
        const QString db = General::GetDBName(clsKeyedTree::Key(node));
        std::shared_ptr<clsDB> reader = Reader(db);
        if (!reader)
            Raise(ErrNo::InvalidArgument, QStringLiteral("'%1' is not an open database.").arg(db));
        QStringList keys;
        // Keys have the form "Orders.CustID"; the parts before the dot name the tables to join.
        for (const VexaListItem& it : ListItems())
            keys << it.Key;
        // The proposal is put together from joins between two tables at a time, each asked of the
        // database reader through the callback.
        const QString proposal = clsVexaList::JoinProposal(
            clsVexaList::TablePrefixes(keys),
            [&](const QString& a, const QString& b) { return reader->WhereClause(a, b); });
        clsRichTextBox* box = clsRichTextBox::Of(txtVexa);
        const QString current = box->Text();
        // Three outcomes: Keep leaves the box alone, Ask lets the user decide, and Replace goes
        // ahead without a question. Any answer but Yes keeps the current text.
        switch (clsVexaList::JoinAction(current, proposal)) {
        case eJoinAction::Keep: return;
        case eJoinAction::Ask:
            if (MsgBox(QStringLiteral("Would you like to replace the current WHERE clause with the appropriate table "
                                      "join?"),
                       vbYesNo) != vbYes)
                return;
            break;
        case eJoinAction::Replace: break;
        }
        // An equal text is not set again, so the box does not report a change.
        if (current != proposal)
            box->setText(proposal);
    } catch (...) {
        LogError(QStringLiteral("mdcVexa_CheckWhereClause"));
    }
}

// Sets Cut, Copy, Delete and Paste from the state of the WHERE box. It runs on each change of its
// selection and also from within ToolBarStatus.
void mdcVexa::EditMenuStatus() {
    TRDunmere* bars = Bars();
    // A window that is closing sets no tools: the ones after it do.
    if (!bars || m_unloaded)
        return;
    try {
        // ToolBarStatus may have turned redrawing off already. Restoring the earlier state instead
        // of turning it on lets that outer hold last until ToolBarStatus is done.
        const bool wasOn = bars->Redraw();
        bars->setRedraw(false);
        const bool minimized = Minimized();
        const bool selection = txtVexa->textCursor().hasSelection();
        for (const char* id : {"ID_Cut", "ID_Copy", "ID_Delete"})
            EnableTool(id, selection && !minimized);
        const QClipboard* clip = QApplication::clipboard();
        EnableTool("ID_Paste", clip && !clip->text().isEmpty() && !minimized);
        bars->setRedraw(wasOn);
    } catch (...) {
        bars->setRedraw(true);
        LogError(QStringLiteral("mdcVexa_EditMenuStatus"));
    }
}

void mdcVexa::Form_Activate() {
    UpdateWindowList(this);
    ToolBarStatus();
}

// Sets the shared tools for this window according to whether the box, the list or something else
// has the focus. Call it after anything that changes the focus, the selection or the rows.
void mdcVexa::ToolBarStatus() {
    TRDunmere* bars = Bars();
    if (!bars || m_unloaded)
        return;
    try {
        // Redrawing is off while the tools change, so the bars are drawn once at the end. Each way
        // out below, the catch block included, has to turn it on again.
        bars->setRedraw(false);
        for (const char* id : {"ID_RemoveLibrary", "ID_RemoveDataObject", "ID_Rename", "ID_Save", "ID_SaveAs",
                               "ID_Print"})
            EnableTool(id, true);
        if (m_vexa) {
            clsMenuCaptions captions(bars);
            captions.ModifyContextMenu(m_vexa->Name());
            captions.ModifyRenameVexaItemMenu(m_vexa->Name());
            // File's Remove and the Library menu's Remove act on this window's
            // data object, not on the explorer's selection.
            captions.ModifyRemoveMenu(false, m_vexa->Name());
            captions.ModifyLibraryRemoveMenu(m_vexa->Name(), QString());
            captions.DescribeRemove(eRemoveTarget::Vexa);
        }
        EnableTool("ID_RemoveTemplate", false);
        for (const char* id : {"ID_Undo", "ID_Redo", "ID_Find", "ID_FindNext", "ID_FindPrevious", "ID_Replace"})
            EnableTool(id, false);

        const bool minimized = Minimized();
        QWidget* focus = QApplication::focusWidget();
        // In a scrolling view the focus can be on a child widget, so descendants count as well.
        const bool inList = focus && (focus == lvwVexa || lvwVexa->isAncestorOf(focus));
        const bool inBox = focus && (focus == txtVexa || txtVexa->isAncestorOf(focus));
        if (inBox) {
            EditMenuStatus();
            EnableTool("ID_SelectAll", !minimized);
            EnableTool("ID_Properties", false);
        } else if (inList) {
            for (const char* id : {"ID_Cut", "ID_Copy", "ID_Paste", "ID_SelectAll"})
                EnableTool(id, false);
            QTreeWidgetItem* current = lvwVexa->currentItem();
            if (!current) {
                EnableTool("ID_Properties", false);
            } else if (current->isSelected()) {
                const int at = lvwVexa->indexOfTopLevelItem(current);
                EnableTool("ID_Properties", !minimized);
                // Goes by the place of the current row: of three rows, the first can only be
                // demoted, the last only promoted, and the middle one both.
                EnableTool("ID_Promote", at > 0);
                EnableTool("ID_Demote", at < lvwVexa->topLevelItemCount() - 1);
            } else {
                for (const char* id : {"ID_Properties", "ID_Promote", "ID_Demote"})
                    EnableTool(id, false);
            }
            // Unlike the tools above, Delete goes by the whole selection, as DeleteItems removes
            // all selected rows.
            EnableTool("ID_Delete", !lvwVexa->selectedItems().isEmpty() && !minimized);
        } else {
            for (const char* id : {"ID_Cut", "ID_Copy", "ID_Paste", "ID_SelectAll"})
                EnableTool(id, false);
            EditMenuStatus();
        }
        EnableTool("ID_RefreshWorkSpace", !App().WorkspaceFile.trimmed().isEmpty() || App().WorkspaceDirty);
        EnableTool("ID_CloseAll", true);
        bars->setRedraw(true);
    } catch (...) {
        bars->setRedraw(true);
        LogError(QStringLiteral("mdcVexa_ToolBarStatus"));
    }
}

void mdcVexa::ShowItemMenu() {
    try {
        if (QMdiSubWindow* sub = SubWindow())
            if (mdfMain* frame = App().MainForm; frame && frame->mdiArea->activeSubWindow() != sub) {
                // A right click can land in a window that is not the active one. It is activated
                // first, so that the menu is shown for this window.
                frame->mdiArea->setActiveSubWindow(sub);
                General::RefreshMain();
            }
        // Comes before the popup, because the menu shows the tools in the state they have at that
        // moment.
        ToolBarStatus();
        if (TRDunmere* bars = Bars())
            bars->ShowPopup(QStringLiteral("ID_mnuVexaItem"), QCursor::pos());
    } catch (...) {
        LogError(QStringLiteral("mdcVexa_lvwVexa_MouseUp"));
    }
}

void mdcVexa::ShowEditMenu() {
    try {
        if (QMdiSubWindow* sub = SubWindow())
            if (mdfMain* frame = App().MainForm; frame && frame->mdiArea->activeSubWindow() != sub) {
                frame->mdiArea->setActiveSubWindow(sub);
                General::RefreshMain();
            }
        // ToolBarStatus goes by the focus, so the box must have it first; otherwise Select All
        // would be off in the menu.
        txtVexa->setFocus();
        ToolBarStatus();
        if (TRDunmere* bars = Bars())
            bars->ShowPopup(QStringLiteral("ID_mnuEdit"), QCursor::pos());
    } catch (...) {
        LogError(QStringLiteral("mdcVexa_txtVexa_MouseUp"));
    }
}

namespace {
bool IsShiftF10(const QKeyEvent* e) {
    // The keypad flag is masked out, as it says nothing about Shift, Ctrl or Alt. Auto-repeated
    // events are left out, so a held key does not open the menu again and again.
    return e->key() == Qt::Key_F10 && (e->modifiers() & ~Qt::KeypadModifier) == Qt::ShiftModifier &&
           !e->isAutoRepeat();
}
} // namespace

// Handles events of four objects: the frame, the list's viewport, the list and the WHERE box.
// Returning true ends the event here; the rest go on to their own widget, so ordinary clicks and
// typing work as usual.
bool mdcVexa::eventFilter(QObject* watched, QEvent* event) {
    if (watched == SubWindow()) {
        // Not while the frame is hidden or goes away, nor while another window
        // has the tools (the docked explorer holding the keys, say).
        if ((event->type() == QEvent::Resize || event->type() == QEvent::WindowStateChange) && window()->isVisible() &&
            CommandTargets::HoldsTheTools(this))
            ToolBarStatus();
    } else if (watched == lvwVexa->viewport()) {
        switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            // QDragEnterEvent derives from QDragMoveEvent, so one cast serves both cases.
            auto* e = static_cast<QDragMoveEvent*>(event);
            ExplorerPane* explorer = App().ExplorerWindow();
            const bool fromTree = explorer && e->source() == explorer->Tree(eExplorerTab::DB);
            const bool fromList = e->source() == lvwVexa && m_itemDragging;
            if (fromTree || fromList)
                e->acceptProposedAction();
            else
                e->ignore();
            // Handled here whether accepted or refused, since the tree widget's own drag code
            // would otherwise judge the drag by its own rules.
            return true;
        }
        case QEvent::Drop: {
            auto* e = static_cast<QDropEvent*>(event);
            lvwVexa_DragDrop(e->source(), e->position().toPoint());
            e->acceptProposedAction();
            return true;
        }
        case QEvent::MouseButtonPress:
            // Remembers where a possible drag begins. The press itself goes on to the list, which
            // selects the row as usual.
            m_mouseDown = static_cast<QMouseEvent*>(event)->position().toPoint();
            break;
        case QEvent::MouseButtonRelease:
            m_mouseDown = QPoint();
            break;
        case QEvent::MouseMove: {
            auto* e = static_cast<QMouseEvent*>(event);
            // At 15 twips a pixel, 30 twips are 2 pixels, so a drag starts once the mouse is 3
            // pixels away in either direction. Smaller movements remain a click.
            const int limit = Global::TwipsToPixelsX(30);
            if (e->buttons() != Qt::NoButton && !m_mouseDown.isNull() &&
                (std::abs(e->position().toPoint().x() - m_mouseDown.x()) > limit ||
                 std::abs(e->position().toPoint().y() - m_mouseDown.y()) > limit)) {
                if (BeginItemDrag(m_mouseDown)) {
                    auto* drag = new QDrag(lvwVexa);
                    auto* mime = new QMimeData;
                    mime->setData(kItemMime, lvwVexa->currentItem()->text(0).toUtf8());
                    drag->setMimeData(mime);
                    // exec does not return until the drag is over, and a drop on this list has
                    // then already rebuilt the rows, so item pointers from before it are no longer
                    // valid.
                    drag->exec(Qt::MoveAction);
                    // The drop handler clears the flag for a drop on the list; this covers a drag
                    // that was cancelled or ended elsewhere.
                    m_itemDragging = false;
                }
                return true;
            }
            break;
        }
        default: break;
        }
    } else if (watched == lvwVexa) {
        if (event->type() == QEvent::KeyPress) {
            auto* e = static_cast<QKeyEvent*>(event);
            // Taken here so that Delete acts on the selected rows when the list has the focus,
            // without going through the menu tool.
            if (e->key() == Qt::Key_Delete) {
                DeleteItems();
                return true;
            }
            if (e->key() == Qt::Key_Escape)
                m_itemDragging = false;
        } else if (event->type() == QEvent::KeyRelease && IsShiftF10(static_cast<QKeyEvent*>(event))) {
            // The context-menu key comes as a context-menu event; Shift+F10 acts the same.
            ShowItemMenu();
        } else if (event->type() == QEvent::FocusIn) {
            ToolBarStatus();
        }
    } else if (watched == txtVexa) {
        if (event->type() == QEvent::KeyPress) {
            auto* e = static_cast<QKeyEvent*>(event);
            // Qt reports Shift+Tab as Key_Backtab, so both keys are tested.
            const bool tab = e->key() == Qt::Key_Tab || e->key() == Qt::Key_Backtab;
            if (tab && txtVexa->textCursor().hasSelection() &&
                !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
                // The Shift state picks the direction in which the selected lines move. Without a
                // selection, or with Ctrl or Alt held, the key goes on to the box.
                General::MultiTab(*clsRichTextBox::Of(txtVexa), e->modifiers() & Qt::ShiftModifier);
                return true;
            }
        } else if (event->type() == QEvent::KeyRelease && IsShiftF10(static_cast<QKeyEvent*>(event))) {
            ShowEditMenu();
        } else if (event->type() == QEvent::FocusIn) {
            // The WHERE box is what Find searches while it has the focus.
            EditorServices::SetFindControl(clsRichTextBox::Of(txtVexa));
            ToolBarStatus();
        }
    }
    return QWidget::eventFilter(watched, event);
}
