/*
 * Shows one piece of generated text and, while its window is active, sets the frame's tools to
 * suit it. OpenNew builds the window, which the constructor puts hidden into the documents area,
 * then fills, lists, shows and activates it. Activation leads to Form_Activate, which updates the
 * window list and the tool states. Closing runs Form_Unload, which takes the window off the list
 * and may pass the tools on. Without a frame m_window stays null and the widget is shown by
 * itself.
 */
#include "mdcCode.h"

#include "General.h"
#include "Global.h"
#include "LogError.h"
#include "TRDunmere.h"
#include "TRTool.h"
#include "clsApp.h"
#include "clsMenuCaptions.h"
#include "clsWindowMenu.h"
#include "mdcCodeGen.h"
#include "mdfMain.h"

#include "CodeView.h"
#include "FrameTools.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMdiArea>
#include <QMdiSubWindow>

#include <algorithm>

namespace {

// A twip is 1/1440 inch, so 250 of them come to about 16.7 pixels at 96 pixels to the inch.
constexpr int kTabStep = 250;   // twips between tab stops

using FrameTools::Enable;
using FrameTools::Frame;
using FrameTools::RedrawOff;
using FrameTools::ToolOf;

// An exception from App() becomes null here, so callers test the pointer and carry on without a
// list.
clsWindowMenu* WindowList() {
    try {
        return App().WindowMenu.get();
    } catch (...) {
        return nullptr;
    }
}

} // namespace

mdcCode::mdcCode(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("mdcCode"));
    setWindowTitle(QStringLiteral("Generated Code"));
    setAcceptDrops(false);   // nothing can be dropped on a code window

    txtCode = new CodeView(this);
    txtCode->setObjectName(QStringLiteral("txtCode"));
    txtCode->setAcceptDrops(false);
    QPalette p = txtCode->palette();
    p.setColor(QPalette::Base, QApplication::palette().color(QPalette::Button));
    txtCode->setPalette(p);
    QFont courier(QStringLiteral("Courier New"));
    courier.setStyleHint(QFont::TypeWriter);
    courier.setPointSizeF(9.75);
    txtCode->setFont(courier);
    txtCode->setGeometry(0, 0, width(), height());
    connect(txtCode, &CodeView::selectionChanged, this, &mdcCode::EditMenuStatus);

    if (mdfMain* frame = Frame(); frame && frame->mdiArea) {
        m_window = frame->mdiArea->addSubWindow(this);
        // Closing the sub-window deletes it and this widget, its child, with it; a pointer kept
        // from OpenNew is dead after that.
        m_window->setAttribute(Qt::WA_DeleteOnClose);
        m_window->setAcceptDrops(false);
        General::PrepareDocumentWindow(m_window);
        m_window->hide();
        // The area signals for its other windows too, and with null when none is active.
        m_activation = connect(frame->mdiArea, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* w) {
            if (w && w == m_window)
                Form_Activate();
        });
    }
    Form_Load();
}

// txtCode is a child and dies only in the base destructor, when this class's part is already gone;
// a signal sent then must not reach EditMenuStatus.
mdcCode::~mdcCode() {
    disconnect(m_activation);
    txtCode->disconnect(this);
}

mdcCode* mdcCode::OpenNew(const QString& text, const QString& caption) {
    auto* w = new mdcCode();
    w->txtCode->setText(text);
    w->setWindowTitle(caption);
    // The name is kept because Form_Unload takes a non-empty one as the sign that the window is
    // listed.
    if (clsWindowMenu* list = WindowList())
        w->setWindowName(list->AddWindow(caption, w, clsWindowMenu::eWindowKind::Code));
    if (w->m_window) {
        w->m_window->resize(w->m_window->sizeHint());
        w->m_window->show();
        // Placed by the documents area as it shows, it is then kept inside it,
        // its title bar and close box in view.
        General::FitInArea(w->m_window, w->m_window->mdiArea()->viewport()->size());
        w->m_window->mdiArea()->setActiveSubWindow(w->m_window);
    } else {
        w->show();
    }
    // Without a frame no activation signal is connected, so this call is what sets the tools.
    w->ToolBarStatus();
    return w;
}

void mdcCode::Form_Load() {
    try {
        General::CheckMinSize(m_window ? static_cast<QWidget*>(m_window) : this);
        // 32 stops, one every 250 twips: an even step in the box's own units.
        txtCode->setTabStopDistance(Global::TwipsToPixelsX(kTabStep));
    } catch (...) {
        LogError(QStringLiteral("mdcCode_Form_Load"));
    }
}

// ToolBarStatus leaves ID_Copy alone; EditMenuStatus then sets it from the selection.
void mdcCode::Form_Activate() {
    if (clsWindowMenu* list = WindowList())
        list->UpdateList(this);
    ToolBarStatus();
    EditMenuStatus();
}

void mdcCode::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    txtCode->setGeometry(0, 0, std::max(0, width()), std::max(0, height()));
}

void mdcCode::closeEvent(QCloseEvent* event) {
    event->accept();
    Form_Unload();
}

void mdcCode::Form_Unload() {
    if (m_unloaded)
        return;
    // Set before the calls below, so that a second close event, or a ToolBarStatus they lead to,
    // returns at once.
    m_unloaded = true;
    if (!m_windowName.isEmpty())
        if (clsWindowMenu* list = WindowList())
            list->RemoveWindow(this);
    // The last document window gone, with no dialog over the frame: the
    // tools of what is left apply.
    if (!QApplication::activeModalWidget())
        General::ToolsAfterDocument(m_window);
}

void mdcCode::EditMenuStatus() {
    const RedrawOff redraw;
    Enable("ID_Copy", txtCode->hasSelection());
}

void mdcCode::ToolBarStatus() {
    const clsApp& app = App();
    // A window that is closing sets no tools: the ones after it do.
    if (app.Generating || m_unloaded)
        return;
    const RedrawOff redraw;
    // Nothing here has a name to change.
    for (const char* id : {"ID_Delete", "ID_Properties", "ID_Save", "ID_SaveAs", "ID_Rename"})
        Enable(id, false);
    Enable("ID_Print", true);
    if (mdfMain* frame = Frame(); frame && frame->tlbCodeGen) {
        clsMenuCaptions captions(frame->tlbCodeGen);
        captions.ModifyContextMenu(QString());
        captions.ModifyRemoveMenu(false, QString());
        // Neither Remove of the Library menu has an item here.
        captions.ModifyLibraryRemoveMenu(QString(), QString());
        captions.DescribeRemove(eRemoveTarget::Code);
    }
    Enable("ID_RemoveDataObject", false);
    Enable("ID_RemoveTemplate", false);
    for (const char* id : {"ID_Undo", "ID_Redo", "ID_Cut", "ID_Paste", "ID_Find", "ID_FindNext",
                           "ID_FindPrevious", "ID_Replace"})
        Enable(id, false);
    Enable("ID_SelectAll", true);
    Enable("ID_Promote", false);
    Enable("ID_Demote", false);
    // Off only with no workspace path and no changes. A path of blanks counts as none: with
    // WorkspaceDirty false the tool is off, with it true it is on.
    Enable("ID_RefreshWorkSpace", !(app.WorkspaceFile.trimmed().isEmpty() && !app.WorkspaceDirty));
    Enable("ID_CloseAll", true);
}
