// The explorer's workspace and library members: the workspace file, opening,
// creating, saving and closing libraries, and closing everything.

#include "mdcCodeGen.h"

#include "DocumentWindow.h"
#include "Err.h"
#include "ExplorerServices.h"
#include "FileOwners.h"
#include "General.h"
#include "LibraryFileKeys.h"
#include "LogError.h"
#include "MsgBox.h"
#include "OdbcCatalog.h"
#include "RegularFile.h"
#include "RuntimeText.h"
#include "TRDunmere.h"
#include "TRTool.h"
#include "TreeImages.h"
#include "Trees.h"
#include "clsApp.h"
#include "clsCommonDialog.h"
#include "clsHelp.h"
#include "clsKeyedTree.h"
#include "clsMousePointer.h"
#include "clsPulse.h"
#include "clsStore.h"
#include "clsWorkspaceFile.h"
#include "clsDBConn.h"
#include "colDBs.h"
#include "colTmplLibs.h"
#include "colVexaLibs.h"
#include "dlgNew.h"
#include "mdfMain.h"

#include <QFileInfo>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <functional>
#include <memory>
#include <vector>

namespace {

// What differs between the two kinds of library.
struct LibKind {
    const char* word;            // "Data Object Library"
    const char* newCaption;      // the name prompt
    const char* newLabel;
    qint32 helpContext;
    qint32 fileType;
    int image;
    qint32 tip;
    const char* ext;
    const char* newProc, *openProc, *closeProc;
};
constexpr LibKind kVexaKind{"Data Object Library", "New Data Object Library", "Data Object Library &Name:", 7020,
                            ftVexaLib, IMG_PROJ, 2, "qol", "mdcCodeGen_NewVexaLib", "mdcCodeGen_OpenVexaLib",
                            "mdcCodeGen_CloseVexaLib"};
constexpr LibKind kTmplKind{"Template Library", "New Template Library", "Template Library &Name:", 9020,
                            ftTmplLib, IMG_TMPL_LIB, 3, "qtl", "mdcCodeGen_NewTmplLib", "mdcCodeGen_OpenTmplLib",
                            "mdcCodeGen_CloseTmplLib"};

QString Word(const LibKind& k) { return QString::fromLatin1(k.word); }

const QString kWorkspaceFilter = QStringLiteral("Quillmaker Workspace (*.qmw)|*.qmw|All Files (*.*)|*.*");
constexpr qint32 kOpenFlags = cdlOFNExplorer | cdlOFNFileMustExist | cdlOFNHideReadOnly;
constexpr qint32 kSaveFlags = cdlOFNOverwritePrompt | cdlOFNHideReadOnly | cdlOFNPathMustExist;

// The kind's globals and tree, by type.
template <class Libs> Libs& LibsOf();
template <> colVexaLibs& LibsOf<colVexaLibs>() { return *App().VexaLibs; }
template <> colTmplLibs& LibsOf<colTmplLibs>() { return *App().TmplLibs; }
template <class Libs> const LibKind& KindOf();
template <> const LibKind& KindOf<colVexaLibs>() { return kVexaKind; }
template <> const LibKind& KindOf<colTmplLibs>() { return kTmplKind; }
template <class Libs> QString& DirOf();
template <> QString& DirOf<colVexaLibs>() { return App().VexaDir; }
template <> QString& DirOf<colTmplLibs>() { return App().TmplDir; }

void AddToTree(const clsVexaLib& lib, clsKeyedTree* tree) { Trees::InitVexaTrees(lib, tree); }
void AddToTree(const clsTmplLib& lib, clsKeyedTree* tree) { Trees::InitTmplTrees(lib, tree); }
// A new template library reads its smart-field catalogue at once.
void InitNew(clsVexaLib&) {}
void InitNew(clsTmplLib& lib) { lib.InitLib(nullptr); }

clsCommonDialog& Dialog() {
    mdfMain* frame = App().MainForm;
    if (!frame || !frame->cdlgMain)
        RaiseObjectNotSet(QStringLiteral("the main window's file dialog is not there"));
    return *frame->cdlgMain;
}

void SetStatus(const QString& text) {
    if (mdfMain* frame = App().MainForm)
        frame->ShowStatus(text);
}

void EnableTool(const char* id, bool on) {
    if (mdfMain* frame = App().MainForm)
        if (TRTool* tool = frame->tlbCodeGen->Tool(QString::fromLatin1(id)))
            tool->setEnabled(on);
}

// Asks to save a changed library; false when the user cancelled or the save
// was not done. A library answered No is no longer marked changed and is
// recorded in `declined`, so that a walk cancelled later can mark it again.
template <class Lib>
bool OfferSave(const std::shared_ptr<Lib>& lib, const LibKind& kind, std::vector<std::function<void()>>& declined) {
    if (!lib->Dirty())
        return true;
    const int answer = MsgBox(QStringLiteral("Do you want to save changes to %1 '%2'?").arg(Word(kind), lib->Name()),
                              vbQuestion | vbYesNoCancel);
    if (answer == vbCancel)
        return false;
    if (answer == vbYes)
        return lib->SaveLib(Dialog());
    lib->setDirty(false);
    declined.push_back([lib] { lib->setDirty(true); });
    return true;
}

// Why an entry did not open: the last thing its opener told the user, or
// the question at which the user stopped it.
QString WhyNotOpened(const MsgBoxWitness& said) {
    for (auto box = said.Said.crbegin(); box != said.Said.crend(); ++box)
        if ((box->buttons & 0x7) == vbOKOnly)
            return box->prompt.trimmed();
    if (!said.Said.isEmpty())
        return QStringLiteral("its opening was stopped at the question: ") + said.Said.last().prompt.trimmed();
    return QStringLiteral("it was not opened.");
}

} // namespace

