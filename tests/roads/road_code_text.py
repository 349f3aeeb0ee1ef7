#!/usr/bin/env python3
"""The code window's text under a real mouse: a template whose lines hold an
accent, an emoji and Hebrew, Generate Code to a window. A drag over some of
its lines makes them the X11 primary selection, as a text box does, their
line breaks as generated (CR LF), and Ctrl+C puts the same text on the
clipboard; a double click makes a word the primary selection."""

import roadlib
from bigwork import start_and_generate
from road_closed_windows import EDITOR_TITLE_ROW, PANE_CLOSE, title_blue

FIELDS = 40
TEMPLATE = "%FOR_EACH_FLD%// %FLD_NAME% caf\u00e9 \U0001F600 \u05e9\u05dc\u05d5\u05dd\r\n%END_FOR%"
# Below the code window's title row, the text's first lines.
TEXT_BELOW_TITLE = 30


def main(road):
    start_and_generate(road, FIELDS, [("Text", TEMPLATE)], timeout=120)
    x, y, w, h = road.geometry(road.main)

    # The code window's active title, right of the explorer's pane.
    def title():
        return [b for b in title_blue(road, EDITOR_TITLE_ROW) if b > x + PANE_CLOSE[0] + 20]
    road.wait_for(title, "the code window's title", 60)
    road.wait_idle("the code window to show")
    left = min(title())
    top = y + EDITOR_TITLE_ROW + TEXT_BELOW_TITLE

    road.drag((left + 12, top), (left + 160, top + 60))
    road.wait_idle("the drag to be handled")
    selected = road.clipboard("primary")
    road.check("a_drag_over_lines_makes_them_the_primary_selection_as_generated",
               "\r\n" in selected and "caf\u00e9" in selected, repr(selected))
    road.key("ctrl+c")
    try:
        road.wait_for(lambda: road.clipboard() == selected, "Ctrl+C to copy the same text", 30)
        same = True
    except roadlib.RoadFailure:
        same = False
    road.check("ctrl_c_copies_what_the_drag_selected", same and selected != "", repr(road.clipboard()))

    road._x(["xdotool", "mousemove", "--sync", str(left + 40), str(top + 20), "click", "--repeat", "2",
             "--delay", "80", "1"])
    road.wait_idle("the double click to be handled")
    word = road.clipboard("primary")
    road.check("a_double_click_makes_its_word_the_primary_selection",
               word != "" and word != selected and not any(c.isspace() for c in word), repr(word))


if __name__ == "__main__":
    roadlib.run(main)
