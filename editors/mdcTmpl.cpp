#include "mdcTmpl.h"

#include "CommandTargets.h"
#include "EditorServices.h"
#include "General.h"
#include "Global.h"
#include "LogError.h"
#include "MsgBox.h"
#include "ReplaceAllRun.h"
#include "TRDunmere.h"
#include "TRTool.h"
#include "TextLimit.h"
#include "TextRanges.h"
#include "clsApp.h"
#include "clsKeyedTree.h"
#include "clsLockWindow.h"
#include "clsLongLines.h"
#include "clsMenuCaptions.h"
#include "clsMousePointer.h"
#include "clsRichTextBox.h"
#include "clsSFColouring.h"
#include "clsTmpl.h"
#include "clsTmplLib.h"
#include "clsUndo.h"
#include "ExplorerPane.h"
#include "mdfMain.h"

#include "FrameTools.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QFrame>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMimeData>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextLayout>
#include <cmath>

namespace {

// The design sizes, in twips.
constexpr int kPopUpWidth = 3105, kPopUpHeight = 1290, kListMargin = 30;
constexpr int kMinRoom = 1000;
constexpr int kTabStops = 32, kTabStep = 250;
// How many characters a bulk change may span and still be made in place.
constexpr qint32 kLaidOutAtOnce = 32 * 1024;

QString ClipboardText() { return QGuiApplication::clipboard()->text(QClipboard::Clipboard); }

using FrameTools::Enable;
using FrameTools::Frame;
using FrameTools::RedrawOff;
using FrameTools::ToolOf;


// HoldEditStatus set for an operation, cleared after it whatever it was before.
class HoldEdits {
public:
    explicit HoldEdits(mdcTmpl& w) : m_w(w) { m_w.setHoldEditStatus(true); }
    ~HoldEdits() { m_w.setHoldEditStatus(false); }
    HoldEdits(const HoldEdits&) = delete;
    HoldEdits& operator=(const HoldEdits&) = delete;

private:
    mdcTmpl& m_w;
};

int TwipsX(int twips) { return Global::TwipsToPixelsX(twips); }
int TwipsY(int twips) { return Global::TwipsToPixelsY(twips); }

// The modifiers that decide what a key does in the box; the keypad and the
// level-three shift (AltGr on X11) only choose which character a key sends.
Qt::KeyboardModifiers EditModifiers(const QKeyEvent* e) {
    return e->modifiers() & ~(Qt::KeypadModifier | Qt::GroupSwitchModifier);
}

// What the box itself types for a key that reaches it: "\b" for a Backspace
// it carries out, "\r" for a line break, the key's text where the box takes
// it as input, nothing otherwise. Delete's and Esc's texts ("\x7f", "\x1b")
// and Ctrl's control characters are never typed.
QString TypedText(const QKeyEvent* e) {
    const Qt::KeyboardModifiers mods = EditModifiers(e);
    switch (e->key()) {
    case Qt::Key_Backspace: return (mods & ~Qt::ShiftModifier) ? QString() : QStringLiteral("\b");
    case Qt::Key_Return: case Qt::Key_Enter: return mods == Qt::NoModifier ? QStringLiteral("\r") : QString();
    case Qt::Key_Delete: case Qt::Key_Escape: return {};
    default: break;
    }
    const QString t = e->text();
    if (t.isEmpty())
        return {};
    const QChar c = t.front();
    if (c.category() == QChar::Other_Format)
        return t;
    if (mods == Qt::ControlModifier || mods == (Qt::ControlModifier | Qt::ShiftModifier))
        return {};
    const bool pair = c.isHighSurrogate() && t.size() > 1 && t.at(1).isLowSurrogate();
    if (c.isPrint() || c.category() == QChar::Other_PrivateUse || pair || c == u'\t')
        return t;
    return {};
}

// A key that would edit the text but that the box does not carry out as a
// key of its own: Backspace or Delete with Alt or Ctrl beyond the shortcuts
// and the word deletions (Ctrl+Backspace, Ctrl+Delete), Enter with Alt, and
// any key with text under Alt or Meta (without Ctrl) that no menu took. It
// types nothing.
bool InertEditKey(const QKeyEvent* e) {
    if (e->matches(QKeySequence::DeleteStartOfWord) || e->matches(QKeySequence::DeleteEndOfWord))
        return false;
    const Qt::KeyboardModifiers mods = EditModifiers(e);
    switch (e->key()) {
    case Qt::Key_Backspace: return (mods & ~Qt::ShiftModifier) != Qt::NoModifier;
    case Qt::Key_Delete: return mods != Qt::NoModifier;
    default: break;
    }
    return mods.testAnyFlags(Qt::AltModifier | Qt::MetaModifier) && !mods.testFlag(Qt::ControlModifier) &&
           (!e->text().isEmpty() || e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter);
}

} // namespace

