#!/usr/bin/env python3
"""A click that closes a menu does nothing more than close it where it would
run a command, and Escape in a menu of the menu bar gives the keys back to
the editor. The examples' workspace with the template "Qt Record Class" open
beside the docked explorer, the program on two busy processors as in
road_busy_click. First the File menu, opened by Alt+F or by a click on its
header, is closed with Escape: the letters typed then go into the
template's text. Then, with the editor's context menu open (a right click
in its text), a click on the Edit toolbar's Delete with the text's first
line selected, on the File menu's header, on the editor's close button and
last on the Standard toolbar's Remove, each four times: the menu closes, no
other opens, nothing is deleted or removed and the editor stays open, its
text holding the keys. The template's file is compared after each Ctrl+S."""

import os
import shutil

import roadlib
from road_closed_windows import EDITOR_TITLE_ROW, title_blue
from road_examples import open_record_class
from road_first_use import click_selected
from road_keys_back import HEADERS, click, header
from roadlib import read_bytes

TEMPLATE = "Qt Record Class.qmt"
# Each closing click is tried a few times: where the click goes on, whether
# the button under it takes it depends on how soon its release comes.
REPETITIONS = 4
# Toolbar buttons, from the main window's inside corner: the Standard band's
# Remove (its button, not its arrow) and the Edit band's Delete.
REMOVE = (99, 34)
DELETE = (462, 34)
# A point on the template's first line, and one lower in its text.
FIRST_LINE = (400, 86)
LOWER_TEXT = (600, 450)


def text_value(path):
    """The template's text as its file holds it."""
    for line in read_bytes(path).split(b"\n"):
        if line.startswith(b"TEXT="):
            return line[len(b"TEXT="):]
    raise roadlib.RoadFailure("%s holds no text" % path)


def at(road, offset):
    x, y, w, h = road.geometry(road.main)
    return x + offset[0], y + offset[1]


def saved_with(road, path, word, check):
    """Ctrl+End, the word typed, Ctrl+S: the template's file ends its text with it."""
    road.key("ctrl+End")
    road.type(word)
    road.settle()
    road.key("ctrl+s")
    road.wait_idle("Ctrl+S to be handled")
    text = text_value(path)
    road.check(check, text.endswith(word.encode()), "its text ends %r" % text[-80:])


def context_menu(road):
    """A right click in the template's text, on its first line: its context menu shows."""
    road.wait_idle("the program to be ready for the right click")
    click(road, *at(road, FIRST_LINE), button=3)
    road.wait_for(lambda: road.popups(), "the editor's context menu", 30)
    road.settle()


def closing_click(road, offset, case):
    """With the context menu open, a click at the offset: the menu closes and
    none shows after it."""
    context_menu(road)
    click(road, *at(road, offset))
    road.wait_idle("the click to be handled")
    road.check("%s: the menu closes and no other opens" % case, not road.popups(),
               "%d menus show" % len(road.popups()))
    if road.popups():
        road.key("Escape")
        road.wait_for(lambda: not road.popups(), "the menus to close", 30)


def open_editor(road):
    """The template's editor opened again from the Templates tab, its text clicked."""
    road.key("alt+m")
    road.settle()
    click_selected(road)
    road.key("Home", "Down", "Right", "End", "Return")
    road.wait_idle("the template's editor to open")
    click(road, *at(road, LOWER_TEXT))
    road.settle()


def editor_active(road):
    """Whether the editor's title shows it as the active window."""
    x, y, w, h = road.geometry(road.main)
    return any(b > x + 300 for b in title_blue(road, EDITOR_TITLE_ROW))


def main(road):
    road.busy_cores(2)
    examples = os.path.join(road.home, "my examples")
    shutil.copytree(os.path.join(road.source, "examples"), examples)
    path = os.path.join(examples, TEMPLATE)
    open_record_class(road, os.path.join(examples, "Fruit Shop.qmw"))
    click(road, *at(road, LOWER_TEXT))
    road.settle()

    # The File menu closed with Escape: the next letters are the editor's.
    road.key("ctrl+End")
    road.show_menu("alt+f", "the File menu")
    road.key("Escape")
    road.wait_for(lambda: not road.popups(), "the File menu to close", 30)
    saved_with(road, path, "Pumpkin", "after_alt_f_and_escape_the_letters_reach_the_editor")
    road.key("ctrl+End")
    header(road, "File")
    road.key("Escape")
    road.wait_for(lambda: not road.popups(), "the File menu to close", 30)
    saved_with(road, path, "Papaya", "after_a_click_on_file_and_escape_the_letters_reach_the_editor")

    # Delete on the toolbar, the first line selected.
    for n in range(1, REPETITIONS + 1):
        case = "delete, repetition %d" % n
        before = text_value(path)
        road.key("ctrl+Home", "shift+End")
        road.settle()
        closing_click(road, DELETE, case)
        road.key("ctrl+s")
        road.wait_idle("Ctrl+S to be handled")
        after = text_value(path)
        road.check("%s: nothing is deleted" % case, after == before, "its text begins %r" % after[:80])

    # The menu bar's File header: no menu opens.
    for n in range(1, REPETITIONS + 1):
        case = "file header, repetition %d" % n
        closing_click(road, HEADERS["File"], case)
        saved_with(road, path, "Mango%d" % n, "%s: the editor takes the keys" % case)

    # The editor's close button.
    for n in range(1, REPETITIONS + 1):
        case = "close button, repetition %d" % n
        x, y, w, h = road.geometry(road.main)
        close = (max(title_blue(road, EDITOR_TITLE_ROW)) - 14 - x, EDITOR_TITLE_ROW)
        closing_click(road, close, case)
        if not road.check("%s: the editor stays open" % case, editor_active(road), "no active editor's title"):
            open_editor(road)
            continue
        saved_with(road, path, "Quince%d" % n, "%s: the editor takes the keys" % case)

    # Remove on the toolbar, last: where it does remove, the template is gone.
    for n in range(1, REPETITIONS + 1):
        case = "remove, repetition %d" % n
        closing_click(road, REMOVE, case)
        if not road.check("%s: the editor stays open" % case, editor_active(road), "no active editor's title"):
            break
        saved_with(road, path, "Kumquat%d" % n, "%s: the template stays, its editor takes the keys" % case)

    code = road.exit_without_saving()
    road.check("exit_ends_the_program", code == 0, "exit code %s" % code)
    road.check("no_errors_logged", not road.error_log(), road.error_log())


if __name__ == "__main__":
    roadlib.run(main)
