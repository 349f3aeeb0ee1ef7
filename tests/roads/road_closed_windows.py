#!/usr/bin/env python3
"""Commands after their window has gone: the examples opened, "Fruit Salad"
opened from the explorer by Enter, the docked explorer closed by the close
box on its title, then the editor by its own. Library > Remove Data Object and
Ctrl+S, typed then, must do nothing: the library file is the same after Exit,
every offer to save answered Yes."""

import os

import roadlib
from road_examples import start_with_examples
from road_first_use import click_selected
from road_windows import MDI_GREY
from roadlib import read_bytes

# Main-window offsets of the dock pane's title row and close box, and of an
# editor's title row at the top of the documents area, on a fresh account.
PANE_CLOSE = (283, 58)
EDITOR_TITLE_ROW = 62


def title_blue(road, dy):
    """The x of every pixel of an active title's colour in the main window's row dy."""
    x, y, w, h = road.geometry(road.main)
    width, _, px = road.pixels()
    row = y + dy

    def blue(xx):
        i = (row * width + xx) * 3
        r, g, b = px[i], px[i + 1], px[i + 2]
        return b > 150 and r < 90 and 100 < g < 180
    return [xx for xx in range(x, x + w) if blue(xx)]


def documents_grey_at(road, dx, dy):
    """Whether the documents area's bare grey shows at that point of the main window."""
    x, y, w, h = road.geometry(road.main)
    width, _, px = road.pixels()
    i = ((y + dy) * width + x + dx) * 3
    return all(abs(px[i + k] - MDI_GREY[k]) <= 12 for k in range(3))


def close_menus(road):
    """Escape until no menu is open: a menu stays open after a letter that none
    of its enabled entries takes."""
    while road.popups():
        before = len(road.popups())
        road.key("Escape")
        road.wait_for(lambda: len(road.popups()) < before, "a menu to close", 30)


def main(road):
    examples, originals = start_with_examples(road)

    # The Data Objects tab: its library opened, its last data object by Enter.
    road.activate(road.main)
    road.key("alt+o")
    road.settle()
    click_selected(road)
    road.key("Right", "End", "Return")
    x, y, w, h = road.geometry(road.main)
    road.wait_for(lambda: [b for b in title_blue(road, EDITOR_TITLE_ROW) if b > x + PANE_CLOSE[0] + 20],
                  "the editor of Fruit Salad", 30)

    # The explorer's close box, then the editor's.
    road.click(x + PANE_CLOSE[0], y + PANE_CLOSE[1])
    # Where the explorer's tree was, below the editor: the documents area.
    road.wait_for(lambda: documents_grey_at(road, 150, h - 100), "the explorer to close", 30)
    road.click(max(title_blue(road, EDITOR_TITLE_ROW)) - 14, y + EDITOR_TITLE_ROW)
    road.wait_for(lambda: not title_blue(road, EDITOR_TITLE_ROW), "the editor to close", 30)

    # What a user may still try: Library > Remove Data Object, then Save.
    road.show_menu("alt+l", "the Library menu")
    road.key("v")
    road.settle()
    close_menus(road)
    road.key("ctrl+s")
    road.settle()

    code = road.exit_answering("alt+y")
    road.check("exit_ends_the_program", code == 0, "exit code %s" % code)
    for name, before in sorted(originals.items()):
        path = os.path.join(examples, name)
        after = read_bytes(path) if os.path.exists(path) else b"(gone)"
        road.check("unchanged_after_commands_of_a_closed_window: " + name, after == before,
                   after.decode(errors="replace"))
    road.check("no_errors_logged", not road.error_log(), road.error_log())


if __name__ == "__main__":
    roadlib.run(main)
