#!/usr/bin/env python3
"""Windows and signals: Window > Cascade and Tile with three editors, SIGTERM
while the welcome screen and then a message box are up, and the explorer
undocked by Dockable and docked again by dragging its caption."""

import os
import re
import signal

import roadlib
from road_first_use import dismiss_start, new_named, tree_rows
from roadlib import RoadFailure

MDI_GREY = (160, 160, 164)   # the editors' area where no window covers it


def covered(road):
    """How much of the editors' area (right of the explorer) the editor
    windows cover, from 0 to 1: the driver's measure of their sizes."""
    x, y, w, h = road.geometry(road.main)
    width, _, px = road.pixels()
    x0, x1, y0, y1 = x + 300, x + w - 10, y + 80, y + h - 40
    grey = total = 0
    for yy in range(y0, y1, 6):
        for xx in range(x0, x1, 6):
            i = (yy * width + xx) * 3
            total += 1
            r, g, b = px[i:i + 3]
            grey += abs(r - MDI_GREY[0]) + abs(g - MDI_GREY[1]) + abs(b - MDI_GREY[2]) <= 12
    return 1 - grey / total


def ended(road, seconds=30):
    try:
        road.wait_for(lambda: road.proc.poll() is not None, "the program to end", seconds)
        return True
    except RoadFailure:
        return False


def sigterm(road, check):
    settings_path = os.path.join(road.home, ".config", "Trevonic.Quillmaker", "Version1.ini")
    if os.path.exists(settings_path):
        os.remove(settings_path)
    road.proc.send_signal(signal.SIGTERM)
    gone = ended(road)
    road.check(check, gone and os.path.exists(settings_path),
               "the process has ended" if gone else "the process is still running %d s after SIGTERM" % 30)
    if not gone:
        # Work-around while the fault lasts: the process this road started goes.
        road.proc.kill()
        road.proc.wait()
    elif not os.path.exists(settings_path):
        print("      but no settings were written")


