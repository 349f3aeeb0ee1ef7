#!/usr/bin/env python3
"""A program killed in the middle of a print, with real keys: while the long
printout is written nothing shows under any name in its folder, and the kill
(SIGKILL, which the program cannot see coming) leaves nothing there (on a
file system without unnamed files, a named temporary file stays until the
next print). The next start refuses a second copy, with a status that says
it did not run; the next print to the same name leaves one whole document
(read back with pdfinfo) and nothing beside it."""

import os
import signal
import subprocess

import bigwork
import roadlib
from road_printing import LONG_LINES, pdf_pages, print_to

STARTED = 256 * 1024   # bytes of the printout written before the kill


def listing(road):
    return sorted(os.listdir(road.home))


def has_unnamed_files(folder):
    """Whether the folder's file system makes unnamed files (O_TMPFILE):
    where it does not, the program writes a named temporary file."""
    try:
        os.close(os.open(folder, os.O_TMPFILE | os.O_WRONLY, 0o600))
        return True
    except OSError:
        return False


def printout_written(road):
    """How much of the printout is written: the unnamed file, or a file
    under a name of its own beside killme.pdf."""
    named = [os.path.getsize(os.path.join(road.home, f)) for f in os.listdir(road.home) if f.startswith("killme.pdf.")]
    return max([road.unnamed_file_in(road.home) or 0] + named)


def second_start_is_refused(road):
    """A second copy while the first runs: its message ("Quillmaker",
    "… is already running …") answered with Return; it ends with a status
    other than 0, and the first runs on."""
    second = subprocess.Popen([road.program], env=road.program_env(), cwd=road.home, stdout=subprocess.DEVNULL,
                              stderr=subprocess.STDOUT)
    try:
        refused(road, second)
    finally:
        if second.poll() is None:
            second.kill()
            second.wait()


def refused(road, second):
    pid = str(second.pid)

    def message():
        if second.poll() is not None:
            return "ended"
        for w in road._x(["xdotool", "search", "--all", "--onlyvisible", "--pid", pid, "--name", ""],
                         check=False).split():
            if road._x(["xdotool", "getwindowname", w], check=False).strip() == "Quillmaker":
                return w
        return None
    box = road.wait_for(message, "the second copy's message", 60)
    road.require("a_second_copy_says_that_one_runs", box != "ended", "it ended with %s" % second.returncode)
    road.activate(box)
    road.key("Return")
    try:
        code = second.wait(timeout=60 * road.slow)
    except subprocess.TimeoutExpired:
        raise roadlib.RoadFailure("the second copy did not end after its message")
    road.check("a_refused_second_start_exits_with_a_failing_status", code != 0, "exit code %s" % code)
    road.check("the_first_copy_runs_on", road.proc.poll() is None, "exit code %s" % road.proc.returncode)


def main(road):
    ws = bigwork.write_workspace(os.path.join(road.home, "ws"), 3, [
        ("Short", "SELECT * FROM %TABLE_NAME%"),
        ("Long", "\r\n".join("line %d of a long template, %%FLD_NAME%% = value;" % i for i in range(LONG_LINES)))])
    bigwork.reopen_at_start(road, ws)
    road.start(expect_welcome=False)
    road.wait_idle("the workspace to open at start-up")
    before = listing(road)

    # The long template to killme.pdf; once a good part of it is written, the kill.
    target = os.path.join(road.home, "killme.pdf")
    print_to(road, "Long", target, wait=False)
    road.wait_for(lambda: printout_written(road) >= STARTED, "the long printout to be under way", 180)
    unnamed = has_unnamed_files(road.home)
    if unnamed:
        road.check("nothing_shows_under_a_name_while_the_print_is_written", listing(road) == before,
                   "%s" % listing(road))
    road.proc.send_signal(signal.SIGKILL)
    road.wait_exit(60)
    if unnamed:
        road.check("a_killed_print_leaves_nothing", listing(road) == before, "%s" % listing(road))
    else:
        print("      this file system makes no unnamed files: the kill leaves a named one until the next print")

    road.start(expect_welcome=False)
    road.wait_idle("the workspace to open at start-up")
    second_start_is_refused(road)

    # The next print to the same name: one whole document, nothing beside it.
    print_to(road, "Short", target)
    road.wait_file(target)
    road.wait_idle("the print to end")
    road.check("the_next_print_to_the_name_is_whole", pdf_pages(target) == 1, "pdfinfo: %s" % pdf_pages(target))
    road.check("the_folder_holds_that_printout_alone", listing(road) == sorted(before + ["killme.pdf"]),
               "%s" % listing(road))
    road.require("exit_ends_the_program", road.exit_without_saving() == 0, "exit code %s" % road.proc.returncode)


if __name__ == "__main__":
    roadlib.run(main)
