#!/usr/bin/env python3
"""Keys typed while the busy pointer shows are dropped, whatever the work
does then. Each key is typed while the work is caught under way: the program
is stopped (SIGSTOP) once the busy pointer shows in that part of the work,
seen to show it still while it stands, the keys are typed, and the program
goes on.

- A template of 150,000 lines (25 MB) opened from the Templates tab with
  Return, and three more Returns typed 0.5 s apart while it opens: Ctrl+F4
  closes its editor without asking to save it, and its file is as it was.
- Generate Code into a code window of 1.65 million lines: Alt+F typed while
  the window is filled opens no File menu once it is done.
- A library save of two never-saved templates, each of them written between
  the two file dialogs: "x" and Return typed while the first is written do
  not reach the second dialog, which waits with the name it offers; answered
  then, it saves there."""

import os
import time

import roadlib
from bigwork import open_generate_code, reopen_at_start, wait_quiet, write_workspace
from road_first_use import new_named, tree_rows
from road_keys_before_boxes import thread_cpu, threads

HITS = 150000
HIT_LINE = "line %06d some text " + "." * 140 + "\r\n"   # 25 MB in all
FIELDS = 11
LOOP_LINES = 150000   # 1.65 million lines out
LOOP = "%FOR_EACH_FLD%\r\n" + "\r\n".join("L%06d\t%%FLD_NAME%%\tx = y + 1;" % i
                                          for i in range(1, LOOP_LINES + 1)) + "\r\n%END_FOR%\r\n"
WRITER_CPU = 0.05   # processor seconds a new thread has used: the writer is under way
HELD = 0.5          # seconds between the keys typed while the program stands


# ---- the busy pointer --------------------------------------------------------

