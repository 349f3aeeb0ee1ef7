#!/usr/bin/env python3
"""A switch of the explorer's tab shows the page and brings no other window to
the front. The examples' workspace, the explorer docked: Dried, then Fruit,
opened from the Data Objects tab's tree and tiled side by side, Fruit the
active one. The node Fruit Salad clicked in the tree, then the Templates tab
clicked: Fruit's title still shows it active, and the keys are the
Templates tree's (they open Qt Record Class beside the others). Then the
same in a new session of the program, with the Templates tab chosen by its
access key Alt+M: the first switch of a session is the one an editor could
take the focus from."""

import os
import shutil

import roadlib
from road_busy_click import AREA_LEFT, FRUIT_SALAD_ROW, TABS
from road_closed_windows import EDITOR_TITLE_ROW, title_blue
from road_examples import open_workspace
from road_first_use import click_selected, dismiss_start
from road_keys_back import click

TEMPLATES_TAB = (245, -34)


def active_column(road, columns):
    """Which of the tiled windows' columns shows an active title, its title
    bar's colour across most of its width: its index, or None."""
    x, y, w, h = road.geometry(road.main)
    width = (w - AREA_LEFT) // columns
    counts = [0] * columns
    for b in title_blue(road, EDITOR_TITLE_ROW):
        column = (b - x - AREA_LEFT) // width
        if 0 <= column < columns:
            counts[column] += 1
    active = [c for c, n in enumerate(counts) if n > width // 2]
    return active[0] if len(active) == 1 else None


def session(road, workspace, by_key):
    """The program started on the workspace, Dried and Fruit opened and
    tiled; Fruit Salad clicked, then the Templates tab; then exit."""
    case = "the templates tab %s" % ("by alt+m" if by_key else "clicked")
    road.start()
    dismiss_start(road)
    open_workspace(road, workspace)
    # Dried, then Fruit, each opened with Return from the Data Objects tab.
    road.key("alt+o")
    road.settle()
    click_selected(road)
    road.key("Home", "Down", "Right", "Down", "Return")
    road.wait_idle("Dried's editor to open")
    road.key("alt+o")
    road.settle()
    click_selected(road)
    road.key("Down", "Return")
    road.wait_idle("Fruit's editor to open")
    road.menu("alt+w", "v")
    road.settle()
    road.require("%s: fruit is the active window" % case, active_column(road, 2) == 1,
                 "the active title is in column %s" % active_column(road, 2))

    x, y, w, h = road.geometry(road.main)
    click(road, x + FRUIT_SALAD_ROW[0], y + FRUIT_SALAD_ROW[1])
    road.settle()
    if by_key:
        road.key("alt+m")
    else:
        click(road, x + TEMPLATES_TAB[0], y + h + TEMPLATES_TAB[1])
    road.settle()
    road.check("%s: fruit stays the active window" % case, active_column(road, 2) == 1,
               "the active title is in column %s" % active_column(road, 2))
    # The Templates tree holds the keys: its last template, Qt Record Class,
    # opens beside the others.
    road.key("Home", "Down", "Right", "End", "Return")
    road.wait_idle("the template's editor to open")
    road.menu("alt+w", "v")
    road.settle()
    road.check("%s: the templates tree takes the keys" % case, active_column(road, 3) == 2,
               "the active title is in column %s" % active_column(road, 3))

    code = road.exit_without_saving()
    road.check("%s: exit ends the program" % case, code == 0, "exit code %s" % code)


def main(road):
    examples = os.path.join(road.home, "my examples")
    shutil.copytree(os.path.join(road.source, "examples"), examples)
    workspace = os.path.join(examples, "Fruit Shop.qmw")
    session(road, workspace, by_key=False)
    session(road, workspace, by_key=True)
    road.check("no_errors_logged", not road.error_log(), road.error_log())


if __name__ == "__main__":
    roadlib.run(main)
