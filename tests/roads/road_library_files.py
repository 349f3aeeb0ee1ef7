#!/usr/bin/env python3
"""A library's file and its name parting ways: the examples' workspace
opened, its template library renamed with F2, a new template library given
the old name, then File > Save Workspace As. The new library's save dialog
must not take the renamed library's file, whether typed or offered, nor the
open workspace's own file; the renamed library's file and the workspace file
are compared after each save."""

import os
import re
import shutil

import roadlib
from road_examples import exit_cleanly, open_workspace
from road_first_use import click_selected, dismiss_start, new_named
from roadlib import read_bytes

STARTER = "Starter Templates"


def listed(workspace):
    """The FILE entries of a workspace file, in order."""
    return re.findall(r"(?m)^FILE\d+=(.*?)\r?$", read_bytes(workspace).decode(errors="replace"))


def refused_in_save_workspace_as(road, title, typed, whose, kept, before, path=None):
    """File > Save Workspace As; the file typed in the first save dialog (the
    new library's, titled by `title`) is refused with a message, the dialog
    stays, and Escape leaves the file at `path` (the one typed when none is
    given) as it was."""
    path = path or typed
    road.menu("alt+f", "e")
    road.wait_window(title)
    road.key("ctrl+a")
    road.type(typed)
    road.key("Return")
    box = road.wait_window(r"^Quillmaker$")
    road.key("Return")
    road.wait_for(lambda: road.find_window(r"^Quillmaker$") != box, "the message to close", 30)
    road.check("typed_file_of_%s_is_refused_and_the_dialog_stays" % whose,
               road.find_window(title) is not None, "windows: %s" % road.windows())
    road.wait_window(title)
    road.key("Escape")
    road.wait_gone(title)
    road.check("refused_save_leaves_%s" % kept, read_bytes(path) == before,
               read_bytes(path).decode(errors="replace"))


def main(road):
    ex = os.path.join(road.home, "ex")
    shutil.copytree(os.path.join(road.source, "examples"), ex)
    omega_file = os.path.join(ex, STARTER + ".qtl")
    before = read_bytes(omega_file)
    workspace_file = os.path.join(ex, "Fruit Shop.qmw")
    workspace_before = read_bytes(workspace_file)

    road.start()
    dismiss_start(road)
    road.activate(road.main)
    # Tools > Options: the template libraries' folder is the examples' folder,
    # where the save dialogs of new template libraries then open.
    road.menu("alt+t", "o")
    road.wait_window(r"^Options$")
    road.key("ctrl+Tab")
    road.settle()
    road.key("alt+l", "ctrl+a")
    road.type(ex)
    road.key("Return")
    road.wait_gone(r"^Options$")

    open_workspace(road, os.path.join(ex, "Fruit Shop.qmw"))

    # Templates tab: the library opened last is the selected node; F2 renames it.
    road.activate(road.main)
    road.key("alt+m")
    click_selected(road)
    road.key("F2")
    road.settle()
    road.key("ctrl+a")
    road.type("Omega")
    road.key("Return")
    renamed = before.replace(b"NAME=" + STARTER.encode(), b"NAME=Omega")
    road.require("rename_writes_the_library_file",
                 road.wait_for(lambda: read_bytes(omega_file) == renamed, "the renamed library's file", 120))

    new_named(road, ("alt+f", "d", "m"), "New Template Library", STARTER, tip="New Template Library Tip")

    # Save Workspace As: the new library's file is asked for first. Omega's
    # file typed there is refused with a message naming Omega, the dialog
    # stays, and Escape saves nothing.
    title = r"^Save Template Library - %s$" % STARTER
    refused_in_save_workspace_as(road, title, omega_file, "another_library", "the_other_librarys_file", renamed)

    # The open workspace's own file, typed by name in the dialog's folder: the
    # same refusal, before any question whether to replace the file.
    road.activate(road.main)
    refused_in_save_workspace_as(road, title, "Fruit Shop.qmw", "the_open_workspace", "the_workspace_file",
                                 workspace_before, workspace_file)

    # Again, taking what the dialog offers: another file.
    road.activate(road.main)
    road.menu("alt+f", "e")
    road.wait_window(title)
    road.key("Return")
    road.wait_gone(title)
    road.wait_window(r"^Save Workspace")
    road.key("ctrl+a")
    workspace = os.path.join(ex, "Shop 2.qmw")
    road.type(workspace)
    road.key("Return")
    road.wait_gone(r"^Save Workspace")
    road.wait_file(workspace)
    offered = os.path.join(ex, STARTER + " (2).qtl")
    road.check("offered_file_is_a_free_one", os.path.isfile(offered) and
               b"NAME=" + STARTER.encode() in read_bytes(offered), "files: %s" % sorted(os.listdir(ex)))
    road.check("other_librarys_file_unchanged_after_the_save", read_bytes(omega_file) == renamed,
               read_bytes(omega_file).decode(errors="replace"))
    road.check("open_workspaces_file_unchanged_after_the_save", read_bytes(workspace_file) == workspace_before,
               read_bytes(workspace_file).decode(errors="replace"))
    entries = listed(workspace)
    road.check("workspace_lists_each_library_file_once",
               entries == ["Fruit Shop.qol", STARTER + ".qtl", STARTER + " (2).qtl", "fruit.mdb"], "%s" % entries)

    exit_cleanly(road)


if __name__ == "__main__":
    roadlib.run(main)