// ---- Library windows ------------------------------------------------------

bool mdcCodeGen::CloseLibraryWindows(qint32 kind, const QString& libName) {
    return CloseAllLibraryWindows(kind, libName);
}

// Every changed data-object and template editor saves its item, in the order
// the windows were opened; false at the first that is not saved.
bool mdcCodeGen::SaveChangedEditors() {
    for (QMdiSubWindow* w : m_frame->mdiArea->subWindowList(QMdiArea::CreationOrder)) {
        auto* editor = dynamic_cast<DocumentWindow*>(w->widget());
        if (w == m_window || !editor || !editor->Dirty())
            continue;
        if (!editor->Save())
            return false;
    }
    return true;
}

// ---- New libraries --------------------------------------------------------

template <class Lib, class Libs> void mdcCodeGen::NewLib(int) {
    const LibKind& kind = KindOf<Libs>();
    clsMousePointer mp;
    dlgNew* dlg = nullptr;
    try {
        dlg = NamePrompt();
        dlg->setWindowTitle(QString::fromLatin1(kind.newCaption));
        dlg->lblNew->setText(QString::fromLatin1(kind.newLabel));
        clsKeyedTree* tree = std::is_same_v<Libs, colVexaLibs> ? tvwVexa : tvwTmpl;
        for (;;) {
            mp.RestoreMouse();
            dlg->DlgCancel = true;
            clsHelp::SetHelpContext(dlg->txtName, kind.helpContext);
            dlg->exec();
            mp.SetMouse(vbHourglass);
            General::RefreshMain();
            const QString name = dlg->Name();
            if (dlg->DlgCancel || IsBlank(name))
                break;
            Libs& libs = LibsOf<Libs>();
            if (libs.Item(name)) {
                MsgBox(QStringLiteral("%1 '%2' already exists. Please select another name.").arg(Word(kind), name),
                       vbInformation);
                continue;
            }
            auto lib = libs.Add(name);
            QTreeWidgetItem* node = nullptr;
            try {
                lib->setFileType(kind.fileType);
                lib->setInitDir(DirOf<Libs>());
                InitNew(*lib);
                lib->setDirty(true);
                QTreeWidgetItem* root = tree->Find(QStringLiteral("Root"));
                node = tree->Add(root, name, name, kind.image);
                tree->setSorted(root, true);
            } catch (...) {
                // No library stays open without its node.
                libs.Remove(name);
                throw;
            }
            tree->SelectNode(node);
            App().WorkspaceDirty = true;
            ExplorerServices::ShowTip(kind.tip);
            break;
        }
    } catch (...) {
        LogError(QString::fromLatin1(kind.newProc));
    }
    mp.RestoreMouse();
    // The prompt is done with: the next one starts empty.
    if (m_dlgNew)
        m_dlgNew->deleteLater();
    m_dlgNew = nullptr;
    ToolBarStatus();
}

