#include "mdcCode.h"

#include "General.h"
#include "Global.h"
#include "LogError.h"
#include "TRDunmere.h"
#include "TRTool.h"
#include "clsApp.h"
#include "clsMenuCaptions.h"
#include "clsPulse.h"
#include "clsWindowMenu.h"
#include "mdcCodeGen.h"
#include "mdfMain.h"

#include "FrameTools.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QCloseEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

namespace {

constexpr int kTabStep = 250;   // twips between tab stops

using FrameTools::Enable;
using FrameTools::Frame;
using FrameTools::RedrawOff;
using FrameTools::ToolOf;

clsWindowMenu* WindowList() {
    try {
        return App().WindowMenu.get();
    } catch (...) {
        return nullptr;
    }
}


// Characters put into the box between two beats of the pulse.
constexpr qsizetype kPiece = 1 << 15;

// Where the piece of the text that begins at `from` ends: after a line break,
// or within a longer line where no CR LF or surrogate pair is cut (the box
// would read each half on its own).
qsizetype PieceEnd(const QString& text, qsizetype from) {
    if (text.size() - from <= kPiece)
        return text.size();
    const qsizetype lineEnd = text.lastIndexOf(u'\n', from + kPiece - 1);
    if (lineEnd >= from)
        return lineEnd + 1;
    qsizetype end = from + kPiece;
    const auto pairs = [&](qsizetype at) {
        return (text[at - 1] == u'\r' && text[at] == u'\n') ||
               (text[at - 1].isHighSurrogate() && text[at].isLowSurrogate());
    };
    while (end - 1 > from && pairs(end))
        --end;
    return end;
}

// The code box never wraps its lines, so a new width changes no line's
// layout. The plain view would lay out every line of the text again at each
// change of its width (the first one as the window shows): seconds for
// millions of lines. Here only the scroll bars follow the new size.
class CodeBox : public QPlainTextEdit {
public:
    using QPlainTextEdit::QPlainTextEdit;

protected:
    void resizeEvent(QResizeEvent* event) override {
        QAbstractScrollArea::resizeEvent(event);
        if (QAbstractTextDocumentLayout* layout = document()->documentLayout())
            emit layout->documentSizeChanged(layout->documentSize());
    }
};

// What a text box takes for the end of a line in plain text.
bool IsLineBreak(QChar c) {
    return c == u'\n' || c == u'\r' || c == QChar::ParagraphSeparator;
}

// What setPlainText makes of the text, put in a piece at a time: a big text
// would keep the window from being served for as long as it takes. As there,
// the pieces go in without undo and in the format of the box's cursor. The
// box lays out only the lines on view, so each piece costs the layout no
// more than its own lines' count. The box's cursor follows none of them.
// A line longer than a piece goes in over several pieces. The plain view lays
// a line out whole when a change stays within it or adds a single line at the
// end, and so does a cursor that inserts outside an edit, to find its place
// on the line: the whole line so far would be laid out again at every piece
// of it. So a piece that goes on with the line before goes in as lines of
// their own, after a line break and, where it has none, before one too; the
// breaks are then taken out one at a time. Each is an edit of its own that
// adds or takes away lines other than one, on which the view only forgets
// the layout of the lines it touches.
void FillInPieces(QPlainTextEdit* box, const QString& text) {
    QTextDocument* doc = box->document();
    const QTextCharFormat format = box->textCursor().charFormat();
    const bool undo = doc->isUndoRedoEnabled();
    doc->setUndoRedoEnabled(false);
    box->setTextCursor(QTextCursor());
    doc->clear();
    QTextCursor end(doc);
    const auto edit = [](QTextCursor& at, auto&& change) {
        at.beginEditBlock();
        change();
        at.endEditBlock();
    };
    bool onALine = false;   // the last piece ended within a line
    for (qsizetype from = 0; from < text.size();) {
        const qsizetype to = PieceEnd(text, from);
        const QString piece = QStringView(text).sliced(from, to - from).toString();
        if (onALine) {
            const QString lineBreak(QChar::ParagraphSeparator);
            const bool breaks = std::any_of(piece.begin(), piece.end(), IsLineBreak);
            const int join = end.position();
            edit(end, [&] { end.insertText(lineBreak + piece + (breaks ? QString() : lineBreak), format); });
            // A cursor placed outside an edit would lay its line out.
            QTextCursor at(doc);
            const auto joinAt = [&](int position) {
                edit(at, [&] {
                    at.setPosition(position);
                    at.deleteChar();
                });
            };
            if (!breaks)
                joinAt(end.position() - 1);
            joinAt(join);
        } else {
            edit(end, [&] { end.insertText(piece, format); });
        }
        onALine = !IsLineBreak(text[to - 1]);
        from = to;
        clsPulse::Beat();
    }
    doc->setUndoRedoEnabled(undo);
    doc->setModified(false);
    box->setTextCursor(QTextCursor(doc));
}

} // namespace

