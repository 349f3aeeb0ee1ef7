#!/usr/bin/env python3
"""A code window of two million lines: a data object of 50,000 fields and a
template of 40 field loops, Generate Code to a window only. Once the window
shows, the program goes quiet, answers Alt+H with the Help menu, and SIGTERM
ends it by the normal close, with its settings written."""

import re
import signal
import time

import roadlib
from bigwork import help_menu_answers, start_and_generate, wait_quiet

FIELDS = 50000
BLOCKS = 40
BLOCK = "%FOR_EACH_FLD% int %FLD_NAME%; // %TABLE_NAME%\r\n%END_FOR%"


def main(road):
    template = "\r\n".join([BLOCK] * BLOCKS)
    # The data object, under its library on the Data Objects tab; Generate
    # Code with the one template (Template Libraries > Bench Templates > it).
    start_and_generate(road, FIELDS, [("Forty Loops", template)], timeout=300)
    began = time.monotonic()

    try:
        wait_quiet(road, began, timeout=120)
        quiet = True
    except roadlib.RoadFailure:
        quiet = False
    road.check("the_program_goes_quiet_once_the_code_window_shows", quiet,
               "still busy %.0f s after the window showed" % (time.monotonic() - began))

    road.check("alt_h_opens_the_help_menu_over_the_code_window", help_menu_answers(road))

    settings_before = road.settings() or ""
    road.proc.send_signal(signal.SIGTERM)
    try:
        code = road.proc.wait(timeout=30 * road.slow)
    except Exception:
        code = None
    road.check("sigterm_ends_the_program_whatever_the_window_holds", code == 0, "exit code %s" % code)
    if code is not None:
        written = road.settings() or ""
        road.check("the_settings_are_written_at_the_signal",
                   re.search(r"^MainWindowState=", written, re.M) is not None
                   and not re.search(r"^MainWindowState=", settings_before, re.M), written)


if __name__ == "__main__":
    roadlib.run(main)
