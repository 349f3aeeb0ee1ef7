"""Big workspaces for the roads and benchmarks that time the program at size,
and a watch on the program's processor time: a data object of many fields,
a template library, the settings that reopen the workspace at start-up, and
the wait until the program has gone quiet."""

import contextlib
import os
import shutil
import time

import roadlib

FIELDS_PER_TABLE = 50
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


def write_workspace(folder, fields, templates):
    """A workspace of one data-object library holding one data object "Big" of
    that many fields (tables of FIELDS_PER_TABLE), and one template library
    "Bench Templates" of the templates given as (name, text)."""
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
    for n, (name, text) in enumerate(templates, 1):
        write_store(os.path.join(folder, name + ".qmt"), [
            ("VERSION", [("TYPE", "Template"), ("NUMBER", "1.00")]),
            ("TEMPLATE", [("NAME", name), ("TEXT", text)])])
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


@contextlib.contextmanager
def session(program, source, out, who):
    """The program on a display of its own for one run of a benchmark: on a
    failure a screenshot is kept in the run's folder (`out`) and the
    benchmark (`who`) stops; otherwise the folder goes."""
    road = roadlib.Road(program, source, out)
    try:
        yield road
    except roadlib.RoadFailure as e:
        try:
            road.screenshot(os.path.join(out, "screenshot.png"))
        except Exception:
            pass
        road.teardown()
        raise SystemExit("%s: %s (see %s)" % (who, e, out))
    road.teardown()
    shutil.rmtree(out, ignore_errors=True)


def open_generate_code(road):
    """Generate Code for the workspace's data object (Data Objects tab: its
    library > it), with the first template (Template Libraries > Bench
    Templates > it) selected in the dialog."""
    road.activate(road.main)
    road.key("alt+o")
    road.settle()
    road.key("Home", "Down", "Right", "Down")
    road.settle()
    road.key("ctrl+g")
    road.wait_window(r"^Generate Code$", timeout=120)
    road.settle()
    road.key("Home", "Down", "Right", "Down")
    road.settle()


def start_and_generate(road, fields, templates, timeout):
    """Starts the program on a workspace of one data object of `fields`
    fields and the `templates`, reopened at start-up, and once it is quiet
    runs Generate Code with the first template to a window (Enter in the
    dialog); returns when the dialog has gone."""
    workspace = write_workspace(os.path.join(road.home, "work"), fields, templates)
    reopen_at_start(road, workspace)
    begun = time.monotonic()
    road.start()
    wait_quiet(road, begun, timeout=timeout)
    open_generate_code(road)
    road.key("Return")
    road.wait_gone(r"^Generate Code$", timeout=timeout)


def help_menu_answers(road):
    """Alt+H on the main window: whether the Help menu shows within 10 s (the
    program answers keys); it is closed again."""
    road.activate(road.main)
    road.key("alt+h")
    try:
        road.wait_for(lambda: road.popups(), "the Help menu", 10)
    except roadlib.RoadFailure:
        return False
    road.key("Escape")
    road.wait_for(lambda: not road.popups(), "the menu to close", 10)
    return True


def cpu_seconds(pid):
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def wait_quiet(road, since, timeout=600):
    """Waits until the program has used, or waited to use, less than
    QUIET_SHARE of a core for QUIET_SECONDS; the moment its work ended. The
    time waited counts, so that a machine too busy to run the program is
    not taken for a program that has done its work."""
    samples = []   # (time, cpu seconds, {thread: seconds waited to run})
    deadline = time.monotonic() + timeout * road.slow
    while True:
        now = time.monotonic()
        waits = {tid: waited / 1e9 for tid, (_, waited) in roadlib.schedstat(road.proc.pid).items()}
        samples.append((now, cpu_seconds(road.proc.pid), waits))
        first = next(s for s in samples if s[0] >= now - QUIET_SECONDS)
        span = now - first[0]
        last = samples[-1]
        waited = sum(w - first[2].get(tid, 0) for tid, w in last[2].items())
        if span >= 0.9 * QUIET_SECONDS and last[1] - first[1] + waited < QUIET_SHARE * span:
            return max(first[0], since)
        if now > deadline:
            raise roadlib.RoadFailure("the program stayed busy for %d s" % timeout)
        time.sleep(0.05)