void mdcCodeGen::NewVexaLib() { NewLib<clsVexaLib, colVexaLibs>(1); }
void mdcCodeGen::NewTmplLib() { NewLib<clsTmplLib, colTmplLibs>(3); }

// ---- Opening libraries ----------------------------------------------------

template <class Lib, class Libs> void mdcCodeGen::OpenLib(int, bool bStoreMRU, const QString& MRUName) {
    const LibKind& kind = KindOf<Libs>();
    const QString word = Word(kind);
    clsMousePointer mp;
    mp.SetMouse(vbHourglass);
    QString file = MRUName;
    QString created;   // the name filed in the collection, until the library is in its tree
    bool askAgain = false;
    try {
        if (file.isEmpty()) {
            clsCommonDialog& C = Dialog();
            C.DefaultExt = QString::fromLatin1(kind.ext);
            C.DialogTitle = QStringLiteral("Open ") + word;
            C.FileName.clear();
            C.Filter = QStringLiteral("%1 (*.%2)|*.%2|All Files (*.*)|*.*").arg(word, QLatin1String(kind.ext));
            C.FilterIndex = 1;
            C.Flags |= kOpenFlags;
            C.InitDir = DirOf<Libs>();
            C.CancelError = false;
            mp.RestoreMouse();
            C.ShowOpen();
            mp.SetMouse(vbHourglass);
            General::RefreshMain();   // the window the dialog covered, at once
            if (!C.FileName.isEmpty()) {
                file = C.FileName;
                DirOf<Libs>() = General::TrimFileName(file);
            }
        }
        if (!file.isEmpty()) {
            clsKeyedTree* tree = std::is_same_v<Libs, colVexaLibs> ? tvwVexa : tvwTmpl;
            const QFileInfo info(file);
            // What is there but no file (a FIFO, a folder) is said for what it
            // is; either way the user may choose another.
            if (RegularFile::IsNotRegular(file)) {
                MsgBox(RegularFile::NotRegularMessage(file), vbInformation);
                askAgain = true;
            } else if (!info.exists() || !info.isFile()) {
                MsgBox(QStringLiteral("%1 '%2' cannot be found.").arg(word, file), vbInformation);
                askAgain = true;
            } else {
                clsStore st;
                st.StoreFile(file);
                st.LoadStore();
                const QString name = st.ReadValue(LibraryFileKeys::kLibrarySection, LibraryFileKeys::kNameKey);
                const QString type = st.ReadValue(LibraryFileKeys::kVersionSection, LibraryFileKeys::kTypeKey);
                Libs& libs = LibsOf<Libs>();
                // A "|" in the name would make the library's node pass for an item's.
                if (type != word || IsBlank(name) || name.contains(u'|')) {
                    MsgBox(QStringLiteral("'%1' is not a valid %2 file.").arg(file, word), vbInformation);
                } else if (libs.Item(name)) {
                    MsgBox(QStringLiteral("%1 '%2' is already open.").arg(word, name), vbInformation);
                } else {
                    SetStatus(QStringLiteral("Opening %1 %2...").arg(word, name));
                    auto lib = libs.Add(name);
                    created = name;
                    lib->setFileName(file);
                    if (lib->InitLib(&st)) {
                        AddToTree(*lib, tree);
                        lib->setFileType(kind.fileType);
                        if (bStoreMRU)
                            ExplorerServices::RecordRecentFile(file, kind.fileType, QString());
                    } else if (libs.Item(name)) {
                        libs.Remove(name);
                    }
                    created.clear();
                    App().WorkspaceDirty = true;
                }
            }
            ToolBarStatus();
        }
    } catch (...) {
        if (!created.isEmpty() && LibsOf<Libs>().Item(created))
            LibsOf<Libs>().Remove(created);
        if (CurrentError().Number == ErrNo::BadFileName) {
            MsgBox(QStringLiteral("%1 '%2' cannot be found.").arg(word, file), vbInformation);
            askAgain = true;
        } else {
            LogError(QString::fromLatin1(kind.openProc));
        }
    }
    SetStatus(QString());
    mp.RestoreMouse();
    if (askAgain)
        OpenLib<Lib, Libs>(0, bStoreMRU, QString());
}

