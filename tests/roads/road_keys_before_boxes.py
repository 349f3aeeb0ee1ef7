#!/usr/bin/env python3
"""Keys typed while the program works never answer the message box that the
work ends with: a box takes only keys pressed once it is on view.

A workspace of one data object of 11 fields and templates whose field loop is
long. Each key is typed while the work is caught under way: the program is
stopped (SIGSTOP) once it is, seen to be still at it while it stands, the key
typed, and the program goes on.

- Generate Code to a file that is there already: Return, then Y, typed while
  the writer writes. The overwrite question waits on view each time and the
  file keeps its bytes; answered then, it is answered. A Return that X
  stamps as pressed before the question came, sent to it once it is on view
  and has the keyboard, does not answer it either.
- Generate Code to the clipboard, and the wizard to the clipboard: Return
  typed while the writer writes; "Generated Code has been placed on the
  clipboard." waits on view.
- Replace All over 150,000 hits: two Returns typed while the run works out
  the text; the count waits on view (its information icon, not a warning of
  Find Next's), and once it is answered no Find Next follows.
- File > Exit with two changed templates: Alt+Y to the first save question
  and N typed while that template is written; the second question waits on
  view, and Alt+Y to it saves its edit."""

import ctypes
import os
import re
import subprocess
import time

import roadlib
from bigwork import open_generate_code, reopen_at_start, unescape, wait_quiet, write_workspace
from road_find_replace import replace_ready

FIELDS = 11
LOOP_LINES = 40000   # the long template's loop body: 440,000 lines out (22 MB)
LINE = "L%06d\t%%FLD_NAME%%\tx = y + 1; // some generated text"
HITS = 150000
HIT_LINE = "line %06d some text " + "." * 140 + "\r\n"   # 25 MB in all: its save takes a while
OLD_FILE = b"an older file, 31 bytes long..\n"
WRITER_CPU = 0.05    # processor seconds a new thread has used: the work run aside is under way


def long_template(lines):
    body = "\r\n".join(LINE % i for i in range(1, lines + 1))
    return "%FOR_EACH_FLD%\r\n" + body + "\r\n%END_FOR%\r\n"


# ---- the work caught under way ----------------------------------------------

def threads(road):
    return set(os.listdir("/proc/%d/task" % road.proc.pid))


def thread_cpu(road, tid):
    try:
        with open("/proc/%d/task/%s/stat" % (road.proc.pid, tid)) as f:
            fields = f.read().rsplit(")", 1)[1].split()
    except OSError:
        return None
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def run_aside(road, before):
    """A test of whether work runs aside (a thread that was not there before
    and has used WRITER_CPU): the writer, or Replace All working out its
    text."""
    def test():
        return any((thread_cpu(road, t) or 0) >= WRITER_CPU for t in threads(road) - before)
    return test


def focus_in_program(road):
    focus = road._x(["xdotool", "getwindowfocus"], check=False).strip()
    return any(w == focus for w, _ in road.windows())


def typed_during(road, keys, under_way, what, timeout=120):
    """Types the keys while the work is under way: once `under_way()` says
    so the program is stopped, asked again while it stands (and whether one
    of its windows has the keyboard), and only then are the keys typed; it
    goes on at once."""
    road.type_while_stopped(keys, under_way, lambda: under_way() and focus_in_program(road), what,
                            timeout=timeout)


def send_old_return(road, window):
    """A Return sent to the window through X with the time 1, as if pressed
    long before (the way a key held back and sent again arrives): it is for
    the window that has the keyboard whichever window it names."""
    x = roadlib.xlib()

    class KeyEvent(ctypes.Structure):
        _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                    ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("root", ctypes.c_ulong),
                    ("subwindow", ctypes.c_ulong), ("time", ctypes.c_ulong), ("x", ctypes.c_int),
                    ("y", ctypes.c_int), ("x_root", ctypes.c_int), ("y_root", ctypes.c_int),
                    ("state", ctypes.c_uint), ("keycode", ctypes.c_uint), ("same_screen", ctypes.c_int),
                    ("pad", ctypes.c_long * 16)]
    d = x.XOpenDisplay(road.display.encode())
    if not d:
        raise roadlib.RoadFailure("cannot open the display %s" % road.display)
    try:
        for kind in (2, 3):   # KeyPress, KeyRelease
            e = KeyEvent(type=kind, send_event=1, display=d, window=int(window), root=x.XDefaultRootWindow(d),
                         time=1, keycode=x.XKeysymToKeycode(d, 0xff0d), same_screen=1)
            # No event mask: to the program that made the window.
            x.XSendEvent(d, int(window), 0, 0, ctypes.byref(e))
        x.XFlush(d)
    finally:
        x.XCloseDisplay(d)


# ---- message boxes -----------------------------------------------------------

