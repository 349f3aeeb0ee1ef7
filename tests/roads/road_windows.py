#!/usr/bin/env python3
"""Windows and signals: Window > Cascade and Tile with three editors, and
SIGTERM while the welcome screen and then a message box are up."""

import os
import signal

import time

import roadlib
from road_first_use import dismiss_start, new_named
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


def ended(road, seconds=10):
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
               "the process has ended" if gone else "the process is still running 10 s after SIGTERM")
    if not gone:
        # Work-around while the fault lasts: the process this road started goes.
        road.proc.kill()
        road.proc.wait()
    elif not os.path.exists(settings_path):
        print("      but no settings were written")


def main(road):
    road.start()
    dismiss_start(road)
    road.activate(road.main)
    new_named(road, ("alt+f", "d", "m"), "New Template Library", "Windows", tip="New Template Library Tip")
    for name in ("One", "Two", "Three"):
        road.activate(road.main)
        new_named(road, ("alt+l", "w"), "New Template", name, tip="New Template Tip")

    road.menu("alt+w", "h")
    tiled = road.wait_for(lambda: covered(road) > 0.97 and covered(road), "the editors to fill their area", 10)
    road.check("tile_fills_the_editors_area", tiled > 0.97, "%.2f covered" % tiled)
    road.menu("alt+w", "c")
    # Cascaded windows keep a usable size: together they still cover most of
    # the area, where windows shrunk to their title bars would leave it bare.
    time.sleep(1)
    cascaded = covered(road)
    road.check("cascade_keeps_the_windows_sizes", cascaded > 0.6,
               "%.2f of the editors' area covered after Cascade" % cascaded)
    road.menu("alt+w", "v")
    tiled = road.wait_for(lambda: covered(road) > 0.97 and covered(road), "the editors to fill their area", 10)
    road.check("tile_after_cascade_fills_the_editors_area", tiled > 0.97, "%.2f covered" % tiled)

    # SIGTERM while a question is up: the workspace's library is not saved.
    road.menu("alt+f", "x")
    road.wait_window(r"^Quillmaker$")
    sigterm(road, "sigterm_at_a_message_box_ends_the_program")

    # SIGTERM at the welcome screen.
    road.start()
    road.wait_window(r"^Welcome to Trevonic Quillmaker$")
    sigterm(road, "sigterm_at_the_welcome_screen_ends_the_program")


if __name__ == "__main__":
    roadlib.run(main)
