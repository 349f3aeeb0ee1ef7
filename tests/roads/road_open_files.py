#!/usr/bin/env python3
"""The files the program holds open are no library's to take: the examples'
workspace opened and saved as ws2.qmw, then the template library saved as
that workspace's file, and a new template library saved (Ctrl+S) as the open
Access database. Each save names what uses the file and asks again; Escape
saves nothing. The workspace and the database are compared afterwards."""

import os
import re
import shutil

import roadlib
from road_examples import open_workspace
from road_first_use import click_selected, dismiss_start, new_named
from roadlib import read_bytes

STARTER = "Starter Templates"


def listed(workspace):
    """The FILE entries of a workspace file, in order."""
    return re.findall(r"(?m)^FILE\d+=(.*?)\r?$", read_bytes(workspace).decode(errors="replace"))


def refused(road, title, path, check):
    """Types the path into the save dialog shown and presses Return: the
    program's own message (titled "Quillmaker", not the dialog's question
    whether to replace the file) says the file is used, Return closes it, the
    dialog stays, and Escape then closes the dialog. The message's words are
    checked by the offscreen tests."""
    road.wait_window(title)
    road.key("ctrl+a")
    road.type(path)
    road.key("Return")
    try:
        box = road.wait_window(r"^Quillmaker$", 20)
    except roadlib.RoadFailure:
        box = None
    road.require(check, box is not None, "windows: %s" % road.windows())
    road.key("Return")
    road.wait_for(lambda: road.find_window(r"^Quillmaker$") != box, "the message to close", 10)
    road.check(check + "_and_the_dialog_stays", road.find_window(title) is not None,
               "windows: %s" % road.windows())
    road.wait_window(title)
    road.key("Escape")
    road.wait_gone(title)


def main(road):
    ex = os.path.join(road.home, "ex")
    shutil.copytree(os.path.join(road.source, "examples"), ex)
    mdb = os.path.join(ex, "fruit.mdb")
    database = read_bytes(mdb)

    road.start()
    dismiss_start(road)
    open_workspace(road, os.path.join(ex, "Fruit Shop.qmw"))

    # File > Save Workspace As: ws2.qmw, which is then the open workspace.
    ws2 = os.path.join(ex, "ws2.qmw")
    road.activate(road.main)
    road.menu("alt+f", "e")
    road.wait_window(r"^Save Workspace")
    road.key("ctrl+a")
    road.type(ws2)
    road.key("Return")
    road.wait_gone(r"^Save Workspace")
    road.wait_file(ws2)
    workspace = read_bytes(ws2)
    road.check("save_as_writes_the_new_files_own_name", ("NAME=%s" % ws2).encode() in workspace,
               workspace.decode(errors="replace"))

    # Templates tab, the template library selected: File > Save As, ws2.qmw.
    road.activate(road.main)
    road.key("alt+m")
    click_selected(road)
    road.menu("alt+f", "a")
    refused(road, r"^Save Template Library - %s$" % STARTER, ws2, "the_open_workspace_is_refused")
    road.check("the_workspace_is_left_as_it_was", read_bytes(ws2) == workspace,
               read_bytes(ws2).decode(errors="replace"))

    # A new template library, Ctrl+S, the open Access database.
    new_named(road, ("alt+f", "d", "m"), "New Template Library", "Fresh", tip="New Template Library Tip")
    road.activate(road.main)
    road.key("ctrl+s")
    refused(road, r"^Save Template Library - Fresh$", mdb, "the_open_database_is_refused")
    road.check("the_database_is_left_as_it_was", read_bytes(mdb) == database,
               "%d bytes" % len(read_bytes(mdb)))

    # Exit, saving: the new library goes to a file of its own, and the
    # workspace lists every file once.
    road.activate(road.main)
    road.menu("alt+f", "x")
    road.wait_window(r"^Quillmaker$")
    road.key("alt+y")   # save changes to the workspace
    road.wait_window(r"^Save Template Library - Fresh$")
    road.key("ctrl+a")
    road.type(os.path.join(ex, "Fresh.qtl"))
    road.key("Return")
    road.check("exit_ends_the_program", road.wait_exit() == 0, "exit code %s" % road.proc.returncode)
    road.check("the_database_is_still_as_it_was", read_bytes(mdb) == database, "%d bytes" % len(read_bytes(mdb)))
    entries = listed(ws2)
    road.check("workspace_lists_each_file_once",
               entries == ["Fruit Shop.qol", STARTER + ".qtl", "Fresh.qtl", "fruit.mdb"], "%s" % entries)
    road.check("no_errors_logged", not road.error_log(), road.error_log())


if __name__ == "__main__":
    roadlib.run(main)
