/*
 * Shows a drag outline as a masked child widget over the host, from rectangles given in screen
 * pixels. DrawDragRect and DrawRect both call InvertRectFrame twice: with the remembered
 * rectangle, which takes it away, then with the new one. Four zeros stand for no rectangle.
 */
#include "clsDrawRect.h"

#include <QPainter>
#include <QRegion>
#include <QWidget>

#include <algorithm>

namespace {
// A frame of a given thickness along the inside of its own rectangle; the
// rest of it is see-through and lets the mouse through, so that it can lie
// over anything of the frame.
class OutlineFrame : public QWidget {
public:
    explicit OutlineFrame(QWidget* host) : QWidget(host) {
        setObjectName(QStringLiteral("DragOutline"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
        hide();
    }
    void Place(const QRect& local, int thickness) {
        m_thickness = thickness;
        setGeometry(local);
        const QRect inner = rect().adjusted(thickness, thickness, -thickness, -thickness);
        // With thickness 2, a 104 x 54 widget keeps a 2 pixel border around a 100 x 50 hole.
        setMask(QRegion(rect()).subtracted(QRegion(inner)));
        show();
        raise();
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        // A light and a dark dot pattern, to be seen on light and dark ground alike.
        QPainter p(this);
        p.fillRect(rect(), Qt::white);
        p.fillRect(rect(), QBrush(Qt::black, Qt::Dense4Pattern));
    }

private:
    int m_thickness = 1;
};
} // namespace

clsDrawRect::clsDrawRect() = default;

clsDrawRect::~clsDrawRect() {
    // The host owns the frame as its child and may have deleted it already; the QPointer is null
    // then.
    if (m_frame)
        delete m_frame.data();
}

void clsDrawRect::setHost(QWidget* host) {
    if (m_frame)
        delete m_frame.data();
    m_host = host;
    m_shown = QRect();
}

void clsDrawRect::InvertRectFrame(qint32 left, qint32 top, qint32 right, qint32 bottom) {
    if (left == 0 && top == 0 && right == 0 && bottom == 0)
        return;
    const qint32 w = m_invertWidth;
    // right and bottom are exclusive but QRect's second point is inclusive: left 100, right 200
    // and w 2 span 98 to 201, 104 pixels.
    const QRect outer(QPoint(left - w, top - w), QPoint(right + w - 1, bottom + w - 1));
    if (outer == m_shown && w == m_shownWidth) {
        // The second inversion restores what was there.
        m_shown = QRect();
        if (m_frame)
            m_frame->hide();
        return;
    }
    m_shown = outer;
    m_shownWidth = w;
    if (!m_host)
        return;
    if (!m_frame)
        m_frame = new OutlineFrame(m_host);
    // m_frame is only ever given an OutlineFrame, so the cast holds. A width of 0 still gets a 1
    // pixel line.
    static_cast<OutlineFrame*>(m_frame.data())
        ->Place(QRect(m_host->mapFromGlobal(outer.topLeft()), outer.size()), std::max(w, 1));
}

void clsDrawRect::ShowDrop(const DockGeometry::Drop& drop, QPoint pointer) {
    const qint32 width = drop.side != DockGeometry::SideNone ? 1 : 2;
    if (InvertWidth() != width) {
        // Must come before the width changes, or InvertRectFrame would not recognise the rectangle
        // on view and would place it again.
        DrawDragRect(0, 0);
        setInvertWidth(width);
    }
    if (width == 1)
        DrawRect(drop.zone.left, drop.zone.right, drop.zone.top, drop.zone.bottom);
    else
        DrawDragRect(pointer.x(), pointer.y());
}

void clsDrawRect::DrawDragRect(qint32 x, qint32 y) {
    qint32 l = 0, t = 0, r = 0, b = 0;
    if (x != 0 || y != 0) {
        // A pointer at x 500 with a grab offset of 40 puts the left edge at 460.
        l = x - m_dragLeft;
        t = y - m_dragTop;
        r = l + m_rectWidth;
        b = t + m_rectHeight;
    }
    InvertRectFrame(m_left, m_top, m_right, m_bottom);
    InvertRectFrame(l, t, r, b);
    m_left = l, m_top = t, m_right = r, m_bottom = b;
}

void clsDrawRect::DrawRect(qint32 left, qint32 right, qint32 top, qint32 bottom) {
    InvertRectFrame(m_left, m_top, m_right, m_bottom);
    InvertRectFrame(left, top, right, bottom);
    m_left = left, m_top = top, m_right = right, m_bottom = bottom;
}

QRect clsDrawRect::Drawn() const {
    if (m_left == 0 && m_top == 0 && m_right == 0 && m_bottom == 0)
        return {};
    return QRect(QPoint(m_left, m_top), QPoint(m_right - 1, m_bottom - 1));
}

// isVisibleTo leaves out whether the host itself is hidden.
bool clsDrawRect::Shown() const { return m_frame && m_frame->isVisibleTo(m_host) && !m_shown.isNull(); }