void mdcCodeGen::OpenVexaLib(bool bStoreMRU, QString MRUName) { OpenLib<clsVexaLib, colVexaLibs>(1, bStoreMRU, MRUName); }
void mdcCodeGen::OpenTmplLib(bool bStoreMRU, QString MRUName) { OpenLib<clsTmplLib, colTmplLibs>(3, bStoreMRU, MRUName); }

// ---- Closing libraries ----------------------------------------------------

template <class Libs> void mdcCodeGen::CloseLib(int) {
    const LibKind& kind = KindOf<Libs>();
    clsMousePointer mp;
    mp.SetMouse(vbHourglass);
    try {
        clsKeyedTree* tree = std::is_same_v<Libs, colVexaLibs> ? tvwVexa : tvwTmpl;
        QTreeWidgetItem* node = tree->currentItem();
        const QString name = node ? General::GetDBName(clsKeyedTree::Key(node)) : QString();
        Libs& libs = LibsOf<Libs>();
        auto lib = IsBlank(name) ? nullptr : libs.Item(name);
        if (lib) {
            // The save prompt's No only takes effect once the editors have
            // closed: one that refuses leaves the library open and still changed.
            bool declined = false;
            bool go = true;
            if (lib->Dirty()) {
                const int answer = MsgBox(
                    QStringLiteral("Do you want to save changes to %1 '%2'?").arg(Word(kind), lib->Name()),
                    vbQuestion | vbYesNoCancel);
                if (answer == vbCancel)
                    go = false;
                else if (answer == vbYes)
                    go = lib->SaveLib(Dialog());
                else
                    declined = true;
            }
            if (go && CloseLibraryWindows(std::is_same_v<Libs, colVexaLibs> ? 1 : 3, lib->Name())) {
                if (declined)
                    lib->setDirty(false);
                if (QTreeWidgetItem* libNode = tree->Find(lib->Name()))
                    tree->Remove(libNode);
                libs.Remove(lib->Name());
                App().WorkspaceDirty = true;
            }
        }
    } catch (...) {
        LogError(QString::fromLatin1(kind.closeProc));
    }
    ToolBarStatus();
}

void mdcCodeGen::CloseVexaLib() { CloseLib<colVexaLibs>(1); }
void mdcCodeGen::CloseTmplLib() { CloseLib<colTmplLibs>(3); }

// ---- Saving all -----------------------------------------------------------

bool mdcCodeGen::SaveAll() {
    // A failure never counts as saved: the callers then close nothing. The
    // libraries answered No before a cancel are still changed afterwards.
    std::vector<std::function<void()>> declined;
    auto stopped = [&declined] {
        for (const auto& markAgain : declined)
            markAgain();
        return false;
    };
    try {
        // Copies: a library's editors may go while it is walked.
        std::vector<std::shared_ptr<clsTmplLib>> tmplLibs;
        for (const auto& lib : *App().TmplLibs)
            tmplLibs.push_back(lib);
        for (const auto& lib : tmplLibs) {
            if (!CloseLibraryWindows(3, lib->Name()) || !OfferSave(lib, kTmplKind, declined))
                return stopped();
        }
        std::vector<std::shared_ptr<clsVexaLib>> vexaLibs;
        for (const auto& lib : *App().VexaLibs)
            vexaLibs.push_back(lib);
        for (const auto& lib : vexaLibs) {
            if (!CloseLibraryWindows(1, lib->Name()) || !OfferSave(lib, kVexaKind, declined))
                return stopped();
        }
        return true;
    } catch (...) {
        LogError(QStringLiteral("SaveAll"));
        return stopped();
    }
}

// ---- The workspace --------------------------------------------------------

