#!/usr/bin/env python3
"""A floating explorer comes back where it was when the main window comes
back maximised: the settings hold the explorer floating at 6000, 3000 twips
(400, 200 pixels) with its size, and the main window maximised. Under a
window manager the main window takes its maximised size only after it shows;
the explorer stands at its place in that documents area, on the screen and
in the settings that Exit writes back."""

import os

import roadlib
from road_windows import exit_keeping, explorer_box

PLACE = (400, 200)   # pixels inside the documents area, 15 twips each
SIZE = (291, 200)


def write_settings(road):
    folder = os.path.join(road.home, ".config", "Trevonic.Quillmaker")
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "Version1.ini"), "w") as f:
        f.write("[Position]\nDocked=False\nLeft=6000\nTop=3000\nWidth=4365\nHeight=3000\nMainWindowState=2\n"
                "[TIPS]\nWelcome=0\nNew Workspace=0\n")


def maximised(road):
    state = road._x(["xprop", "-id", road.main, "_NET_WM_STATE"], check=False)
    return "_NET_WM_STATE_MAXIMIZED_VERT" in state and "_NET_WM_STATE_MAXIMIZED_HORZ" in state


def main(road):
    write_settings(road)
    road.start(place=False)
    road.wait_for(lambda: maximised(road), "the main window to be maximised", 60)
    road.wait_idle("the maximised window to be laid out")
    box = road.wait_for(lambda: explorer_box(road), "the floating explorer to show", 30)
    road.screenshot(os.path.join(road.out, "maximised.png"))
    bx, by, bw, bh, (ax, ay, aw, ah) = box
    at = (bx - ax, by - ay)
    road.check("the_explorer_stands_at_its_place_in_the_maximised_window",
               abs(at[0] - PLACE[0]) <= 3 and abs(at[1] - PLACE[1]) <= 3,
               "the explorer's corner is at %s in the documents area %dx%d" % (at, aw, ah))
    road.check("the_explorer_keeps_its_size", abs(bw - SIZE[0]) <= 3 and abs(bh - SIZE[1]) <= 3,
               "the explorer is %dx%d" % (bw, bh))

    exit_keeping(road, "the_place_is_written_back_as_it_was",
                 (("Left", "6000"), ("Top", "3000"), ("MainWindowState", "2")))


if __name__ == "__main__":
    roadlib.run(main)
