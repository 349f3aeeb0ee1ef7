#!/usr/bin/env python3
"""Find and Replace with real keys over the starter template "Qt Record
Class": the boxes search for and replace exactly what was typed, whatever the
recent lists hold in another case; then Replace All over 3,000 lines is taken
back by one Ctrl+Z and made again by one Ctrl+Y. Each step is checked in the
saved .qmt and in the settings file."""

import os
import re

import roadlib
from road_editing import new_template, saved_text
from road_first_use import dismiss_start, new_named


def record_class_text(road):
    """The starter template's text, as the examples folder holds it."""
    with open(os.path.join(road.source, "examples", "Qt Record Class.qmt"), encoding="utf-8") as f:
        for line in f:
            if line.startswith("TEXT="):
                value = line[len("TEXT="):].rstrip("\n")
                return re.sub(r"\\(.)", lambda e: {"r": "\r", "n": "\n", "t": "\t", "0": "\0"}.get(e.group(1),
                                                                                                  e.group(1)), value)
    raise roadlib.RoadFailure("no text in the starter template")


def setting(road, section, key):
    text = road.settings() or ""
    m = re.search(r"^\[%s\]$(.*?)(?:^\[|\Z)" % re.escape(section), text, re.M | re.S)
    if not m:
        return None
    value = re.search(r"^%s=(.*)$" % re.escape(key), m.group(1), re.M)
    return value.group(1) if value else None


def paste_new(road, name, text):
    new_template(road, name)
    road.set_clipboard(text)
    road.key("ctrl+v")
    saved = saved_text(road, name, "first_save_of_" + name.lower())
    road.require("pasted_" + name.lower(), saved == text, "%d characters saved of %d" % (len(saved), len(text)))


def search(road, what):
    """Ctrl+F, the text typed, Enter; the dialog closed with Esc. False when a
    message came instead of a hit (it is closed too)."""
    road.key("ctrl+f")
    road.wait_window(r"^Find$")
    road.type(what)
    road.key("Return")
    road.key("Escape")
    found = True
    try:
        road.wait_gone(r"^Find$", timeout=10)
    except roadlib.RoadFailure:
        # A message box took the Esc; the dialog is still open.
        found = False
        road.key("Escape")
        road.wait_gone(r"^Find$")
    return found


def replace_ready(road, find, replace):
    """Edit > Replace from the top of the text, with both its boxes filled."""
    road.key("ctrl+Home", "ctrl+h")
    road.wait_window(r"^Replace$")
    road.key("ctrl+a")
    road.type(find)
    road.key("alt+e", "ctrl+a")
    road.type(replace)


def main(road):
    road.start()
    dismiss_start(road)
    road.activate(road.main)
    new_named(road, ("alt+f", "d", "m"), "New Template Library", "Finds", tip="New Template Library Tip")

    # The starter template, "qvariant" and then "row" searched for.
    text = record_class_text(road)
    paste_new(road, "Record", text)
    road.key("ctrl+Home")
    road.check("lower_case_search_finds", search(road, "qvariant"), "a message instead of a hit")
    road.key("ctrl+Home")
    road.check("lower_case_search_finds", search(road, "row"), "a message instead of a hit")

    # "Row", Tab, "ROW", Match Case, Whole Word, Replace All: "Row" is never
    # a whole word here, so nothing changes; the lower-case words stay.
    road.key("ctrl+Home", "ctrl+h")
    road.wait_window(r"^Replace$")
    road.key("ctrl+a")
    road.type("Row")
    road.key("Tab")
    road.type("ROW")
    road.key("alt+s", "alt+o", "alt+a")
    road.wait_window(r"^Quillmaker$")
    road.key("Return")
    road.wait_gone(r"^Quillmaker$")
    road.wait_window(r"^Replace$")
    road.key("Escape")
    road.wait_gone(r"^Replace$")
    after = saved_text(road, "Record")
    road.check("replace_all_replaces_what_was_typed", after == text,
               "changed: %s" % [l for l in after.split("\r\n") if "ROW" in l])
    road.check("find_box_keeps_the_typed_case", setting(road, "FIND", "Item1") == "Row",
               "recent search: %r" % setting(road, "FIND", "Item1"))
    road.check("replace_box_keeps_the_typed_case", setting(road, "REPLACE", "Item1") == "ROW",
               "recent replacement: %r" % setting(road, "REPLACE", "Item1"))

    # Match Case is on now: "QVariant" typed finds its first hit, which the
    # next key replaces.
    road.key("ctrl+Home")
    found = search(road, "QVariant")
    road.check("match_case_search_for_the_typed_text_finds", found, "a message instead of a hit")
    if found:
        road.type("Z")
        after = saved_text(road, "Record")
        road.check("match_case_search_selects_the_typed_text", after == text.replace("QVariant", "Z", 1),
                   after.split("\r\n")[0])

    # Replace All over 3,000 lines: one Ctrl+Z takes all of it back.
    lines = "".join("line %d %%FLD_NAME%% = %%FLD_TYPE%%; // some text here\r\n" % i for i in range(3000))
    paste_new(road, "Lines", lines)
    replace_ready(road, "some text", "any text")
    road.key("alt+a")
    road.wait_window(r"^Quillmaker$", timeout=60)
    road.key("Return")
    road.wait_gone(r"^Quillmaker$")
    road.wait_window(r"^Replace$")
    road.key("Escape")
    road.wait_gone(r"^Replace$")
    replaced = lines.replace("some text", "any text")
    road.check("replace_all_over_3000_lines", saved_text(road, "Lines") == replaced, "")
    road.key("ctrl+z")
    undone = saved_text(road, "Lines")
    road.check("one_ctrl_z_takes_back_replace_all", undone == lines,
               "%d lines still replaced" % undone.count("any text"))
    road.key("ctrl+y")
    road.check("one_ctrl_y_makes_replace_all_again", saved_text(road, "Lines") == replaced, "")
    # The Undo of a Replace All over 3,000 lines may be long work, which drops
    # what is typed meanwhile: the second Ctrl+Z once it is done.
    road.key("ctrl+z")
    road.wait_idle("the Undo of Replace All to end")
    road.key("ctrl+z")
    road.check("the_paste_before_it_is_an_entry_of_its_own", saved_text(road, "Lines") == "", "")

    code = road.exit_without_saving()
    road.check("exit_ends_the_program", code == 0, "exit code %s" % code)
    road.check("no_errors_logged", not road.error_log(), road.error_log())


if __name__ == "__main__":
    roadlib.run(main)