mdcTmpl::mdcTmpl(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("mdcTmpl"));
    setWindowTitle(QStringLiteral("Template"));
    setAcceptDrops(false);

    txtTmpl = new QTextEdit(this);
    txtTmpl->setObjectName(QStringLiteral("txtTmpl"));
    txtTmpl->setLineWrapMode(QTextEdit::NoWrap);
    txtTmpl->setAcceptDrops(false);
    txtTmpl->setContextMenuPolicy(Qt::NoContextMenu);
    txtTmpl->setTabChangesFocus(false);
    m_box = clsRichTextBox::Of(txtTmpl);
    new clsLongLines(txtTmpl);
    txtTmpl->installEventFilter(this);
    txtTmpl->viewport()->installEventFilter(this);
    txtTmpl->viewport()->setAcceptDrops(false);

    // The pop-up never takes the focus: the caret stays in the text.
    picPopUp = new QFrame(this);
    picPopUp->setObjectName(QStringLiteral("picPopUp"));
    picPopUp->setFrameStyle(QFrame::Panel | QFrame::Raised);
    picPopUp->setLineWidth(2);
    picPopUp->setFocusPolicy(Qt::NoFocus);
    picPopUp->setAutoFillBackground(true);
    picPopUp->setBackgroundRole(QPalette::Base);
    picPopUp->resize(TwipsX(kPopUpWidth), TwipsY(kPopUpHeight));
    picPopUp->hide();
    lstSF = new QListWidget(picPopUp);
    lstSF->setObjectName(QStringLiteral("lstSF"));
    lstSF->setSortingEnabled(true);
    lstSF->setFocusPolicy(Qt::NoFocus);
    lstSF->setFrameShape(QFrame::NoFrame);
    lstSF->setGeometry(TwipsX(kListMargin), TwipsY(kListMargin), TwipsX(kPopUpWidth - 2 * kListMargin),
                       TwipsY(kPopUpHeight - 2 * kListMargin));
    lstSF->viewport()->installEventFilter(this);
    connect(lstSF, &QListWidget::itemDoubleClicked, this, [this] {
        SubSFText();
        HideSF();
        txtTmpl->setFocus();
    });

    m_colouring = std::make_unique<clsSFColouring>(m_box, Styles());
    m_colouring->setHoldEditStatus([this](bool on) { setHoldEditStatus(on); });
    m_box->setFormatsNeeded([this](int from, int to) { m_colouring->Complete(from, to); });
    connect(txtTmpl->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { m_colouring->ColourShown(); });
    // Only a change of the text counts, not one of its formats.
    connect(m_box, &clsTextBox::Changed, this, [this] { m_dirty = true; });
    connect(txtTmpl, &QTextEdit::selectionChanged, this, &mdcTmpl::EditMenuStatus);
    connect(txtTmpl, &QTextEdit::cursorPositionChanged, this, [this] {
        // Back at the "%" that opened the list, or before it: the list has nothing to replace.
        if (PopUpVisible() && m_box->SelStart() <= m_sfStartPos)
            HideSF();
        EditMenuStatus();
    });

    if (mdfMain* frame = Frame(); frame && frame->mdiArea) {
        m_window = frame->mdiArea->addSubWindow(this);
        m_window->setAttribute(Qt::WA_DeleteOnClose);
        m_window->setAcceptDrops(false);
        m_window->installEventFilter(this);
        General::PrepareDocumentWindow(m_window);
        m_window->hide();
        m_activation = connect(frame->mdiArea, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* w) {
            if (w && w == m_window)
                Form_Activate();
        });
    }
    Form_Load();
}

// A window deleted without closing (the frame going at shut-down) leaves the
// window list and the find engine by itself: both hold it guarded. Its
// controls die after it, so they stop calling it first.
mdcTmpl::~mdcTmpl() {
    disconnect(m_activation);
    if (m_window)
        m_window->removeEventFilter(this);
    txtTmpl->removeEventFilter(this);
    txtTmpl->viewport()->removeEventFilter(this);
    lstSF->viewport()->removeEventFilter(this);
    txtTmpl->disconnect(this);
    txtTmpl->document()->disconnect(this);
    m_box->disconnect(this);
}

mdcTmpl* mdcTmpl::OpenNew(const std::shared_ptr<clsTmplLib>& lib, const std::shared_ptr<clsTmpl>& tmpl) {
    auto* w = new mdcTmpl();
    w->setTmplLib(lib);
    w->setTmpl(tmpl);
    // Coloured where it shows at once, the rest while the program is idle.
    w->m_colouring->OpenText(tmpl ? tmpl->Text() : QString());
    w->setDirty(false);
    if (w->m_window) {
        w->m_window->show();
        w->m_window->mdiArea()->setActiveSubWindow(w->m_window);
    } else {
        w->show();
    }
    w->setWindowName(EditorServices::ListWindow(w->windowTitle(), w));
    w->txtTmpl->setFocus();
    return w;
}

void mdcTmpl::Form_Load() {
    try {
        InitSFList();
        QWidget* frame = m_window ? static_cast<QWidget*>(m_window) : this;
        // Never smaller than 1000 twips; then reaching to 15 pixels short of
        // the frame's right and bottom edges where that leaves more than that.
        General::CheckMinSize(frame);
        if (m_window && m_window->mdiArea()) {
            const QSize area = m_window->mdiArea()->viewport()->size();
            // Placed where that leaves it no room, it starts at the area's corner instead.
            if (Global::PixelsToTwipsX(area.width() - m_window->x() - 15) <= kMinRoom ||
                Global::PixelsToTwipsY(area.height() - m_window->y() - 15) <= kMinRoom)
                m_window->move(0, 0);
            const int roomX = area.width() - m_window->x() - 15;
            if (Global::PixelsToTwipsX(roomX) > kMinRoom)
                m_window->resize(roomX, m_window->height());
            const int roomY = area.height() - m_window->y() - 15;
            if (Global::PixelsToTwipsY(roomY) > kMinRoom)
                m_window->resize(m_window->width(), roomY);
            General::FitInArea(m_window, area);
        }
        InitFonts();
        m_undo = std::make_unique<clsUndo>(UndoColouring());
    } catch (...) {
        LogError(QStringLiteral("mdcTmpl_Form_Load"));
    }
    if (!m_undo)
        m_undo = std::make_unique<clsUndo>(UndoColouring());
    m_undo->setTxtCtl(m_box);
    m_undo->setChangeText([this](const std::vector<TextRanges::Change>& changes) { ChangeText(changes, nullptr); });
}

