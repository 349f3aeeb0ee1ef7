#pragma once
// The geometry of docking the explorer, apart from any window: the drop zones
// of the main frame and which one a pointer lies in, how far the pane's
// splitter may go, where document windows are pulled when the documents area
// narrows, and where a dropped floating explorer is kept.
//
// Zones and pointers are in screen pixels; the frame's measures, the pane and
// the splitter in twips, as the settings keep them.

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QtGlobal>
#include <array>
#include <optional>

namespace DockGeometry {

// The dock pane's sides, as "Position"/"DockSide" stores them.
enum eSide : qint32 { SideNone = 0, SideTop = 1, SideBottom = 2, SideLeft = 3, SideRight = 4 };

// A left or right pane is sized by its width, a top or bottom one by its height.
constexpr bool SizedByWidth(qint32 side) { return side == SideLeft || side == SideRight; }

// A drop zone; a point on one of its edges lies outside it.
struct Zone {
    qint32 left = 0, right = 0, top = 0, bottom = 0;
    bool Holds(QPoint p) const { return p.x() > left && p.x() < right && p.y() > top && p.y() < bottom; }
    bool operator==(const Zone&) const = default;
};

// What the drop-zone rule reads of the main frame.
struct FrameMetrics {
    qint32 left = 0, top = 0, width = 0, height = 0;   // the frame's outer rectangle, twips
    qint32 docWidth = 0, docHeight = 0;                // its documents area, twips
    qint32 statusHeight = 0;                           // the status bar, twips
    qint32 twipsX = 15, twipsY = 15;                   // twips per pixel
    // The shown pane, whose room the pane's own title drag gives back to the
    // documents area: its side and its width (left, right) or height (top,
    // bottom) in twips. SideNone when the pane is not on view.
    qint32 paneSide = SideNone;
    qint32 paneSize = 0;
};

// The four zones in the order they are tried: left, right, top, bottom. The
// side strips are 120 pixels wide and run from the top edge to the bottom
// one; the top and bottom strips are 60 pixels high and run between the side
// edges, so the corners belong to the side strips.
std::array<Zone, 4> DropZones(const FrameMetrics& frame);
// Where a release at a screen point docks: the side of the first zone that
// holds it and that zone; SideNone (and no zone) means floating.
struct Drop {
    qint32 side = SideNone;
    Zone zone;
};
Drop DropAt(const FrameMetrics& frame, QPoint screen);

// The pane's new width (left, right) or height (top, bottom) in twips after
// the splitter moved by offset twips from its own corner, or nothing when the
// pane would come to 600 twips or less, or the documents area (docArea, before
// the move) would.
std::optional<qint32> SplitterSize(qint32 side, QSize pane, QSize docArea, QPoint offset);

// Where a document window goes after the documents area has narrowed to area:
// a left or top edge on or beyond the area's far edge is pulled back so that
// the window ends margin inside it; a result below 0 becomes the margin. A
// window whose corner lies inside the area stays, even if it reaches beyond
// the far edges.
QPoint PullIntoView(const QRect& window, const QSize& area, const QSize& margin);

// Where a dropped floating explorer of the given size goes when its corner
// would be at topLeft: an edge before the area becomes 0; one on or beyond the
// area's far edge puts the window flush with that edge, or at 0 when it is
// wider or higher than the area.
QPoint KeepInArea(QPoint topLeft, const QSize& window, const QSize& area);

} // namespace DockGeometry
