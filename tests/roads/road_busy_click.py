#!/usr/bin/env python3
"""A click in an editor's text makes it the window the keys and the commands
go to, on a busy machine too. The examples' workspace with the explorer
docked and four windows tiled: Qt Record Class, Fruit Salad, Insert Function
and a code window. Twenty times, as a user goes from window to window: a
click in Insert Function's text, the Databases tab, the Window and File menus
opened and closed with Escape, Ctrl+S, Ctrl+P and Escape, five letters and
Ctrl+S; the Data Objects tab, its node Fruit Salad, the Databases tab, the
File menu opened and closed, a letter, a menu of the menu bar opened by its
access key and Ctrl+S; then one click in Qt Record Class's text, which comes
while that menu is open (in most repetitions: each menu of the bar in turn,
and none now and then). After the click Qt Record Class's title shows it
active, the letters
typed go into its text, Ctrl+S writes them to its file and the File menu
names it. The program runs on two processors, each kept busy by three
spinners besides."""

import os
import shutil
import subprocess

import roadlib
from road_closed_windows import EDITOR_TITLE_ROW, title_blue
from road_examples import open_record_class
from road_first_use import click_selected
from road_keys_back import click
from roadlib import read_bytes

REPETITIONS = 20
TEMPLATE = "Qt Record Class.qmt"
# The docked explorer's right edge, where the documents area begins, and
# its tabs and tree rows, from the main window's inside corner.
AREA_LEFT = 290
TABS = {"Data Objects": (60, -34), "Databases": (152, -34)}
FRUIT_SALAD_ROW = (100, 147)   # on the Data Objects tab, the library open
# The tiled windows, left to right: the oldest first.
COLUMNS = ("Qt Record Class", "Fruit Salad", "Insert Function", "Code")
# Letters that are no access key of the menu bar's, whose access keys are
# f, e, l, v, t, w and h.
NO_ACCESS_KEY = "abcdgijkmn"
# The two letters of each repetition in turn: the first is typed, the second
# with Alt opens File, Edit, Library, View, Tools, Window or Help, or no menu.
TWO_LETTERS = ("of", "ie", "ul", "mv", "at", "nw", "ph", "ok")


def text_value(path):
    """The template's text as its file holds it."""
    for line in read_bytes(path).split(b"\n"):
        if line.startswith(b"TEXT="):
            return line[len(b"TEXT="):]
    raise roadlib.RoadFailure("%s holds no text" % path)