SFStyles mdcTmpl::Styles() const {
    SFStyles s;
    try {
        const clsApp& app = App();
        s.NormalFont = app.NormalTextFont;
        s.NormalColor = Global::ColorOf(app.NormalTextColor);
        s.SFFont = app.SFTextFont;
        s.SFColor = Global::ColorOf(app.SFTextColor);
    } catch (...) {
        s.NormalColor = Qt::black;
        s.SFColor = QColor(0, 0, 128);
    }
    return s;
}

void mdcTmpl::InitFonts() {
    try {
        const SFStyles s = Styles();
        m_colouring->setStyles(s);
        txtTmpl->setFont(s.NormalFont);
        // Tab stops every 250 twips, in the box's own units.
        txtTmpl->setTabStopDistance(TwipsX(kTabStep));
        Q_UNUSED(kTabStops);
        txtTmpl->setTextColor(s.NormalColor);
        General::SetSelFont(*m_box, s.NormalColor, s.NormalFont);
        lstSF->setFont(s.SFFont);
        QPalette p = lstSF->palette();
        p.setColor(QPalette::Text, s.SFColor);
        lstSF->setPalette(p);
    } catch (...) {
        LogError(QStringLiteral("InitFonts"));
    }
}

void mdcTmpl::InitSFList() {
    try {
        lstSF->clear();
        if (!m_lib)
            return;
        m_colouring->setSFs(m_lib->SFs());
        if (const auto& sfs = m_lib->SFs())
            for (const auto& sf : *sfs)
                lstSF->addItem(sf->Name());
    } catch (...) {
        LogError(QStringLiteral("InitSFList"));
    }
}

void mdcTmpl::setTmplLib(std::shared_ptr<clsTmplLib> lib) {
    m_lib = std::move(lib);
    m_colouring->setSFs(m_lib ? m_lib->SFs() : nullptr);
    InitSFList();
    DisplayCaption();
}

void mdcTmpl::setTmpl(std::shared_ptr<clsTmpl> tmpl) {
    m_tmpl = std::move(tmpl);
    DisplayCaption();
}

QString mdcTmpl::LibraryName() const { return m_lib ? m_lib->Name() : QString(); }
QString mdcTmpl::ItemName() const { return m_tmpl ? m_tmpl->Name() : QString(); }

qint32 mdcTmpl::TextLength() const { return m_box ? m_box->TextLength() : 0; }

void mdcTmpl::DisplayCaption() {
    const QString lib = LibraryName();
    QString name = ItemName();
    if (name.trimmed().isEmpty())
        name = QStringLiteral("New Template");
    // The names may come from files: one line of each, of a length a name typed may have.
    const QString caption = lib.trimmed().isEmpty() ? TextLimit::OneLine(name)
                                                    : TextLimit::OneLine(name) + QStringLiteral(" - Library: ") +
                                                          TextLimit::OneLine(General::TrimDir(lib));
    setWindowTitle(caption);
    if (m_window)
        m_window->setWindowTitle(caption);
}

// ---- Saving, removing, closing ----

eCheckDirty mdcTmpl::CheckDirty() {
    try {
        if (!m_dirty)
            return eCheckDirty::Clean;
        const int answer = MsgBox(QStringLiteral("Do you want to save changes to Template '") + ItemName() +
                                      QStringLiteral("'?"),
                                  vbYesNoCancel | vbQuestion);
        if (answer == vbYes)
            return SaveTmpl() ? eCheckDirty::Saved : eCheckDirty::Cancelled;
        if (answer == vbNo) {
            m_dirty = false;
            return eCheckDirty::Discarded;
        }
        return eCheckDirty::Cancelled;
    } catch (...) {
        LogError(QStringLiteral("mdcTmpl_CheckDirty"));
        // A prompt that failed must not let the text go.
        return eCheckDirty::Cancelled;
    }
}

bool mdcTmpl::SaveTmpl() {
    try {
        mdfMain* frame = Frame();
        if (!m_lib || !m_tmpl || !frame || !frame->cdlgMain)
            return false;
        m_tmpl->setText(m_box->Text());
        if (!m_lib->SaveTmpl(*frame->cdlgMain, m_tmpl->Name()))
            return false;
        m_dirty = false;
        return true;
    } catch (...) {
        LogError(QStringLiteral("mdcTmpl_SaveTmpl"));
        return false;
    }
}

void mdcTmpl::SaveItemAs() {
    QString oldFile;
    bool cleared = false;
    try {
        mdfMain* frame = Frame();
        if (!m_lib || !m_tmpl || !frame || !frame->cdlgMain)
            return;
        oldFile = m_tmpl->FileName();
        m_tmpl->setFileName(QString());
        cleared = true;
        m_tmpl->setText(m_box->Text());
        if (m_lib->SaveTmpl(*frame->cdlgMain, m_tmpl->Name())) {
            m_lib->setDirty(true);
            m_dirty = false;
        } else {
            m_tmpl->setFileName(oldFile);
        }
    } catch (...) {
        // The template keeps its file when the save failed on the way.
        if (cleared && m_tmpl && m_tmpl->FileName().isEmpty())
            m_tmpl->setFileName(oldFile);
        LogError(QStringLiteral("mdcTmpl_SaveItemAs"));
    }
}