def explorer_box(road):
    """Where the explorer shows inside the main window, with no editor open:
    the bounding box (x, y, width, height) of what is not the editors' grey
    below the toolbars, in screen pixels; None while nothing shows."""
    x, y, w, h = road.geometry(road.main)
    width, _, px = road.pixels()

    def grey(xx, yy):
        i = (yy * width + xx) * 3
        r, g, b = px[i:i + 3]
        return abs(r - MDI_GREY[0]) + abs(g - MDI_GREY[1]) + abs(b - MDI_GREY[2]) <= 12
    # The editors' area: from the first grey row down to the last, looking
    # along the middle column and the columns near both sides.
    columns = (x + 8, x + w // 2, x + w - 8)
    rows = [yy for yy in range(y, y + h) if any(grey(c, yy) for c in columns)]
    if not rows:
        return None
    top, bottom = rows[0], rows[-1]
    xs, ys = [], []
    for yy in range(top, bottom + 1, 2):
        for xx in range(x + 2, x + w - 2, 2):
            if not grey(xx, yy):
                xs.append(xx)
                ys.append(yy)
    if not xs:
        return None
    return min(xs), min(ys), max(xs) - min(xs), max(ys) - min(ys), (x, top, w, bottom - top)


def where(road):
    """"left" or "right" while the explorer is docked at that side, "floating"
    while it is a window in the editors' area, None otherwise."""
    box = explorer_box(road)
    if box is None:
        return None
    bx, by, bw, bh, (ax, ay, aw, ah) = box
    full = bh > ah * 0.9
    if full and bx <= ax + 4 and bx + bw < ax + aw // 2:
        return "left"
    if full and bx + bw >= ax + aw - 4 and bx > ax + aw // 2:
        return "right"
    if bh < ah * 0.8 and bw < aw * 0.6:
        return "floating"
    return None


def reaches(road, side, seconds=30):
    """Whether the explorer comes to that place within the time."""
    try:
        road.wait_for(lambda: where(road) == side, "the explorer %s" % side, seconds)
        return True
    except RoadFailure:
        return False


def toggle_dockable(road, point):
    """Dockable from the explorer's tree's context menu, right-clicked at point."""
    road.click(point[0], point[1], button=3)
    road.wait_for(lambda: road.popups(), "the tree's context menu", 30)
    road.key("k")
    road.wait_for(lambda: not road.popups(), "the menus to close", 30)


def docking(road):
    """The explorer undocked by Dockable, then docked again by a drag of the
    floating window's caption to the right edge; the side is kept for the
    next start."""
    road.start()
    dismiss_start(road)
    road.activate(road.main)
    road.wait_for(lambda: where(road) == "left", "the explorer docked at the left", 30)
    x0, x1, y0, y1 = tree_rows(road)
    toggle_dockable(road, (x0 + 60, (y0 + y1) // 2))
    road.require("dockable_off_floats_the_explorer", reaches(road, "floating"),
                 "the explorer is %s" % where(road))
    floating = explorer_box(road)
    x, y, w, h = road.geometry(road.main)
    right_edge = (x + w - 40, y + h // 2)

    # Dockable off: a caption drag to an edge only moves the window.
    bx, by, bw, bh, _ = floating
    road.drag((bx + 60, by + 10), right_edge)
    moved = road.wait_for(lambda: (explorer_box(road) or floating)[:2] != floating[:2] and explorer_box(road),
                          "the window to move", 30)
    road.check("caption_drag_with_dockable_off_moves_the_window", where(road) == "floating",
               "the explorer is %s after the drag" % where(road))

    # Dockable on docks at once; the pane's title dropped in the middle makes
    # the explorer a window again, now with Dockable on.
    bx, by, bw, bh, _ = moved
    toggle_dockable(road, (bx + 60, by + bh // 2))
    road.wait_for(lambda: where(road) == "left", "the explorer to dock at the left", 30)
    road.drag((x0 + 60, y0 - 12), (x + w // 2, y + h // 2))
    floating = road.wait_for(lambda: where(road) == "floating" and explorer_box(road), "the explorer to float", 30)

    # The caption dragged to the right edge docks it there.
    bx, by, bw, bh, _ = floating
    road.drag((bx + 60, by + 10), right_edge)
    road.check("caption_drag_to_an_edge_docks_the_explorer", reaches(road, "right"),
               "the explorer is %s after the drag" % where(road))
    exit_keeping(road, "docked_side_is_kept_for_the_next_start",
                 (("Docked", "True"), ("Dockable", "1"), ("DockSide", "4")))


def exit_keeping(road, check, pairs):
    """File > Exit; the check that the program ended well and that the
    settings it wrote hold each (key, value) pair."""
    code = road.exit_without_saving()
    settings = road.settings() or ""
    kept = all(re.search(r"(?m)^%s=%s$" % pair, settings) for pair in pairs)
    road.check(check, code == 0 and kept, "exit code %s; settings:\n%s" % (code, settings))


def main(road):
    road.start()
    dismiss_start(road)
    road.activate(road.main)
    new_named(road, ("alt+f", "d", "m"), "New Template Library", "Windows", tip="New Template Library Tip")
    for name in ("One", "Two", "Three"):
        road.activate(road.main)
        new_named(road, ("alt+l", "w"), "New Template", name, tip="New Template Tip")

    road.menu("alt+w", "h")
    tiled = road.wait_for(lambda: covered(road) > 0.97 and covered(road), "the editors to fill their area", 30)
    road.check("tile_fills_the_editors_area", tiled > 0.97, "%.2f covered" % tiled)
    road.menu("alt+w", "c")
    # Cascaded windows keep a usable size: together they still cover most of
    # the area, where windows shrunk to their title bars would leave it bare.
    road.wait_idle("Cascade to lay out the editors")
    cascaded = covered(road)
    road.check("cascade_keeps_the_windows_sizes", cascaded > 0.6,
               "%.2f of the editors' area covered after Cascade" % cascaded)
    road.menu("alt+w", "v")
    tiled = road.wait_for(lambda: covered(road) > 0.97 and covered(road), "the editors to fill their area", 30)
    road.check("tile_after_cascade_fills_the_editors_area", tiled > 0.97, "%.2f covered" % tiled)

    # SIGTERM while a question is up: the workspace's library is not saved.
    road.menu("alt+f", "x")
    road.wait_window(r"^Quillmaker$")
    sigterm(road, "sigterm_at_a_message_box_ends_the_program")

    # SIGTERM at the welcome screen.
    road.start()
    road.wait_window(r"^Welcome to Trevonic Quillmaker$")
    sigterm(road, "sigterm_at_the_welcome_screen_ends_the_program")

    # A fresh start for the docking: the explorer docked at the left.
    settings_path = os.path.join(road.home, ".config", "Trevonic.Quillmaker", "Version1.ini")
    if os.path.exists(settings_path):
        os.remove(settings_path)
    docking(road)


if __name__ == "__main__":
    roadlib.run(main)
