// The geometry of docking: the drop zones and the first zone that holds a
// pointer, the splitter's limits, and where windows go when the documents
// area narrows or a floating explorer is dropped.
#include "DockGeometry.h"

#include <gtest/gtest.h>

using namespace DockGeometry;

namespace {

// A frame of 640 x 480 pixels at (100, 100), 15 twips a pixel: a border of
// 2 pixels each side, 60 pixels of menu and toolbars, a 20-pixel status bar.
FrameMetrics Frame() {
    FrameMetrics f;
    f.left = 1500;
    f.top = 1500;
    f.width = 9600;
    f.height = 7200;
    f.docWidth = 9600 - 2 * 30;
    f.docHeight = 7200 - 900 - 300;
    f.statusHeight = 300;
    return f;
}
// The frame's own zones: left, right, top, bottom as (left, right, top, bottom).
const std::array<Zone, 4> kOwnZones = {Zone{103, 223, 156, 552}, Zone{617, 737, 156, 552}, Zone{103, 737, 156, 216},
                                       Zone{103, 737, 492, 552}};

const char* Name(qint32 side) {
    static const char* names[] = {"none", "top", "bottom", "left", "right"};
    return names[side];
}

} // namespace

TEST(DockGeometry, ZonesLieAlongTheFramesInnerEdges) {
    EXPECT_EQ(DropZones(Frame()), kOwnZones);
}

TEST(DockGeometry, TheFirstZoneHoldingThePointerDecidesAndEdgesLieOutside) {
    struct {
        QPoint p;
        qint32 side;
    } cases[] = {
        {{104, 300}, SideLeft},   {{103, 300}, SideNone},  {{222, 300}, SideLeft},   {{223, 300}, SideNone},
        {{736, 300}, SideRight},  {{737, 300}, SideNone},  {{617, 300}, SideNone},   {{618, 300}, SideRight},
        {{400, 157}, SideTop},    {{400, 156}, SideNone},  {{400, 215}, SideTop},    {{400, 216}, SideNone},
        {{400, 551}, SideBottom}, {{400, 552}, SideNone},  {{400, 492}, SideNone},   {{400, 493}, SideBottom},
        // The corners belong to the side strips.
        {{110, 160}, SideLeft},   {{730, 160}, SideRight}, {{110, 550}, SideLeft},   {{730, 550}, SideRight},
        // The open middle, and outside the frame.
        {{400, 300}, SideNone},   {{50, 300}, SideNone},   {{400, 600}, SideNone},
    };
    for (const auto& c : cases) {
        const Drop drop = DropAt(Frame(), c.p);
        EXPECT_STREQ(Name(drop.side), Name(c.side)) << c.p.x() << "," << c.p.y();
        if (c.side != SideNone) {
            EXPECT_TRUE(drop.zone.Holds(c.p));
        }
    }
}

TEST(DockGeometry, AShownPanesRoomCountsAsTheFramesOwnForTheTitleDrag) {
    // A left or right pane of 4365 twips (291 pixels) narrows the documents
    // area; half of it is taken off each side edge, rounded half to even.
    for (qint32 side : {SideLeft, SideRight}) {
        FrameMetrics f = Frame();
        f.docWidth -= 4365;
        EXPECT_NE(DropZones(f)[0].left, kOwnZones[0].left) << "without the pane's room";
        f.paneSide = side;
        f.paneSize = 4365;
        EXPECT_EQ(DropZones(f), kOwnZones) << Name(side);
    }
    // A top or bottom pane of 1800 twips lowers the documents area's top edge;
    // its room is taken off the top edge only, the bottom edge stays.
    for (qint32 side : {SideTop, SideBottom}) {
        FrameMetrics f = Frame();
        f.docHeight -= 1800;
        EXPECT_EQ(DropZones(f)[2].top, 156 + 120);
        f.paneSide = side;
        f.paneSize = 1800;
        EXPECT_EQ(DropZones(f), kOwnZones) << Name(side);
    }
}

TEST(DockGeometry, TheSplitterKeepsThePaneAndTheDocumentsAreaAbove600Twips) {
    const QSize pane(1000, 1000), area(5000, 3000);
    struct {
        qint32 side;
        QPoint offset;
        std::optional<qint32> size;
    } cases[] = {
        // Towards the documents area the pane grows.
        {SideLeft, {100, 0}, 1100},    {SideLeft, {-399, 0}, 601},    {SideLeft, {-400, 0}, std::nullopt},
        {SideLeft, {4399, 0}, 5399},   {SideLeft, {4400, 0}, std::nullopt},
        {SideRight, {-100, 0}, 1100},  {SideRight, {399, 0}, 601},    {SideRight, {400, 0}, std::nullopt},
        {SideRight, {-4399, 0}, 5399}, {SideRight, {-4400, 0}, std::nullopt},
        {SideTop, {0, 100}, 1100},     {SideTop, {0, -400}, std::nullopt}, {SideTop, {0, 2399}, 3399},
        {SideTop, {0, 2400}, std::nullopt},
        {SideBottom, {0, -100}, 1100}, {SideBottom, {0, 399}, 601},  {SideBottom, {0, -2400}, std::nullopt},
        // The other axis does not count.
        {SideLeft, {0, 5000}, 1000},   {SideNone, {100, 100}, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SplitterSize(c.side, pane, area, c.offset), c.size)
            << Name(c.side) << " " << c.offset.x() << "," << c.offset.y();
}

TEST(DockGeometry, DocumentWindowsLeftBehindComeBackTenPixelsInside) {
    const QSize area(400, 300), margin(10, 10);
    struct {
        QRect window;
        QPoint to;
    } cases[] = {
        {{50, 40, 100, 80}, {50, 40}},     // inside: stays
        {{350, 250, 200, 90}, {350, 250}}, // reaches beyond the far edges, but its corner is inside: stays
        {{450, 40, 100, 80}, {290, 40}},   // beyond the right edge: ends 10 pixels inside it
        {{400, 40, 100, 80}, {290, 40}},   // on the edge, nothing of it on view
        {{50, 320, 100, 80}, {50, 210}},   // below the bottom
        {{450, 40, 500, 80}, {10, 40}},    // wider than the area: 10 pixels from the left
        {{-30, -5, 100, 80}, {10, 10}},    // before the start
    };
    for (const auto& c : cases)
        EXPECT_EQ(PullIntoView(c.window, area, margin), c.to) << c.window.x() << "," << c.window.y();
}

TEST(DockGeometry, ADroppedExplorerIsKeptInsideTheDocumentsArea) {
    const QSize area(400, 300), window(100, 80);
    struct {
        QPoint at;
        QSize window;
        QPoint to;
    } cases[] = {
        {{120, 60}, window, {120, 60}},
        {{-5, -7}, window, {0, 0}},
        {{500, 20}, window, {300, 20}},    // flush with the right edge
        {{350, 20}, window, {350, 20}},    // starts inside: stays
        {{20, 300}, window, {20, 220}},    // flush with the bottom edge
        {{450, 0}, {500, 80}, {0, 0}},     // wider than the area: at its start
    };
    for (const auto& c : cases)
        EXPECT_EQ(KeepInArea(c.at, c.window, area), c.to) << c.at.x() << "," << c.at.y();
}