void mdcTmpl::RemoveItem() {
    try {
        if (!m_lib || !m_tmpl)
            return;
        if (!EditorServices::RemoveItem(
                eExplorerTab::Tmpl, m_lib->Name(), m_tmpl->Name(), [this] { return CheckDirty(); },
                [this](const QString& name) { return m_lib->RemoveTmpl(name); }))
            return;
        // The prompt has settled the text: the close asks nothing.
        m_dirty = false;
        Unload();
    } catch (...) {
        LogError(QStringLiteral("mdcTmpl_RemoveItem"));
    }
}

bool mdcTmpl::Unload() {
    m_unloadMode = 1;
    const bool closed = m_window ? m_window->close() : close();
    m_unloadMode = 0;
    return closed;
}

void mdcTmpl::closeEvent(QCloseEvent* event) {
    if (CheckDirty() == eCheckDirty::Cancelled) {
        event->ignore();
        if (m_unloadMode != 0)
            App().CancelClose = true;
        return;
    }
    event->accept();
    Form_Unload();
}

void mdcTmpl::Form_Unload() {
    if (m_unloaded)
        return;
    m_unloaded = true;
    try {
        EditorServices::UnlistWindow(this);
        if (EditorServices::IsFindControl(m_box)) {
            EditorServices::SetFindControl(nullptr);
            // The find dialogs stay while another template window is there to search.
            bool another = false;
            if (mdfMain* frame = Frame(); frame && frame->mdiArea)
                for (QMdiSubWindow* s : frame->mdiArea->subWindowList())
                    if (s != m_window && s->widget() && s->widget()->inherits("mdcTmpl"))
                        another = true;
            if (!another) {
                EditorServices::CloseFindDialogs();
                if (ExplorerPane* explorer = App().ExplorerWindow())
                    explorer->ToolBarStatus();
            }
        }
        HideSF();
        General::ToolsAfterDocument(m_window);
    } catch (...) {
        LogError(QStringLiteral("mdcTmpl_Form_Unload"));
    }
}

// ---- Activation, size, tool states ----

void mdcTmpl::Form_Activate() {
    EditorServices::UpdateWindowList(this);
    EditorServices::SetFindControl(m_box);
    ToolBarStatus();
}

void mdcTmpl::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    txtTmpl->setGeometry(0, 0, width(), height());
    // A window still loading is not the one the tools are for, nor one behind
    // the window the keys are in (a maximised one whose area the docked
    // explorer's splitter moves, say).
    if (isVisible() && CommandTargets::HoldsTheTools(this))
        ToolBarStatus();
}

bool mdcTmpl::Minimised() const { return m_window ? m_window->isMinimized() : isMinimized(); }

void mdcTmpl::ToolBarStatus() {
    // A window that is closing sets no tools: the ones after it do.
    if (m_holdToolBarStatus || m_unloaded)
        return;
    try {
        const RedrawOff redraw;
        Enable("ID_Properties", false);
        for (const char* id : {"ID_RemoveLibrary", "ID_Rename", "ID_Save", "ID_SaveAs", "ID_Print"})
            Enable(id, true);
        if (m_tmpl && Frame() && Frame()->tlbCodeGen) {
            clsMenuCaptions captions(Frame()->tlbCodeGen);
            captions.ModifyContextMenu(m_tmpl->Name());
            // File's Remove and the Library menu's Remove act on this window's
            // template, not on the explorer's selection.
            captions.ModifyRemoveMenu(false, m_tmpl->Name());
            captions.ModifyLibraryRemoveMenu(QString(), m_tmpl->Name());
            captions.DescribeRemove(eRemoveTarget::Tmpl);
        }
        Enable("ID_RemoveTemplate", m_tmpl && m_lib);
        Enable("ID_RemoveDataObject", false);
        EditMenuStatus();
        const bool normal = !Minimised();
        Enable("ID_Find", normal);
        const bool again = EditorServices::IsFindControl(m_box) && EditorServices::HasFindString() && normal;
        Enable("ID_FindNext", again);
        Enable("ID_FindPrevious", again);
        Enable("ID_Replace", normal);
        Enable("ID_SelectAll", normal);
        Enable("ID_Promote", false);
        Enable("ID_Demote", false);
        const clsApp& app = App();
        Enable("ID_RefreshWorkSpace", !(app.WorkspaceFile.trimmed().isEmpty() && !app.WorkspaceDirty));
        Enable("ID_CloseAll", true);
    } catch (...) {
        LogError(QStringLiteral("mdcTmpl_ToolBarStatus"));
    }
}

void mdcTmpl::EditMenuStatus() {
    if (m_holdEditStatus || m_unloaded || !ToolOf("ID_Cut"))
        return;
    try {
        const RedrawOff redraw;
        const bool normal = !Minimised();
        const bool selected = !m_box->SelText().isEmpty() && normal;
        Enable("ID_Cut", selected);
        Enable("ID_Copy", selected);
        Enable("ID_Delete", selected);
        Enable("ID_Paste", !ClipboardText().isEmpty() && normal);
        Enable("ID_Undo", normal && m_undo && m_undo->CanUndo());
        Enable("ID_Redo", normal && m_undo && m_undo->CanRedo());
    } catch (...) {
        LogError(QStringLiteral("mdcTmpl_EditMenuStatus"));
    }
}

// ---- Colouring ----

void mdcTmpl::ColorCode(qint32 nStart, qint32 nStop) { m_colouring->ColorCode(nStart, nStop); }