eCheckDirty mdcCodeGen::WorkSpaceCheckDirty() {
    try {
        clsApp& app = App();
        if (!app.WorkspaceDirty)
            return eCheckDirty::Clean;
        const QString name = IsBlank(app.WorkspaceFile) ? QStringLiteral("New") : app.WorkspaceFile;
        const int answer = MsgBox(QStringLiteral("Do you want to save changes to Workspace '%1'?").arg(name),
                                  vbQuestion | vbYesNoCancel);
        if (answer == vbYes)
            return SaveWorkSpace() ? eCheckDirty::Saved : eCheckDirty::Cancelled;
        if (answer == vbNo) {
            app.WorkspaceDirty = false;
            return eCheckDirty::Discarded;
        }
        return eCheckDirty::Cancelled;
    } catch (...) {
        // Nothing was saved: shut-down or a new workspace must not go on.
        LogError(QStringLiteral("mdcCodeGen_WorkSpaceCheckDirty"));
        return eCheckDirty::Cancelled;
    }
}

bool mdcCodeGen::SaveWorkSpace() {
    clsMousePointer mp;
    mp.SetMouse(vbHourglass);
    try {
        clsApp& app = App();
        if (!SaveChangedEditors())
            return false;
        for (const auto& lib : *app.VexaLibs)
            if (lib->Dirty() && !lib->SaveLib(Dialog()))
                return false;
        for (const auto& lib : *app.TmplLibs)
            if (lib->Dirty() && !lib->SaveLib(Dialog()))
                return false;
        QString target = app.WorkspaceFile;
        if (IsBlank(target)) {
            clsCommonDialog& C = Dialog();
            C.DefaultExt = QStringLiteral("qmw");
            C.DialogTitle = QStringLiteral("Save Workspace");
            C.FileName.clear();
            C.Filter = kWorkspaceFilter;
            C.FilterIndex = 1;
            C.InitDir = app.WorkspaceDir;
            C.Flags = kSaveFlags;
            C.CancelError = false;
            mp.RestoreMouse();
            // The dialog asks again for a folder that is not there, and
            // refuses an open library's or item's file; the workspace may
            // be saved as its own file again.
            const QString own = app.WorkspaceFileSavingAs;
            const auto refusal = [&own](const QString& path) {
                return SameFile(path, own) ? QString() : FileInUse(path);
            };
            for (;;) {
                C.ShowSave(refusal);
                const QString folder = QFileInfo(C.FileName).absolutePath();
                if (C.FileName.isEmpty() || QFileInfo(folder).isDir())
                    break;
                MsgBox(QStringLiteral("The folder '%1' does not exist. Check the path and try again.").arg(folder),
                       vbExclamation);
            }
            mp.SetMouse(vbHourglass);
            target = C.FileName;
        }
        General::RefreshMain();
        if (IsBlank(target))
            return false;
        app.WorkspaceDir = General::TrimFileName(target);

        std::vector<clsWorkspaceFile::Entry> entries;
        for (const auto& lib : *app.VexaLibs)
            entries.push_back({lib->FileName(), ftVexaLib, {}});
        for (const auto& lib : *app.TmplLibs)
            entries.push_back({lib->FileName(), ftTmplLib, {}});
        for (const auto& db : *app.DBs) {
            if (db->FileType() == ftODBCDB)
                entries.push_back({db->Name() + QStringLiteral(" - ") + db->DBName(), ftODBCDB,
                                   db->Conn() ? db->Conn()->Connect() : QString()});
            else
                entries.push_back({db->Name(), ftAccessDB, {}});
        }
        entries.insert(entries.end(), m_unopened.begin(), m_unopened.end());
        // Another file gets its own name; the one that had a name given keeps it.
        const bool named = SameFile(target, m_workspaceNameFile);
        clsWorkspaceFile::Write(target, entries, named ? m_workspaceName : QString(), m_kept);
        if (!named)
            m_workspaceName.clear();

        ExplorerServices::RecordRecentFile(target, ftWorkspace, QString());
        app.WorkspaceFile = target;
        ExplorerServices::UnlistWindow(this);
        SetCaption(QStringLiteral("Workspace - ") + General::TrimDir(target));
        ExplorerServices::ListWindow(windowTitle(), this);
        EnableTool("ID_SaveWorkSpaceAs", true);
        app.WorkspaceDirty = false;
        return true;
    } catch (...) {
        LogError(QStringLiteral("mdcCodeGen_SaveWorkSpace"));
        return false;
    }
}

