#include "DockGeometry.h"

#include "RuntimeText.h"

#include <algorithm>

namespace DockGeometry {

namespace {
constexpr qint32 kSideStrip = 120;   // pixels
constexpr qint32 kEndStrip = 60;     // pixels
constexpr qint32 kLeast = 600;       // twips, for the pane and for the documents area beside it
} // namespace

std::array<Zone, 4> DropZones(const FrameMetrics& f) {
    const double border = (f.width - f.docWidth) / 2.0;
    qint32 xl = CLng((border + f.left) / f.twipsX) + 1;
    qint32 xr = CLng((f.left + f.width - border) / f.twipsX) - 1;
    qint32 yt = CLng(double(f.top + f.height - f.docHeight - f.statusHeight) / f.twipsY) - 4;
    const qint32 yb = CLng(double(f.top + f.height - f.statusHeight) / f.twipsY) - 8;
    // The shown pane's room counts as the frame's own: half of a side pane's
    // width went into each of the side edges, a top or bottom pane's height
    // into the top edge.
    if (SizedByWidth(f.paneSide)) {
        const qint32 half = CLng(f.paneSize / 2.0 / f.twipsX);
        xl -= half;
        xr += half;
    } else if (f.paneSide == SideTop || f.paneSide == SideBottom) {
        yt -= CLng(double(f.paneSize) / f.twipsY);
    }
    return {Zone{xl, xl + kSideStrip, yt, yb}, Zone{xr - kSideStrip, xr, yt, yb}, Zone{xl, xr, yt, yt + kEndStrip},
            Zone{xl, xr, yb - kEndStrip, yb}};
}

Drop DropAt(const FrameMetrics& frame, QPoint screen) {
    static constexpr qint32 kSides[4] = {SideLeft, SideRight, SideTop, SideBottom};
    const auto zones = DropZones(frame);
    for (int i = 0; i < 4; ++i)
        if (zones[i].Holds(screen))
            return {kSides[i], zones[i]};
    return {};
}

std::optional<qint32> SplitterSize(qint32 side, QSize pane, QSize docArea, QPoint offset) {
    // Towards the documents area the pane grows: right for a left pane, left
    // for a right one, down for a top pane, up for a bottom one.
    qint32 size = 0, gain = 0, room = 0;
    switch (side) {
    case SideLeft: size = pane.width(), gain = offset.x(), room = docArea.width(); break;
    case SideRight: size = pane.width(), gain = -offset.x(), room = docArea.width(); break;
    case SideTop: size = pane.height(), gain = offset.y(), room = docArea.height(); break;
    case SideBottom: size = pane.height(), gain = -offset.y(), room = docArea.height(); break;
    default: return std::nullopt;
    }
    if (size + gain > kLeast && gain < room - kLeast)
        return size + gain;
    return std::nullopt;
}

QPoint PullIntoView(const QRect& window, const QSize& area, const QSize& margin) {
    auto pull = [](int at, int extent, int room, int m) {
        // A window whose corner lies on the far edge shows nothing of itself either.
        const int pulled = at >= room ? room - extent - m : at;
        return pulled < 0 ? m : pulled;
    };
    return {pull(window.left(), window.width(), area.width(), margin.width()),
            pull(window.top(), window.height(), area.height(), margin.height())};
}

QPoint KeepInArea(QPoint topLeft, const QSize& window, const QSize& area) {
    auto keep = [](int at, int extent, int room) {
        if (at >= room)
            at = room - extent;
        return std::max(at, 0);
    };
    return {keep(topLeft.x(), window.width(), area.width()), keep(topLeft.y(), window.height(), area.height())};
}

} // namespace DockGeometry
