#!/usr/bin/env python3
"""The keys come back to the control that held them, whatever opened and
closed in between: the File menu opened by a click on the menu bar (or by
Alt+F) and closed with Escape, then a dialog opened by its shortcut or from
a menu and closed with Escape. Afterwards the letters typed reach that
control, Ctrl+P prints what it holds, and Ctrl+S (for the Data Objects tab's
tree, File > Save chosen with a click) saves it; the files are compared byte
for byte. The examples' workspace, with the template "Qt Record Class" and
the data object "Fruit Salad" open side by side, and the explorer docked,
then floating. First, before those are open, a run of the Generate Code
Wizard from the Data Objects tab's tree: after Return on its summary the
tree takes the next key."""

import os
import shutil
import time

import roadlib
from road_examples import open_record_class
from road_first_use import click_selected, tree_rows
from road_windows import toggle_dockable
from roadlib import read_bytes

TEMPLATE = "Qt Record Class.qmt"
OTHER_TEMPLATE = "Insert Function.qmt"
DATA_OBJECT = "Fruit Salad.qmd"
# The menu bar's headers, from the main window's inside corner.
HEADERS = {"File": (20, 9), "View": (153, 9), "Tools": (197, 9), "Help": (302, 9)}
# The first row of a tiled data object's field list, below the main window's inside top.
FIRST_FIELD_ROW = 101
# The dialogs, each opened as a user opens it: by its shortcut, or by a click
# on its menu's header and the entry's access key; and the title it shows.
DIALOGS = {
    "Generate Code": (("key", "ctrl+g"), r"^Generate Code$"),
    "Find": (("key", "ctrl+f"), r"^Find$"),
    "New": (("key", "ctrl+w"), r"^New Template$"),
    "Options": (("menu", "Tools", "o"), r"^Options$"),
    "Print Setup": (("menu", "File", "u"), r"^Print Setup$"),
    "About": (("menu", "Help", "a"), r"^About Trevonic Quillmaker$"),
    "Properties": (("menu", "View", "p"), r"^Properties - Fruit Salad\.Fruit$"),
}


# The explorer's trees: the tab's access key, the keys to the node held, and
# what Ctrl+P prints from there.
TREES = {
    "tree": ("alt+m", ("Home", "Down", "Right", "End", "Up"), "Print Templates"),   # Insert Function
    "data tree": ("alt+o", ("Home", "Down", "Right", "End"), "Print Data Objects"),   # Fruit Salad
}


class Files:
    """The examples' files and what each should hold now."""

    def __init__(self, folder):
        self.folder = folder
        self.expected = {name: read_bytes(self.path(name)) for name in os.listdir(folder)}

    def path(self, name):
        return os.path.join(self.folder, name)

    def typed_into(self, name, key, text):
        """The text typed at the end of the file's value of that key."""
        lines = self.expected[name].split(b"\n")
        for i, line in enumerate(lines):
            if line.startswith(key + b"="):
                lines[i] = line + text.encode()
                break
        self.expected[name] = b"\n".join(lines)

    def check(self, road, name):
        differ = [file for file, data in sorted(self.expected.items()) if read_bytes(self.path(file)) != data]
        road.check("%s: the files as expected" % name, not differ,
                   "; ".join("%s ends %r" % (f, read_bytes(self.path(f))[-200:]) for f in differ))


def click(road, x, y, button=1):
    """A real click; xdotool waits a long time for a pointer that is already
    where it is sent, so a pointer on the point is moved off it first."""
    here = road._x(["xdotool", "getmouselocation", "--shell"], check=False)
    if "X=%d\n" % x in here and "Y=%d\n" % y in here:
        road._x(["xdotool", "mousemove", "--sync", str(x + 3), str(y + 3)])
    road.click(x, y, button)


def header(road, name):
    """A real click on a header of the menu bar; its menu shows."""
    x, y, w, h = road.geometry(road.main)
    dx, dy = HEADERS[name]
    road.wait_idle("the program to be ready for a click on %s" % name)
    click(road, x + dx, y + dy)
    road.wait_for(lambda: road.popups(), "the %s menu" % name, 30)


def leave_menu_bar(road, way):
    """The File menu opened by a click or Alt+F and closed with Escape, which
    gives the keys back. None: the menus are left alone."""
    if way == "click":
        header(road, "File")
    elif way == "alt":
        road.show_menu("alt+f", "the File menu")
    else:
        return
    road.key("Escape")
    road.wait_for(lambda: not road.popups(), "the File menu to close", 30)
    road.settle()