std::function<void(qint32, qint32)> mdcTmpl::UndoColouring() {
    // Undo and Redo colour what they put back without putting names in
    // capitals: the text is exactly the one they took.
    return [this](qint32 nStart, qint32 nStop) { m_colouring->ColourAsIs(nStart, nStop); };
}

bool mdcTmpl::ColouringPending() const { return m_colouring->Pending(); }

// The colouring holds the edit tools while it inserts and recolours; they
// follow the selection the paste leaves once it is done.
void mdcTmpl::ColorCodePaste() {
    m_colouring->ColorCodePaste(ClipboardText());
    EditMenuStatus();
}

void mdcTmpl::HighLightLine(bool bUseStartPos) { m_colouring->HighLightLine(bUseStartPos); }

// ---- Editing operations ----

// The buffer is told of a command's edit after the caret's line is
// recoloured: what the box changes from then on is the edit.
void mdcTmpl::CutText() {
    HideSF();   // an edit elsewhere ends the typing of a smart field
    {
        const HoldEdits hold(*this);
        m_colouring->MarkEdit();
        m_colouring->HighLightLine(false);
        m_undo->CutText();
    }
    EditMenuStatus();
}

void mdcTmpl::PasteText() {
    HideSF();   // an edit elsewhere ends the typing of a smart field
    {
        const HoldEdits hold(*this);
        m_colouring->MarkEdit();
        m_colouring->HighLightLine(false);
        m_undo->PasteText();
    }
    EditMenuStatus();
}

void mdcTmpl::ReplaceText(const QString& sNewText) {
    HideSF();   // an edit elsewhere ends the typing of a smart field
    const HoldEdits hold(*this);
    const clsUndo::Edit edit(*m_undo);
    m_undo->ReplaceText();
    m_colouring->MarkEdit();
    m_box->setSelText(sNewText);
    m_colouring->HighLightLine(false);
}

void mdcTmpl::ReplaceAllText(const ReplaceAllRun::Plan& plan) {
    HideSF();   // an edit elsewhere ends the typing of a smart field
    if (plan.Steps.empty())
        return;
    {
        const HoldEdits hold(*this);
        m_undo->Record(plan.Changes, plan.Removed);
        const clsLockWindow lock(txtTmpl);
        ChangeText(plan.Changes, &plan.Text);
    }
    EditMenuStatus();
}

void mdcTmpl::ChangeText(const std::vector<TextRanges::Change>& changes, const QString* after) {
    if (changes.empty())
        return;
    // Changes made in place are laid out at once, every line from the first
    // to the last; spread over much of the text, it goes in anew instead,
    // laid out and coloured a part at a time as an opened one.
    const TextRanges::Change& first = changes.front();
    const TextRanges::Change& last = changes.back();
    if (last.Start + last.Length - first.Start > kLaidOutAtOnce) {
        // Long work for a big text: the busy pointer, and the window answers
        // while the text goes in.
        clsMousePointer pointer;
        pointer.SetMouse(vbHourglass);
        m_colouring->ShowText(after ? *after : TextRanges::Changed(m_box->Text(), changes));
    } else {
        qint32 moved = 0;
        for (const TextRanges::Change& c : changes)
            moved += static_cast<qint32>(c.Text.size()) - c.Length;
        m_box->ReplaceRanges(changes);
        m_colouring->LinesReplaced(first.Start, last.Start + last.Length + moved);
    }
}

void mdcTmpl::Undo() {
    HideSF();   // an edit elsewhere ends the typing of a smart field
    {
        const HoldEdits hold(*this);
        if (m_undo->CanUndo())
            m_undo->Undo();
    }
    EditMenuStatus();
}

void mdcTmpl::Redo() {
    HideSF();   // an edit elsewhere ends the typing of a smart field
    {
        const HoldEdits hold(*this);
        if (m_undo->CanRedo())
            m_undo->Redo();
    }
    EditMenuStatus();
}

void mdcTmpl::CopySelection() {
    if (m_box->SelLength() <= 0)
        return;
    QClipboard* clip = QGuiApplication::clipboard();
    clip->clear();
    clip->setMimeData(m_box->SelMimeData());
}

void mdcTmpl::CutSelection(bool toClipboard) {
    if (m_box->SelLength() <= 0)
        return;
    // Copied before the cut is marked: marking gives the selection the normal
    // style, and the clipboard's rich form keeps the smart fields' colours.
    if (toClipboard)
        CopySelection();
    // Names the cut joins are capitalised by the recolouring: part of the cut.
    const clsUndo::Edit edit(*m_undo);
    CutText();
    m_box->setSelText(QString());
    ColorCode(0, m_box->TextLength());
}

void mdcTmpl::DeleteSelection() {
    if (m_box->SelLength() <= 0) {
        const TextRanges::Range r = TextRanges::DeleteRange(m_box->Text(), m_box->SelStart());
        if (r.Length <= 0)
            return;
        m_box->setSelStart(r.Start);
        m_box->setSelLength(r.Length);
    }
    CutSelection(false);
}

void mdcTmpl::PasteClipboard() {
    // An empty clipboard pastes nothing, rather than taking the selection away.
    if (ClipboardText().isEmpty())
        return;
    const clsUndo::Edit edit(*m_undo);
    PasteText();
    ColorCodePaste();
}

