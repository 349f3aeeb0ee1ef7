// The explorer's databases: opening Access files and ODBC data sources,
// the database tree's events, the properties dialog and closing a database.

#include "mdcCodeGen.h"

#include "DocumentWindow.h"
#include "CreateObject.h"
#include "DBKey.h"
#include "Err.h"
#include "General.h"
#include "ExplorerServices.h"
#include "GetDBClass.h"
#include "JetDatabase.h"
#include "JetErrors.h"
#include "LogError.h"
#include "MsgBox.h"
#include "OdbcCatalog.h"
#include "clsApp.h"
#include "clsCommonDialog.h"
#include "clsKeyedTree.h"
#include "clsListView.h"
#include "clsMRU.h"
#include "clsMousePointer.h"
#include "clsSQLConn.h"
#include "clsRegSettings.h"
#include "colDBs.h"
#include "dlgODBC.h"
#include "dlgPassword.h"
#include "dlgProps.h"
#include "mdfMain.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTimer>

// Opens Access files and ODBC sources and keeps each one as a reader object in App().DBs, under a
// key that can be got back from a tree node with General::GetDBName. The open methods make a
// connection, create a reader, add it to the collection and let it build its branch in tvwDB. From
// then on, tree events, the properties dialog and closing go from node to key to reader. Errors
// end in each method's own catch block, which undoes a partial open where there is one. Opening or
// closing a database marks the workspace changed.
std::function<std::shared_ptr<clsSQLConn>(QWidget*, const QString&)> mdcCodeGen::OdbcConnector;
// Compared through QObject::inherits, so it must be the class name as the meta-object knows it,
// and derived editor classes match too.
QString mdcCodeGen::VexaEditorClass = QStringLiteral("mdcVexa");


namespace {

// Does nothing until the main form and its status panel exist, so callers need no check of their
// own. The open methods pass an empty string at the end to clear their progress text.
void Status(const QString& text) {
    if (App().MainForm && App().MainForm->staPanel1)
        App().MainForm->ShowStatus(text);
}

// Parent for the modal dialogs; null while there is no main form, which makes them top-level
// windows.
QWidget* Owner() { return App().MainForm ? static_cast<QWidget*>(App().MainForm) : nullptr; }

} // namespace

// Watches tvwDB and its viewport for the keys and mouse releases the explorer handles.
class DBTreeEventFilter : public QObject {
public:
    // The explorer is the QObject parent, so the filter is deleted with it and eventFilter can
    // find it through parent().
    explicit DBTreeEventFilter(mdcCodeGen* explorer) : QObject(explorer) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        // While the explorer is taken down the tree still sees events; by then
        // the parent is no explorer any more.
        auto* explorer = qobject_cast<mdcCodeGen*>(parent());
        return explorer ? explorer->DBTreeEvent(watched, event) : false;
    }
};

clsKeyedTree* mdcCodeGen::DBTree() const { return clsKeyedTree::FromObject(tvwDB); }

QTreeWidgetItem* mdcCodeGen::LastDBNode() const {
    // The persistent index goes invalid as the node leaves the tree, so the
    // pointer is never read after its node was deleted.
    return m_lastDBNodeIndex.isValid() ? m_lastDBNode : nullptr;
}

// Connects the tree's signals and installs the event filter. It needs tvwDB to exist already and
// should run once per tree, since a second call would connect each signal again and handle every
// event twice.
void mdcCodeGen::InitDBTree() {
    // The tree's own events take the explorer's handling, whatever a test's explorer gives the editors.
    const auto interact = [this](QTreeWidgetItem* node) { mdcCodeGen::tvwDBInteract(node); };
    connect(tvwDB, &QTreeWidget::itemExpanded, this, interact);
    connect(tvwDB, &QTreeWidget::itemCollapsed, this, interact);
    // A click only refreshes the tools. Loading a node's children is left to expanding and
    // collapsing, so selecting a node does not query the database.
    connect(tvwDB, &QTreeWidget::itemClicked, this, [this] { ToolBarStatus(); });
    auto* filter = new DBTreeEventFilter(this);
    tvwDB->installEventFilter(filter);
    // The same filter sits on both objects because in a Qt item view mouse events arrive at the
    // viewport, while key events go to the tree itself. DBTreeEvent tells them apart by the
    // watched object.
    tvwDB->viewport()->installEventFilter(filter);
}

