#!/usr/bin/env python3
"""Rename from a data object's editor while the docked explorer is closed:
"Fruit Salad" opened from the explorer, the explorer closed by the close box
on its pane, then File > Rename chosen with a click on the menu bar, and the
new name's keys typed at once. The explorer shows with the item's label in
edit before the first key, and the keys rename the item. Then the same from
the field list's context menu. Afterwards the data object's file differs
from the example's only in its name, byte for byte, and no other file has
changed."""

import os

import roadlib
from road_closed_windows import PANE_CLOSE, documents_grey_at
from road_examples import start_with_examples
from road_keys_back import FIRST_FIELD_ROW, click, header
from road_window_left import open_from_tree
from roadlib import read_bytes

DATA_OBJECT = "Fruit Salad.qmd"


def explorer_closed(road):
    """The documents area's grey shows where the docked explorer's tree was."""
    x, y, w, h = road.geometry(road.main)
    return documents_grey_at(road, 150, h - 100)


def close_explorer(road):
    x, y, w, h = road.geometry(road.main)
    click(road, x + PANE_CLOSE[0], y + PANE_CLOSE[1])
    road.wait_for(lambda: explorer_closed(road), "the explorer to close", 30)
    road.settle()


def renamed(road, check, choose, added):
    """The command chosen with the explorer closed, the keys of the new name
    sent straight after it: End, then the letters added, then Return."""
    close_explorer(road)
    choose()
    road.key("End")
    road.type(added)
    road.key("Return")
    road.settle()
    road.check(check, not explorer_closed(road), "the explorer stayed closed")


def main(road):
    examples, before = start_with_examples(road)
    open_from_tree(road, "Home", "Down", "Right", "Down", "Down", "Down", "Return")
    road.wait_idle("the data object's editor to open")

    def file_menu():
        header(road, "File")
        road.key("r")
        road.wait_for(lambda: not road.popups(), "the File menu to close", 30)

    def context_menu():
        # A right click on the field's row, in the editor left at the corner.
        x, y, w, h = road.geometry(road.main)
        click(road, x + 100, y + FIRST_FIELD_ROW, button=3)
        road.wait_for(lambda: road.popups(), "the field list's context menu", 30)
        road.key("r")
        road.wait_for(lambda: not road.popups(), "the context menu to close", 30)

    renamed(road, "file_rename_shows_the_explorer_with_the_label_in_edit", file_menu, "QQ")
    renamed(road, "context_menu_rename_shows_the_explorer_with_the_label_in_edit", context_menu, "Z")

    code = road.exit_without_saving()
    road.check("exit_ends_the_program", code == 0, "exit code %s" % code)
    expected = dict(before)
    expected[DATA_OBJECT] = before[DATA_OBJECT].replace(b"NAME=Fruit Salad\n", b"NAME=Fruit SaladQQZ\n")
    for name, data in sorted(expected.items()):
        got = read_bytes(os.path.join(examples, name))
        road.check("as expected: " + name, got == data, got.decode(errors="replace")[:300])
    road.check("no_errors_logged", not road.error_log(), road.error_log())


if __name__ == "__main__":
    roadlib.run(main)