bool mdcTmpl::TrapClipBoard(int& keyCode, Qt::KeyboardModifiers shift) {
    bool result = true;
    try {
        const bool withShift = shift.testFlag(Qt::ShiftModifier);
        const bool withCtrl = shift.testFlag(Qt::ControlModifier);
        if (keyCode == Qt::Key_Insert && withShift) {
            keyCode = 0;
            result = false;
            PasteClipboard();
        }
        if (keyCode == Qt::Key_Insert && withCtrl) {
            keyCode = 0;
            result = false;
            // Without a selection the clipboard keeps what it holds, as Copy does.
            CopySelection();
        }
        if (keyCode == Qt::Key_Delete && withShift) {
            keyCode = 0;
            result = false;
            CutSelection(true);
        }
    } catch (...) {
        LogError(QStringLiteral("TrapClipBoard"));
    }
    return result;
}

// ---- The smart-field list ----

bool mdcTmpl::PopUpVisible() const { return !picPopUp->isHidden(); }

void mdcTmpl::ShowSF() {
    const QRect caret = txtTmpl->cursorRect();
    const QPoint at = txtTmpl->viewport()->mapTo(this, caret.topLeft());
    int left = at.x();
    if (left + picPopUp->width() > width())
        left = width() - picPopUp->width();
    int top = at.y() + static_cast<int>(std::lround(1.5 * fontMetrics().height()));
    if (top + picPopUp->height() > height())
        top = at.y() - picPopUp->height();
    picPopUp->move(qMax(left, 0), qMax(top, 0));
    lstSF->setCurrentRow(lstSF->count() > 0 ? 0 : -1);
    picPopUp->show();
    picPopUp->raise();
}

void mdcTmpl::HideSF() { picPopUp->hide(); }

void mdcTmpl::SelectPrefix(const QString& typed) {
    for (int i = 0; i < lstSF->count(); ++i)
        if (lstSF->item(i)->text().startsWith(typed, Qt::CaseInsensitive)) {
            lstSF->setCurrentRow(i);
            return;
        }
    lstSF->setCurrentRow(-1);
}

void mdcTmpl::SubSFText() {
    QListWidgetItem* item = lstSF->currentItem();
    if (!item || item->text().isEmpty())
        return;
    try {
        const HoldEdits hold(*this);
        const QString name = item->text();
        const qint32 caret = m_box->SelStart() + m_box->SelLength();
        // The "%" must still be there before the caret.
        if (m_sfStartPos < 0 || m_sfStartPos >= caret)
            return;
        {
            const clsLockWindow lock(txtTmpl);
            const clsUndo::Edit edit(*m_undo);
            m_undo->SmartField();
            const SFStyles s = Styles();
            m_box->setSelStart(m_sfStartPos);
            m_box->setSelLength(caret - m_sfStartPos);
            m_box->setSelText(name);
            m_box->setSelStart(m_sfStartPos);
            m_box->setSelLength(static_cast<qint32>(name.size()));
            General::SetSelFont(*m_box, s.SFColor, s.SFFont);
            m_box->setSelStart(m_sfStartPos + static_cast<qint32>(name.size()));
            General::SetSelFont(*m_box, s.NormalColor, s.NormalFont);
        }
    } catch (...) {
        LogError(QStringLiteral("mdcTmpl_SubSFText"));
    }
}

void mdcTmpl::MoveListSelection(int keyCode) {
    const int count = lstSF->count();
    if (count == 0)
        return;
    const int last = count - 1;
    const int i = lstSF->currentRow();
    int to = i;
    switch (keyCode) {
    case Qt::Key_Down: to = i < 0 ? 0 : qMin(i + 1, last); break;
    case Qt::Key_Up: to = i <= 0 ? i : i - 1; break;
    case Qt::Key_Home: to = 0; break;
    case Qt::Key_End: to = last; break;
    case Qt::Key_PageUp: to = i <= 4 ? 0 : i - 4; break;
    case Qt::Key_PageDown: to = i < 0 ? qMin(3, last) : (i >= count - 4 ? last : i + 4); break;
    default: return;
    }
    lstSF->setCurrentRow(to);
}

// The key-down table while the list is open; true when the key is consumed.
bool mdcTmpl::ListKeyDown(int keyCode) {
    switch (keyCode) {
    case Qt::Key_Tab:
        SubSFText();
        HideSF();
        return true;
    case Qt::Key_Escape: case Qt::Key_Left: case Qt::Key_Right: case Qt::Key_Return: case Qt::Key_Enter:
        HideSF();
        return keyCode == Qt::Key_Escape;
    case Qt::Key_Down: case Qt::Key_Up: case Qt::Key_Home: case Qt::Key_End: case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        MoveListSelection(keyCode);
        return true;
    case Qt::Key_Backspace: {
        // The list goes once the "%" that opened it is about to go.
        const qint32 caret = m_box->SelStart();
        if (m_box->SelLength() > 0 ? caret <= m_sfStartPos : caret <= m_sfStartPos + 1) {
            HideSF();
            return false;
        }
        if (!m_sfTyped.isEmpty()) {
            m_sfTyped.chop(1);
            if (m_sfTyped != QStringLiteral("%"))
                SelectPrefix(m_sfTyped);
            else
                lstSF->setCurrentRow(-1);
        }
        return false;
    }
    case Qt::Key_Space:
        SubSFText();
        HideSF();
        return false;
    default: return false;
    }
}

// ---- The text box's keys and mouse ----

