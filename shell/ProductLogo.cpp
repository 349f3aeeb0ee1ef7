/*
 * Paints the picture back to front in proportion to the size asked for: background, page, quill,
 * name. The quill and the name are placed from the page's edges, so moving the page moves them
 * too.
 */
#include "ProductLogo.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

QPixmap ProductLogo(const QSize& size) {
    // A painter cannot draw on an empty pixmap, so 0 x 50 becomes 1 x 50.
    QPixmap pm(size.expandedTo(QSize(1, 1)));
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient back(0, 0, 0, pm.height());
    back.setColorAt(0, QColor(0x1d, 0x3f, 0x6e));
    back.setColorAt(1, QColor(0x0b, 0x17, 0x2a));
    p.fillRect(pm.rect(), back);

    // A quill across a page.
    const qreal w = pm.width(), h = pm.height();
    const qreal side = std::min(w, h) * 0.7;
    // The page is narrower than the square it is centred by, which leaves room on the right for
    // the quill. At 100 x 100 it spans 15 to 71 across and 12 to 82 down.
    const QRectF page((w - side) / 2, h * 0.12, side * 0.8, side);
    p.setPen(QPen(QColor(0xd8, 0xe2, 0xf0), 1.5));
    p.setBrush(QColor(0xf5, 0xf0, 0xe1));
    p.drawRoundedRect(page, 3, 3);
    p.setPen(QPen(QColor(0x9a, 0xa7, 0xb8), 1));
    for (int i = 1; i <= 5; ++i) {
        // Sevenths with five lines leave the foot of the page blank, where the quill's tip rests.
        const qreal y = page.top() + page.height() * i / 7.0;
        p.drawLine(QPointF(page.left() + 6, y), QPointF(page.right() - 6, y));
    }
    QPainterPath quill;
    const QPointF tip(page.left() + page.width() * 0.35, page.bottom() - page.height() * 0.2);
    const QPointF top(page.right() + side * 0.15, page.top() - side * 0.05);
    quill.moveTo(tip);
    quill.quadTo(QPointF(top.x() - side * 0.35, top.y() + side * 0.1), top);
    quill.quadTo(QPointF(top.x() - side * 0.05, top.y() + side * 0.45), tip);
    p.setPen(QPen(QColor(0x70, 0x50, 0x20), 1.2));
    p.setBrush(QColor(0xe8, 0xb8, 0x4a));
    p.drawPath(quill);

    QFont f(QStringLiteral("DejaVu Sans"));
    f.setBold(true);
    // Below 7 pixels of width the division gives 0, which is no valid font size; the floor of 8
    // applies under 56.
    f.setPixelSize(std::max(8, int(w / 7)));
    p.setFont(f);
    p.setPen(QColor(0xe8, 0xee, 0xf6));
    const QRectF name(0, page.bottom() + h * 0.05, w, h - page.bottom() - h * 0.05);
    p.drawText(name, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, QStringLiteral("Quillmaker"));
    return pm;
}
