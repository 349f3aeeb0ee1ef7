#include "General.h"

#include "CommandTargets.h"
#include "DockGeometry.h"
#include "ExplorerPane.h"
#include "Global.h"
#include "clsApp.h"
#include "LogError.h"
#include "TRDunmere.h"
#include "TRTool.h"
#include "clsFocus.h"
#include "mdfMain.h"

#include <QMdiArea>
#include <QMdiSubWindow>

#include <QApplication>
#include <QComboBox>
#include <QDockWidget>
#include <QGuiApplication>
#include <QLayout>
#include <QLineEdit>
#include <QScreen>
#include <QTimer>
#include <QMenu>
#include <QMouseEvent>
#include <QKeySequence>
#include <QAction>
#include <algorithm>

namespace General {

namespace {
// Characters no name or folder box takes; the slashes depend on the box.
bool Refused(QChar c, eBoxKind kind) {
    switch (c.unicode()) {
    case u'<': case u'>': case u'?': case u'|': case u'*': case u'"': return true;
    case u'\\': return true;
    case u'/': return kind == eBoxKind::Name;
    default: return false;
    }
}
} // namespace

bool CheckName(const QString& text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        const bool digit = c >= u'0' && c <= u'9';
        if (!digit && !(i == 0 && c == u'-'))
            return true;
    }
    return false;
}

QString RemoveInvalidCharacters(const QString& text) {
    QString out;
    static const QString invalid = QStringLiteral("<>\\/:?|*\"");
    for (QChar c : text)
        out += invalid.contains(c) ? QChar(u' ') : c;
    return out;
}

QString StripInvalidCharacters(const QString& text, eBoxKind kind) {
    QString out;
    for (QChar c : text)
        if (!Refused(c, kind))
            out += c;
    return out;
}

void FilterInvalidKey(qint32& keyCode, eBoxKind kind) {
    if (keyCode > 0 && keyCode <= 0xFFFF && Refused(QChar(char16_t(keyCode)), kind)) {
        keyCode = 0;
        QApplication::beep();
    }
}

QString StripTabs(const QString& text) {
    QString out = text;
    out.replace(u'\t', u' ');
    return out;
}

QString TrimDir(const QString& path) {
    QString name = path.mid(path.lastIndexOf(u'/') + 1);
    if (name.size() > 3 && name[name.size() - 4] == u'.')
        name.chop(4);
    return name;
}

QString TrimFileName(const QString& path) {
    const qsizetype at = path.lastIndexOf(u'/');
    return at < 0 ? QString() : path.left(at);
}

QString GetDBName(const QString& nodeKey) {
    if (nodeKey == u"Root")
        return {};
    const qsizetype bar = nodeKey.indexOf(u'|');
    return bar < 0 ? nodeKey : nodeKey.left(bar);
}

void HighLightText(QWidget* box) {
    QLineEdit* edit = qobject_cast<QLineEdit*>(box);
    if (auto* combo = qobject_cast<QComboBox*>(box))
        edit = combo->lineEdit();
    if (!edit)
        return;
    if (QGuiApplication::mouseButtons() & Qt::LeftButton)
        edit->deselect();
    else
        edit->selectAll();
}

void RefreshMain() {
    if (mdfMain* frame = App().MainForm)
        frame->repaint();
}

bool ExplorerShown() {
    const clsApp& app = App();
    const mdfMain* frame = app.MainForm;
    const ExplorerPane* explorer = app.ExplorerWindow();
    if (!frame || !explorer)
        return false;
    return app.WorkspaceDocked ? !frame->picDock->isHidden() : !explorer->Window()->isHidden();
}

QMdiSubWindow* WindowLeft(const QWidget* leaving) {
    const mdfMain* frame = App().MainForm;
    if (!frame || !frame->mdiArea)
        return nullptr;
    auto usable = [leaving](const QMdiSubWindow* s) {
        return s && s != leaving && s->widget() && s->widget() != leaving && !s->isHidden();
    };
    QMdiSubWindow* active = frame->mdiArea->activeSubWindow();
    if (usable(active))
        return active;
    const QList<QMdiSubWindow*> used = frame->mdiArea->subWindowList(QMdiArea::ActivationHistoryOrder);
    for (auto it = used.rbegin(); it != used.rend(); ++it)
        if (usable(*it))
            return *it;
    return nullptr;
}

bool ActivateWindowLeft(const QWidget* leaving) { return ActivateDocumentWindow(WindowLeft(leaving)); }