// Qt's own shortcuts of the edit that would change the text past the undo
// buffer go through the window's operations instead. True when handled.
bool mdcTmpl::RouteStandardKey(QKeyEvent* e) {
    if (e->matches(QKeySequence::Copy)) {
        CopySelection();
    } else if (e->matches(QKeySequence::Cut)) {
        CutSelection(true);
    } else if (e->matches(QKeySequence::Paste)) {
        PasteClipboard();
    } else if (e->matches(QKeySequence::Undo)) {
        Undo();
    } else if (e->matches(QKeySequence::Redo) ||
               (e->key() == Qt::Key_Y && e->modifiers() == Qt::ControlModifier)) {
        Redo();
    } else if (e->matches(QKeySequence::DeleteEndOfLine) || e->matches(QKeySequence::DeleteCompleteLine)) {
        // Line deletions are no keys of this box.
    } else {
        return false;
    }
    return true;
}

bool mdcTmpl::txtTmpl_KeyDown(QKeyEvent* e) {
    int key = e->key();
    Qt::KeyboardModifiers shift = e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    if (key == Qt::Key_Backtab) {
        key = Qt::Key_Tab;
        shift |= Qt::ShiftModifier;
    }
    try {
        if (!TrapClipBoard(key, shift))
            return true;
        // Shift+Insert, Ctrl+Insert and Shift+Delete are the clipboard keys above;
        // Qt's other editing shortcuts go through the same operations.
        if (key != Qt::Key_Insert && key != Qt::Key_Delete && RouteStandardKey(e))
            return true;
        if (InertEditKey(e))
            return true;
        if (PopUpVisible()) {
            if (ListKeyDown(key))
                return true;
            if (key == Qt::Key_Backspace || key == Qt::Key_Delete)
                m_undo->UnseenDeletion();
            // Enter closed the list and now leaves the line: what was typed
            // while the list was open is recoloured as any edited line is.
            if (!PopUpVisible() && LineMarkForKeyDown(key) == eLineMark::CaretLine)
                HighLightLine(false);
        } else {
            m_undo->KeyDown(key, shift);
            if (key == 0)
                return true;
            if (LineMarkForKeyDown(key) == eLineMark::CaretLine)
                HighLightLine(false);
            if (key == Qt::Key_Tab && m_box->SelLength() > 0 &&
                !shift.testAnyFlags(Qt::ControlModifier | Qt::AltModifier)) {
                // The indent replaces the selection: recorded so that Undo takes it back.
                const HoldEdits hold(*this);
                const clsUndo::Edit edit(*m_undo);
                m_undo->ReplaceText();
                General::MultiTab(*m_box, shift);
                ColorCode(m_box->SelStart(), m_box->SelStart() + m_box->SelLength());
                return true;
            }
        }
        if (key == Qt::Key_Delete && LineMarkForKeyDown(key) == eLineMark::Mark)
            m_colouring->MarkEdit();
    } catch (...) {
        LogError(QStringLiteral("mdcTmpl_txtTmpl_KeyDown"));
    }
    return false;
}

void mdcTmpl::txtTmpl_KeyPress(char32_t keyAscii) {
    if (keyAscii != 0)
        TypeText(QString::fromUcs4(&keyAscii, 1), m_box->SelStart());
}

void mdcTmpl::TypeText(const QString& text, qint32 at) {
    const QList<uint> chars = text.toUcs4();
    if (chars.size() == 1)
        m_undo->KeyPress(chars.front());
    else if (!chars.isEmpty())
        m_undo->KeyPressText();
    AfterTypedText(chars, at);
}

void mdcTmpl::AfterTypedText(const QList<uint>& chars, qint32 at) {
    for (const uint c : chars) {
        AfterTyped(c, at);
        at += c == 13 || c == 10 ? 2 : (c > 0xFFFF ? 2 : 1);
    }
}

void mdcTmpl::AfterTyped(char32_t keyAscii, qint32 at) {
    try {
        if (PopUpVisible()) {
            if (keyAscii != 8) {
                m_sfTyped += QString::fromUcs4(&keyAscii, 1).toUpper();
                SelectPrefix(m_sfTyped);
            }
        } else if (keyAscii == u'%') {
            m_sfTyped = QStringLiteral("%");
            m_sfStartPos = at;
            ShowSF();
        }
        if (LineMarkForKeyPress(keyAscii) == eLineMark::Mark)
            m_colouring->MarkEdit();
    } catch (...) {
        LogError(QStringLiteral("mdcTmpl_txtTmpl_KeyPress"));
    }
}

void mdcTmpl::txtTmpl_KeyUp(QKeyEvent* e) {
    if (e->key() != Qt::Key_F3)
        EditorServices::ResetFindAnchor();
    if (e->key() == Qt::Key_Menu || (e->key() == Qt::Key_F10 && e->modifiers().testFlag(Qt::ShiftModifier)))
        txtTmpl_MouseUp(Qt::RightButton);
}

void mdcTmpl::txtTmpl_MouseUp(Qt::MouseButton button) {
    // A click that closes the list also leaves the edited line.
    if (PopUpVisible())
        HideSF();
    if (m_colouring->LineChanged()) {
        const qint32 first = m_box->FirstVisibleLine();
        HighLightLine(true);
        m_box->LineScroll(first - m_box->FirstVisibleLine());
    }
    if (button == Qt::LeftButton) {
        m_undo->PushPointer();
        EditorServices::ResetFindAnchor();
    } else if (button == Qt::RightButton) {
        mdfMain* frame = Frame();
        if (m_window && m_window->mdiArea() && m_window->mdiArea()->activeSubWindow() != m_window) {
            m_window->show();
            m_window->mdiArea()->setActiveSubWindow(m_window);
            General::RefreshMain();
        }
        ToolBarStatus();
        if (frame && frame->tlbCodeGen)
            frame->tlbCodeGen->ShowPopup(QStringLiteral("ID_mnuEdit"), QCursor::pos());
    }
}