// Returns true to swallow an event and false to let the tree handle it as well. Presses and
// releases are only noted here and passed on, so selecting and expanding keep working as usual.
bool mdcCodeGen::DBTreeEvent(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Enter and Esc do nothing in the tree.
        return key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape;
    }
    case QEvent::KeyRelease: {
        auto* k = static_cast<QKeyEvent*>(event);
        // The Menu key and Shift+F10 take the same route as a right-button release, so keyboard
        // and mouse share one way to the context menu.
        if (k->key() == Qt::Key_Menu || (k->key() == Qt::Key_F10 && (k->modifiers() & Qt::ShiftModifier)))
            tvwDB_MouseUp(Qt::RightButton);
        return false;
    }
    case QEvent::ContextMenu:
        // The menu comes from the deferred timer, not from the tree.
        return true;
    case QEvent::MouseButtonPress:
        // The position is in viewport coordinates, so only presses seen on the viewport are
        // recorded.
        if (watched == tvwDB->viewport() && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
            m_dbDragStart = static_cast<QMouseEvent*>(event)->position().toPoint();
        return false;
    case QEvent::MouseButtonRelease:
        if (watched == tvwDB->viewport())
            tvwDB_MouseUp(static_cast<QMouseEvent*>(event)->button());
        return false;
    default:
        return false;
    }
}

// Called for mouse releases on the viewport and, with the right button, for the context-menu keys.
// Whatever the button, it ends by clearing the recorded drag start.
void mdcCodeGen::tvwDB_MouseUp(Qt::MouseButton button) {
    if (button == Qt::RightButton) {
        mdfMain* frame = App().MainForm;
        // A floating explorer is shown and made the active document window before its menu is
        // requested. A docked one has no document window in use, so this step is skipped.
        if (!App().WorkspaceDocked && Window() && frame && frame->mdiArea->activeSubWindow() != Window()) {
            Window()->show();
            frame->mdiArea->setActiveSubWindow(Window());
            Window()->raise();
        }
        // The kind is set before the timer starts, because the menu is raised later from the timer
        // and has only this shared value to tell which tree asked for it.
        App().PopUpMenuKind = static_cast<qint16>(eExplorerTab::DB);
        if (frame && frame->tmrPopUp)
            frame->tmrPopUp->start();
    }
    m_dbDragStart = QPoint(0, 0);
}

// Runs when a node is expanded or collapsed and after a database is closed. It has the owning
// reader fill in the node's objects, then remembers the node if it is the selected one. A null
// node is allowed and only refreshes the tools.
void mdcCodeGen::tvwDBInteract(QTreeWidgetItem* node) {
    try {
        // A node already remembered is not filled again, so collapsing and reopening the selected
        // node costs no second InitObjs. A node that is handled without being selected is not
        // remembered and is passed to InitObjs on each event.
        if (node != LastDBNode()) {
            const QString key = clsKeyedTree::Key(node ? node : nullptr);
            const QString owner = node ? General::GetDBName(key).trimmed() : QString();
            // The root node belongs to no database, and a key without a database name has no
            // reader to ask.
            if (node && key != DBKey::kRootKey && !owner.isEmpty() && App().DBs) {
                if (auto reader = App().DBs->Item(owner))
                    reader->InitObjs(node);
            }
        }
        if (node && node == tvwDB->currentItem()) {
            m_lastDBNode = node;
            // The node's place in the model, kept up to date by the model and
            // cleared when the node or a branch above it is removed.
            QList<int> rows;
            // Collects the row numbers from the node up to the top, outermost first, then walks
            // down the model with them. For the second child of the first top-level item, rows is
            // {0, 1}: index(0, 0) gives the parent and index(1, 0, parent) gives the node.
            for (QTreeWidgetItem* n = node; n; n = n->parent())
                rows.prepend(n->parent() ? n->parent()->indexOfChild(n) : tvwDB->indexOfTopLevelItem(n));
            QModelIndex index;
            for (int row : rows)
                index = tvwDB->model()->index(row, 0, index);
            m_lastDBNodeIndex = QPersistentModelIndex(index);
        }
        ToolBarStatus();
    } catch (...) {
        LogError(QStringLiteral("mdcCodeGen_tvwDBInteract"));
    }
}

