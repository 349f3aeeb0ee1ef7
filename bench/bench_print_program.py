#!/usr/bin/env python3
"""Printing a generated-code window from the program, as a user does.

The program runs as the user starts it, on a virtual display of its own with
a window manager (the road tests' driver, tests/roads/roadlib.py), and is
driven with real keys. For a data object of each size given and a template
of 40 field loops (200,000 lines at 5,000 fields, two million at 50,000),
each run a fresh start: Generate Code to a window, then Ctrl+P in it and
Return in the print dialog, which prints to the PDF file it proposes. The
print is timed from Return until the file stands under its name (it takes
the name once it is whole) and the program has gone quiet; pdfinfo gives its
pages. The sizes take turns, run after run, so that the machine's load
falls on both alike; the figures are the medians of the runs, and the load
average is printed at the start and the end of each.

The goal: the time per page of the larger within 1.5 times the smaller's, as
bench_print has it for the print alone.

    bench_print_program [--fields N ...] [--runs K] [--out DIR]
"""

import argparse
import os
import statistics
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "roads"))
from bigwork import cpu_seconds, session, start_and_generate, wait_quiet  # noqa: E402

FORTY_LOOP = "%FOR_EACH_FLD% int %FLD_NAME%; // %TABLE_NAME%\r\n%END_FOR%"
FORTY_LOOPS = ("Forty Loops", "\r\n".join([FORTY_LOOP] * 40))


def load_average():
    with open("/proc/loadavg") as f:
        return f.read().split()[0]


def pdf_pages(path):
    r = subprocess.run(["pdfinfo", path], stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    for line in r.stdout.decode(errors="replace").splitlines():
        if line.startswith("Pages:"):
            return int(line.split()[1])
    return 0


def run_once(args, fields, run):
    out = os.path.join(args.out, "%d-fields-run%d" % (fields, run))
    with session(args.program, args.source, out, "bench_print_program") as road:
        road.setup()
        # The data object, then Generate Code with the one template.
        start_and_generate(road, fields, [FORTY_LOOPS], timeout=600)
        wait_quiet(road, time.monotonic(), timeout=600)
        # Ctrl+P in the code window; Return prints to the file the dialog proposes.
        road.activate(road.main)
        road.key("ctrl+p")
        road.wait_window(r"^Print Code: Big - Forty Loops$", timeout=120)
        road.wait_idle("the print dialog to be ready for keys")
        pdf = os.path.join(road.home, "Code Big - Forty Loops.pdf")
        load_before = load_average()
        since, used = time.monotonic(), cpu_seconds(road.proc.pid)
        road.key("Return")
        road.wait_for(lambda: os.path.exists(pdf), "the printout under its name", 3600)
        ended = wait_quiet(road, since, timeout=600)
        wall, cpu = ended - since, cpu_seconds(road.proc.pid) - used
        pages = pdf_pages(pdf)
        load_after = load_average()
        road.exit_without_saving()
    if pages <= 0:
        raise SystemExit("bench_print_program: no pages in the printout of %d fields" % fields)
    return {"wall": wall, "cpu": cpu, "pages": pages, "load": "%s-%s" % (load_before, load_after)}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--source", default=os.path.join(HERE, ".."))
    parser.add_argument("--out", default="bench_print_program")
    parser.add_argument("--fields", type=int, nargs="+", default=[5000, 50000])
    parser.add_argument("--runs", type=int, default=2)
    args = parser.parse_args()
    results = {f: [] for f in args.fields}
    for run in range(args.runs):
        order = args.fields if run % 2 == 0 else list(reversed(args.fields))
        for fields in order:
            r = run_once(args, fields, run)
            results[fields].append(r)
            print("  run %d, %d fields: %d pages, %.1f s (%.1f s of the processor), %.2f ms a page, load %s" %
                  (run + 1, fields, r["pages"], r["wall"], r["cpu"], 1e3 * r["wall"] / r["pages"], r["load"]),
                  flush=True)
    print("Printing a code window from the program, medians of %d runs" % args.runs)
    print("%-10s %8s %10s %12s %14s   %s" % ("fields", "pages", "print", "per page", "cpu per page", "loads"))
    per_page = {}
    for fields in args.fields:
        rs = results[fields]
        per_page[fields] = statistics.median(1e3 * r["wall"] / r["pages"] for r in rs)
        print("%-10d %8d %8.1f s %9.2f ms %11.2f ms   %s" % (
            fields, rs[0]["pages"], statistics.median(r["wall"] for r in rs), per_page[fields],
            statistics.median(1e3 * r["cpu"] / r["pages"] for r in rs), ", ".join(r["load"] for r in rs)))
    if len(args.fields) >= 2:
        small, large = min(args.fields), max(args.fields)
        ratio = per_page[large] / per_page[small]
        print("per page, %d fields take %.2f times %d fields' (goal within 1.5: %s)" %
              (large, ratio, small, "met" if ratio <= 1.5 else "missed"))


if __name__ == "__main__":
    main()
