#!/usr/bin/env python3
"""A long print followed and stopped with real keys and the mouse: a code
window of 200,000 lines printed to a PDF file shows its progress (a panel
over the middle of the main window, with a Cancel) once it has run for a
second; Esc and a click on its Cancel each stop it within a beat. The earlier
printout under the name stays as it was (pdfinfo reads it, byte for byte the
same), nothing is left beside it in its folder, nothing is said or logged,
and the program runs on: the next print is whole, and File > Exit ends it
normally.

The panel is only located on the screen (where the middle of the window
changes as the print runs); what is checked is read from the files."""

import os
import time

import roadlib
from bigwork import open_generate_code, reopen_at_start, wait_quiet, write_workspace
from road_printing import answer_yes, pdf_pages, type_pdf_file
from roadlib import read_bytes

FIELDS = 5000   # 200,000 lines with the forty loops
FORTY_LOOPS = "\r\n".join(["%FOR_EACH_FLD% int %FLD_NAME%; // %TABLE_NAME%\r\n%END_FOR%"] * 40)
CODE_TITLE = r"^Print Code: Big - Forty Loops$"
# Where the panel has its Cancel: at its foot, on the right, from its lower
# right corner.
CANCEL_FROM_CORNER = (50, 22)
# The middle of the main window, where the panel comes.
MIDDLE = (420, 160)   # half the width and height looked at


def middle_box(road):
    x, y, w, h = road.geometry(road.main)
    cx, cy = x + w // 2, y + h // 2
    return cx - MIDDLE[0], cy - MIDDLE[1], cx + MIDDLE[0], cy + MIDDLE[1]


def changed_box(before, after, box):
    """The box of the pixels that differ between two screens in `box`, or None."""
    width, _, a = before
    _, _, b = after
    x0, y0, x1, y1 = box
    xs, ys = [], []
    for y in range(y0, y1, 2):
        row = y * width * 3
        for x in range(x0, x1, 2):
            i = row + x * 3
            if a[i:i + 3] != b[i:i + 3]:
                xs.append(x)
                ys.append(y)
    if len(xs) < 200:
        return None
    return min(xs), min(ys), max(xs), max(ys)


def print_code(road, path, overwrite):
    """Ctrl+P in the code window, the PDF file typed in the print dialog
    (Alt+F: "Output file"), Return, and Yes when it asks whether to write
    over the file; returns as the print begins."""
    road.activate(road.main)
    road.key("ctrl+p")
    road.wait_window(CODE_TITLE, timeout=120)
    type_pdf_file(road, path)
    if overwrite:
        answer_yes(road)


def listing(folder):
    return sorted(os.listdir(folder))


def main(road):
    workspace = write_workspace(os.path.join(road.home, "work"), FIELDS, [("Forty Loops", FORTY_LOOPS)])
    reopen_at_start(road, workspace)
    prints = os.path.join(road.home, "prints")
    os.makedirs(prints)
    begun = time.monotonic()
    road.start(expect_welcome=False)
    wait_quiet(road, begun, timeout=300)
    open_generate_code(road)
    road.key("Return")
    road.wait_gone(r"^Generate Code$", timeout=300)
    wait_quiet(road, time.monotonic(), timeout=300)

    # The earlier printout: the whole window.
    pdf = os.path.join(prints, "big.pdf")
    print_code(road, pdf, overwrite=False)
    road.wait_file(pdf, timeout=600)
    road.wait_idle("the first print to end", timeout=600)
    earlier = read_bytes(pdf)
    pages = pdf_pages(pdf)
    road.require("the_earlier_printout_reads_back", pages is not None and pages > 1000, "pdfinfo: %s" % pages)

    def esc(panel):
        road.activate(road.main)
        road.key("Escape")

    def click_cancel(panel):
        road.click(panel[2] - CANCEL_FROM_CORNER[0], panel[3] - CANCEL_FROM_CORNER[1])

    for name, stop in (("esc", esc), ("a_click_on_cancel", click_cancel)):
        box = middle_box(road)
        before = road.pixels()
        print_code(road, pdf, overwrite=name == "esc")
        def shown():
            # As wide as a panel: not the print dialog's last traces.
            changed = changed_box(before, road.pixels(), box)
            return changed if changed and changed[2] - changed[0] >= 200 else None
        try:
            panel = road.wait_for(shown, "the progress", 120)
        except roadlib.RoadFailure:
            panel = None
        road.check("a_long_print_shows_its_progress_before_%s" % name, panel is not None, "nothing changed")
        if panel is None:
            break
        road.screenshot(os.path.join(road.out, "progress-%s.png" % name))
        stop(panel)
        road.wait_idle("the print to end", timeout=600)
        road.check("%s_stops_the_print" % name, read_bytes(pdf) == earlier,
                   "%d bytes against %d" % (len(read_bytes(pdf)), len(earlier)))
        road.check("after_%s_the_earlier_printout_reads_back_whole" % name, pdf_pages(pdf) == pages,
                   "pdfinfo: %s" % pdf_pages(pdf))
        road.check("after_%s_nothing_is_left_beside_it" % name, listing(prints) == ["big.pdf"],
                   "%s" % listing(prints))
        road.check("after_%s_nothing_is_said" % name, road.find_window(r"^Quillmaker$") is None,
                   "windows: %s" % road.windows())
        road.check("after_%s_the_progress_is_gone" % name, changed_box(before, road.pixels(), box) is None,
                   "the middle of the window still differs")

    # The program runs on: the next print, to a new name, is whole.
    again = os.path.join(prints, "again.pdf")
    print_code(road, again, overwrite=False)
    road.wait_file(again, timeout=600)
    road.wait_idle("the next print to end", timeout=600)
    road.check("the_program_runs_on_to_a_whole_print", pdf_pages(again) == pages, "pdfinfo: %s" % pdf_pages(again))
    road.check("the_folder_holds_the_two_printouts", listing(prints) == ["again.pdf", "big.pdf"],
               "%s" % listing(prints))
    road.check("nothing_is_logged", road.error_log() == "", road.error_log())
    road.check("exit_ends_the_program", road.exit_without_saving() == 0, "exit code %s" % road.proc.returncode)


if __name__ == "__main__":
    roadlib.run(main)
