#!/usr/bin/env python3
"""Ctrl+S after the menu bar has taken the keyboard: a template is opened from
the examples' workspace and typed into; a lone Alt leaves the menu bar
holding the keys, and Alt+F closed with Escape gives them back; Ctrl+S then
saves the template typed into, with the explorer shown and with it hidden
while another template is selected in it. Afterwards only the typed
template's file has changed."""

import os
import shutil

import roadlib
from roadlib import read_bytes
from road_examples import open_record_class
from road_first_use import click_selected, tree_rows

TYPED = "Qt Record Class.qmt"


def save_after_menus(road, examples, word, into_menus, check):
    """The word typed into the editor, the menus entered by the keys given,
    then Ctrl+S: the typed template's file holds the word."""
    road.key("ctrl+End")
    road.type(" " + word)
    road.settle()
    if into_menus == "alt":
        road.key("alt")
    else:
        road.show_menu("alt+f", "the File menu")
        road.key("Escape")
        road.wait_for(lambda: not road.popups(), "the File menu to close", 30)
    road.settle()
    road.key("ctrl+s")
    road.wait_idle("Ctrl+S to be handled")
    saved = read_bytes(os.path.join(examples, TYPED))
    road.check(check, word.encode() in saved, saved.decode(errors="replace")[-200:])
    # Out of the menu bar, where it holds the keys, back to the editor.
    road.key("Escape")
    road.settle()


def main(road):
    examples = os.path.join(road.home, "my examples")
    shutil.copytree(os.path.join(road.source, "examples"), examples)
    before = {name: (read_bytes(os.path.join(examples, name)), os.stat(os.path.join(examples, name)).st_ino)
              for name in os.listdir(examples)}

    open_record_class(road, os.path.join(examples, "Fruit Shop.qmw"))

    save_after_menus(road, examples, "Kumquat", "alt", "ctrl_s_after_a_lone_alt_saves_the_editor")
    save_after_menus(road, examples, "Lime", "menu", "ctrl_s_after_a_menu_closed_with_escape_saves_the_editor")

    # Insert Function selected in the explorer, which is then hidden (its
    # context menu's Hide, from a right click on it); the editor is the window left.
    click_selected(road)
    road.key("Up")
    road.settle()
    x0, x1, y0, y1 = tree_rows(road)
    road.click(x0 + 60, road.selected_row(x0, x1, y0, y1), button=3)
    road.wait_for(lambda: road.popups(), "the tree's context menu", 30)
    road.key("h")
    road.wait_for(lambda: not road.popups(), "the menus to close", 30)
    road.settle()

    save_after_menus(road, examples, "Plum", "alt", "explorer_hidden_ctrl_s_after_a_lone_alt_saves_the_editor")
    save_after_menus(road, examples, "Pear", "menu",
                     "explorer_hidden_ctrl_s_after_a_menu_closed_with_escape_saves_the_editor")

    # Only the typed template's file was written.
    for name, (data, inode) in sorted(before.items()):
        if name in (TYPED, "fruit.mdb"):
            continue
        path = os.path.join(examples, name)
        road.check("untouched: " + name, read_bytes(path) == data and os.stat(path).st_ino == inode,
                   "the file was written")
    code = road.exit_without_saving()
    road.check("exit_ends_the_program", code == 0, "exit code %s" % code)
    road.check("no_errors_logged", not road.error_log(), road.error_log())


if __name__ == "__main__":
    roadlib.run(main)
