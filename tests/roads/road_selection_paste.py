#!/usr/bin/env python3
"""The middle button pastes X11's selection into a folder box through the
box's filter, as a real middle click on a real display gives it (the offscreen
tests have no selection to paste from). Tools > Options, Folders: the
template folder's box is emptied, the selection is set by another program to
a folder path with a "|" and a "*" in it, and a middle click into the box
pastes the path without them; OK stores that path."""

import ctypes
import ctypes.util
import os
import re

import roadlib
from road_first_use import dismiss_start


class _CursorImage(ctypes.Structure):
    _fields_ = [("x", ctypes.c_short), ("y", ctypes.c_short), ("width", ctypes.c_ushort),
                ("height", ctypes.c_ushort), ("xhot", ctypes.c_ushort), ("yhot", ctypes.c_ushort),
                ("cursor_serial", ctypes.c_ulong), ("pixels", ctypes.POINTER(ctypes.c_ulong)),
                ("atom", ctypes.c_ulong), ("name", ctypes.c_char_p)]


class Pointer:
    """What the mouse pointer looks like (XFixes): over a text box the
    program shows the text pointer, elsewhere the arrow. The dialogs' insides
    cannot be read from the screen on the road's display, so a box is found
    by the pointer it shows."""

    def __init__(self, road):
        self._road = road
        xlib = roadlib.xlib()
        fixes = ctypes.CDLL(ctypes.util.find_library("Xfixes") or "libXfixes.so.3")
        fixes.XFixesQueryExtension.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_int),
                                               ctypes.POINTER(ctypes.c_int)]
        fixes.XFixesGetCursorImage.argtypes = [ctypes.c_void_p]
        fixes.XFixesGetCursorImage.restype = ctypes.POINTER(_CursorImage)
        self._xlib, self._fixes = xlib, fixes
        self._d = xlib.XOpenDisplay(road.display.encode())
        if not self._d:
            raise roadlib.RoadFailure("cannot open the display %s" % road.display)
        base, error = ctypes.c_int(), ctypes.c_int()
        if not fixes.XFixesQueryExtension(self._d, ctypes.byref(base), ctypes.byref(error)):
            raise roadlib.RoadFailure("the display has no XFixes")

    def shape(self):
        image = self._fixes.XFixesGetCursorImage(self._d)
        if not image:
            return None
        c = image.contents
        shape = (c.width, c.height, c.xhot, c.yhot, bytes(ctypes.string_at(c.pixels, 8 * c.width * c.height)))
        self._xlib.XFree(image)
        return shape

    def at(self, x, y):
        """The pointer's look once the program has taken the move to (x, y)."""
        self._road._x(["xdotool", "mousemove", "--sync", str(x), str(y)])
        self._road.wait_idle("the program to take the pointer's move")
        return self.shape()

    def close(self):
        self._xlib.XCloseDisplay(self._d)


def text_boxes(road, wid):
    """The text boxes a line down the window's left third crosses, from the
    top: the middle of each, in screen pixels."""
    x, y, w, h = road.geometry(wid)
    column = x + w // 3
    pointer = Pointer(road)
    try:
        arrow = pointer.at(column, y + 2)
        boxes, run = [], []
        for yy in range(y + 4, y + h - 4, 4):
            if pointer.at(column, yy) != arrow:
                run.append(yy)
            elif run:
                boxes.append((column, (run[0] + run[-1]) // 2))
                run = []
        return boxes
    finally:
        pointer.close()


def main(road):
    wanted = os.path.join(road.home, "selected")
    os.makedirs(wanted)
    road.start()
    dismiss_start(road)
    road.activate(road.main)
    road.menu("alt+t", "o")
    options = road.wait_window(r"^Options$")
    road.key("ctrl+Tab")
    road.settle()
    # The three folder boxes, the template folder's the second; it is emptied.
    boxes = text_boxes(road, options)
    road.require("the_folders_page_shows_three_boxes", len(boxes) == 3, "boxes at %s" % boxes)
    point = boxes[1]
    road.key("alt+l", "ctrl+a", "BackSpace")
    road.settle()

    road.set_clipboard(os.path.join(road.home, "sel|ect*ed"), selection="primary")
    road.activate(options)
    road.click(point[0], point[1], button=2)
    road.settle()
    road.key("Return")
    road.wait_for(lambda: road.find_window(r"^Options$") is None or road.find_window(r"^Quillmaker$"),
                  "the Options dialog to close or a question", 30)
    question = road.find_window(r"^Quillmaker$")
    if question:
        road.check("the_middle_button_pastes_the_selection_filtered", False,
                   "OK asked about a folder that does not exist: the box did not hold %s" % wanted)
        road.key("alt+n")
        road.wait_gone(r"^Quillmaker$")
        road.key("Escape")
        road.wait_gone(r"^Options$")
    else:
        settings = road.wait_for(lambda: re.search(r"(?m)^Template=(.*)$", road.settings() or "") and road.settings(),
                                 "the template folder in the settings", 30)
        stored = re.search(r"(?m)^Template=(.*)$", settings).group(1)
        road.check("the_middle_button_pastes_the_selection_filtered", stored == wanted,
                   "the template folder stored is %r" % stored)
    road.check("exit_ends_the_program", road.exit_without_saving() == 0)


if __name__ == "__main__":
    roadlib.run(main)
