#!/usr/bin/env python3
"""Esc, a real key, stops a long run of the Generate Code Wizard while it
writes a piece: one data object, eight templates each with a field loop of
150,000 lines, files only into a new folder. The run stops, and its summary
stays on view until the user answers it (what it says is the offscreen
tests' to check). The files saved are whole, nothing else is in the folder,
nothing is logged, and after Return on the summary the program answers the
next key."""

import os
import time

import roadlib
from bigwork import help_menu_answers, reopen_at_start, wait_quiet, write_workspace
from road_long_generation import long_template, saved

FIELDS = 2
TEMPLATES = 8
BODY = 150000   # lines of each template's field loop


def main(road):
    folder = os.path.join(road.home, "work")
    names = ["T%d" % i for i in range(1, TEMPLATES + 1)]
    workspace = write_workspace(folder, FIELDS, [(name, long_template(BODY)) for name in names])
    reopen_at_start(road, workspace)
    road.start(expect_welcome=False)
    wait_quiet(road, time.monotonic(), timeout=300)
    out = os.path.join(road.home, "stopped")
    road.wizard_into_folder(out)

    # The first piece saved, the second in the writer: Esc.
    road.wait_for(lambda: len(saved(out)) >= 1, "the first file to be saved", 300)
    road.activate(road.main)
    road.key("Escape")
    at_esc = saved(out)
    print("Esc with %d file(s) saved" % len(at_esc))
    wait_quiet(road, time.monotonic(), timeout=120)
    summary = road.find_window(r"^Quillmaker$")
    if summary:
        road.wait_idle("the summary to be ready for keys")
    on_view = summary is not None and road.find_window(r"^Quillmaker$") == summary
    road.check("after_esc_the_summary_stays_on_view_until_it_is_answered", on_view,
               "windows: %s" % road.windows())
    if on_view:
        road.wait_window(r"^Quillmaker$")
        road.key("Return")
        road.wait_gone(r"^Quillmaker$")

    files = saved(out)
    road.check("esc_stops_the_run_before_its_last_piece", 1 <= len(files) < TEMPLATES, "%s" % files)
    road.check("esc_leaves_only_whole_files", sorted(os.listdir(out)) == files, "%s" % os.listdir(out))
    for name in files:
        tmpl = name[len("Big - "):-len(".txt")]
        expected = road.generate(os.path.join(folder, "Big Objects.qol"), "Big",
                                 os.path.join(folder, "Bench Templates.qtl"), tmpl)
        got = roadlib.read_bytes(os.path.join(out, name))
        road.check("the_file_saved_is_whole: " + name, got == expected,
                   "%d bytes, %d expected" % (len(got), len(expected)))
    road.check("after_the_summary_the_program_answers_the_next_key", help_menu_answers(road))
    road.check("nothing_is_logged", not road.error_log(), road.error_log())
    code = road.exit_without_saving()
    road.check("exit_ends_the_program", code == 0, "exit code %s" % code)


if __name__ == "__main__":
    roadlib.run(main)
