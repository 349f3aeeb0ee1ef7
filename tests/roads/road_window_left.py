#!/usr/bin/env python3
"""The window left after others close takes the commands: the examples
opened; "Fruit" opened from the explorer by Enter, a WHERE clause typed into
it and the window minimised; "Dried" opened by Enter; "Fruit Salad" selected
in the explorer's tree; the docked explorer closed by the close box on its
title, then "Dried" by its own close box. Ctrl+S, typed then, saves the
minimised "Fruit", which is the active window: its file holds the clause,
and every other file of the examples is as it was after Exit."""

import os
import shutil

import roadlib
from road_closed_windows import EDITOR_TITLE_ROW, PANE_CLOSE, title_blue
from road_examples import open_workspace
from road_first_use import click_selected, dismiss_start
from road_windows import MDI_GREY
from roadlib import read_bytes

# From an editor's close box: its minimise box, and a point inside its WHERE
# box below the field list (the window's height is fixed in twips).
MINIMISE_FROM_CLOSE = -40
WHERE_FROM_CLOSE = (-150, 260)
CLAUSE = "Fruit.Sugar > 10"


def editor_close_box(road):
    """The x of the active editor's close box in the title row, right of the pane."""
    x, y, w, h = road.geometry(road.main)
    blue = road.wait_for(lambda: [b for b in title_blue(road, EDITOR_TITLE_ROW) if b > x + PANE_CLOSE[0] + 20],
                         "an active editor right of the explorer", 10)
    return max(blue) - 14


def documents_left(road):
    """The screen x where the documents area's grey starts, in the middle row."""
    x, y, w, h = road.geometry(road.main)
    width, _, px = road.pixels()
    row = y + h // 2
    for xx in range(x, x + w):
        i = (row * width + xx) * 3
        if all(abs(px[i + k] - MDI_GREY[k]) <= 12 for k in range(3)):
            return xx
    raise roadlib.RoadFailure("no documents area in the middle row")


def grey_at(road, sx, sy):
    """Whether the documents area's bare grey shows at that screen point."""
    width, _, px = road.pixels()
    i = (sy * width + sx) * 3
    return all(abs(px[i + k] - MDI_GREY[k]) <= 12 for k in range(3))


def open_from_tree(road, *keys):
    """The Data Objects tab's tree, its selected node clicked, the keys given."""
    road.activate(road.main)
    road.key("alt+o")
    road.settle()
    click_selected(road)
    road.key(*keys)


def main(road):
    examples = os.path.join(road.home, "my examples")
    shutil.copytree(os.path.join(road.source, "examples"), examples)
    originals = {name: read_bytes(os.path.join(examples, name)) for name in os.listdir(examples)}
    stamps = {name: os.stat(os.path.join(examples, name)).st_mtime_ns for name in originals}

    road.start()
    dismiss_start(road)
    open_workspace(road, os.path.join(examples, "Fruit Shop.qmw"))
    x, y, w, h = road.geometry(road.main)

    # "Fruit" (the second of Dried, Fruit, Fruit Salad), a clause typed, minimised.
    open_from_tree(road, "Right", "Down", "Down", "Return")
    close_x = editor_close_box(road)
    road.click(close_x + WHERE_FROM_CLOSE[0], y + EDITOR_TITLE_ROW + WHERE_FROM_CLOSE[1])
    # The click handled, the box holding the focus, before the first key: on a
    # busy machine the clause's first letter was lost when typed at once.
    road.settle()
    road.type(CLAUSE)
    road.settle()
    road.click(close_x + MINIMISE_FROM_CLOSE, y + EDITOR_TITLE_ROW)
    road.wait_for(lambda: not [b for b in title_blue(road, EDITOR_TITLE_ROW) if b > x + PANE_CLOSE[0] + 20],
                  "Fruit to be minimised", 10)

    # "Dried" by Enter, then "Fruit Salad" selected in the tree.
    open_from_tree(road, "Up", "Return")
    dried_close = editor_close_box(road)
    left_before = documents_left(road)
    open_from_tree(road, "Down", "Down")
    road.settle()

    # The explorer's close box, then Dried's, where it is after the area widened.
    road.click(x + PANE_CLOSE[0], y + PANE_CLOSE[1])
    road.wait_for(lambda: documents_left(road) < left_before, "the explorer to close", 10)
    shift = left_before - documents_left(road)
    road.click(dried_close - shift, y + EDITOR_TITLE_ROW)
    road.wait_for(lambda: grey_at(road, dried_close - shift - 100, y + EDITOR_TITLE_ROW + 100), "Dried to close", 10)

    # Ctrl+S: the window left is Fruit, minimised, and it is saved.
    fruit = os.path.join(examples, "Fruit.qmd")
    road.key("ctrl+s")
    saved = False
    try:
        road.wait_for(lambda: os.stat(fruit).st_mtime_ns != stamps["Fruit.qmd"], "Fruit.qmd to be saved", 15)
        saved = True
    except roadlib.RoadFailure:
        pass
    road.check("ctrl_s_saves_the_window_left", saved and CLAUSE.encode() in read_bytes(fruit),
               read_bytes(fruit).decode(errors="replace"))

    code = road.exit_answering("alt+n")
    road.check("exit_ends_the_program", code == 0, "exit code %s" % code)
    for name, before in sorted(originals.items()):
        if name == "Fruit.qmd":
            continue
        path = os.path.join(examples, name)
        after = read_bytes(path) if os.path.exists(path) else b"(gone)"
        road.check("unchanged: " + name, after == before and os.stat(path).st_mtime_ns == stamps[name],
                   after.decode(errors="replace"))
    road.check("no_errors_logged", not road.error_log(), road.error_log())


if __name__ == "__main__":
    roadlib.run(main)
