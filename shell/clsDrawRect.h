#pragma once
// The drag outline: the one rectangle that shows, while the dock pane's title
// or the floating explorer's caption is dragged, where a release would put the
// explorer, either a thin frame around a dock zone or a thicker outline of the
// explorer window at the pointer. Positions are screen pixels. The outline is
// drawn over the main frame by a frame of our own (nothing is painted on the
// screen itself), and drawing the same rectangle again takes it away, so every
// draw first takes away the last one.

#include "DockGeometry.h"

#include <QPointer>
#include <QRect>
#include <QtGlobal>

class QWidget;

class clsDrawRect {
public:
    clsDrawRect();
    ~clsDrawRect();
    clsDrawRect(const clsDrawRect&) = delete;
    clsDrawRect& operator=(const clsDrawRect&) = delete;

    // The window the outline shows over (the main frame); without one the
    // outline is only kept, not shown.
    void setHost(QWidget* host);

    // Takes away the last outline and draws one of RectWidth x RectHeight with
    // the grab point (DragLeft, DragTop) at the pointer (x, y); (0, 0) only
    // takes the last one away.
    void DrawDragRect(qint32 x, qint32 y);
    // Takes away the last outline and draws the given rectangle.
    void DrawRect(qint32 left, qint32 right, qint32 top, qint32 bottom);
    // What a drag shows at the pointer: the thin outline of the dock zone that
    // would take the explorer, or else the thick outline of the window where a
    // release would float it.
    void ShowDrop(const DockGeometry::Drop& drop, QPoint pointer);

    // The grab point's offset from the outline's corner, pixels.
    qint32 DragTop() const { return m_dragTop; }
    void setDragTop(qint32 v) { m_dragTop = v; }
    qint32 DragLeft() const { return m_dragLeft; }
    void setDragLeft(qint32 v) { m_dragLeft = v; }
    // The frame's thickness, pixels: 1 around a zone, 2 for the window outline.
    // Taking away uses the present thickness, so a caller erases before changing it.
    qint32 InvertWidth() const { return m_invertWidth; }
    void setInvertWidth(qint32 v) { m_invertWidth = v; }
    // The size of the outline that follows the pointer, pixels.
    qint32 RectHeight() const { return m_rectHeight; }
    void setRectHeight(qint32 v) { m_rectHeight = v; }
    qint32 RectWidth() const { return m_rectWidth; }
    void setRectWidth(qint32 v) { m_rectWidth = v; }

    // The rectangle on view (right and bottom exclusive); empty when none is.
    QRect Drawn() const;
    // Whether the outline's frame is on view over the host.
    bool Shown() const;

private:
    // Shows the frame just outside the rectangle, or takes it away when it is the one shown.
    void InvertRectFrame(qint32 left, qint32 top, qint32 right, qint32 bottom);

    qint32 m_left = 0, m_top = 0, m_right = 0, m_bottom = 0;
    qint32 m_dragLeft = 0, m_dragTop = 0;
    qint32 m_rectHeight = 0, m_rectWidth = 0;
    qint32 m_invertWidth = 0;
    QPointer<QWidget> m_host;
    QPointer<QWidget> m_frame;   // made over the host on first use
    QRect m_shown;               // screen rectangle of the frame on view, with its thickness
    qint32 m_shownWidth = 0;
};
