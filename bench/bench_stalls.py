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
    template chosen in the dialog's tree, Enter), from Ctrl+G.

Each action runs until the program has gone quiet (less than a tenth of a
core for half a second, as the process's own CPU time shows): "busy" is that
time, "longest stall" the longest ping the window left unanswered meanwhile.
The figures are the medians of the runs, each run a fresh start.

No peer runs beside it: what it gives is the program's own figure, the longest
time its window leaves unanswered, for the goal that the window answers while
long work runs; the load average at the start and at the end of each size is
printed with it.

    bench_stalls [--fields N ...] [--runs K] [--out DIR]
"""

import argparse
import os
import shutil
import statistics
import subprocess
import sys
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "roads"))
import roadlib  # noqa: E402

FIELDS_PER_TABLE = 50
TEMPLATES = (
    # The starter template of the examples: two field loops, short lines.
    ("Qt Record Class", os.path.join(HERE, "..", "examples", "Qt Record Class.qmt")),
    # The shared workload's template, its custom smart fields replaced by
    # built-in ones: the SELECT lists every field on one line.
    ("Workload", os.path.join(HERE, "workload", "dataobject.template.txt")),
)
QUIET_SHARE = 0.1       # of one core
QUIET_SECONDS = 0.5


# ---- the workspace --------------------------------------------------------

def escape(text):
    return (text.replace("\\", "\\\\").replace("\r", "\\r").replace("\n", "\\n").replace("\t", "\\t"))


def unescape(text):
    out, i = [], 0
    while i < len(text):
        if text[i] == "\\" and i + 1 < len(text):
            out.append({"r": "\r", "n": "\n", "t": "\t", "0": "\0"}.get(text[i + 1], text[i + 1]))
            i += 2
        else:
            out.append(text[i])
            i += 1
    return "".join(out)


def write_store(path, sections):
    lines = ["#Quillmaker store 1"]
    for name, entries in sections:
        lines.append("[%s]" % name)
        lines.extend("%s=%s" % (key, escape(value)) for key, value in entries)
    lines.append("#end")
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write("\n".join(lines) + "\n")


def template_text(path):
    with open(path, encoding="utf-8") as f:
        text = f.read()
    if path.endswith(".qmt"):   # a template file: its text, escaped
        for line in text.splitlines():
            if line.startswith("TEXT="):
                return unescape(line[5:])
        raise SystemExit("no template text in %s" % path)
    return text.replace("%CS_TYPE%", "%FLD_TYPE%").replace("%SEP,%", ", ").replace("\n", "\r\n")


def write_workspace(folder, fields):
    """A workspace of one data-object library holding one data object of that
    many fields (tables of FIELDS_PER_TABLE), and one template library."""
    os.makedirs(folder)
    sections = [("VERSION", [("TYPE", "Data Object"), ("NUMBER", "1.00")]),
                ("DATAOBJECT", [("NAME", "Big"), ("TYPE", "0")]),
                ("WHERE", [("TEXT", "")])]
    for i in range(1, fields + 1):
        table = "Table%d" % ((i - 1) // FIELDS_PER_TABLE + 1)
        name = "Field%d" % i
        sections.append(("FIELD%d" % i, [
            ("Name", table + "." + name), ("TableName", table), ("QueryName", ""), ("FieldName", name),
            ("Position", str(i)), ("DataType", "dbLong" if i % 3 == 0 else "dbText"),
            ("DataLength", "4" if i % 3 == 0 else "50"), ("Precision", ""), ("DBScale", ""),
            ("AllowNull", "True" if i % 2 else "False"), ("Identity", "False"), ("ForeignKey", "False"),
            ("PrimaryKey", "True" if (i - 1) % FIELDS_PER_TABLE == 0 else "False"), ("Owner", ""),
            ("DBName", "./shop.mdb"), ("DataSourceName", "./shop.mdb"), ("FieldType", "Field"),
            ("Direction", ""), ("ParentType", "Tables")]))
    write_store(os.path.join(folder, "Big.qmd"), sections)
    write_store(os.path.join(folder, "Big Objects.qol"), [
        ("VERSION", [("TYPE", "Data Object Library"), ("NUMBER", "1.00")]),
        ("LIBRARY", [("NAME", "Big Objects"), ("FILE1", "Big.qmd")])])
    files = []
    for n, (name, source) in enumerate(TEMPLATES, 1):
        write_store(os.path.join(folder, name + ".qmt"), [
            ("VERSION", [("TYPE", "Template"), ("NUMBER", "1.00")]),
            ("TEMPLATE", [("NAME", name), ("TEXT", template_text(source))])])
        files.append(("FILE%d" % n, name + ".qmt"))
    write_store(os.path.join(folder, "Bench Templates.qtl"), [
        ("VERSION", [("TYPE", "Template Library"), ("NUMBER", "1.00")]),
        ("LIBRARY", [("NAME", "Bench Templates")] + files)])
    workspace = os.path.join(folder, "Big.qmw")
    write_store(workspace, [
        ("WORKSPACE", [("NAME", "Big.qmw")]), ("VERSION", [("TYPE", "Workspace"), ("NUMBER", "1.00")]),
        ("FILES", [("FILE1", "Big Objects.qol")]), ("Big Objects.qol", [("TYPE", "1")]),
        ("FILES", [("FILE2", "Bench Templates.qtl")]), ("Bench Templates.qtl", [("TYPE", "3")])])
    return workspace


def reopen_at_start(road, workspace):
    folder = os.path.join(road.home, ".config", "Trevonic.Quillmaker")
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "Version1.ini"), "w") as f:
        f.write("[Options]\nOpen=-1\n[Workspace]\nGroup=%s\n[TIPS]\nWelcome=0\n" % workspace)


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


def cpu_seconds(pid):
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def begin(road):
    """The moment an action begins, and the program's CPU time then."""
    return time.monotonic(), cpu_seconds(road.proc.pid)


def timed(road, pings, begun, what):
    """Waits for the work of an action to end; (busy, longest stall). Work
    that took no time means the keys went astray."""
    since, used = begun
    ended = wait_quiet(road, since)
    if cpu_seconds(road.proc.pid) - used < 0.05:
        raise roadlib.RoadFailure("%s did nothing" % what)
    return ended - since, pings.longest(since, ended)


def wait_quiet(road, since, timeout=600):
    """Waits until the program has used less than QUIET_SHARE of a core for
    QUIET_SECONDS; the moment its work ended."""
    samples = []   # (time, cpu seconds)
    deadline = time.monotonic() + timeout * road.slow
    while True:
        now = time.monotonic()
        samples.append((now, cpu_seconds(road.proc.pid)))
        first = next(s for s in samples if s[0] >= now - QUIET_SECONDS)
        span = now - first[0]
        if span >= 0.9 * QUIET_SECONDS and samples[-1][1] - first[1] < QUIET_SHARE * span:
            return max(first[0], since)
        if now > deadline:
            raise roadlib.RoadFailure("the program stayed busy for %d s" % timeout)
        time.sleep(0.05)


def load_average():
    with open("/proc/loadavg") as f:
        return f.read().split()[0]


# ---- one run ----------------------------------------------------------------

def run_once(args, fields, run):
    out = os.path.join(args.out, "%d-fields-run%d" % (fields, run))
    road = roadlib.Road(args.program, args.source, out)
    figures = {}
    try:
        road.setup()
        workspace = write_workspace(os.path.join(road.home, "work"), fields)
        reopen_at_start(road, workspace)
        holder = {}
        begun = time.monotonic()
        road.start(started=lambda proc: holder.update(pings=Pings(road, args.ping, proc.pid)))
        pings = holder["pings"]
        ended = wait_quiet(road, begun)
        figures["reopen the workspace at start-up"] = (ended - begun, pings.longest(begun, ended))

        # The data object, under its library on the Data Objects tab.
        road.activate(road.main)
        road.key("alt+o")
        road.settle()
        road.key("Home", "Down", "Right", "Down")
        road.settle()
        begun = begin(road)
        road.key("Return")
        figures["open the data object's editor"] = timed(road, pings, begun, "opening the editor")

        for n, (name, _) in enumerate(TEMPLATES):
            # From the data object, selected in the explorer.
            road.activate(road.main)
            road.key("alt+o")
            road.settle()
            begun = begin(road)
            road.key("ctrl+g")
            road.wait_window(r"^Generate Code$", timeout=120)
            # Template Libraries > Bench Templates > the template.
            road.key("Home", "Down", "Right", *(["Down"] * (n + 1)))
            road.settle()
            road.key("Return")
            road.wait_gone(r"^Generate Code$", timeout=120)
            figures["Generate Code to a window (%s)" % name] = timed(road, pings, begun, "Generate Code")
        if args.shots:
            road.screenshot(os.path.join(args.out, "%d-fields-run%d.png" % (fields, run)))
        road.activate(road.main)
        road.menu("alt+f", "x")
        road.wait_exit(120)
        pings.close()
    except roadlib.RoadFailure as e:
        try:
            road.screenshot(os.path.join(out, "screenshot.png"))
        except Exception:
            pass
        road.teardown()
        raise SystemExit("bench_stalls: %s (see %s)" % (e, out))
    road.teardown()
    shutil.rmtree(out, ignore_errors=True)
    return figures


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--program", required=True)
    parser.add_argument("--ping", required=True)
    parser.add_argument("--source", default=os.path.join(HERE, ".."))
    parser.add_argument("--out", default=os.path.join(os.getcwd(), "bench_stalls"))
    parser.add_argument("--fields", type=int, action="append")
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--shots", action="store_true", help="keep a screenshot of each run's end")
    args = parser.parse_args()
    sizes = args.fields or [50000, 100000]
    os.makedirs(args.out, exist_ok=True)
    print("bench_stalls: the longest time the window left a ping unanswered (medians of %d runs)" % args.runs)
    for fields in sizes:
        load_before = load_average()
        runs = [run_once(args, fields, r + 1) for r in range(args.runs)]
        print("\n%d fields (load average %s-%s)" % (fields, load_before, load_average()))
        print("  %-46s %10s %15s   %s" % ("action", "busy (s)", "longest stall", "each run's longest stall (s)"))
        for action in runs[0]:
            busy = statistics.median(r[action][0] for r in runs)
            stall = statistics.median(r[action][1] for r in runs)
            each = " ".join("%.2f" % r[action][1] for r in runs)
            print("  %-46s %10.2f %13.2f s   %s" % (action, busy, stall, each))
        sys.stdout.flush()


if __name__ == "__main__":
    main()