bool ActivateDocumentWindow(QMdiSubWindow* left) {
    mdfMain* frame = App().MainForm;
    if (!left || !frame || !frame->isVisible())
        return false;
    QWidget* document = left->widget();
    const bool changed = frame->mdiArea->activeSubWindow() != left;
    if (changed)
        frame->mdiArea->setActiveSubWindow(left);
    // A minimised window keeps the focus on itself, as its content is out of view.
    if (left->isMinimized())
        left->setFocus();
    else
        FocusDocument(document);
    // Already the area's active window, it is not told again: its tools are set here.
    if (!changed)
        CommandTargets::RefreshTools(document);
    return true;
}

void FocusDocument(QWidget* document) {
    if (!document)
        return;
    const auto takes = [document](const QWidget* w, Qt::FocusPolicy policy) {
        return w && w != document && document->isAncestorOf(w) && w->isVisible() && w->isEnabled() &&
               (w->focusPolicy() & policy) == policy;
    };
    QWidget* focus = document->focusWidget();
    if (!takes(focus, Qt::ClickFocus)) {
        focus = nullptr;
        for (QWidget* w = document->nextInFocusChain(); w && w != document; w = w->nextInFocusChain())
            if (takes(w, Qt::TabFocus)) {
                focus = w;
                break;
            }
    }
    (focus ? focus : document)->setFocus(Qt::OtherFocusReason);
}

void ActivateWindowLeftLater() {
    mdfMain* frame = App().MainForm;
    if (!frame)
        return;
    QTimer::singleShot(0, frame, [] {
        try {
            // The focus put on view meanwhile, in the shown explorer or a
            // document window, stays where it was put.
            if (const QWidget* focus = QApplication::focusWidget(); focus && focus->isVisible()) {
                const clsFocus f = clsFocus::Current();
                if ((f.ExplorerFocus() && ExplorerShown()) || (f.EditorFocus() && f.Document && f.Document->isVisible()))
                    return;
            }
            ActivateWindowLeft(nullptr);
        } catch (...) {
            LogError(QStringLiteral("ActivateWindowLeft"));
        }
    });
}

namespace {
// The title bar learns where the pointer is from the moves it is sent, and
// takes the first move after a click on its title as the end of that click's
// move: a press on a title button that comes with one move only would count
// for the title. Two moves without a button at the press's place, sent just
// before it, bring it up to date; they move nothing.
class TitleBarPresses : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::MouseButtonPress)
            return false;
        auto* window = qobject_cast<QMdiSubWindow*>(watched);
        const auto* press = static_cast<const QMouseEvent*>(event);
        if (!window || press->button() != Qt::LeftButton || press->buttons() != Qt::LeftButton)
            return false;
        for (int i = 0; i < 2; ++i) {
            QMouseEvent move(QEvent::MouseMove, press->position(), press->scenePosition(), press->globalPosition(),
                             Qt::NoButton, Qt::NoButton, press->modifiers());
            QCoreApplication::sendEvent(window, &move);
        }
        return false;
    }
};
} // namespace

void PrepareDocumentWindow(QMdiSubWindow* window) {
    if (!window)
        return;
    const QList<QKeySequence> closeKeys = QKeySequence::keyBindings(QKeySequence::Close);
    if (QMenu* menu = window->systemMenu()) {
        for (QAction* action : menu->actions()) {
            const QList<QKeySequence> keys = action->shortcuts();
            if (std::any_of(keys.begin(), keys.end(), [&](const QKeySequence& k) { return closeKeys.contains(k); }))
                action->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F4));
        }
    }
    window->installEventFilter(new TitleBarPresses(window));
}

void ToolsAfterDocument(const QWidget* leaving) {
    mdfMain* frame = App().MainForm;
    if (!frame || !frame->mdiArea)
        return;
    if (WindowLeft(leaving)) {
        // The window left becomes the active one and sets its own tools, once
        // this one has gone.
        ActivateWindowLeftLater();
        return;
    }
    ExplorerPane* explorer = App().ExplorerWindow();
    if (explorer && ExplorerShown()) {
        explorer->ToolBarStatus();
        // The window that goes still counts among the documents while it closes:
        // there is nothing left for Close All.
        if (TRTool* closeAll = frame->tlbCodeGen->Tool(QStringLiteral("ID_CloseAll")))
            closeAll->setEnabled(false);
    } else {
        frame->ToolBarStatus();
    }
}

void CheckMinSize(QWidget* form) {
    const int minW = Global::TwipsToPixelsX(1000);
    const int minH = Global::TwipsToPixelsY(1000);
    if (form->width() < minW)
        form->resize(minW, form->height());
    if (form->height() < minH)
        form->resize(form->width(), minH);
}