class Pointer:
    """The mouse pointer kept over the explorer's tree, where no window the
    work opens comes: what it shows there at rest, and whether it shows the
    busy pointer now."""

    def __init__(self, road):
        self.road = road
        x0, x1, y0, y1 = tree_rows(road)
        road._x(["xdotool", "mousemove", "--sync", str((x0 + x1) // 2), str(y1 - 20)])
        road.wait_idle("the program to rest")
        self.rest = road.pointer()

    def busy(self):
        return self.road.pointer() != self.rest


def typed_while_busy(road, pointer, keys, under_way, what, timeout=300):
    """Types the keys while the busy pointer shows and `under_way()` says
    the part of the work meant is in hand: the program is stopped, the
    pointer seen to show busy still while it stands, and the keys are typed
    HELD seconds apart; it goes on once they are all typed."""

    def still():
        # What the program asked of the display before it stopped is done by now.
        time.sleep(0.1)
        return pointer.busy()

    road.type_while_stopped(keys, lambda: under_way() and pointer.busy(), still, what,
                            delay_ms=int(HELD * 1000), timeout=timeout)


def at_rest(road, pointer, what):
    """The work done: the pointer at rest again and the program quiet."""
    road.wait_for(lambda: not pointer.busy(), "the busy pointer to go after %s" % what, 600)
    wait_quiet(road, time.monotonic(), timeout=600)
    road.wait_idle("the program to handle what was typed during %s" % what)


# ---- the roads ---------------------------------------------------------------

def opening(road, folder):
    """Returns typed while a big template opens do not go into it."""
    path = os.path.join(folder, "Hits.qmt")
    before = roadlib.read_bytes(path)
    road.activate(road.main)
    road.key("alt+m")
    road.settle()
    road.key("Home", "Down", "Right", "Down", "Down")   # Big Loop, then Hits
    road.settle()
    pointer = Pointer(road)
    road.key("Return")
    typed_while_busy(road, pointer, ["Return", "Return", "Return"], lambda: True, "the template's opening")
    at_rest(road, pointer, "the opening")
    road.key("ctrl+F4")
    road.wait_idle("the editor to close")
    question = road.find_window(r"^Quillmaker$")
    road.check("returns_typed_while_the_template_opened_left_it_unchanged", question is None,
               "a question after Ctrl+F4; windows: %s" % road.windows())
    if question:
        road.wait_window(r"^Quillmaker$")
        road.key("alt+n")
        road.wait_gone(r"^Quillmaker$")
    road.check("the_template_file_is_as_it_was", roadlib.read_bytes(path) == before, "")


def filling(road):
    """Alt+F typed while Generate Code fills its code window opens no menu
    once the work is done."""
    open_generate_code(road)   # Big Loop, to a code window
    pointer = Pointer(road)
    before = threads(road)
    road.key("Return")
    # The writer writes on a thread of its own; the window is filled once
    # it has gone.
    writers = set()

    def filling_now():
        for t in threads(road) - before:
            if (thread_cpu(road, t) or 0) >= WRITER_CPU:
                writers.add(t)
        return bool(writers) and not writers & threads(road)
    typed_while_busy(road, pointer, ["alt+f"], filling_now, "the code window's filling")
    at_rest(road, pointer, "the filling")
    road.check("alt_f_typed_while_the_code_window_filled_opens_no_menu", not road.popups(),
               "menus: %s" % road.popups())
    if road.popups():
        road.key("Escape", "Escape")
        road.wait_for(lambda: not road.popups(), "the menus to close", 30)
    road.key("ctrl+F4")
    road.wait_idle("the code window to close")


def never_saved(road, name, text):
    """A new template of the library, holding the text, that has never been
    saved: its editor's Save As is cancelled, which leaves the text with the
    template and no file."""
    road.activate(road.main)
    new_named(road, ("alt+l", "w"), "New Template", name, tip="New Template Tip")
    road.set_clipboard(text)
    road.key("ctrl+v")
    road.wait_idle("the text to go in")
    road.menu("alt+f", "a")
    road.wait_window("^Save Template - %s$" % name)
    road.key("Escape")
    road.wait_gone("^Save Template - %s$" % name)


def library_save(road, folder):
    """Keys typed while a library save writes its first never-saved template
    do not reach the second's file dialog."""
    text = "".join(HIT_LINE % i for i in range(HITS))
    road.activate(road.main)
    road.key("alt+m")
    road.settle()
    road.key("Home", "Down")   # the library, where new templates go
    road.settle()
    for name in ("First", "Second"):
        never_saved(road, name, text)
    # The library on the Templates tab, saved.
    road.activate(road.main)
    road.key("alt+m")
    road.settle()
    road.key("Home", "Down")
    road.settle()
    pointer = Pointer(road)
    road.key("ctrl+s")
    road.wait_window("^Save Template - First$")
    road.key("Return")
    typed_while_busy(road, pointer, ["x", "Return"], lambda: road.unnamed_file_in(folder) is not None,
                     "the first template's write")
    road.wait_for(lambda: road.find_window("^Save Template - Second$") or not pointer.busy(),
                  "the second template's dialog, or the save's end", 300)
    road.wait_idle("the program to handle what was typed")
    waits = road.find_window("^Save Template - Second$") is not None
    road.check("keys_typed_while_the_first_template_was_written_do_not_reach_the_second_dialog",
               waits and not os.path.exists(os.path.join(folder, "x.qmt")),
               "files: %s; windows: %s" % (sorted(os.listdir(folder)), road.windows()))
    if waits:
        road.wait_window("^Save Template - Second$")
        road.key("Return")
    road.wait_for(lambda: road.find_window("^Save Template - ") is None, "the save dialogs to close", 300)
    at_rest(road, pointer, "the library save")
    for name in ("First", "Second"):
        road.check("the_%s_template_is_saved_where_offered" % name.lower(),
                   os.path.isfile(os.path.join(folder, name + ".qmt")), "files: %s" % sorted(os.listdir(folder)))


def main(road):
    folder = os.path.join(road.home, "busy")
    hits = "".join(HIT_LINE % i for i in range(HITS))
    workspace = write_workspace(folder, FIELDS, [("Big Loop", LOOP), ("Hits", hits)])
    reopen_at_start(road, workspace)
    road.start(expect_welcome=False)
    wait_quiet(road, time.monotonic(), timeout=300)

    opening(road, folder)
    filling(road)
    library_save(road, folder)

    code = road.exit_without_saving()
    road.check("exit_ends_the_program", code == 0, "exit code %s" % code)
    road.check("no_errors_logged", not road.error_log(), road.error_log())


if __name__ == "__main__":
    roadlib.run(main)