void mdcCodeGen::OpenWorkSpace(QString MRUName) {
    try {
        const eCheckDirty answer = WorkSpaceCheckDirty();
        if (answer == eCheckDirty::Cancelled)
            return;
        // A No given to the workspace's prompt holds only when the workspace goes.
        auto keepChanged = [answer] {
            if (answer == eCheckDirty::Discarded)
                App().WorkspaceDirty = true;
        };
        if (!SaveAll()) {
            keepChanged();
            return;
        }
        clsApp& app = App();
        QString file = MRUName;
        if (file.isEmpty()) {
            clsCommonDialog& C = Dialog();
            C.DefaultExt = QStringLiteral("qmw");
            C.DialogTitle = QStringLiteral("Open Workspace");
            C.FileName.clear();
            C.Filter = kWorkspaceFilter;
            C.FilterIndex = 1;
            C.Flags |= kOpenFlags;
            C.InitDir = app.WorkspaceDir;
            C.CancelError = false;
            C.ShowOpen();
            General::RefreshMain();
            if (!C.FileName.isEmpty())
                file = C.FileName;
        }
        if (IsBlank(file))
            return;
        clsMousePointer mp;
        mp.SetMouse(vbHourglass);
        const QFileInfo info(file);
        const bool notRegular = RegularFile::IsNotRegular(file);
        if (notRegular || !info.exists() || !info.isFile()) {
            MsgBox(notRegular ? RegularFile::NotRegularMessage(file)
                              : QStringLiteral("Workspace '%1' was not found.").arg(file),
                   vbInformation);
            ClearWorkspace();
            mp.RestoreMouse();
            OpenWorkSpace(QString());
            ToolBarStatus();
            return;
        }
        if (!CloseAll()) {
            keepChanged();
            ToolBarStatus();
            return;
        }
        app.WorkspaceDir = General::TrimFileName(file);
        clsStore st;
        st.StoreFile(file);
        bool loaded = true;
        try {
            st.LoadStore();
        } catch (...) {
            // A close asked for meanwhile ends the open: the file is not
            // damaged, and stays the workspace to open next time.
            if (CurrentError().Number == ErrNo::UserInterrupt)
                throw;
            // A damaged or unreadable file is reported by the log; nothing of it opens.
            LogError(QStringLiteral("mdcCodeGen_OpenWorkSpace"));
            loaded = false;
        }
        if (!loaded) {
            ClearWorkspace();
        } else if (!clsWorkspaceFile::IsWorkspace(st)) {
            MsgBox(QStringLiteral("'%1' is not a valid workspace file.").arg(file), vbInformation);
            ClearWorkspace();
        } else {
            clsWorkspaceFile::Contents contents = clsWorkspaceFile::Read(st, file);
            // What does not open is kept as the file had it, and written back.
            const std::vector<clsWorkspaceFile::Entry> asRead = contents.entries;
            m_unopened = contents.unread;
            QStringList why = contents.unreadWhy;
            m_workspaceName = contents.name;
            m_workspaceNameFile = file;
            m_kept = contents.kept;
            // A connect string sends only what a connection needs; what else
            // the file put in it is said once, for the whole file. One whose
            // values a driver would split is refused whole, and kept in the file.
            QStringList dropped, refused;
            std::vector<clsWorkspaceFile::Entry> kept;
            std::vector<bool> split(contents.entries.size(), false);
            for (size_t i = 0; i < contents.entries.size(); ++i) {
                auto& e = contents.entries[i];
                if (e.fileType != ftODBCDB)
                    continue;
                split[i] = !OdbcCatalog::SplitItems(e.connect).isEmpty();
                if (split[i])
                    refused << e.name;
                else
                    e.connect = OdbcCatalog::KnownConnect(e.connect, &dropped);
            }
            if (!refused.isEmpty())
                MsgBox(OdbcCatalog::SplitMessage(file, refused), vbInformation);
            if (!dropped.isEmpty())
                MsgBox(OdbcCatalog::DroppedMessage(file, dropped), vbInformation);
            // A file listed again is offered to its opener once more, which
            // says it is open already; further repeats go without a word.
            QHash<QString, int> seen;
            auto openCount = [&app] { return app.VexaLibs->Count() + app.TmplLibs->Count() + app.DBs->Count(); };
            for (size_t i = 0; i < contents.entries.size(); ++i) {
                clsPulse::Beat();
                const auto& e = contents.entries[i];
                const bool caseless = e.fileType == ftODBCDB || e.fileType == ftAccessDB;
                const qint32 times = ++seen[QString::number(e.fileType) + u'|' + (caseless ? e.name.toLower() : e.name)];
                if (split[i] && times == 1)
                    kept.push_back(asRead[i]);
                if (split[i] || times > 2)
                    continue;
                const auto before = openCount();
                // Each opener checks its own file and reports its own trouble;
                // one entry's failure never stops the others. What it said
                // is the reason the summary gives.
                MsgBoxWitness said;
                try {
                    switch (e.fileType) {
                    case ftAccessDB: OpenAccess(false, e.name); break;
                    case ftVexaLib: OpenVexaLib(false, e.name); break;
                    case ftODBCDB:
                        OpenODBC(false, e.name, e.connect);
                        break;
                    case ftTmplLib: OpenTmplLib(false, e.name); break;
                    default: break;
                    }
                } catch (...) {
                    LogError(QStringLiteral("mdcCodeGen_OpenWorkSpace"));
                }
                if (times == 1 && openCount() == before) {
                    m_unopened.push_back(asRead[i]);
                    why << WhyNotOpened(said);
                }
            }
            if (!m_unopened.empty()) {
                // Each with its reason, as many as a box holds; the rest counted.
                QStringList lines;
                for (size_t i = 0; i < m_unopened.size(); ++i)
                    lines << m_unopened[i].name + QStringLiteral(": ") + why.value(qsizetype(i));
                MsgBox(QStringLiteral("These entries of workspace '%1' did not open; they stay in it:%2")
                           .arg(file, MessageList(lines, 10)),
                       vbInformation);
            }
            m_unopened.insert(m_unopened.end(), kept.begin(), kept.end());   // said as refused
            ExplorerServices::RecordRecentFile(file, ftWorkspace, QString());
            ExplorerServices::UnlistWindow(this);
            app.WorkspaceFile = file;
            SetCaption(QStringLiteral("Workspace - ") + General::TrimDir(file));
            ExplorerServices::ListWindow(windowTitle(), this);
            EnableTool("ID_SaveWorkSpaceAs", true);
            app.WorkspaceDirty = false;
        }
        ShowWorkSpace();
        ToolBarStatus();
    } catch (...) {
        LogError(QStringLiteral("mdcCodeGen_OpenWorkSpace"));
    }
}

