// The main frame's dock pane: its controls and their layout for each side, the
// splitter, the close button, where the focus goes when the pane gets it, and
// the title drag that moves the pane to another side or turns the explorer
// back into a window of the documents area.

#include "mdfMain.h"

#include "CommandTargets.h"
#include "DockGeometry.h"
#include "Err.h"
#include "General.h"
#include "Global.h"
#include "LogError.h"
#include "RuntimeText.h"
#include "clsApp.h"
#include "clsDrawRect.h"
#include "clsFocus.h"
#include "clsWindowMenu.h"
#include "ExplorerPane.h"

#include <QApplication>
#include <QDockWidget>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QStatusBar>
#include <QProxyStyle>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>

using namespace DockGeometry;

namespace {
constexpr Qt::DockWidgetArea kSides[] = {Qt::TopDockWidgetArea, Qt::BottomDockWidgetArea, Qt::LeftDockWidgetArea,
                                         Qt::RightDockWidgetArea};
constexpr int kSplitter = 4;           // pixels
constexpr qint32 kDeadSquare = 30;     // twips around the press on the title
constexpr int kGrabInside = 20;        // pixels inside the explorer window's right edge

// The frame's own separator beside a dock pane has no width: the pane's own
// splitter sizes it, within its limits.
class NoDockSeparator : public QProxyStyle {
public:
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override {
        if (metric == PM_DockWidgetSeparatorExtent)
            return 0;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
};

// The close button's picture: a cross in the title's text colour on nothing.
QIcon CloseGlyph(int size, const QColor& colour) {
    QPixmap picture(size * 2, size * 2);
    picture.setDevicePixelRatio(2.0);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(colour, 1.6, Qt::SolidLine, Qt::RoundCap));
    const qreal in = size * 0.22, out = size - in;
    p.drawLine(QPointF(in, in), QPointF(out, out));
    p.drawLine(QPointF(in, out), QPointF(out, in));
    p.end();
    return QIcon(picture);
}
} // namespace

void mdfMain::MakePane() {
    auto* frameStyle = new NoDockSeparator;
    frameStyle->setParent(this);
    setStyle(frameStyle);   // the frame's own, not its children's
    picDock = new QDockWidget(QStringLiteral("Workspace"), this);
    picDock->setObjectName(QStringLiteral("picDock"));
    // No title, moving, floating or closing of Qt's own: the pane has its
    // title, close button and splitter, and floating is the explorer's own
    // document window.
    auto* noTitle = new QWidget(picDock);
    (new QHBoxLayout(noTitle))->setContentsMargins(0, 0, 0, 0);   // no height of its own
    picDock->setTitleBarWidget(noTitle);
    picDock->setFeatures(QDockWidget::NoDockWidgetFeatures);
    picDock->setAllowedAreas(Qt::AllDockWidgetAreas);
    m_paneSurface = new QWidget(picDock);
    m_paneSurface->setObjectName(QStringLiteral("picDockSurface"));
    m_paneSurface->setMinimumSize(1, 1);   // its controls are placed by hand, not by a layout
    picDock->setWidget(m_paneSurface);

    lblTitle = new QLabel(picDock->windowTitle(), m_paneSurface);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    lblTitle->setAutoFillBackground(true);
    QPalette caption = lblTitle->palette();
    caption.setColor(QPalette::Window, caption.color(QPalette::Active, QPalette::Highlight));
    caption.setColor(QPalette::WindowText, caption.color(QPalette::Active, QPalette::HighlightedText));
    lblTitle->setPalette(caption);
    lblTitle->setIndent(3);
    lblTitle->setFixedHeight(std::max(Global::TwipsToPixelsY(225), lblTitle->fontMetrics().height() + 2));
    connect(picDock, &QDockWidget::windowTitleChanged, lblTitle, &QLabel::setText);

    const int button = lblTitle->height() - 2;
    cmdClose = new QToolButton(m_paneSurface);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    cmdClose->setIcon(CloseGlyph(button - 4, caption.color(QPalette::WindowText)));
    cmdClose->setIconSize(QSize(button - 4, button - 4));
    cmdClose->setFixedSize(button, button);
    cmdClose->setAutoRaise(true);
    cmdClose->setToolTip(QStringLiteral("Close"));
    cmdClose->setFocusPolicy(Qt::NoFocus);
    connect(cmdClose, &QToolButton::clicked, this, &mdfMain::cmdClose_Click);

    imgSplit = new QWidget(m_paneSurface);
    imgSplit->setObjectName(QStringLiteral("imgSplit"));

    for (QObject* o : {static_cast<QObject*>(picDock), static_cast<QObject*>(m_paneSurface),
                       static_cast<QObject*>(lblTitle), static_cast<QObject*>(imgSplit)})
        o->installEventFilter(this);

    // Designed 4365 x 4770 twips, at the left, hidden until the explorer docks.
    const QSize design(Global::TwipsToPixelsX(4365), Global::TwipsToPixelsY(4770));
    picDock->resize(design);
    addDockWidget(Qt::LeftDockWidgetArea, picDock);
    FixPaneSize(SideLeft, design);
    picDock->hide();
}

