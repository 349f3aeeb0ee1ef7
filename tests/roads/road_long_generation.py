#!/usr/bin/env python3
"""A long generation ends when a signal comes or the user closes the program.

A data object of 11 fields and templates whose field loop has a body of
30,000 lines (330,000 lines out each), the Generate Code Wizard over them into
a folder. Once the first files are saved, a SIGTERM ends the program within
2 s, by its normal close (the settings written); the files saved before it
are whole, and nothing of the piece in hand is left in the folder. Started
again, the same run and Alt+F4 on the main window: the same. Then Generate
Code to a window with a template of 10 MB (a loop body of 181,819 lines, two
million lines out): Esc, a real key, stops it within 2 s and the program
answers the next key; the next Generate Code ends at a SIGTERM within 2 s."""

import os
import signal
import time

import roadlib
from bigwork import cpu_seconds, help_menu_answers, open_generate_code, reopen_at_start, wait_quiet, write_workspace
from road_closed_windows import EDITOR_TITLE_ROW, PANE_CLOSE, title_blue

FIELDS = 11
TEMPLATES = 24
LINE = "L%06d\t%%FLD_NAME%%\tx = y + 1; // \u00dcn\u00efc\u00f8d\u00e9 \u5b57"
EXIT_WITHIN = 2.0   # seconds from the signal or the close to the program's end
BIG_BODY = 181819   # lines of the 10 MB template's loop body
UNDER_WAY = 0.2     # processor seconds after OK: the generation is under way


def long_template(lines):
    body = "\r\n".join(LINE % i for i in range(1, lines + 1))
    return "%FOR_EACH_FLD%\r\n" + body + "\r\n%END_FOR%\r\n"


def saved(out):
    return sorted(f for f in os.listdir(out) if f.endswith(".txt")) if os.path.isdir(out) else []


def end_during_run(road, out, end):
    """Once the first files are saved, `end` (a signal or a close); the seconds
    until the program ended, or None."""
    road.wait_for(lambda: len(saved(out)) >= 2, "the first files to be saved", 300)
    sent = time.monotonic()
    end()
    try:
        road.proc.wait(timeout=60 * road.slow)
    except Exception:
        return None
    took = time.monotonic() - sent
    print("the program ended %.2f s after it was asked, with %d files saved" % (took, len(saved(out))))
    return took


def check_files(road, what, folder, out):
    names = saved(out)
    road.check(what + "_ends_the_run_before_its_last_piece", len(names) < TEMPLATES, "%s" % names)
    road.check(what + "_leaves_only_whole_files", sorted(os.listdir(out)) == names, "%s" % os.listdir(out))
    for name in names[:2]:
        tmpl = name[len("Big - "):-len(".txt")]
        expected = road.generate(os.path.join(folder, "Big Objects.qol"), "Big",
                                 os.path.join(folder, "Bench Templates.qtl"), tmpl)
        road.check(what + "_keeps_the_files_saved_before_it: " + name,
                   roadlib.read_bytes(os.path.join(out, name)) == expected,
                   "%d bytes, %d expected" % (len(roadlib.read_bytes(os.path.join(out, name))), len(expected)))


def main(road):
    folder = os.path.join(road.home, "work")
    text = long_template(30000)
    workspace = write_workspace(folder, FIELDS, [("T%02d" % i, text) for i in range(1, TEMPLATES + 1)])
    reopen_at_start(road, workspace)
    settings = os.path.join(road.home, ".config", "Trevonic.Quillmaker", "Version1.ini")

    # A signal while the wizard runs.
    road.start(expect_welcome=False)
    wait_quiet(road, time.monotonic(), timeout=300)
    out = os.path.join(road.home, "signalled")
    road.wizard_into_folder(out)
    os.remove(settings)
    took = end_during_run(road, out, lambda: road.proc.send_signal(signal.SIGTERM))
    road.check("sigterm_during_a_long_generation_ends_the_program_within_2_s",
               took is not None and took <= EXIT_WITHIN * road.slow and road.proc.returncode == 0,
               "ended after %s s, exit code %s" % (took, road.proc.returncode))
    written = road.settings() or ""
    road.check("the_settings_are_written_at_the_signal", "MainWindowState=" in written, written)
    check_files(road, "the_signal", folder, out)

    # Alt+F4 on the main window while the wizard runs.
    reopen_at_start(road, workspace)
    road.start(expect_welcome=False)
    wait_quiet(road, time.monotonic(), timeout=300)
    out = os.path.join(road.home, "closed")
    road.wizard_into_folder(out)

    def close():
        road.activate(road.main)
        road.key("alt+F4")
    took = end_during_run(road, out, close)
    road.check("a_close_during_a_long_generation_ends_the_program_within_2_s",
               took is not None and took <= EXIT_WITHIN * road.slow and road.proc.returncode == 0,
               "ended after %s s, exit code %s" % (took, road.proc.returncode))
    check_files(road, "the_close", folder, out)
    road.check("nothing_is_logged", not road.error_log(), road.error_log())

    # Generate Code to a window with the 10 MB template: Esc while it runs.
    big = os.path.join(road.home, "big")
    workspace = write_workspace(big, FIELDS, [("Ten MB", long_template(BIG_BODY))])
    reopen_at_start(road, workspace)
    road.start(expect_welcome=False)
    wait_quiet(road, time.monotonic(), timeout=300)

    def generate_under_way():
        open_generate_code(road)
        used = cpu_seconds(road.proc.pid)
        road.key("Return")
        road.wait_for(lambda: cpu_seconds(road.proc.pid) - used >= UNDER_WAY, "the generation to be under way",
                      120)
    generate_under_way()
    sent = time.monotonic()
    road.key("Escape")
    ended = wait_quiet(road, sent, timeout=120)
    road.check("esc_stops_a_long_generate_code_within_2_s", ended - sent <= EXIT_WITHIN * road.slow,
               "quiet %.2f s after Esc" % (ended - sent))
    x = road.geometry(road.main)[0]
    titles = [b for b in title_blue(road, EDITOR_TITLE_ROW) if b > x + PANE_CLOSE[0] + 20]
    road.check("esc_leaves_no_code_window", not titles, "a window's title shows at x %s" % titles[:1])
    road.check("after_esc_the_program_answers_the_next_key", help_menu_answers(road))

    # The same Generate Code again: a signal while it runs.
    generate_under_way()
    sent = time.monotonic()
    road.proc.send_signal(signal.SIGTERM)
    try:
        road.proc.wait(timeout=60 * road.slow)
        took = time.monotonic() - sent
    except Exception:
        took = None
    road.check("sigterm_during_a_long_generate_code_ends_the_program_within_2_s",
               took is not None and took <= EXIT_WITHIN * road.slow and road.proc.returncode == 0,
               "ended after %s s, exit code %s" % (took, road.proc.returncode))
    road.check("nothing_is_logged_after_generate_code", not road.error_log(), road.error_log())


if __name__ == "__main__":
    roadlib.run(main)