def box_waits(road):
    """Once the program has done all it was given: the message box on view
    ("Quillmaker"), or None. A box shown is on view once the window manager
    has mapped it, which the program's being idle does not wait for."""
    if road.proc.poll() is None:
        try:
            road.wait_idle("the program to finish the work and what was typed")
        except roadlib.RoadFailure:
            if road.proc.poll() is None:
                raise
    try:
        box = road.wait_for(lambda: road.find_window(r"^Quillmaker$"), "a message box", 10)
    except roadlib.RoadFailure:
        if road.proc.poll() is None:
            # For the log: every window of the program, on view or not.
            for w in road._x(["xdotool", "search", "--all", "--pid", str(road.proc.pid), "--name", ""],
                             check=False).split():
                state = re.search(r"Map State: (\w+)", road._x(["xwininfo", "-id", w], check=False))
                print("      window %s %r: %s" % (w, road._x(["xdotool", "getwindowname", w], check=False).strip(),
                                                  state.group(1) if state else "?"))
        return None
    # Still there once the program has handled all it was sent.
    road.wait_idle("the program to handle what was typed")
    return box if road.find_window(r"^Quillmaker$") == box else None


def icon_colour(road, box):
    """What the box's icon shows most, "blue" (information, question) or
    "yellow" (a warning); None without either. Read from the box's own
    window: a capture of the whole screen shows a message box black here."""
    raw = subprocess.run(["xwd", "-id", box, "-silent"], env=road.xenv, stdout=subprocess.PIPE,
                         timeout=30 * road.slow).stdout
    width, height, px = roadlib._decode_xwd(raw)
    blue = yellow = 0
    for y in range(height):
        for x in range(min(width, 80)):   # the icon stands at the left
            i = (y * width + x) * 3
            r, g, b = px[i], px[i + 1], px[i + 2]
            if b > 120 and b - r > 50:
                blue += 1
            elif r > 180 and g > 130 and b < 100:
                yellow += 1
    if max(blue, yellow) < 20:
        return None
    return "blue" if blue > yellow else "yellow"


def answer(road, key):
    """The key to the message box on view; returns once that box has gone
    (another may follow it at once) and the program has handled the key."""
    box = road.wait_window(r"^Quillmaker$")
    road.key(key)
    road.wait_for(lambda: not road.is_window(box), "the message box to close", 60)
    road.wait_idle("the program to handle the answer")


# ---- the roads ---------------------------------------------------------------

class Outputs:
    """The outputs Generate Code and the wizard offer, as the program
    remembers them from the last OK (a code window at first); each box is
    toggled by its Alt key."""
    DIALOG = {"window": "alt+m", "clipboard": "alt+c", "file": "alt+f"}
    WIZARD = {"window": "alt+m", "clipboard": "alt+c", "file": "alt+d"}

    def __init__(self):
        self.on = {"window"}

    def choose(self, road, keys, want):
        toggles = [keys[name] for name in sorted(keys) if (name in want) != (name in self.on)]
        if toggles:
            road.key(*toggles)
            road.settle()
        self.on = set(want)


def generate_begun(road, outputs, want):
    """Generate Code for Big with the template "Long" to the outputs wanted,
    OK; returns the program's threads before the OK."""
    open_generate_code(road)
    outputs.choose(road, Outputs.DIALOG, want)
    before = threads(road)
    road.key("Return")
    return before


def wizard_begun(road, outputs, want):
    """Tools > Generate Code Wizard over every data object and template, to
    the outputs wanted, Finish; returns the program's threads before Finish."""
    road.wizard_to_outputs()
    outputs.choose(road, Outputs.WIZARD, want)
    before = threads(road)
    road.key("alt+f")
    return before


def overwrite_question(road, outputs, key):
    target = os.path.join(road.data, "Code", "Big - Long.txt")
    with open(target, "wb") as f:
        f.write(OLD_FILE)
    before = generate_begun(road, outputs, {"file"})
    typed_during(road, [key], run_aside(road, before), "the writer")
    box = box_waits(road)
    kept = roadlib.read_bytes(target) == OLD_FILE
    road.check("the_overwrite_question_waits_after_%s_typed_during_the_writer" % key, box is not None and kept,
               "%d bytes in the file; windows: %s" % (os.path.getsize(target), road.windows()))
    if box is None:
        return
    if not kept:   # the box on view is the notice that the file was saved
        answer(road, "Return")
        return
    # Answered on view, the question is answered: the file is written, and
    # the notice says so.
    answer(road, "alt+y")
    road.check("yes_on_view_overwrites_the_file_after_%s" % key, os.path.getsize(target) > len(OLD_FILE),
               "%d bytes" % os.path.getsize(target))
    answer(road, "Return")


def old_key_on_view(road, outputs):
    """The overwrite question on view and with the keyboard: a Return that X
    stamps as pressed before it came does not answer it."""
    target = os.path.join(road.data, "Code", "Big - Long.txt")
    with open(target, "wb") as f:
        f.write(OLD_FILE)
    generate_begun(road, outputs, {"file"})
    box = road.wait_window(r"^Quillmaker$", timeout=120)
    send_old_return(road, box)
    waits = box_waits(road) == box
    kept = roadlib.read_bytes(target) == OLD_FILE
    road.check("a_return_pressed_before_the_question_was_on_view_does_not_answer_it", waits and kept,
               "%d bytes in the file; windows: %s" % (os.path.getsize(target), road.windows()))
    if waits:
        answer(road, "alt+y")
    answer(road, "Return")   # the notice that the file was saved


