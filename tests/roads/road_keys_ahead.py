#!/usr/bin/env python3
"""Keys typed ahead of a dialog, while the program is busy: Ctrl+O and a
whole path with Enter, then Alt+H, A and Enter, each typed while the program
is held (stopped), so that every key waits in X until it goes on. Each key
reaches the dialog it was typed for, in order: the workspace of the path
opens and the About box closes again."""

import os
import shutil
import signal

import roadlib
from road_first_use import dismiss_start


def typed_while_busy(road, keys, text=None):
    """The keys (and the text after them) typed at 80 ms a key while the
    program is stopped; it goes on once all are typed."""
    argv = ["xdotool", "key", "--delay", "80"] + list(keys)
    if text:
        argv += ["type", "--delay", "80", "--", text]
    road.proc.send_signal(signal.SIGSTOP)
    try:
        road._x(argv)
    finally:
        road.proc.send_signal(signal.SIGCONT)


def dialogs_done(road, title):
    """Whether the dialog the keys were typed for has come and gone without a
    message: once the program has handled every key typed, neither it nor a
    message box shows."""
    road.wait_idle("the program to handle the keys typed ahead of /%s/" % title)
    return not road.find_window(r"^Quillmaker$") and not road.find_window(title)


def main(road):
    examples = os.path.join(road.home, "my examples")
    shutil.copytree(os.path.join(road.source, "examples"), examples)
    workspace = os.path.join(examples, "Fruit Shop.qmw")

    road.start()
    dismiss_start(road)
    road.activate(road.main)

    # Ctrl+O, the path and Enter: the workspace opens, no message.
    typed_while_busy(road, ["ctrl+o"], workspace + "\r")

    road.check("a_path_typed_ahead_of_the_open_dialog_reaches_it_whole", dialogs_done(road, r"^Open Workspace"),
               "windows: %s" % road.windows())
    # Work-around while the fault lasts: whatever was left open is closed.
    for title in (r"^Quillmaker$", r"^Open Workspace"):
        if road.find_window(title):
            road.wait_window(title)
            road.key("Escape")
            road.wait_gone(title)

    # Alt+H, A and Enter: the About box opens and closes again.
    road.activate(road.main)
    typed_while_busy(road, ["alt+h", "a", "Return"])
    # The box, had it stayed, shows once the program has handled the keys.
    road.wait_idle("the program to handle Alt+H, A and Enter")
    closed = road.find_window(r"^About ") is None
    road.check("enter_typed_ahead_of_the_about_box_closes_it", closed, "windows: %s" % road.windows())
    if not closed:
        road.wait_window(r"^About ")
        road.key("Escape")
        road.wait_gone(r"^About ")

    code = road.exit_without_saving()
    road.check("exit_ends_the_program", code == 0, "exit code %s" % code)
    settings = road.settings() or ""
    road.check("the_typed_workspace_is_the_recent_file", "File1=%s" % workspace in settings, settings)
    road.check("no_errors_logged", not road.error_log(), road.error_log())


if __name__ == "__main__":
    roadlib.run(main)
