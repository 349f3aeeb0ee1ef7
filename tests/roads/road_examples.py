#!/usr/bin/env python3
"""The examples as a user finds them: File > Open Workspace on a copy of the
examples folder, then Tools > Generate Code Wizard over every data object and
every template into a new folder; the files are the ones expected."""

import os
import shutil

import roadlib
from roadlib import read_bytes
from road_first_use import click_selected, dismiss_start


def open_workspace(road, path):
    """File > Open Workspace (Ctrl+O), the file typed into the dialog; returns
    once the workspace is open."""
    road.activate(road.main)
    road.key("ctrl+o")
    road.wait_window(r"^Open Workspace")
    road.type(path)
    road.key("Return")
    road.wait_gone(r"^Open Workspace")
    # The program takes no keys while it opens the workspace's files: idle,
    # and a menu that shows, say it is done.
    road.wait_idle("the workspace to open")
    road.show_menu("alt+w", "the Window menu, once the workspace is open")
    road.key("Escape", "Escape")
    road.wait_for(lambda: not road.popups(), "the menus to close", 30)


def start_with_examples(road):
    """A copy of the examples' folder in the road's home, each file's bytes
    kept; the program started, its start screens dismissed and the examples'
    workspace opened from the copy. The folder and the bytes."""
    examples = os.path.join(road.home, "my examples")
    shutil.copytree(os.path.join(road.source, "examples"), examples)
    originals = {name: read_bytes(os.path.join(examples, name)) for name in os.listdir(examples)}
    road.start()
    dismiss_start(road)
    open_workspace(road, os.path.join(examples, "Fruit Shop.qmw"))
    return examples, originals


def open_record_class(road, workspace):
    """The program started, its start screens dismissed and the workspace
    opened; then the Templates tab, and its last template, Qt Record Class,
    opened with Return."""
    road.start()
    dismiss_start(road)
    open_workspace(road, workspace)
    road.activate(road.main)
    road.key("alt+m")
    road.settle()
    click_selected(road)
    road.key("Home", "Down", "Right", "End", "Return")
    road.wait_idle("the template's editor to open")


def exit_cleanly(road):
    """File > Exit: the program ends with code 0 and has logged nothing."""
    road.activate(road.main)
    road.menu("alt+f", "x")
    road.check("exit_ends_the_program", road.wait_exit() == 0, "exit code %s" % road.proc.returncode)
    road.check("no_errors_logged", not road.error_log(), road.error_log())


def main(road):
    examples = os.path.join(road.home, "my examples")
    shutil.copytree(os.path.join(road.source, "examples"), examples)
    expected_dir = os.path.join(road.source, "tests", "explorer", "examples")
    expected = sorted(os.listdir(expected_dir))

    road.start()
    dismiss_start(road)
    open_workspace(road, os.path.join(examples, "Fruit Shop.qmw"))

    out = os.path.join(road.home, "generated")
    road.wizard_into_folder(out)
    # Each file is written beside its place under a temporary name and renamed
    # there: a file under its own name is whole. Counting the folder's entries
    # would count a temporary file too.
    road.wait_for(lambda: os.path.isdir(out) and set(expected) <= set(os.listdir(out)),
                  "every generated file under its name in %s" % out, 180)
    written = sorted(os.listdir(out))
    road.check("wizard_writes_every_pair", written == expected, "%s" % written)
    for name in expected:
        path = os.path.join(out, name)
        road.check("wizard_file_as_expected: " + name,
                   os.path.isfile(path) and read_bytes(path) == read_bytes(os.path.join(expected_dir, name)),
                   read_bytes(path).decode(errors="replace") if os.path.isfile(path) else "missing")
    # The wizard reports what it wrote; then the program ends cleanly.
    road.wait_window(r"^Quillmaker$")
    road.key("Return")
    road.wait_gone(r"^Generate Code Wizard$")
    exit_cleanly(road)


if __name__ == "__main__":
    roadlib.run(main)
