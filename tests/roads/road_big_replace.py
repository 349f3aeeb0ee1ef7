#!/usr/bin/env python3
"""Replace All in a big template is long work like the rest. A template of
150,000 lines, each "line 000001 some text " and 140 dots (25 MB), opened from
the explorer; Ctrl+H, "some text" to be replaced by "any text", Replace All.
While it works the busy pointer shows and the window answers; Esc then stops
it: no count is reported, and the text saved afterwards is the text as it
was. Replace All again runs to its end and reports its count; one Ctrl+Z
takes the whole of it back, as the text saved after it shows."""

import os
import re
import time

import road_find_replace as find_replace
import roadlib
from bigwork import reopen_at_start, wait_quiet, write_workspace
from road_first_use import click_selected
from road_selection_paste import Pointer

LINES = 150000
TEXT = "".join("line %06d some text %s\r\n" % (i, "." * 140) for i in range(1, LINES + 1))
REPLACED = TEXT.replace("some text", "any text")
ESCAPES = {"r": "\r", "n": "\n", "t": "\t", "0": "\0"}


def saved_text(road, path):
    """Ctrl+S in the editor; the text the template's file holds then."""
    before = os.stat(path).st_mtime_ns
    road.key("ctrl+s")
    road.wait_for(lambda: os.stat(path).st_mtime_ns != before, "the template to be saved", 300)
    road.wait_idle("the save to end", 300)
    with open(path, encoding="utf-8") as f:
        for line in f:
            if line.startswith("TEXT="):
                value = line[len("TEXT="):].rstrip("\n")
                return re.sub(r"\\(.)", lambda e: ESCAPES.get(e.group(1), e.group(1)), value)
    raise roadlib.RoadFailure("%s holds no text" % path)


def replace_ready(road):
    """Edit > Replace over the editor, both boxes filled."""
    find_replace.replace_ready(road, "some text", "any text")
    road.settle()


def main(road):
    folder = os.path.join(road.home, "work")
    reopen_at_start(road, write_workspace(folder, 1, [("Replace Me", TEXT)]))
    path = os.path.join(folder, "Replace Me.qmt")
    road.start(expect_welcome=False)
    wait_quiet(road, time.monotonic(), timeout=300)

    # Templates tab: Bench Templates > Replace Me, opened with Return.
    road.activate(road.main)
    road.key("alt+m")
    road.settle()
    click_selected(road)
    road.key("Home", "Down", "Right", "Down", "Return")
    wait_quiet(road, time.monotonic(), timeout=600)

    # Replace All, Esc while it works, with the pointer over the text.
    replace_ready(road)
    x, y, w, h = road.geometry(road.main)
    pointer = Pointer(road)
    try:
        text_pointer = pointer.at(x + w * 2 // 3, y + h // 4)
        road.key("alt+a")
        busy = road.wait_for(lambda: pointer.shape() != text_pointer, "the busy pointer", 120)
        road.check("the_busy_pointer_shows_while_replace_all_works", busy)
        road.check("the_window_answers_while_replace_all_works", road._display.ping(road.main, 10 * road.slow))
        road.key("Escape")
        wait_quiet(road, time.monotonic(), timeout=600)
        road.check("the_pointer_is_back_after_esc", pointer.shape() == text_pointer)
    finally:
        pointer.close()
    road.check("esc_stops_replace_all_before_its_count", road.find_window(r"^Quillmaker$") is None,
               "a message shows: %s" % road.windows())
    road.require("the_replace_dialog_stays_after_esc", road.find_window(r"^Replace$") is not None, road.windows())
    road.wait_window(r"^Replace$")
    road.key("Escape")
    road.wait_gone(r"^Replace$")
    saved = saved_text(road, path)
    road.check("esc_leaves_the_text_as_it_was", saved == TEXT,
               "%d lines replaced" % saved.count("any text"))

    # Replace All to its end, then one Ctrl+Z.
    replace_ready(road)
    road.key("alt+a")
    road.wait_window(r"^Quillmaker$", timeout=600)
    road.key("Return")
    road.wait_gone(r"^Quillmaker$")
    road.wait_window(r"^Replace$")
    road.key("Escape")
    road.wait_gone(r"^Replace$")
    saved = saved_text(road, path)
    road.check("replace_all_replaces_every_hit", saved == REPLACED,
               "%d lines of %d replaced" % (saved.count("any text"), LINES))
    road.key("ctrl+z")
    wait_quiet(road, time.monotonic(), timeout=600)
    saved = saved_text(road, path)
    road.check("one_ctrl_z_takes_back_the_whole_replace_all", saved == TEXT,
               "%d lines still replaced" % saved.count("any text"))

    code = road.exit_without_saving()
    road.check("exit_ends_the_program", code == 0, "exit code %s" % code)
    road.check("no_errors_logged", not road.error_log(), road.error_log())


if __name__ == "__main__":
    roadlib.run(main)