bool mdcCodeGen::CloseAll() {
    clsMousePointer mp;
    mp.SetMouse(vbHourglass);
    try {
        if (!SaveAll())
            return false;
        clsApp& app = App();
        while (app.TmplLibs->Count() > 0) {
            const QString name = app.TmplLibs->Item(1)->Name();
            if (QTreeWidgetItem* node = tvwTmpl->Find(name))
                tvwTmpl->Remove(node);
            app.TmplLibs->Remove(1);
        }
        while (app.VexaLibs->Count() > 0) {
            const QString name = app.VexaLibs->Item(1)->Name();
            if (QTreeWidgetItem* node = tvwVexa->Find(name))
                tvwVexa->Remove(node);
            app.VexaLibs->Remove(1);
        }
        while (app.DBs->Count() > 0) {
            auto db = app.DBs->Item(1);
            try {
                db->CloseDatabase();
            } catch (...) {
                LogError(QStringLiteral("mdcCodeGen_CloseAll"));
            }
            app.DBs->Remove(1);
        }
        // The database tree's selected node is handled again (its reader's
        // part joins with the databases); the tool states follow it.
        ToolBarStatus();
        return true;
    } catch (...) {
        LogError(QStringLiteral("mdcCodeGen_CloseAll"));
        return false;
    }
}

void mdcCodeGen::ClearWorkspace() {
    clsApp& app = App();
    ExplorerServices::UnlistWindow(this);
    app.WorkspaceFile.clear();
    app.WorkspaceDirty = false;
    m_unopened.clear();
    m_workspaceName.clear();
    m_workspaceNameFile.clear();
    m_kept.clear();
    SetCaption(QStringLiteral("Workspace - New"));
    ExplorerServices::ListWindow(windowTitle(), this);
    EnableTool("ID_SaveWorkSpaceAs", false);
    EnableTool("ID_RefreshWorkSpace", false);
}
