#!/usr/bin/env python3
"""Dialogs with a fixed border offer no maximise and cannot be resized: the
About box, the Options dialog and the Replace dialog of a new template, each
as the window manager (openbox) takes it. The Motif hints the program sets
name neither minimise nor maximise among the window's functions; openbox
publishes what it allows in _NET_WM_ALLOWED_ACTIONS, where neither maximise
nor resize may stand. (Openbox keeps its minimise for every dialog whatever
the hints say, and it still draws a maximise button on a window of fixed
size, which then does nothing; the program cannot take those away there.) A
screenshot of each dialog is left in the road's folder."""

import os

import roadlib
from road_editing import new_template
from road_first_use import dismiss_start, new_named

MWM_HINTS_FUNCTIONS = 0x1
MWM_FUNC_MINIMIZE = 0x8
MWM_FUNC_MAXIMIZE = 0x10


def properties(road, wid):
    return road._x(["xprop", "-id", wid, "_MOTIF_WM_HINTS", "_NET_WM_ALLOWED_ACTIONS", "WM_NORMAL_HINTS"],
                   check=False)


def motif_functions(text):
    """The functions field of _MOTIF_WM_HINTS, or None when the hints name none."""
    for line in text.splitlines():
        if line.startswith("_MOTIF_WM_HINTS"):
            values = [int(v, 16) for v in line.split("=", 1)[1].split(",")]
            return values[1] if values[0] & MWM_HINTS_FUNCTIONS else None
    return None


def allowed(text):
    for line in text.splitlines():
        if line.startswith("_NET_WM_ALLOWED_ACTIONS"):
            return [a.strip() for a in line.split("=", 1)[1].split(",")]
    return []


def check_dialog(road, title, name):
    wid = road.wait_window("^%s$" % title)
    # Openbox publishes the allowed actions once it manages the window.
    text = road.wait_for(lambda: (lambda t: t if allowed(t) else None)(properties(road, wid)),
                         "the window manager's allowed actions for %s" % title, 30)
    print("      %s: %s" % (title, " ".join(text.split())))
    functions = motif_functions(text)
    road.check(name + "_hints_without_minimise_or_maximise",
               functions is not None and not functions & (MWM_FUNC_MINIMIZE | MWM_FUNC_MAXIMIZE),
               "Motif functions %s" % (hex(functions) if functions is not None else "not named"))
    actions = allowed(text)
    road.check(name + "_not_maximisable",
               not any(a.startswith("_NET_WM_ACTION_MAXIMIZE") for a in actions), ", ".join(actions))
    road.check(name + "_not_resizable", "_NET_WM_ACTION_RESIZE" not in actions, ", ".join(actions))
    road.screenshot(os.path.join(road.out, name + ".png"))
    road.key("Escape")
    road.wait_gone("^%s$" % title)


def main(road):
    road.start()
    dismiss_start(road)
    road.activate(road.main)
    road.menu("alt+h", "a")
    check_dialog(road, "About Trevonic Quillmaker", "about")

    road.activate(road.main)
    road.menu("alt+t", "o")
    check_dialog(road, "Options", "options")

    road.activate(road.main)
    new_named(road, ("alt+f", "d", "m"), "New Template Library", "Fixed", tip="New Template Library Tip")
    new_template(road, "Framed")
    road.type("alpha beta")
    road.key("ctrl+h")
    check_dialog(road, "Replace", "replace")

    road.check("error_log_empty", road.error_log() == "", road.error_log())
    road.check("exit_code", road.exit_without_saving() == 0, "")


if __name__ == "__main__":
    roadlib.run(main)