// An input method's event (a dead-key composition, a commit of several
// characters): the box removes the selection, then puts the commit in place
// of the replacement range, which lies from the caret's place on; a
// composition that starts over a selection removes it.
void mdcTmpl::txtTmpl_InputMethod(QInputMethodEvent* e) {
    const QString commit = e->commitString();
    const bool composing = !e->preeditString().isEmpty() &&
                           e->preeditString() != txtTmpl->textCursor().block().layout()->preeditAreaText();
    if (!commit.isEmpty()) {
        // Whatever the commit holds goes in, as if typed one after the other.
        m_undo->KeyPressText();
        AfterTypedText(commit.toUcs4(), qMax(m_box->SelStart() + static_cast<qint32>(e->replacementStart()), 0));
    } else if ((composing && m_box->SelLength() > 0) || e->replacementLength() > 0) {
        CutText();
    }
}

// The box takes the event here, as it would once this filter let it pass, so
// that what it changes falls inside the edit the caller opened. A key it
// ignores still goes on to the box's parents.
bool mdcTmpl::BoxActsOn(QEvent* event) {
    static_cast<QObject*>(txtTmpl)->event(event);
    return true;
}

bool mdcTmpl::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_window) {
        // Minimising or restoring changes what the tools allow, while they are this window's.
        if (event->type() == QEvent::WindowStateChange && m_window->isVisible() && CommandTargets::HoldsTheTools(this))
            ToolBarStatus();
        return false;
    }
    if (watched == txtTmpl) {
        switch (event->type()) {
        case QEvent::ShortcutOverride: {
            // The box takes its editing keys before the frame's shortcuts see them,
            // so that they go through the undo buffer here.
            auto* e = static_cast<QKeyEvent*>(event);
            if (e->matches(QKeySequence::Copy) || e->matches(QKeySequence::Cut) || e->matches(QKeySequence::Paste) ||
                e->matches(QKeySequence::Undo) || e->matches(QKeySequence::Redo) ||
                (e->key() == Qt::Key_Y && e->modifiers() == Qt::ControlModifier) ||
                ((e->key() == Qt::Key_Insert || e->key() == Qt::Key_Delete) && e->modifiers() != Qt::NoModifier)) {
                e->accept();
                return true;
            }
            return false;
        }
        case QEvent::KeyPress: {
            auto* e = static_cast<QKeyEvent*>(event);
            m_colouring->UserBusy();
            const clsUndo::Edit edit(*m_undo);
            if (txtTmpl_KeyDown(e))
                return true;
            if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) &&
                e->modifiers().testAnyFlags(Qt::ShiftModifier | Qt::ControlModifier)) {
                // A soft line break would be a character the stored text cannot
                // hold: every Enter is a line break.
                txtTmpl_KeyPress(13);
                m_box->setSelText(QStringLiteral("\r\n"));
                txtTmpl->ensureCursorVisible();
                return true;
            }
            TypeText(TypedText(e), m_box->SelStart());
            return BoxActsOn(e);
        }
        case QEvent::InputMethod: {
            m_colouring->UserBusy();
            const clsUndo::Edit edit(*m_undo);
            txtTmpl_InputMethod(static_cast<QInputMethodEvent*>(event));
            return BoxActsOn(event);
        }
        case QEvent::KeyRelease:
            txtTmpl_KeyUp(static_cast<QKeyEvent*>(event));
            return false;
        case QEvent::DragEnter: case QEvent::DragMove: case QEvent::Drop:
            event->ignore();
            return true;
        default: return false;
        }
    }
    if (watched == txtTmpl->viewport()) {
        switch (event->type()) {
        case QEvent::Resize:
            m_colouring->ColourShown();
            return false;
        case QEvent::Wheel:
            m_colouring->UserBusy();
            return false;
        case QEvent::MouseButtonPress: case QEvent::MouseButtonDblClick: {
            auto* e = static_cast<QMouseEvent*>(event);
            m_colouring->UserBusy();
            if (e->button() == Qt::MiddleButton)
                return true;   // no paste of the selection clipboard past the buffer
            if (e->button() == Qt::LeftButton && e->modifiers() == Qt::NoModifier && m_box->SelLength() > 0 &&
                event->type() == QEvent::MouseButtonPress) {
                // A press inside the selection would start a text drag, which
                // moves text past the buffer: it places the caret instead.
                QTextCursor c = txtTmpl->textCursor();
                const int at = txtTmpl->cursorForPosition(e->position().toPoint()).position();
                if (at >= c.selectionStart() && at < c.selectionEnd()) {
                    c.setPosition(at);
                    txtTmpl->setTextCursor(c);
                    txtTmpl->setFocus();
                    return true;
                }
            }
            return false;
        }
        case QEvent::MouseButtonRelease: {
            auto* e = static_cast<QMouseEvent*>(event);
            if (e->button() == Qt::MiddleButton)
                return true;
            txtTmpl_MouseUp(e->button());
            return false;
        }
        case QEvent::DragEnter: case QEvent::DragMove: case QEvent::Drop:
            event->ignore();
            return true;
        default: return false;
        }
    }
    if (watched == lstSF->viewport() && event->type() == QEvent::MouseButtonPress) {
        // A click selects an entry; the caret stays in the text.
        txtTmpl->setFocus();
    }
    return QWidget::eventFilter(watched, event);
}