// With an empty MRUName the user picks the file; otherwise MRUName is the path. A missing file
// falls back to the picker. The status text is cleared on every way out.
void mdcCodeGen::OpenAccess(bool bStoreMRU, QString MRUName) {
    clsMousePointer pointer;
    pointer.SetMouse();
    QString path;
    QString password;
    bool passwordEntered = false;
    int attempts = 0;
    std::shared_ptr<JetDatabase> database;
    std::shared_ptr<clsDB> reader;
    QString key;
    bool added = false;
    try {
        if (MRUName.isEmpty()) {
            clsCommonDialog& dialog = *App().MainForm->cdlgMain;
            dialog.DefaultExt = QStringLiteral("mdb");
            dialog.DialogTitle = QStringLiteral("Open Database");
            // The dialog object belongs to the main form and is reused. With CancelError off,
            // cancelling raises nothing, so an empty FileName is the only sign of it and an old
            // name must not remain.
            dialog.FileName.clear();
            dialog.Filter = QStringLiteral("Access Databases (*.mdb)|*.mdb|All Files (*.*)|*.*");
            dialog.FilterIndex = 1;
            dialog.Flags = cdlOFNExplorer | cdlOFNFileMustExist | cdlOFNHideReadOnly;
            dialog.InitDir = App().AccessDir;
            dialog.CancelError = false;
            dialog.ShowOpen();
            General::RefreshMain();
            if (!dialog.FileName.isEmpty()) {
                path = dialog.FileName;
                // Kept so that the next picker starts in the folder used last.
                App().AccessDir = QDir::toNativeSeparators(QFileInfo(path).absolutePath());
            }
        } else {
            path = MRUName;
            General::RefreshMain();
        }
        if (!path.isEmpty()) {
            bool open = false;
            for (const auto& db : *App().DBs) {
                if (db->Name().toUpper() == path.toUpper()) {
                    MsgBox(QStringLiteral("Database '") + path + QStringLiteral("' is already open."), vbInformation);
                    open = true;
                    break;
                }
            }
            if (!open) {
                Status(QStringLiteral("Opening Access Database ") + path + QStringLiteral("..."));
                bool cancelled = false;
                // The first try uses an empty password, so an unprotected file opens without a
                // prompt. Only a bad-password error continues the loop; any other error goes to
                // the outer handler.
                for (;;) {
                    try {
                        // The password goes to the engine as its own argument.
                        database = JetDatabase::Open(path, password);
                        break;
                    } catch (const Err& e) {
                        if (e.Number() != ErrNo::JetBadPassword)
                            throw;
                    }
                    // attempts counts passwords typed, not tries to open. The empty first try
                    // fails at 0, the prompts raise it to 1, 2 and 3, and when the third typed
                    // password fails the loop ends before a fourth prompt.
                    if (attempts >= 3) {
                        MsgBox(QStringLiteral("You have made three invalid passwords to open '") + path +
                                   QStringLiteral("'. Unable to open '") + path + QStringLiteral("'."),
                               vbExclamation);
                        cancelled = true;
                        break;
                    }
                    dlgPassword prompt(Owner());
                    prompt.lblPassword[0]->setText(QStringLiteral("Database '") + path + QStringLiteral("'."));
                    if (passwordEntered)
                        MsgBox(QStringLiteral("Invalid password entered."), vbInformation);
                    // The normal pointer is put back while the modal prompt waits for the user,
                    // and the busy one returns for the next try.
                    pointer.RestoreMouse();
                    prompt.exec();
                    pointer.SetMouse();
                    if (prompt.DlgCancel()) {
                        cancelled = true;
                        break;
                    }
                    password = prompt.txtName->text();
                    ++attempts;
                    passwordEntered = true;
                }
                if (!cancelled && database) {
                    reader = CreateObject(QStringLiteral("Pollark.clsJetDB"));
                    if (!reader) {
                        database->Close();
                    } else {
                        // The path keeps its case: on this system it names another file otherwise.
                        key = database->Name();
                        App().DBs->Add(reader, key);
                        // Tells the handler below that the collection holds the reader. Everything
                        // after this point may throw, and the entry must then be removed again.
                        added = true;
                        reader->setConn(database);
                        reader->setDBTreeView(tvwDB);
                        reader->setName(key);
                        reader->InitTrees();
                        reader->setFileType(0);
                        // Recorded only once the tree is built, so a failed open leaves no
                        // recent-files entry. The last argument is empty: the typed password is
                        // not passed on.
                        if (bStoreMRU)
                            ExplorerServices::RecordRecentFile(key, 0, QString());
                        App().WorkspaceDirty = true;
                        ToolBarStatus();
                    }
                }
            }
        }
    } catch (...) {
        // The number is read before the clean-up, which has a try block of its own and may meet
        // further errors.
        const qint32 number = CurrentError().Number;
        // Nothing half-opened stays behind.
        if (reader) {
            try {
                reader->CloseDatabase();
            } catch (...) {
            }
            if (added)
                App().DBs->Remove(key);
            reader.reset();
        } else if (database) {
            database->Close();
        }
        // The retry passes an empty name and so shows the picker. Cancelling there leaves the path
        // empty and ends the chain; choosing another missing file repeats it.
        if (number == ErrNo::JetFileNotFound || number == ErrNo::JetInvalidPath) {
            MsgBox(QStringLiteral("Access Database '") + path + QStringLiteral("' cannot be found."), vbInformation);
            // A database opened by the second try marks the workspace changed itself.
            OpenAccess(bStoreMRU, QString());
        } else {
            LogError(QStringLiteral("mdcCodeGen_OpenAccess"));
        }
    }
    Status(QString());
}

