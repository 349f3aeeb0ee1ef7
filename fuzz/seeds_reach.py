#!/usr/bin/env python3
"""Runs a fuzz target once over each of its seeds and checks that they reach
the functions named, so that a reader built without the fuzzer's
instrumentation, or seeds that never lead into a check, are found at once
rather than after hours of fuzzing that sees nothing.

    seeds_reach.py FUZZER SEEDS FILE:FUNCTION...

FILE is a source file's name, FUNCTION a function's qualified name without
its arguments and without "(anonymous namespace)::", e.g.
clsStore.cpp:LineEnd or clsStore.cpp:clsStore::Parse. Overloads count as one.
"""
import os
import re
import subprocess
import sys
import tempfile

# libFuzzer's -print_coverage=1 lines:
#   COVERED_FUNC: hits: 4 edges: 15/28 (anonymous namespace)::LineEnd(char16_t const*, long long) /x/Fendrel/clsStore.cpp:283
LINE = re.compile(r"^(COVERED|UNCOVERED)_FUNC: hits: \d+ edges: \d+/\d+ (.*) (\S+):\d+$")


def qualified(signature):
    """The function's qualified name, or None for what a function holds (a
    lambda, a local class) rather than a function itself."""
    name = signature.replace("(anonymous namespace)::", "")
    start = name.find("(")
    if start < 0:
        return name
    # What follows the argument list: nothing, or qualifiers such as " const".
    depth = 0
    for i in range(start, len(name)):
        depth += {"(": 1, ")": -1}.get(name[i], 0)
        if depth == 0:
            if "::" in name[i + 1:]:
                return None
            break
    return name[:start]


def main(argv):
    if len(argv) < 4:
        print(__doc__, file=sys.stderr)
        return 2
    fuzzer, seeds, wanted = argv[1], argv[2], argv[3:]
    if not os.path.isdir(seeds) or not os.listdir(seeds):
        print(f"{seeds}: no seeds", file=sys.stderr)
        return 1
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    # New inputs go to the first folder only: an empty one, so that the seeds stay as they are.
    with tempfile.TemporaryDirectory() as corpus:
        run = subprocess.run([fuzzer, "-runs=0", "-print_coverage=1", corpus, seeds],
                             stdout=subprocess.PIPE, stderr=subprocess.STDOUT, env=env, text=True,
                             errors="replace")
    if run.returncode != 0:
        print(run.stdout[-4000:])
        print(f"{os.path.basename(fuzzer)} failed on its seeds (exit {run.returncode})", file=sys.stderr)
        return 1
    seen = {}   # (file, function) -> covered
    files = set()   # the files compiled with the fuzzer's instrumentation
    for line in run.stdout.splitlines():
        m = LINE.match(line)
        if not m:
            continue
        files.add(os.path.basename(m.group(3)))
        name = qualified(m.group(2))
        if name is None:
            continue
        key = (os.path.basename(m.group(3)), name)
        seen[key] = seen.get(key, False) or m.group(1) == "COVERED"
    failed = 0
    for w in wanted:
        file, _, function = w.partition(":")
        key = (file, function)
        if file not in files:
            print(f"{file} is not compiled with the fuzzer's instrumentation: "
                  f"{os.path.basename(fuzzer)} does not see {function}", file=sys.stderr)
            failed += 1
        elif key not in seen:
            print(f"{file} has no function {function} (renamed?)", file=sys.stderr)
            failed += 1
        elif not seen[key]:
            print(f"no seed of {seeds} reaches {function} in {file}", file=sys.stderr)
            failed += 1
        else:
            print(f"reached: {function} in {file}")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
