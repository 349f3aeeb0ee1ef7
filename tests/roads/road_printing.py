#!/usr/bin/env python3
"""Printing to PDF files, with real keys: a print that fills its disk, the
print after it, a FIFO chosen as the file, and a close of the main window in
the middle of a long print. Each leaves a whole document under the name
chosen, or says why not and leaves what was there; the files are read back
with pdfinfo.

The full disk is a small file system of the road's own (a tmpfs, where this
machine lets the road mount one); elsewhere the program runs under a
file-size limit, which cuts writes short as a full disk does."""

import os
import shutil
import stat
import subprocess
import threading

import bigwork
import roadlib
from roadlib import read_bytes

SMALL_DISK = 64 * 1024
LONG_LINES = 300000


def pdf_pages(path):
    """The page count pdfinfo reads in the file; None when it cannot read it."""
    r = subprocess.run(["pdfinfo", path], stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    if r.returncode != 0:
        return None
    for line in r.stdout.decode(errors="replace").splitlines():
        if line.startswith("Pages:"):
            return int(line.split()[1])
    return None


def small_disk(folder):
    """Mounts a tmpfs of SMALL_DISK bytes on the folder; False where it cannot."""
    os.makedirs(folder)
    r = subprocess.run(["mount", "-t", "tmpfs", "-o", "size=%d,mode=0777" % SMALL_DISK, "tmpfs", folder],
                       stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    return r.returncode == 0


def fill(folder):
    """Takes what room is left on the small disk."""
    with open(os.path.join(folder, "filler"), "wb", buffering=0) as f:
        block = b"x" * 4096
        try:
            while True:
                f.write(block)
        except OSError:
            pass
        try:
            while True:
                f.write(b"x")
        except OSError:
            pass


def select_template(road, name):
    """The explorer's Templates tab, the template (Long above Short) selected:
    the library opened (Right opens it, or goes into it when open), then the
    last row of the tree, and Long above it."""
    road.activate(road.main)
    road.key("alt+m")
    road.settle()
    road.key("Home", "Down", "Right", "End")
    if name == "Long":
        road.key("Up")
    road.settle()


def print_to(road, template, path, overwrite=False, wait=True):
    """Print (Ctrl+P) of the template from the explorer: Setup in the Print
    Templates dialog, the PDF file typed there (Yes when it asks whether to
    write over it), then OK; without `wait`, returns as the print begins."""
    select_template(road, template)
    road.key("ctrl+p")
    road.wait_window(r"^Print Templates$")
    choose_in_setup(road, path)
    if overwrite:
        answer_yes(road)
    road.wait_gone(r"^Print Setup$")
    road.wait_window(r"^Print Templates$")
    road.key("Return")
    if wait:
        road.wait_gone(r"^Print Templates$")


def answer_yes(road):
    """Yes to the question whether to write over the file: the program's
    ("Quillmaker"; a box of the print dialog's own, titled as it, where a
    program asked there)."""
    def question():
        boxes = [w for w, name in road.windows() if name in ("Quillmaker", "Print Setup") and road.is_window(w)]
        # The newest window: X gives a program's windows rising numbers.
        return max(boxes, key=int) if len(boxes) >= 2 or road.find_window(r"^Quillmaker$") else None
    box = road.wait_for(question, "the question whether to write over the file", 60)
    road.activate(box)
    road.wait_for(lambda: road.focus_in(box), "the keyboard's focus in the question", 60)
    road.wait_idle("the question to be ready for keys")
    road.key("alt+y")
    road.wait_for(lambda: box not in [w for w, _ in road.windows()], "the question to close", 30)


def type_pdf_file(road, path):
    """The PDF file typed into the print dialog or Print Setup that has the
    keys (Alt+F: "Output file"), then Return."""
    road.key("alt+f", "ctrl+a")
    road.type(path)
    # The file box completes names that exist in a list of its own: Escape
    # closes the list, so that Return goes to the dialog.
    road.settle()
    if road.popups():
        road.key("Escape")
        road.wait_for(lambda: not road.popups(), "the file box's list to close", 30)
    road.key("Return")


def choose_in_setup(road, path):
    """Setup in the Print Templates dialog; the PDF file typed into Print
    Setup, then Return."""
    road.key("alt+s")
    road.wait_window(r"^Print Setup$")
    type_pdf_file(road, path)


def main(road):
    ws = bigwork.write_workspace(os.path.join(road.home, "ws"), 3, [
        ("Short", "SELECT * FROM %TABLE_NAME%"),
        ("Long", "\r\n".join("line %d of a long template, %%FLD_NAME%% = value;" % i for i in range(LONG_LINES)))])
    bigwork.reopen_at_start(road, ws)
    small = os.path.join(road.home, "small")
    mounted = small_disk(small)
    if not mounted:
        # No tmpfs here: the program writes under a file-size limit instead.
        print("      no tmpfs can be mounted here: the program runs under a file-size limit of %d bytes" %
              SMALL_DISK)
        wrapper = os.path.join(road.work, "limited")
        with open(wrapper, "w") as f:
            f.write('#!/bin/sh\nexec prlimit --fsize=%d -- "%s" "$@"\n' % (SMALL_DISK, road.program))
        os.chmod(wrapper, 0o755)
    program = road.program
    if not mounted:
        road.program = wrapper
    try:
        run(road, small, mounted, program)
    finally:
        if mounted:
            subprocess.run(["umount", "-l", small])


def run(road, small, mounted, program):
    road.start(expect_welcome=False)
    road.wait_idle("the workspace to open at start-up")

    # An earlier printout on the small disk, then the disk full.
    p = os.path.join(small, "p.pdf")
    print_to(road, "Short", p)
    road.wait_file(p)
    road.wait_idle("the first print to end")
    earlier = read_bytes(p)
    road.require("earlier_printout_reads_back", pdf_pages(p) == 1, "pdfinfo: %s" % pdf_pages(p))
    if mounted:
        fill(small)

    # The long template to the same file: the disk fills, the program says
    # why, naming the file, and the earlier printout stays.
    print_to(road, "Long", p, overwrite=True)
    road.wait_idle("the print to end")
    said = road.dismiss_error() if road.find_window(r"^Quillmaker$") else "(nothing)"
    reason = "No space left on device" if mounted else "File too large"
    road.check("a_print_that_fills_the_disk_says_why",
               said.strip().endswith("PrintTmpls - 482-Printer error: The file %s cannot be written: %s" % (p, reason)), said)
    road.check("the_earlier_printout_stays_whole", read_bytes(p) == earlier and pdf_pages(p) == 1,
               "%d bytes, pdfinfo: %s" % (len(read_bytes(p)), pdf_pages(p)))
    road.check("no_other_file_is_left_on_the_small_disk",
               sorted(f for f in os.listdir(small) if f != "filler") == ["p.pdf"], "%s" % os.listdir(small))

    # The next print, to an existing PDF file on a roomy disk, is whole.
    following = os.path.join(road.home, "next.pdf")
    shutil.copyfile(p, following)
    print_to(road, "Short", following, overwrite=True)
    road.wait_for(lambda: read_bytes(following) != earlier, "the next printout", 120)
    road.wait_idle("the next print to end")
    road.check("the_print_after_a_failed_one_is_whole", pdf_pages(following) == 1,
               "%d bytes, pdfinfo: %s" % (len(read_bytes(following)), pdf_pages(following)))

    # A FIFO, with a reader waiting: refused by name; it stays a FIFO and
    # the reader gets nothing.
    fifo = os.path.join(road.home, "pipe.pdf")
    os.mkfifo(fifo)
    got = []
    done = threading.Event()

    def reader():
        fd = os.open(fifo, os.O_RDONLY | os.O_NONBLOCK)
        while not done.is_set():
            try:
                data = os.read(fd, 4096)
                if data:
                    got.append(data)
            except BlockingIOError:
                pass
            done.wait(0.02)
        os.close(fd)
    t = threading.Thread(target=reader)
    t.start()
    try:
        select_template(road, "Short")
        road.key("ctrl+p")
        road.wait_window(r"^Print Templates$")
        choose_in_setup(road, fifo)
        box = road.wait_window(r"^Quillmaker$")
        road.key("Return")
        road.wait_for(lambda: road.find_window(r"^Quillmaker$") != box, "the refusal to close", 30)
        road.check("a_fifo_is_refused_and_the_setup_stays", road.find_window(r"^Print Setup$") is not None,
                   "windows: %s" % road.windows())
        road.wait_window(r"^Print Setup$")
        road.key("Escape")
        road.wait_gone(r"^Print Setup$")
        road.wait_window(r"^Print Templates$")
        road.key("Escape")
        road.wait_gone(r"^Print Templates$")
    finally:
        done.set()
        t.join()
    road.check("the_fifo_stays_a_fifo_and_its_reader_gets_nothing",
               stat.S_ISFIFO(os.lstat(fifo).st_mode) and not got, "%d bytes read" % sum(map(len, got)))

    # The long template again, the main window closed (Alt+F4, the window
    # manager's) in the middle: the print ends, leaving no file under the
    # name, and the program closes. A long printout needs room: under the
    # file-size limit, the program starts again without it.
    if not mounted:
        road.activate(road.main)
        road.menu("alt+f", "x")
        road.require("exit_ends_the_program", road.wait_exit() == 0, "exit code %s" % road.proc.returncode)
        road.program = program
        road.start(expect_welcome=False)
        road.wait_idle("the workspace to open at start-up")
    long_pdf = os.path.join(road.home, "long.pdf")
    print_to(road, "Long", long_pdf, wait=False)
    road.wait_for(lambda: road.unnamed_file_in(road.home) is not None or
                  any(f.startswith("long.pdf.") for f in os.listdir(road.home)),
                  "the long printout to be under way", 120)
    road.activate(road.main)
    road.key("alt+F4")
    road.check("a_window_close_ends_the_print_and_the_program", road.wait_exit(60) == 0,
               "exit code %s" % road.proc.returncode)
    road.check("a_print_ended_by_a_close_leaves_no_file",
               not any(f.startswith("long.pdf") for f in os.listdir(road.home)), "%s" % os.listdir(road.home))
    road.check("only_the_full_disk_was_logged", road.error_log().count("482-") == 1, road.error_log())


if __name__ == "__main__":
    roadlib.run(main)