// MRUName is a stored connect string, empty for a new connection, and MRUDBName is used only in
// messages. The connection is made first, since the reader class and the duplicate check both
// depend on it.
void mdcCodeGen::OpenODBC(bool bStoreMRU, QString MRUDBName, QString MRUName) {
    clsMousePointer pointer;
    pointer.SetMouse();
    std::shared_ptr<clsSQLConn> conn;
    std::shared_ptr<clsDB> reader;
    QString key;
    bool added = false;
    try {
        Status(MRUName.isEmpty() ? QStringLiteral("Opening ODBC...")
                                 : QStringLiteral("Opening ODBC Database ") + MRUDBName + QStringLiteral("..."));
        pointer.RestoreMouse();
        // A stored connect string sends only what a connection needs. One from
        // a workspace was filtered as the workspace was read; one from the
        // recent files (the settings file) is filtered here and said so.
        const QString settingsFile = App().RegSettings ? App().RegSettings->FileName() : QString();
        // Such a string is refused as a whole, before any connection is tried.
        if (!OdbcCatalog::SplitItems(MRUName).isEmpty()) {
            MsgBox(OdbcCatalog::SplitMessage(settingsFile, {MRUDBName}), vbInformation);
            Status(QString());
            return;
        }
        QStringList dropped;
        MRUName = OdbcCatalog::KnownConnect(MRUName, &dropped);
        if (!dropped.isEmpty())
            MsgBox(OdbcCatalog::DroppedMessage(settingsFile, dropped), vbInformation);
        // A connector that has been set replaces the dialog. A null result means the user
        // cancelled, and the method then just clears the status.
        conn = OdbcConnector ? OdbcConnector(Owner(), MRUName) : dlgODBC::Prompt(Owner(), MRUName);
        pointer.SetMouse();
        if (conn) {
            const QString classId = General::GetDBClass(*conn);
            // Only the program's own readers are created, whatever the settings say.
            if (classId.trimmed().isEmpty() || !General::IsReaderClass(classId)) {
                if (conn->Connect().contains(QStringLiteral(";FIL=MS Access;")))
                    MsgBox(QStringLiteral("Quillmaker does not support Access databases opened through ODBC. "
                                          "Please select Open Access Database from the File/Add menu. "),
                           vbInformation);
                else
                    MsgBox(QStringLiteral("This database is currently not supported."), vbInformation);
                conn->Close();
            } else {
                reader = CreateObject(classId);
                if (!reader) {
                    conn->Close();
                } else {
                    // The reader gets its connection and name before DBName is asked for, as the
                    // duplicate check needs the database behind the connection. It is not yet in
                    // the collection or the tree, so a duplicate can be dropped simply by closing
                    // the connection.
                    reader->setConn(conn);
                    reader->setName(conn->Name());
                    const QString dbName = reader->DBName();
                    const QString wanted = (conn->Name() + QStringLiteral(" - ") + dbName).toUpper();
                    bool open = false;
                    for (const auto& db : *App().DBs) {
                        // One data source can serve several databases, so both names are compared,
                        // ignoring case. Source "Sales" with database "Orders" is compared as
                        // "SALES - ORDERS". File type 2 limits the check to readers opened here.
                        if (db->FileType() == 2 && (db->Name() + QStringLiteral(" - ") + db->DBName()).toUpper() == wanted) {
                            MsgBox(QStringLiteral("Database '") + conn->Name() + QStringLiteral(" - ") + db->DBName() +
                                       QStringLiteral("' is already open."),
                                   vbInformation);
                            open = true;
                            break;
                        }
                    }
                    if (open) {
                        conn->Close();
                        reader.reset();
                    } else {
                        key = DBKey::OdbcKey(conn->Name(), dbName);
                        App().DBs->Add(reader, key);
                        added = true;
                        reader->setDBTreeView(tvwDB);
                        reader->InitTrees();
                        reader->setFileType(2);
                        if (bStoreMRU)
                            ExplorerServices::RecordRecentFile(key, 2, clsMRU::StripPassword(conn->Connect()));
                        App().WorkspaceDirty = true;
                        ToolBarStatus();
                    }
                }
            }
        }
    } catch (...) {
        const qint32 number = CurrentError().Number;
        // A refusal closes what it opened; a reader taken in goes out again.
        if (added) {
            try {
                reader->CloseDatabase();
            } catch (...) {
            }
            App().DBs->Remove(key);
        }
        // Closing the reader may already have closed the connection, hence the IsOpen check. If
        // the reader was never added, this is the step that closes it.
        if (conn && conn->IsOpen())
            conn->Close();
        // This one error number ends the open without a log entry; the clean-up above has still
        // been done.
        if (number != 40059)
            LogError(QStringLiteral("mdcCodeGen_OpenODBC"));
    }
    Status(QString());
}