namespace {
// A widget's place on the screen, its window frame included for a window.
QRect ScreenRect(const QWidget* w) {
    if (w->isWindow())
        return w->frameGeometry();
    return {w->mapToGlobal(QPoint(0, 0)), w->size()};
}

// The place inside the room nearest to the wanted one.
QRect Fitted(QRect r, const QRect& room) {
    r.moveLeft(qMax(room.left(), qMin(r.left(), room.right() + 1 - r.width())));
    r.moveTop(qMax(room.top(), qMin(r.top(), room.bottom() + 1 - r.height())));
    return r;
}

// Beside the window: at its top on its right or on its left, or below or
// above it at its left, the first of those that the screen has room for
// without covering the window or the explorer. Without room on any side, it
// covers the top right corner of the window's content, below its title bar
// (the top left one where the explorer lies to the right), never the explorer.
void PlaceBeside(QWidget* form, const QMdiSubWindow* window, const mdfMain* frame) {
    constexpr int kGap = 10;
    // A dialog not shown yet has its size once its style and layout are done.
    form->ensurePolished();
    if (QLayout* layout = form->layout())
        layout->activate();
    const QSize size = form->frameGeometry().size();
    const QRect beside = ScreenRect(window);
    QRect room = QRect(QPoint(0, 0), size);
    if (const QScreen* screen = frame->screen())
        room = screen->availableGeometry();
    QRect pane;
    if (ExplorerPane* explorer = App().ExplorerWindow())
        if (const QWidget* holder = explorer->Holder(); holder && holder->isVisible())
            pane = ScreenRect(holder);
    const QRect right = Fitted(QRect(QPoint(beside.right() + 1 + kGap, beside.top()), size), room);
    const QRect left = Fitted(QRect(QPoint(beside.left() - kGap - size.width(), beside.top()), size), room);
    const QRect tries[] = {right, left,
                           Fitted(QRect(QPoint(beside.left(), beside.bottom() + 1 + kGap), size), room),
                           Fitted(QRect(QPoint(beside.left(), beside.top() - kGap - size.height()), size), room)};
    for (const QRect& r : tries)
        if (!r.intersects(beside) && !r.intersects(pane)) {
            form->move(r.topLeft());
            return;
        }
    const QRect content = window->widget() ? ScreenRect(window->widget()) : beside;
    const QRect corner = right.intersects(pane) && !left.intersects(pane) ? left : right;
    form->move(Fitted(corner.translated(0, content.top() + kGap - corner.top()), room).topLeft());
}
} // namespace

void FitInArea(QWidget* window, const QSize& area) {
    QRect r = window->geometry();
    if (r.right() >= area.width())
        r.moveLeft(std::max(0, area.width() - r.width()));
    if (r.bottom() >= area.height())
        r.moveTop(std::max(0, area.height() - r.height()));
    if (r.right() >= area.width())
        r.setWidth(std::max(Global::TwipsToPixelsX(1000), area.width() - r.left()));
    if (r.bottom() >= area.height())
        r.setHeight(std::max(Global::TwipsToPixelsY(1000), area.height() - r.top()));
    window->setGeometry(r);
}

void PositionForm(QWidget* form) {
    mdfMain* frame = App().MainForm;
    if (!frame)
        return;
    // The document window the form serves, when one is current.
    QMdiSubWindow* document = frame->mdiArea ? frame->mdiArea->currentSubWindow() : nullptr;
    const ExplorerPane* explorer = App().ExplorerWindow();
    if (document && document->isVisible() && !(explorer && document == explorer->Window())) {
        PlaceBeside(form, document, frame);
        return;
    }
    const QRect outer = frame->frameGeometry();
    const int L = outer.left(), T = outer.top(), W = outer.width(), H = outer.height();
    const int S = frame->InnerHeight();
    const int w = form->frameGeometry().width(), h = form->frameGeometry().height();
    const int y = T + (H - S) + 10;
    const int P = frame->picDock->height();
    if (!App().WorkspaceDocked) {
        form->move(L + 10, y);
        return;
    }
    switch (frame->DockSide()) {
    case DockGeometry::SideLeft: form->move(L + 10, y); break;
    case DockGeometry::SideTop: form->move(L + 10, y - P); break;
    case DockGeometry::SideRight: form->move(L + W - w - 10, y); break;
    case DockGeometry::SideBottom: form->move(L + W - w - 10, y + P - h); break;
    default: break;
    }
}

} // namespace General