void mdfMain::FixPaneSize(qint32 side, const QSize& size) {
    if (SizedByWidth(side)) {
        picDock->setMinimumHeight(0);
        picDock->setMaximumHeight(QWIDGETSIZE_MAX);
        picDock->setFixedWidth(std::max(size.width(), 1));
        imgSplit->setCursor(Qt::SplitHCursor);
    } else {
        picDock->setMinimumWidth(0);
        picDock->setMaximumWidth(QWIDGETSIZE_MAX);
        picDock->setFixedHeight(std::max(size.height(), 1));
        imgSplit->setCursor(Qt::SplitVCursor);
    }
}

void mdfMain::LayOut() {
    if (QLayout* l = layout())
        l->activate();
}

qint32 mdfMain::DockSide() const {
    const Qt::DockWidgetArea area = dockWidgetArea(picDock);
    for (int i = 0; i < 4; ++i)
        if (kSides[i] == area)
            return i + 1;
    return SideNone;
}

void mdfMain::setDockSide(qint32 side) {
    if (side < SideTop || side > SideRight)
        Raise(ErrNo::InvalidPropertyValue);
    const QSize keep = picDock->size();
    if (DockSide() != side)
        addDockWidget(kSides[side - 1], picDock);
    // The frame is laid out by the size that follows, or by whoever shows the
    // pane: a left pane's height kept for a moment as a top pane's would widen
    // the frame's least size, and the frame with it.
    FixPaneSize(side, keep);
}

qint32 mdfMain::DockWidth() const { return Global::PixelsToTwipsX(picDock->width()); }
qint32 mdfMain::DockHeight() const { return Global::PixelsToTwipsY(picDock->height()); }

void mdfMain::setDockWidth(qint32 twips) {
    const int px = Global::TwipsToPixelsX(twips);
    if (SizedByWidth(DockSide()))
        FixPaneSize(DockSide(), QSize(px, picDock->height()));
    else
        picDock->resize(px, picDock->height());
    LayOut();
}

void mdfMain::setDockHeight(qint32 twips) {
    const int px = Global::TwipsToPixelsY(twips);
    if (DockSide() == SideTop || DockSide() == SideBottom)
        FixPaneSize(DockSide(), QSize(picDock->width(), px));
    else
        picDock->resize(picDock->width(), px);
    LayOut();
}

void mdfMain::HoldExplorer(QWidget* holder) {
    if (holder->parentWidget() != m_paneSurface) {
        holder->setParent(m_paneSurface);
        holder->show();
    }
    cmdClose->raise();
}

void mdfMain::picDock_Resize() {
    // Each step on its own: a size that would come out negative leaves its control as it was.
    auto place = [](QWidget* w, int left, int top, int width, int height) {
        if (w && width >= 0 && height >= 0)
            w->setGeometry(left, top, width, height);
    };
    if (!App().WorkspaceDocked)
        return;
    ExplorerPane* explorer = App().ExplorerWindow();
    QWidget* holder =
        explorer && explorer->Holder()->parentWidget() == m_paneSurface ? explorer->Holder() : nullptr;
    const int SW = m_paneSurface->width(), SH = m_paneSurface->height();
    const int T = lblTitle->height(), B = cmdClose->width();
    switch (DockSide()) {
    case SideLeft:
        place(lblTitle, 0, 0, SW, T);
        cmdClose->move(SW - B - 1, 1);
        place(imgSplit, SW - kSplitter, T, kSplitter, SH - T);
        place(holder, 0, T, SW - imgSplit->width(), SH - T);
        break;
    case SideRight:
        place(lblTitle, 0, 0, SW, T);
        cmdClose->move(SW - B - 1, 1);
        place(imgSplit, 0, T, kSplitter, SH - T);
        place(holder, imgSplit->width(), T, SW - imgSplit->width(), SH - T);
        break;
    case SideTop:
        place(lblTitle, 0, 0, SW, T);
        cmdClose->move(SW - B - 1, 1);
        place(imgSplit, 0, SH - kSplitter, SW, kSplitter);
        place(holder, 0, T, SW, SH - T - imgSplit->height());
        break;
    case SideBottom:
        place(imgSplit, 0, 0, SW, kSplitter);
        place(lblTitle, 0, imgSplit->height(), SW, T);
        cmdClose->move(SW - B - 1, imgSplit->height() + 1);
        place(holder, 0, T + imgSplit->height(), SW, SH - T - imgSplit->height());
        break;
    default:
        break;
    }
    General::ArrangeIcons(*mdiArea);
}