// The reader fills the dialog's list and text box and returns the layout that fits them. The
// dialog is shown only for a layout from plList to plListTextSmall, so a node without properties
// can answer with a value outside that range.
void mdcCodeGen::ShowDBProps() {
    auto props = std::make_unique<dlgProps>(Owner());
    try {
        QTreeWidgetItem* node = tvwDB->currentItem();
        const QString key = node ? clsKeyedTree::Key(node) : QString();
        const QString owner = General::GetDBName(key).trimmed();
        if (node && key != DBKey::kRootKey && !owner.isEmpty()) {
            auto reader = App().DBs->Item(owner);
            // A node whose database is not in the collection is treated as an error and logged by
            // the handler below.
            if (!reader)
                Raise(ErrNo::Subscript);
            const qint32 layout = reader->InitProps(node, props->lvwDB, props->txtDB);
            if (layout >= plList && layout <= plListTextSmall) {
                props->Arrange(layout);
                props->setWindowTitle(QStringLiteral("Properties - ") + node->text(0));
                if (props->lvwDB->ItemCount() > 0) {
                    QTreeWidgetItem* first = props->lvwDB->topLevelItem(0);
                    props->lvwDB->setCurrentItem(first);
                    props->lvwDB->scrollToItem(first);
                }
                props->exec();
            }
        }
    } catch (...) {
        LogError(QStringLiteral("mdcCodeGen_ShowDBProps"));
    }
    // A fresh dialog each time: the next one starts from the design layout.
    props.reset();
}

// Closes the database that owns the selected node. With nothing selected, or with the root
// selected, only the tools are refreshed.
void mdcCodeGen::CloseDatabase() {
    try {
        QTreeWidgetItem* node = tvwDB->currentItem();
        const QString owner = node ? General::GetDBName(clsKeyedTree::Key(node)).trimmed() : QString();
        std::shared_ptr<clsDB> reader = owner.isEmpty() || clsKeyedTree::Key(node) == DBKey::kRootKey
                                            ? nullptr
                                            : App().DBs->Item(owner);
        if (reader) {
            bool saved = true;
            if (App().MainForm) {
                // Unsaved data-object editors are saved first, whichever library they belong to.
                // The first Save that returns false stops the close, leaving the database open;
                // editors saved before it stay saved.
                for (QMdiSubWindow* sub : App().MainForm->mdiArea->subWindowList()) {
                    QWidget* window = sub->widget();
                    auto* editor = dynamic_cast<DocumentWindow*>(window);
                    if (!editor || !window->inherits(VexaEditorClass.toLatin1().constData()))
                        continue;
                    if (editor->Dirty() && !editor->Save()) {
                        saved = false;
                        break;
                    }
                }
            }
            if (saved) {
                reader->CloseDatabase();
                // The local shared pointer keeps the reader alive until the method ends, even
                // after the collection lets go of it.
                App().DBs->Remove(owner);
                // The selection may have moved when the branch went, so the new current node is
                // handled as if it had just been opened. The remembered node no longer counts if
                // it was in the removed branch.
                mdcCodeGen::tvwDBInteract(tvwDB->currentItem());
                App().WorkspaceDirty = true;
            }
        }
    } catch (...) {
        LogError(QStringLiteral("mdcCodeGen_CloseDatabase"));
    }
    ToolBarStatus();
}