def clipboard_notice(road, check, begin):
    """`begin` starts work that ends with the clipboard notice; Return typed
    while the writer writes leaves the notice waiting."""
    before = begin()
    typed_during(road, ["Return"], run_aside(road, before), "the writer")
    box = box_waits(road)
    road.check(check, box is not None and icon_colour(road, box) == "blue", "windows: %s" % road.windows())
    if box:
        answer(road, "Return")
    lines = road.clipboard().count("\tx = y + 1;")
    road.check(check + "_the_code_is_on_the_clipboard", lines == FIELDS * LOOP_LINES, "%d lines" % lines)


def generation(road):
    folder = os.path.join(road.home, "generation")
    workspace = write_workspace(folder, FIELDS, [("Long", long_template(LOOP_LINES))])
    reopen_at_start(road, workspace)
    os.makedirs(os.path.join(road.data, "Code"))
    road.start(expect_welcome=False)
    wait_quiet(road, time.monotonic(), timeout=300)
    outputs = Outputs()

    overwrite_question(road, outputs, "Return")
    overwrite_question(road, outputs, "y")
    old_key_on_view(road, outputs)
    clipboard_notice(road, "the_clipboard_notice_of_generate_code_waits",
                     lambda: generate_begun(road, outputs, {"clipboard"}))
    clipboard_notice(road, "the_clipboard_notice_of_the_wizard_waits",
                     lambda: wizard_begun(road, outputs, {"clipboard"}))

    code = road.exit_without_saving()
    road.check("exit_ends_the_program_after_generating", code == 0, "exit code %s" % code)


def open_template(road, down):
    """The template `down` rows below the library on the Templates tab, in
    an editor of its own."""
    road.activate(road.main)
    road.key("alt+m")
    road.settle()
    road.key("Home", "Down", "Right", *(["Down"] * down))
    road.settle()
    road.key("Return")
    road.wait_idle("the template to open")


def editing(road):
    folder = os.path.join(road.home, "editing")
    hits = "".join(HIT_LINE % i for i in range(HITS))
    workspace = write_workspace(folder, FIELDS, [("Hits", hits), ("Note", "a note")])
    reopen_at_start(road, workspace)
    road.start(expect_welcome=False)
    wait_quiet(road, time.monotonic(), timeout=300)

    # Replace All: two Returns typed while it works out the text.
    open_template(road, 1)
    replace_ready(road, "some text", "any text")
    before = threads(road)
    road.key("alt+a")
    typed_during(road, ["Return", "Return"], run_aside(road, before), "Replace All")
    box = box_waits(road)
    # The count is a notice (information); Find Next would have said, with
    # a warning, that the text is not found.
    colour = icon_colour(road, box) if box else None
    road.check("the_count_of_replace_all_waits_after_two_returns", colour == "blue",
               "icon %s; windows: %s" % (colour, road.windows()))
    if box:
        answer(road, "Return")
    road.check("the_second_return_does_not_press_find_next", road.find_window(r"^Quillmaker$") is None,
               "windows: %s" % road.windows())
    road.wait_window(r"^Replace$")
    road.key("Escape")
    road.wait_gone(r"^Replace$")

    # The note changed too; File > Exit, Alt+Y to the first question and N
    # typed while that template is written.
    open_template(road, 2)
    road.key("ctrl+End")
    road.type("!")
    road.activate(road.main)
    road.menu("alt+f", "x")
    road.wait_window(r"^Quillmaker$")
    road.key("alt+y")
    typed_during(road, ["n"], lambda: road.unnamed_file_in(folder), "the save")
    box = box_waits(road)
    road.check("the_second_save_question_waits_after_n_typed_during_the_first_save",
               box is not None and road.proc.poll() is None, "windows: %s" % road.windows())
    if box:
        road.wait_window(r"^Quillmaker$")
        road.key("alt+y")
    code = road.wait_exit()
    road.check("exit_ends_the_program_after_editing", code == 0, "exit code %s" % code)
    texts = {name: template_text(folder, name) for name in ("Hits", "Note")}
    road.check("the_first_save_holds_replace_all", texts["Hits"] == hits.replace("some text", "any text"),
               "%d characters" % len(texts["Hits"]))
    road.check("the_note_keeps_its_edit", texts["Note"] == "a note!", repr(texts["Note"]))


def template_text(folder, name):
    """The TEXT of a template's file, escapes read back."""
    with open(os.path.join(folder, name + ".qmt"), encoding="utf-8") as f:
        for line in f:
            if line.startswith("TEXT="):
                return unescape(line[len("TEXT="):].rstrip("\n"))
    return None


def main(road):
    generation(road)
    editing(road)
    road.check("no_errors_logged", not road.error_log(), road.error_log())


if __name__ == "__main__":
    roadlib.run(main)
