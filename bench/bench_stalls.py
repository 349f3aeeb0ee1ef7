#!/usr/bin/env python3
"""How long the window stops answering while a user's action runs.

The program runs as the user starts it, on a virtual display of its own with a
window manager (the road tests' driver, tests/roads/roadlib.py), and is driven
with real keys. From outside, stall-ping asks its main window over and over
whether it answers (the _NET_WM_PING a window manager sends to find a hung
window); a ping the window leaves unanswered is a stall, and lasts until the
answer comes. For a data object of each size given, in a workspace that also
holds a template library, it times:

  - reopening the workspace at start-up (the settings name it, "open the last
    workspace" is on), from the start of the process;
  - opening the data object's editor (Enter on it in the explorer);
  - Generate Code to a window with each template of the library (Ctrl+G, the
    template chosen in the dialog's tree, Enter), from Ctrl+G; also with a
    template of 40 field loops, whose window holds two million lines at
    50,000 fields and four million at 100,000, and after it the program's
    resident memory, and what that Generate Code added to it, beside the
    window's text (UTF-8);
  - then the key a user presses next: Alt+H, until the Help menu shows;
  - at the end, SIGTERM, until the process has ended (by its normal close).

Then, in a start of its own with a data object of 10 fields, the choice of a
big template in Generate Code's list: the dialog open, Down from a short
template onto a template of 5 MB (60,000 lines) and on to one of a single
line of 1 MB, each until the program has gone quiet, with the longest stall.

Each action runs until the program has gone quiet (less than a tenth of a
core for half a second, as the process's own CPU time shows): "busy" is that
time, "longest stall" the longest ping the window left unanswered meanwhile,
"Alt+H" the time the menu took after it. The figures are the medians of the
runs, each run a fresh start.

Then, in a start of its own, Replace All in a big template beside Generate
Code: a template of 150,000 lines, each "line 000001 some text " and 140
dots (25 MB), opened from the explorer; Ctrl+H, "some text" replaced by "any
text", Replace All: the longest stall from the button until the count of
replacements shows, and until the program has gone quiet after it; then
Ctrl+Z, which takes it all back, until the program is quiet. In the
same start, Generate Code to a window with a template of 40 field loops over
a data object of 41,250 fields (1.65 million lines), and its longest stall:
the figure the window is held to while it works.

No peer runs beside it: what it gives is the program's own figure, the longest
time its window leaves unanswered, for the goal that the window answers while
long work runs; the load average at the start and at the end of each size is
printed with it.

    bench_stalls [--fields N ...] [--runs K] [--out DIR] [--choice-only | --replace-only]
"""

import argparse
import os
import signal
import statistics
import subprocess
import sys
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "roads"))
import roadlib  # noqa: E402
from road_big_replace import replace_ready  # noqa: E402
from road_first_use import click_selected  # noqa: E402
from bigwork import FIELDS_PER_TABLE, cpu_seconds, open_generate_code, reopen_at_start, session, unescape, wait_quiet, write_workspace  # noqa: E402

TEMPLATES = (
    # The starter template of the examples: two field loops, short lines.
    ("Qt Record Class", os.path.join(HERE, "..", "examples", "Qt Record Class.qmt")),
    # The shared workload's template, its custom smart fields replaced by
    # built-in ones: the SELECT lists every field on one line.
    ("Workload", os.path.join(HERE, "workload", "dataobject.template.txt")),
)
# 40 field loops, one line a field each: two million lines at 50,000 fields,
# four million at 100,000.
FORTY_LOOP = "%FOR_EACH_FLD% int %FLD_NAME%; // %TABLE_NAME%\r\n%END_FOR%"
FORTY_LOOPS = ("Forty Loops", "\r\n".join([FORTY_LOOP] * 40))