void mdfMain::cmdClose_Click() {
    try {
        clsApp& app = App();
        ExplorerPane* explorer = app.ExplorerWindow();
        // The explorer stays docked, off view.
        picDock->hide();
        if (app.WindowMenu && explorer)
            app.WindowMenu->RemoveWindow(explorer->Widget());
        // The first document window opened that is on view takes the focus;
        // with none, the frame's tool state turns off what needs the explorer.
        // Nothing else the program has loaded (a hidden dialog, say) is asked to
        // take it, so that no window can be closed by it.
        for (QMdiSubWindow* sub : mdiArea->subWindowList(QMdiArea::CreationOrder)) {
            if ((explorer && sub == explorer->Window()) || sub->isHidden() || !sub->widget())
                continue;
            // Minimised or not, it becomes the active window with its own tools.
            General::ActivateDocumentWindow(sub);
            return;
        }
        ToolBarStatus();
    } catch (...) {
        LogError(QStringLiteral("mdfMain_cmdClose_Click"));
    }
}

void mdfMain::picDock_GotFocus() {
    // The pane never keeps the focus.
    ExplorerPane* explorer = App().ExplorerWindow();
    if (!explorer)
        return;
    auto toExplorer = [explorer] {
        CommandTargets::RequireExplorer().ToolBarStatus();
        QWidget* last = explorer->Holder()->focusWidget();
        if (last && last != explorer->Holder() && last->isVisible())
            last->setFocus();
        else
            explorer->Tabs()->setFocus();
    };
    const QMdiSubWindow* active = mdiArea->activeSubWindow();
    if (!active || active->isHidden()) {
        toExplorer();
        return;
    }
    if (QApplication::activeWindow() != this)
        return;
    QWidget* document = active->widget();
    if (document == explorer->Widget()) {
        toExplorer();
        return;
    }
    const eFocusWindow kind = clsFocus::DocumentKind(document);
    if (kind != eFocusWindow::Vexa && kind != eFocusWindow::Tmpl)
        return;
    if (QWidget* control = document->focusWidget())
        control->setFocus();
    else
        document->setFocus();
    CommandTargets::RefreshTools(document);
}

DockGeometry::FrameMetrics mdfMain::DropMetrics(bool paneRoom) const {
    const qint32 tx = App().TwipsPerPixelX, ty = App().TwipsPerPixelY;
    FrameMetrics m;
    const QRect outer = frameGeometry();
    m.left = outer.left() * tx;
    m.top = outer.top() * ty;
    m.width = outer.width() * tx;
    m.height = outer.height() * ty;
    const QSize doc = InnerSize();
    m.docWidth = doc.width() * tx;
    m.docHeight = doc.height() * ty;
    m.statusHeight = staMain->isHidden() ? 0 : staMain->height() * ty;
    m.twipsX = tx;
    m.twipsY = ty;
    if (paneRoom && !picDock->isHidden()) {
        m.paneSide = DockSide();
        m.paneSize = SizedByWidth(m.paneSide) ? picDock->width() * tx : picDock->height() * ty;
    }
    return m;
}

void mdfMain::lblTitle_MouseDown(const QMouseEvent& e) {
    if (e.button() != Qt::LeftButton)
        return;
    try {
        clsApp& app = App();
        clsDrawRect* outline = app.DragOutline.get();
        const ExplorerPane* explorer = app.ExplorerWindow();
        if (!outline)
            RaiseObjectNotSet(QStringLiteral("the outline that shows where the explorer docks is not made"));
        if (!explorer)
            RaiseObjectNotSet(QStringLiteral("the workspace explorer is not open"));
        // The explorer window is hidden while docked, but keeps the size it had floating.
        const QMdiSubWindow* window = explorer->Window();
        const QPoint at = e.position().toPoint();
        outline->setInvertWidth(2);
        // The title can be wider than the floating window: the grab point then
        // lies 20 pixels inside the window's right edge.
        if (Global::PixelsToTwipsX(at.x()) > Global::PixelsToTwipsX(window->width())) {
            outline->setDragLeft(window->width() - kGrabInside);
            MouseDownX = Global::PixelsToTwipsX(window->width() - kGrabInside);
        } else {
            outline->setDragLeft(at.x());
            MouseDownX = Global::PixelsToTwipsX(at.x());
        }
        MouseDownY = Global::PixelsToTwipsY(at.y());
        outline->setDragTop(at.y());
        outline->setRectWidth(window->width());
        outline->setRectHeight(window->height());
        m_titlePressed = true;
    } catch (...) {
        LogError(QStringLiteral("mdfMain_lblTitle_MouseDown"));
    }
}