mdcCode::mdcCode(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("mdcCode"));
    setWindowTitle(QStringLiteral("Generated Code"));
    setAcceptDrops(false);   // nothing can be dropped on a code window

    txtCode = new CodeBox(this);
    txtCode->setObjectName(QStringLiteral("txtCode"));
    txtCode->setReadOnly(true);
    txtCode->setAcceptDrops(false);
    txtCode->setLineWrapMode(QPlainTextEdit::NoWrap);
    txtCode->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    QPalette p = txtCode->palette();
    p.setColor(QPalette::Base, QApplication::palette().color(QPalette::Button));
    txtCode->setPalette(p);
    QFont courier(QStringLiteral("Courier New"));
    courier.setStyleHint(QFont::TypeWriter);
    courier.setPointSizeF(9.75);
    txtCode->setFont(courier);
    txtCode->setGeometry(0, 0, width(), height());
    connect(txtCode, &QPlainTextEdit::selectionChanged, this, &mdcCode::EditMenuStatus);

    if (mdfMain* frame = Frame(); frame && frame->mdiArea) {
        m_window = frame->mdiArea->addSubWindow(this);
        m_window->setAttribute(Qt::WA_DeleteOnClose);
        m_window->setAcceptDrops(false);
        General::PrepareDocumentWindow(m_window);
        m_window->hide();
        m_activation = connect(frame->mdiArea, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* w) {
            if (w && w == m_window)
                Form_Activate();
        });
    }
    Form_Load();
}

mdcCode::~mdcCode() {
    disconnect(m_activation);
    txtCode->disconnect(this);
}

mdcCode* mdcCode::OpenNew(const QString& text, const QString& caption) {
    auto* w = new mdcCode();
    FillInPieces(w->txtCode, text);
    w->setWindowTitle(caption);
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
    Enable("ID_Copy", txtCode->textCursor().hasSelection());
}

void mdcCode::ToolBarStatus() {
    const clsApp& app = App();
    // A window that is closing sets no tools: the ones after it do.
    if (app.Generating || m_unloaded)
        return;
    const RedrawOff redraw;
    for (const char* id : {"ID_Delete", "ID_Properties", "ID_Save", "ID_SaveAs"})
        Enable(id, false);
    Enable("ID_Print", true);
    if (mdfMain* frame = Frame(); frame && frame->tlbCodeGen) {
        clsMenuCaptions captions(frame->tlbCodeGen);
        captions.ModifyContextMenu(QString());
        captions.ModifyRemoveMenu(false, QString());
        // Neither Remove of the Library menu has an item here.
        captions.ModifyLibraryRemoveMenu(QString(), QString());
    }
    Enable("ID_RemoveDataObject", false);
    Enable("ID_RemoveTemplate", false);
    for (const char* id : {"ID_Undo", "ID_Redo", "ID_Cut", "ID_Paste", "ID_Find", "ID_FindNext",
                           "ID_FindPrevious", "ID_Replace"})
        Enable(id, false);
    Enable("ID_SelectAll", true);
    Enable("ID_Promote", false);
    Enable("ID_Demote", false);
    Enable("ID_RefreshWorkSpace", !(app.WorkspaceFile.trimmed().isEmpty() && !app.WorkspaceDirty));
    Enable("ID_CloseAll", true);
}