# The templates of the choice in Generate Code's list, in the tree's order.
BIG_LINE = "int %FLD_NAME%_x = 0; // " + "-" * 40 + " %TABLE_NAME%\r\n"
CHOICE_TEMPLATES = (
    ("A Short One", "class %TABLE_NAME% {}\r\n"),
    ("Big Template", BIG_LINE * (5 * 1024 * 1024 // len(BIG_LINE))),
    ("One Long Line", ("%FLD_NAME% = 1, " * (1024 * 1024 // 16))[:1024 * 1024]),
)


# Replace All's template: 150,000 lines of "line 000001 some text " and 140 dots.
REPLACE_LINES = 150000
REPLACE_FIELDS = 41250   # 40 loops over them: 1.65 million lines of code
REPLACE_TEMPLATES = (
    ("Forty Loops", FORTY_LOOPS[1]),
    ("Replace Me", "".join("line %06d some text %s\r\n" % (i, "." * 140) for i in range(1, REPLACE_LINES + 1))),
)


def select_data_object(road):
    """The data object, under its library on the explorer's Data Objects tab, selected."""
    road.activate(road.main)
    road.key("alt+o")
    road.settle()
    road.key("Home", "Down", "Right", "Down")
    road.settle()


def templates(fields):
    """(name, text) of the templates for that size, in the order the
    dialog's tree shows them."""
    chosen = [(name, template_text(source)) for name, source in TEMPLATES]
    chosen.append(FORTY_LOOPS)
    return sorted(chosen)


def forty_loops_bytes(fields):
    """The UTF-8 size of the text the forty loops make of the data object
    write_workspace writes: each field's line in each loop, and the line
    break between two loops."""
    one = sum(len(" int Field%d; // Table%d\r\n" % (i, (i - 1) // FIELDS_PER_TABLE + 1))
              for i in range(1, fields + 1))
    return 40 * one + 39 * 2


def resident_bytes(pid):
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1]) * 1024
    return 0


# ---- the workspace --------------------------------------------------------

def template_text(path):
    with open(path, encoding="utf-8") as f:
        text = f.read()
    if path.endswith(".qmt"):   # a template file: its text, escaped
        for line in text.splitlines():
            if line.startswith("TEXT="):
                return unescape(line[5:])
        raise SystemExit("no template text in %s" % path)
    return text.replace("%CS_TYPE%", "%FLD_TYPE%").replace("%SEP,%", ", ").replace("\n", "\r\n")


# ---- watching the program ---------------------------------------------------

class Pings:
    """stall-ping's answers: (sent, answered) in time.monotonic() seconds;
    answered is None for a ping left unanswered at the end."""

    def __init__(self, road, program, pid):
        self.pings = []
        self._process = road.helper([program, str(pid), "Trevonic Quillmaker"], stdin=subprocess.PIPE,
                                    stdout=subprocess.PIPE, text=True)
        self._reader = threading.Thread(target=self._read, daemon=True)
        self._reader.start()

    def _read(self):
        for line in self._process.stdout:
            sent, answered = (int(v) for v in line.split())
            self.pings.append((sent / 1e9, answered / 1e9 if answered >= 0 else None))

    def longest(self, start, end):
        """The longest time the window left a ping unanswered between two moments."""
        worst = 0.0
        for sent, answered in list(self.pings):
            if sent > end:
                break
            stop = min(answered if answered is not None else end, end)
            if stop >= start:
                worst = max(worst, stop - max(sent, start))
        return worst

    def close(self):
        self._process.stdin.close()
        self._process.wait(timeout=10)
        self._reader.join(timeout=10)


def begin(road):
    """The moment an action begins, and the program's CPU time then."""
    return time.monotonic(), cpu_seconds(road.proc.pid)


def menu_after(road):
    """Alt+H on the main window: the seconds until the Help menu shows."""
    road.activate(road.main)
    begun = time.monotonic()
    road.key("alt+h")
    road.wait_for(lambda: road.popups(), "the Help menu", 120)
    taken = time.monotonic() - begun
    road.key("Escape")
    road.wait_for(lambda: not road.popups(), "the menu to close", 30)
    return taken


def timed(road, pings, begun, what):
    """Waits for the work of an action to end; (busy, longest stall). Work
    that took no time means the keys went astray."""
    since, used = begun
    ended = wait_quiet(road, since)
    if cpu_seconds(road.proc.pid) - used < 0.05:
        raise roadlib.RoadFailure("%s did nothing" % what)
    return ended - since, pings.longest(since, ended)


def load_average():
    with open("/proc/loadavg") as f:
        return f.read().split()[0]


# ---- one run ----------------------------------------------------------------

def road_session(args, name):
    """The program on a display of its own for one run (bigwork.session)."""
    return session(args.program, args.source, os.path.join(args.out, name), "bench_stalls")


def start_pinged(args, road, fields, names):
    """A workspace of `fields` fields and the templates `names`, reopened at
    start; the program started with the pings running from its first moment.
    Returns the pings and when the start began."""
    road.setup()
    workspace = write_workspace(os.path.join(road.home, "work"), fields, names)
    reopen_at_start(road, workspace)
    holder = {}
    begun = time.monotonic()
    road.start(started=lambda proc: holder.update(pings=Pings(road, args.ping, proc.pid)))
    return holder["pings"], begun


def run_once(args, fields, run):
    figures = {}
    with road_session(args, "%d-fields-run%d" % (fields, run)) as road:
        chosen = templates(fields)
        pings, begun = start_pinged(args, road, fields, chosen)
        ended = wait_quiet(road, begun)
        figures["reopen the workspace at start-up"] = (ended - begun, pings.longest(begun, ended))

        # The data object, under its library on the Data Objects tab.
        select_data_object(road)
        begun = begin(road)
        road.key("Return")
        figures["open the data object's editor"] = timed(road, pings, begun, "opening the editor")

        for n, (name, _) in enumerate(chosen):
            # From the data object, selected in the explorer.
            road.activate(road.main)
            road.key("alt+o")
            road.settle()
            resident_before = resident_bytes(road.proc.pid)
            begun = begin(road)
            road.key("ctrl+g")
            road.wait_window(r"^Generate Code$", timeout=120)
            # Template Libraries > Bench Templates > the template.
            road.key("Home", "Down", "Right", *(["Down"] * (n + 1)))
            road.settle()
            road.key("Return")
            road.wait_gone(r"^Generate Code$", timeout=120)
            busy, stall = timed(road, pings, begun, "Generate Code")
            figures["Generate Code to a window (%s)" % name] = (busy, stall, menu_after(road))
            if name == FORTY_LOOPS[0]:
                # Once the window has answered the menu and gone quiet again.
                wait_quiet(road, time.monotonic())
                resident = resident_bytes(road.proc.pid)
                text = forty_loops_bytes(fields)
                figures["resident memory / the forty loops' text (x)"] = (resident / text, 0.0)
                figures["what their Generate Code added / their text (x)"] = ((resident - resident_before) / text, 0.0)
        if args.shots:
            road.screenshot(os.path.join(args.out, "%d-fields-run%d.png" % (fields, run)))
        begun = time.monotonic()
        road.proc.send_signal(signal.SIGTERM)
        road.wait_exit(120)
        figures["SIGTERM, until the process has ended"] = (time.monotonic() - begun, 0.0)
        pings.close()
    return figures


def run_choice(args, run):
    """The choice of a big template in Generate Code's list: for each of the
    two big templates, the time until the program has gone quiet after the
    Down key that selects it, and the longest stall meanwhile."""
    figures = {}
    with road_session(args, "choice-run%d" % run) as road:
        pings, begun = start_pinged(args, road, 10, list(CHOICE_TEMPLATES))
        wait_quiet(road, begun)
        open_generate_code(road)   # the short template
        wait_quiet(road, time.monotonic())
        for name, _ in CHOICE_TEMPLATES[1:]:
            since = time.monotonic()
            road.key("Down")
            # Handled once a ping sent after it is answered; then whatever
            # work the choice left goes on until the program is quiet.
            road.settle()
            ended = wait_quiet(road, since)
            figures["choose %s in Generate Code's list" % name] = (ended - since, pings.longest(since, ended))
            if args.shots:
                road.screenshot(os.path.join(args.out, "choice-run%d-%s.png" % (run, name)))
        road.key("Escape")
        road.wait_gone(r"^Generate Code$", timeout=120)
        begun = time.monotonic()
        road.proc.send_signal(signal.SIGTERM)
        road.wait_exit(120)
        pings.close()
    return figures


def run_replace_all(args, run):
    """Replace All in the 25 MB template, then Generate Code with the forty
    loops, in one start: each one's longest stall."""
    figures = {}
    with road_session(args, "replace-all-run%d" % run) as road:
        pings, begun = start_pinged(args, road, REPLACE_FIELDS, list(REPLACE_TEMPLATES))
        wait_quiet(road, begun)

        # Templates tab: Bench Templates > Replace Me, opened with Return.
        road.activate(road.main)
        road.key("alt+m")
        road.settle()
        click_selected(road)
        road.key("Home", "Down", "Right", "Down", "Down")
        road.settle()
        begun = begin(road)
        road.key("Return")
        figures["open the 25 MB template"] = timed(road, pings, begun, "opening the template")

        replace_ready(road)
        since = time.monotonic()
        road.key("alt+a")
        road.wait_window(r"^Quillmaker$", timeout=600, activate=False)
        shown = time.monotonic()
        figures["Replace All over 150,000 hits, until the count shows"] = (shown - since,
                                                                           pings.longest(since, shown))
        road.wait_window(r"^Quillmaker$")
        road.key("Return")
        road.wait_gone(r"^Quillmaker$")
        ended = wait_quiet(road, since)
        figures["Replace All, until the program is quiet"] = (ended - since, pings.longest(since, ended))
        road.wait_window(r"^Replace$")
        road.key("Escape")
        road.wait_gone(r"^Replace$")
        # One Ctrl+Z takes it all back: long work too.
        begun = begin(road)
        road.key("ctrl+z")
        figures["Undo of that Replace All (Ctrl+Z)"] = timed(road, pings, begun, "Undo")

        # Generate Code with the forty loops, to a window.
        select_data_object(road)
        begun = begin(road)
        road.key("ctrl+g")
        road.wait_window(r"^Generate Code$", timeout=120)
        road.key("Home", "Down", "Right", "Down")
        road.settle()
        road.key("Return")
        road.wait_gone(r"^Generate Code$", timeout=120)
        figures["Generate Code to a window (1.65 million lines)"] = timed(road, pings, begun, "Generate Code")
        if args.shots:
            road.screenshot(os.path.join(args.out, "replace-all-run%d.png" % run))
        road.proc.send_signal(signal.SIGTERM)
        road.wait_exit(120)
        pings.close()
    return figures


def report(title, runs):
    print("\n%s" % title)
    print("  %-52s %10s %15s %10s   %s" % ("action", "busy (s)", "longest stall", "Alt+H (s)",
                                          "each run's longest stall (s)"))
    for action in runs[0]:
        busy = statistics.median(r[action][0] for r in runs)
        stall = statistics.median(r[action][1] for r in runs)
        key = ("%10.2f" % statistics.median(r[action][2] for r in runs)) if len(runs[0][action]) > 2 else " " * 10
        each = " ".join("%.2f" % r[action][1] for r in runs)
        print("  %-52s %10.2f %13.2f s %s   %s" % (action, busy, stall, key, each))
    sys.stdout.flush()


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--program", required=True)
    parser.add_argument("--ping", required=True)
    parser.add_argument("--source", default=os.path.join(HERE, ".."))
    parser.add_argument("--out", default=os.path.join(os.getcwd(), "bench_stalls"))
    parser.add_argument("--fields", type=int, action="append")
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--shots", action="store_true", help="keep a screenshot of each run's end")
    parser.add_argument("--choice-only", action="store_true", help="only the choice of a big template")
    parser.add_argument("--replace-only", action="store_true", help="only Replace All beside Generate Code")
    args = parser.parse_args()
    sizes = [] if args.choice_only or args.replace_only else (args.fields or [50000, 100000])
    os.makedirs(args.out, exist_ok=True)
    print("bench_stalls: the longest time the window left a ping unanswered (medians of %d runs)" % args.runs)
    if not args.replace_only:
        load_before = load_average()
        runs = [run_choice(args, r + 1) for r in range(args.runs)]
        report("the choice of a big template (load average %s-%s)" % (load_before, load_average()), runs)
    if not args.choice_only:
        load_before = load_average()
        runs = [run_replace_all(args, r + 1) for r in range(args.runs)]
        report("Replace All in a template of 25 MB beside Generate Code (load average %s-%s)" % (
            load_before, load_average()), runs)
    for fields in sizes:
        load_before = load_average()
        runs = [run_once(args, fields, r + 1) for r in range(args.runs)]
        report("%d fields (load average %s-%s)" % (fields, load_before, load_average()), runs)


if __name__ == "__main__":
    main()