class Places:
    """Where the road clicks, in screen pixels."""

    def __init__(self, road):
        x, y, w, h = road.geometry(road.main)
        column = (w - AREA_LEFT) // len(COLUMNS)
        self.columns = {name: (x + AREA_LEFT + i * column, x + AREA_LEFT + (i + 1) * column)
                        for i, name in enumerate(COLUMNS)}
        self.text = {name: ((left + right) // 2, y + h // 2) for name, (left, right) in self.columns.items()}
        self.tab = {name: (x + dx, y + h + dy) for name, (dx, dy) in TABS.items()}
        self.fruit_salad = (x + FRUIT_SALAD_ROW[0], y + FRUIT_SALAD_ROW[1])


def setup(road):
    """The examples' workspace: Qt Record Class, Fruit Salad and Insert
    Function opened from the explorer, Fruit Salad's code generated to a
    window, the four tiled side by side. The examples' folder."""
    examples = os.path.join(road.home, "my examples")
    shutil.copytree(os.path.join(road.source, "examples"), examples)
    open_record_class(road, os.path.join(examples, "Fruit Shop.qmw"))
    road.key("alt+o")
    road.settle()
    click_selected(road)
    road.key("Home", "Down", "Right", "Down", "Down", "Down", "Return")
    road.wait_idle("Fruit Salad's editor to open")
    road.key("alt+m")
    road.settle()
    click_selected(road)
    road.key("Home", "Down", "Right", "End", "Up", "Return")
    road.wait_idle("Insert Function's editor to open")
    # Fruit Salad's CREATE TABLE script, to a code window.
    road.key("alt+o")
    road.settle()
    click_selected(road)
    road.key("Home", "Down", "Right", "Down", "Down", "Down")
    road.settle()
    road.key("ctrl+g")
    road.wait_window(r"^Generate Code$")
    road.key("Home", "Down", "Right", "Down", "Return")
    road.wait_gone(r"^Generate Code$")
    road.menu("alt+w", "v")
    road.settle()
    return examples


def menu_closed(road, key):
    """A menu opened by its access key and closed with Escape, which gives the
    keys back."""
    road.show_menu(key, "the menu after %s" % key)
    road.key("Escape")
    road.wait_for(lambda: not road.popups(), "the menu to close", 30)
    road.settle()


def keys(road, *sent):
    road.key(*sent)
    road.settle()


def letters(road, text):
    road.type(text)
    road.settle()


def elsewhere(road, places, two):
    """Insert Function, the explorer and the menus in turn, as the user left
    them before the click in Qt Record Class's text."""
    click(road, *places.text["Insert Function"])
    road.settle()
    click(road, *places.tab["Databases"])
    road.settle()
    menu_closed(road, "alt+w")
    menu_closed(road, "alt+f")
    keys(road, "ctrl+s")
    keys(road, "ctrl+p")
    # A print dialog, when the keys went to a window that prints.
    road.wait_for(lambda: not road.popups(), "no menu", 30)
    for w, title in road.windows():
        if title.startswith("Print") and road.is_window(w):
            road.wait_window("^%s$" % title)
            road.key("Escape")
            road.wait_gone("^%s$" % title)
            break
    else:
        keys(road, "Escape")
    letters(road, "quack")
    keys(road, "ctrl+s")
    click(road, *places.tab["Data Objects"])
    road.settle()
    click(road, *places.fruit_salad)
    road.settle()
    click(road, *places.tab["Databases"])
    road.settle()
    menu_closed(road, "alt+f")
    letters(road, two[0])
    keys(road, "alt+" + two[1])
    keys(road, "ctrl+s")


def record_class_active(road, places):
    """Whether Qt Record Class's title shows it as the active window."""
    left, right = places.columns["Qt Record Class"]
    return any(left < b < right for b in title_blue(road, EDITOR_TITLE_ROW))


def file_menu(road):
    """The File menu as it shows, opened by Alt+F, then closed again: its
    pixels, which tell one window's name in its captions from another's."""
    popup = road.show_menu("alt+f", "the File menu")[0]
    road.wait_idle("the File menu to be drawn")
    # The menu's own pixels: a screen's grab leaves out windows of another
    # depth, as a menu's is.
    raw = subprocess.run(["xwd", "-id", popup, "-silent"], env=road.xenv, stdout=subprocess.PIPE,
                         timeout=30).stdout
    seen = roadlib._decode_xwd(raw)
    road.key("Escape", "Escape")
    road.wait_for(lambda: not road.popups(), "the menus to close", 30)
    road.settle()
    return seen


def word(n):
    """Letters of their own for the repetition, none of them an access key."""
    return "Pumpkin" + "".join(NO_ACCESS_KEY[int(d)] for d in "%02d" % n)


def main(road):
    road.busy_cores(2)
    examples = setup(road)
    path = os.path.join(examples, TEMPLATE)
    places = Places(road)

    # The File menu as it is with Qt Record Class's text clicked.
    click(road, *places.text["Qt Record Class"])
    road.settle()
    named = file_menu(road)
    click(road, *places.text["Insert Function"])
    road.settle()
    road.require("the_file_menu_names_the_window_clicked", file_menu(road) != named,
                 "the File menu shows the same for Insert Function as for Qt Record Class")

    for n in range(1, REPETITIONS + 1):
        two = TWO_LETTERS[(n - 1) % len(TWO_LETTERS)]
        case = "repetition %d (%s)" % (n, two)
        elsewhere(road, places, two)
        before, inode = text_value(path), os.stat(path).st_ino
        click(road, *places.text["Qt Record Class"])
        road.settle()
        road.check("%s: the click activates Qt Record Class" % case, record_class_active(road, places))
        road.check("%s: the click closes the menu" % case, not road.popups())
        typed = word(n)
        letters(road, typed)
        keys(road, "ctrl+s")
        after = text_value(path)
        road.check("%s: Ctrl+S saves Qt Record Class" % case, os.stat(path).st_ino != inode,
                   "%s not written" % TEMPLATE)
        road.check("%s: the letters typed reach Qt Record Class" % case,
                   typed.encode() in after and after.replace(typed.encode(), b"", 1) == before,
                   "its text ends %r" % after[-120:])
        road.check("%s: the File menu names Qt Record Class" % case, file_menu(road) == named,
                   "the File menu shows other captions")
        # A fault seen a few times is seen: the road ends sooner.
        if len(road.failures) >= 8:
            break

    code = road.exit_without_saving()
    road.check("exit_ends_the_program", code == 0, "exit code %s" % code)
    road.check("no_errors_logged", not road.error_log(), road.error_log())


if __name__ == "__main__":
    roadlib.run(main)
