#!/usr/bin/env python3
"""Every command names what it acts on, with the mouse as a new user holds it.
The examples' workspace, its template library renamed to a name wide enough
to show in the width of the File menu (a menu is as wide as its widest
caption).

Back from the docked tree by a click: Qt Record Class opened, two other
templates clicked in the tree, a click back into the editor's text. The menus
are as wide as when the editor had just opened, Ctrl+F finds in it, and
Library > Remove Template takes out Qt Record Class, without a question.

File > Remove with an editor active: Insert Function and Create Table Script
opened, the library's node clicked, Insert Function chosen from the Window
menu. The File menu is as wide as when the editor was chosen so after a click
on the tree's root, where no library is named; File > Remove takes out Insert
Function and leaves the library open.

Afterwards, the library saved at Exit, its file lists only Create Table
Script, and no other file has changed."""

import os
import re
import shutil

import roadlib
from roadlib import RoadFailure, read_bytes
from road_examples import open_record_class
from road_first_use import click_selected, editor_point, tree_rows

LIBRARY = "WWWW Starter Templates MMMM WWWW"
QTL = "Starter Templates.qtl"


def click_row(road, y):
    """A click on the tree's row at that height."""
    x0, _, _, _ = tree_rows(road)
    road.click(x0 + 60, y)
    road.settle()


def listed_templates(path):
    return re.findall(rb"^FILE\d+=(.*)$", read_bytes(path), re.M)


def main(road):
    examples = os.path.join(road.home, "my examples")
    shutil.copytree(os.path.join(road.source, "examples"), examples)
    qtl = os.path.join(examples, QTL)
    with open(qtl, "rb") as f:
        library = f.read().replace(b"NAME=Starter Templates", b"NAME=" + LIBRARY.encode())
    with open(qtl, "wb") as f:
        f.write(library)
    before = {name: read_bytes(os.path.join(examples, name)) for name in os.listdir(examples)}

    open_record_class(road, os.path.join(examples, "Fruit Shop.qmw"))
    file_width = road.menu_width("alt+f")
    library_width = road.menu_width("alt+l")

    # The tree's rows: Qt Record Class's, and the height of one from the row above.
    record_row = click_selected(road)
    road.key("Up")
    road.settle()
    x0, x1, y0, y1 = tree_rows(road)
    step = record_row - road.selected_row(x0, x1, y0, y1)
    road.require("tree_rows_found", step > 5, "rows %d pixels apart" % step)
    click_row(road, record_row - step)        # Insert Function
    click_row(road, record_row - 2 * step)    # Create Table Script
    road.click(*editor_point(road))           # back into Qt Record Class's text
    road.settle()

    road.check("back_in_the_editor_the_file_menu_names_it", road.menu_width("alt+f") == file_width,
               "the File menu is not as wide as with the editor just opened")
    road.check("back_in_the_editor_the_library_menu_names_it", road.menu_width("alt+l") == library_width,
               "the Library menu is not as wide as with the editor just opened")
    road.key("ctrl+f")
    try:
        road.wait_window(r"^Find$", timeout=30)
        found = True
    except RoadFailure:
        found = False
    road.check("back_in_the_editor_ctrl_f_finds", found, "no Find dialog")
    if found:
        road.key("Escape")
        road.wait_gone(r"^Find$")
        road.click(*editor_point(road))
        road.settle()
    road.menu("alt+l", "o")   # Remove Template
    road.wait_idle("the template to be removed")
    road.check("remove_template_asks_nothing", road.find_window(r"^Quillmaker$") is None, str(road.windows()))

    # Insert Function, then Create Table Script, opened from the tree; the
    # Window menu lists the last window used first.
    click_selected(road)
    road.key("Home", "Down", "Down", "Down", "Return")    # Insert Function
    road.wait_idle("the first template's editor to open")
    click_selected(road)
    road.key("Up", "Return")                             # Create Table Script
    road.wait_idle("the second template's editor to open")
    # The tree's root clicked, where no library is named; Window > Insert Function.
    click_selected(road)
    road.key("Home")
    click_row(road, road.selected_row(x0, x1, y0, y1))
    road.menu("alt+w", "2")
    plain_width = road.menu_width("alt+f")
    road.menu("alt+w", "2")   # Create Table Script, the last used again
    # The library's node clicked; Window > Insert Function.
    click_selected(road)
    road.key("Home", "Down")
    click_row(road, road.selected_row(x0, x1, y0, y1))
    road.menu("alt+w", "2")
    road.check("file_remove_names_the_editors_template", road.menu_width("alt+f") == plain_width,
               "the File menu is not as wide as with no library named")
    road.menu("alt+f", "m")   # Remove
    road.wait_idle("the template to be removed")
    road.check("file_remove_asks_nothing", road.find_window(r"^Quillmaker$") is None, str(road.windows()))

    # The library saved at Exit: Create Table Script is the template left.
    code = road.exit_answering("alt+y")
    road.check("exit_ends_the_program", code == 0, "exit code %s" % code)
    road.check("the_library_keeps_create_table_script_only",
               listed_templates(qtl) == [b"Create Table Script.qmt"], str(listed_templates(qtl)))
    for name, data in sorted(before.items()):
        if name in (QTL, "fruit.mdb"):
            continue
        road.check("untouched: " + name, read_bytes(os.path.join(examples, name)) == data, "the file was written")
    road.check("no_errors_logged", not road.error_log(), road.error_log())


if __name__ == "__main__":
    roadlib.run(main)