void mdfMain::lblTitle_MouseMove(const QMouseEvent& e) {
    if (e.buttons() != Qt::LeftButton || !m_titlePressed)
        return;
    try {
        const QPoint at = e.position().toPoint();
        const qint32 x = Global::PixelsToTwipsX(at.x()), y = Global::PixelsToTwipsY(at.y());
        // Near the press point nothing happens, also after the drag began: the outline stays.
        if (x >= MouseDownX - kDeadSquare && x <= MouseDownX + kDeadSquare && y >= MouseDownY - kDeadSquare &&
            y <= MouseDownY + kDeadSquare)
            return;
        TitleDragging = true;
        clsDrawRect& outline = *App().DragOutline;
        const QPoint pointer = e.globalPosition().toPoint();
        const Drop drop = DropAt(DropMetrics(true), pointer);
        outline.ShowDrop(drop, pointer);
    } catch (...) {
        LogError(QStringLiteral("mdfMain_lblTitle_MouseMove"));
    }
}

void mdfMain::lblTitle_MouseUp(const QMouseEvent& e) {
    try {
        if (TitleDragging) {
            clsApp& app = App();
            app.DragOutline->DrawDragRect(0, 0);
            const QPoint pointer = e.globalPosition().toPoint();
            const qint32 side = DropAt(DropMetrics(true), pointer).side;
            if (SizedByWidth(side)) {
                setDockSide(side);
                setDockWidth(Global::PixelsToTwipsX(app.ExplorerWindow()->Window()->contentsRect().width()));
                General::DockWindow();
            } else if (side == SideTop || side == SideBottom) {
                setDockSide(side);
                setDockHeight(CLng(Global::PixelsToTwipsY(frameGeometry().height()) / 3.0));
                General::DockWindow();
            } else {
                FloatExplorerAt(pointer - QPoint(Global::TwipsToPixelsX(MouseDownX), Global::TwipsToPixelsY(MouseDownY)));
            }
        }
    } catch (...) {
        LogError(QStringLiteral("mdfMain_lblTitle_MouseUp"));
    }
    m_titlePressed = false;
    TitleDragging = false;
}

void mdfMain::FloatExplorerAt(const QPoint& corner) {
    QMdiSubWindow* window = App().ExplorerWindow()->Window();
    General::UnDockWindow();
    if (App().WorkspaceDocked || window->isMinimized() || window->isMaximized())
        return;
    // Placed once the pane has gone, where the outline was, and kept inside
    // the documents area as it is now.
    LayOut();
    QWidget* area = mdiArea->viewport();
    window->move(KeepInArea(area->mapFromGlobal(corner), window->size(), InnerSize()));
}

void mdfMain::imgSplit_MouseMove(const QMouseEvent& e) {
    try {
        const QPoint at = e.position().toPoint();
        const QPoint offset(Global::PixelsToTwipsX(at.x()), Global::PixelsToTwipsY(at.y()));
        const QSize pane(DockWidth(), DockHeight());
        const QSize doc = InnerSize();
        const QSize docTwips(Global::PixelsToTwipsX(doc.width()), Global::PixelsToTwipsY(doc.height()));
        const qint32 side = DockSide();
        if (const auto size = SplitterSize(side, pane, docTwips, offset)) {
            if (SizedByWidth(side))
                setDockWidth(*size);
            else
                setDockHeight(*size);
        }
    } catch (...) {
        LogError(QStringLiteral("mdfMain_imgSplit_MouseMove"));
    }
}

bool mdfMain::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (watched == lblTitle) {
        if (type == QEvent::MouseButtonPress)
            lblTitle_MouseDown(static_cast<QMouseEvent&>(*event));
        else if (type == QEvent::MouseMove)
            lblTitle_MouseMove(static_cast<QMouseEvent&>(*event));
        else if (type == QEvent::MouseButtonRelease)
            lblTitle_MouseUp(static_cast<QMouseEvent&>(*event));
        else
            return QMainWindow::eventFilter(watched, event);
        return true;
    }
    if (watched == imgSplit) {
        auto& mouse = static_cast<QMouseEvent&>(*event);
        if (type == QEvent::MouseButtonPress && mouse.button() == Qt::LeftButton)
            SplitDragging = true;
        else if (type == QEvent::MouseButtonRelease)
            SplitDragging = false;
        else if (type == QEvent::MouseMove && SplitDragging)
            imgSplit_MouseMove(mouse);
        else
            return QMainWindow::eventFilter(watched, event);
        return true;
    }
    if (watched == m_paneSurface && type == QEvent::Resize)
        picDock_Resize();
    if ((watched == picDock || watched == m_paneSurface) && type == QEvent::FocusIn)
        picDock_GotFocus();
    return QMainWindow::eventFilter(watched, event);
}