def open_and_close(road, dialog):
    """The dialog opened as a user opens it, then closed with Escape."""
    how, title = DIALOGS[dialog]
    if how[0] == "key":
        road.key(how[1])
    else:
        header(road, how[1])
        road.key(how[2])
    road.wait_window(title)
    road.key("Escape")
    road.wait_gone(title)


def printed(road, title):
    """Ctrl+P: the print dialog that opens is the one for that title; it is closed."""
    road.key("ctrl+p")
    shown = road.wait_for(lambda: [t for w, t in road.windows() if t.startswith("Print") and road.is_window(w)],
                          "a print dialog", 60)
    road.wait_window("^%s$" % shown[0])
    road.key("Escape")
    road.wait_gone("^%s$" % shown[0])
    return shown[0]


class Places:
    """Where the windows' controls show: the two editors tiled side by side
    right of the docked explorer, or the three windows tiled in columns when
    it floats, in an order that depends on which was raised last."""

    def __init__(self, road, floating):
        x, y, w, h = road.geometry(road.main)
        if floating:
            columns = [x + w * 5 // 24, x + w * 13 // 24, x + w * 21 // 24]
            kinds = window_kinds(road, columns)
            self.tree = (columns[kinds.index("explorer")], y + h // 3)
            self.fields, self.text = columns[kinds.index("data object")], columns[kinds.index("template")]
        else:
            self.tree = None
            self.text, self.fields = x + w * 42 // 100, x + w * 3 // 4
        self.text = (self.text, y + h * 55 // 100)
        self.first_field = (self.fields, y + FIRST_FIELD_ROW)
        self.where = (self.fields, y + h * 93 // 100)


def window_kinds(road, columns):
    """Which window each column shows, told by the strip above the windows'
    bottom edge: the explorer's tab strip starts highest, then the
    template's scroll bar, while the data object's WHERE box is still white."""
    x, y, w, h = road.geometry(road.main)
    width, _, px = road.pixels()

    def white(c, dy):
        i = ((y + dy) * width + c) * 3
        return px[i:i + 3] == b"\xff\xff\xff"
    kinds = []
    for c in columns:
        if not white(c, h - 45):
            kinds.append("explorer")
        elif not white(c, h - 35):
            kinds.append("template")
        else:
            kinds.append("data object")
    if sorted(kinds) != ["data object", "explorer", "template"]:
        raise roadlib.RoadFailure("cannot tell the tiled windows apart: %s" % kinds)
    return kinds


def one_case(road, files, places, dialog, way, holder, case, n):
    """The holder given the keys, the menu bar left by the way given, the
    dialog opened and closed; then the letters typed, Ctrl+P and Ctrl+S."""
    word = "Kiwi%d" % n
    # An unsaved change in the template's editor, which only its own save writes.
    click(road, *places.text)
    road.key("ctrl+End")
    road.type(word)
    road.settle()
    typed_template = word
    if holder == "text":
        print_title = "Print Starter Templates - Qt Record Class"
    elif holder in TREES:
        # The tab's access key gives its tree the keys.
        tab, keys, print_title = TREES[holder]
        if places.tree:
            click(road, *places.tree)
        road.key(tab)
        road.settle()
        road.key(*keys)
        road.settle()
    else:
        click(road, *places.where)
        road.key("ctrl+End")
        road.type(word)
        click(road, *places.first_field)
        road.settle()
        print_title = "Print Fruit Shop - Fruit Salad"
    leave_menu_bar(road, way)
    open_and_close(road, dialog)
    if holder == "text":
        # The letters typed now go on in the template's text.
        road.type("Plum")
        typed_template += "Plum"
        road.settle()
    title = printed(road, print_title)
    road.check("%s: Ctrl+P prints what had the keys" % case, title == print_title, title)
    other_inode = os.stat(files.path(OTHER_TEMPLATE)).st_ino
    data_inode = os.stat(files.path(DATA_OBJECT)).st_ino
    if holder == "data tree":
        # File > Save, chosen with a click on the menu bar.
        header(road, "File")
        road.key("s")
        road.wait_for(lambda: not road.popups(), "the File menu to close", 30)
    else:
        road.key("ctrl+s")
    road.wait_idle("the save to be handled")
    if holder == "text":
        files.typed_into(TEMPLATE, b"TEXT", typed_template)
    elif holder == "tree":
        road.check("%s: Ctrl+S saves the tree's template" % case,
                   os.stat(files.path(OTHER_TEMPLATE)).st_ino != other_inode, "Insert Function.qmt not written")
    elif holder == "data tree":
        road.check("%s: File > Save saves the tree's data object" % case,
                   os.stat(files.path(DATA_OBJECT)).st_ino != data_inode, "Fruit Salad.qmd not written")
    else:
        files.typed_into(DATA_OBJECT, b"TEXT", word)
    files.check(road, case)
    if holder != "text":
        # The template's change saved, for the next case to start from.
        click(road, *places.text)
        road.key("ctrl+s")
        road.wait_idle("the template to be saved")
        files.typed_into(TEMPLATE, b"TEXT", typed_template)


def after_a_wizard_run(road, files):
    """Fruit Salad selected in the Data Objects tab's tree, which holds the
    keys; Tools > Generate Code Wizard over Fruit with Create Table Script, into
    a file only, in an empty folder, and Return on its summary. Then Up moves
    the tree to Fruit, and Ctrl+S saves Fruit."""
    out = os.path.join(road.home, "wizard output")
    os.makedirs(out)
    # Data Object Libraries > Fruit Shop > Dried, Fruit; Template Libraries >
    # Starter Templates > Create Table Script: checked.
    road.wizard_to_outputs((3, 2), activate=False)
    road.wizard_files_into(out)
    road.wait_window(r"^Quillmaker$")
    road.key("Return")
    road.wait_gone(r"^Quillmaker$")
    road.require("the_wizard_wrote_the_one_piece", os.listdir(out) == ["Fruit - Create Table Script.txt"],
                 "%s" % os.listdir(out))
    fruit, salad = os.stat(files.path("Fruit.qmd")).st_ino, os.stat(files.path(DATA_OBJECT)).st_ino
    road.key("Up")
    road.settle()
    road.key("ctrl+s")
    road.wait_idle("the save to be handled")
    road.check("after_a_wizard_run_the_tree_takes_the_keys: Up and Ctrl+S save Fruit",
               os.stat(files.path("Fruit.qmd")).st_ino != fruit and
               os.stat(files.path(DATA_OBJECT)).st_ino == salad,
               "Fruit.qmd %s, Fruit Salad.qmd %s" % (
                   "written" if os.stat(files.path("Fruit.qmd")).st_ino != fruit else "not written",
                   "written" if os.stat(files.path(DATA_OBJECT)).st_ino != salad else "not written"))
    files.check(road, "after a wizard run")
    # Back to Fruit Salad.
    road.key("Down")
    road.settle()


def run_cases(road, files, places, cases, label, start):
    n = start
    for dialog, way, holder in cases:
        n += 1
        began = time.monotonic()
        one_case(road, files, places, dialog, way, holder,
                 "%s, %s, menu bar %s, %s" % (label, dialog, way or "untouched", holder), n)
        print("      (%.1f s)" % (time.monotonic() - began))
    return n


def main(road):
    examples = os.path.join(road.home, "my examples")
    shutil.copytree(os.path.join(road.source, "examples"), examples)
    files = Files(examples)

    open_record_class(road, os.path.join(examples, "Fruit Shop.qmw"))
    # Fruit Salad's editor beside the template's.
    road.key("alt+o")
    road.settle()
    click_selected(road)
    road.key("Home", "Down", "Right", "Down", "Down", "Down")
    road.settle()
    after_a_wizard_run(road, files)
    road.key("Return")
    road.wait_idle("the data object's editor to open")
    road.menu("alt+w", "v")
    road.settle()

    docked = Places(road, floating=False)
    cases = [("Generate Code", way, "text") for way in ("click", "alt", None)]
    cases += [("Find", way, "text") for way in ("click", "alt")]
    cases += [(dialog, "click", "text") for dialog in ("Options", "Print Setup", "About")]
    cases += [("Generate Code", way, "tree") for way in ("click", "alt")] + [("New", "click", "tree")]
    cases += [("Properties", way, "fields") for way in ("click", "alt")]
    cases += [("Generate Code", way, "data tree") for way in ("click", "alt")]
    n = run_cases(road, files, docked, cases, "docked", 0)

    # The explorer floating among the documents, the three windows tiled.
    x0, x1, y0, y1 = tree_rows(road)
    road.key("alt+m")
    road.settle()
    toggle_dockable(road, (x0 + 60, (y0 + y1) // 2))
    road.menu("alt+w", "v")
    road.settle()
    road.screenshot(os.path.join(road.out, "floating.png"))
    floating = Places(road, floating=True)
    cases = [("Generate Code", way, holder) for way in ("click", "alt") for holder in ("text", "tree")]
    cases += [("Find", "click", "text"), ("Options", "click", "text"), ("Properties", "click", "fields"),
              ("Generate Code", "click", "data tree")]
    run_cases(road, files, floating, cases, "floating", n)

    code = road.exit_without_saving()
    road.check("exit_ends_the_program", code == 0, "exit code %s" % code)
    files.check(road, "after exit")
    road.check("no_errors_logged", not road.error_log(), road.error_log())


if __name__ == "__main__":
    roadlib.run(main)
