#!/usr/bin/env python3
"""Editing a template with real keys: typing, Delete, Backspace, an Alt+letter,
a dead key and Backspace on a German keyboard, an emoji deleted and the
deletion undone, a paste, a block indent and Replace All, then Undo back to
the empty template and Redo to the end. Each step is checked in the saved
.qmt."""

import os
import re

import roadlib
from road_first_use import dismiss_start, new_named, save_at_offered_place

UNDO_ALL = 60   # more Ctrl+Z (and Ctrl+Y) than any template here has steps
PANE_WIDTH = 291   # the explorer's docked pane at its design width


def saved_bytes(road, name, first_check="save_of_a_new_template"):
    """The TEXT line of the template's file as Ctrl+S writes it, its bytes."""
    path = os.path.join(road.data, "Templates", name + ".qmt")
    before = os.path.getmtime(path) if os.path.exists(path) else None
    if before is None:
        data = save_at_offered_place(road, "Save Template - " + name, path, first_check)
    else:
        mark = os.stat(path).st_mtime_ns
        # Keys typed while the busy pointer shows (a long Undo) are dropped:
        # Ctrl+S once the work before it is done, as a user waits for it.
        road.wait_idle("the work before the save to end")
        road.key("ctrl+s")
        road.wait_for(lambda: os.stat(path).st_mtime_ns != mark, "%s to be saved again" % name, 120)
        data = roadlib.read_bytes(path)
    m = re.search(rb"^TEXT=(.*)$", data, re.M)
    return m.group(1) if m else b""


def saved_text(road, name, first_check="save_of_a_new_template"):
    """The template's text as Ctrl+S writes it, escapes read back."""
    value = saved_bytes(road, name, first_check).decode(errors="replace")
    return re.sub(r"\\(.)", lambda e: {"r": "\r", "n": "\n", "t": "\t", "0": "\0"}.get(e.group(1), e.group(1)),
                  value)


def undo_redo(road, name, final, check):
    road.key(*["ctrl+z"] * UNDO_ALL)
    undone = saved_text(road, name)
    road.check("undo_to_the_start_" + check, undone == "", repr(undone))
    road.key(*["ctrl+y"] * UNDO_ALL)
    redone = saved_text(road, name)
    road.check("redo_to_the_end_" + check, redone == final, "%r, not %r" % (redone, final))


def new_template(road, name):
    road.activate(road.main)
    # Each new template shows its tip while the tip is on.
    new_named(road, ("alt+l", "w"), "New Template", name, tip="New Template Tip")


def main(road):
    road.start()
    dismiss_start(road)
    road.activate(road.main)
    new_named(road, ("alt+f", "d", "m"), "New Template Library", "Keys", tip="New Template Library Tip")

    # Delete, the key X11 gives the text "\x7f".
    new_template(road, "Deleting")
    road.type("alpha beta")
    road.check("typing", saved_text(road, "Deleting", "first_save_of_a_template") == "alpha beta", "")
    road.key("Home", "Delete", "Delete")
    text = saved_text(road, "Deleting")
    road.check("delete_key", text == "pha beta", repr(text))
    undo_redo(road, "Deleting", "pha beta", "after_the_delete_key")

    # Alt+letter: X11 gives the letter as text with the Alt modifier. A letter
    # that no menu takes types nothing, so Undo has nothing of it to miss.
    new_template(road, "AltKeys")
    road.type("one ")
    road.key("alt+q")
    road.type("two")
    text = saved_text(road, "AltKeys")
    road.check("alt_letter_no_menu_takes_types_nothing", text == "one two", repr(text))
    undo_redo(road, "AltKeys", "one two", "after_an_alt_letter")

    # A dead key on a German keyboard: Backspace cancels the accent it began
    # and deletes nothing; the dead key and a letter make one accented letter.
    new_template(road, "Accents")
    road.keyboard_layout("de")
    road.type("c")
    road.key("dead_acute", "BackSpace")
    road.key("dead_acute", "e")
    road.keyboard_layout("us")
    text = saved_text(road, "Accents")
    road.check("backspace_after_a_dead_key_cancels_the_accent", text == "c\u00e9", repr(text))
    undo_redo(road, "Accents", "c\u00e9", "after_a_dead_key")

    # An emoji is two UTF-16 units: Delete takes both, and Ctrl+Z puts both
    # back, byte for byte in the file; so do Backspace and Ctrl+Z.
    new_template(road, "Emoji")
    emoji = "\U0001F600"
    road.keyboard_with("U1F600")
    road.type("b%sc" % emoji)
    typed = saved_bytes(road, "Emoji", "first_save_of_the_emoji_template")
    road.check("emoji_typed", typed == ("b%sc" % emoji).encode(), repr(typed))
    road.key("Home", "Right", "Delete")
    deleted = saved_bytes(road, "Emoji")
    road.check("delete_takes_the_whole_emoji", deleted == b"bc", repr(deleted))
    road.key("ctrl+z")
    undone = saved_bytes(road, "Emoji")
    road.check("undo_puts_the_deleted_emoji_back", undone == ("b%sc" % emoji).encode(), repr(undone))
    road.key("End")
    road.type("a%s" % emoji)
    road.key("BackSpace", "ctrl+z")
    undone = saved_bytes(road, "Emoji")
    road.check("undo_puts_the_emoji_taken_by_backspace_back", undone == ("b%sca%s" % (emoji, emoji)).encode(),
               repr(undone))
    road.keyboard_layout("us")
    # Redo to the end makes the Backspace undone last again.
    undo_redo(road, "Emoji", "b%sca" % emoji, "after_emoji_edits")

    # Typing over lines, Backspace, a paste, a block indent and Replace All.
    new_template(road, "Editing")
    road.type("first line\nsecond linex")
    road.key("BackSpace")
    road.check("backspace_key", saved_text(road, "Editing") == "first line\r\nsecond line", "")
    road.set_clipboard("%TABLE_NAME%")
    road.key("Return", "ctrl+v")
    text = saved_text(road, "Editing")
    road.check("paste", text == "first line\r\nsecond line\r\n%TABLE_NAME%", repr(text))
    road.key("ctrl+a", "Tab")
    text = saved_text(road, "Editing")
    lines = text.split("\r\n")
    indent = lines[0][:len(lines[0]) - len(lines[0].lstrip())]
    road.check("block_indent", indent != "" and lines == [indent + l for l in
                                                        ("first line", "second line", "%TABLE_NAME%")], repr(text))
    road.key("ctrl+Home")
    road.key("ctrl+h")
    replace = road.wait_window(r"^Replace$")
    # Beside the editor, clear of the explorer's tree docked at the left.
    main_x = road.geometry(road.main)[0]
    replace_x = road.geometry(replace)[0]
    road.check("replace_dialog_off_the_tree", replace_x >= main_x + PANE_WIDTH,
               "the dialog's left edge at %d, the tree's right edge at %d" % (replace_x, main_x + PANE_WIDTH))
    road.type("line")
    road.key("alt+e")
    road.type("row")
    road.key("alt+a")
    # Replace All says how many it replaced.
    road.wait_window(r"^Quillmaker$")
    road.key("Return")
    road.wait_gone(r"^Quillmaker$")
    road.wait_window(r"^Replace$")
    road.key("Escape")
    road.wait_gone(r"^Replace$")
    final = saved_text(road, "Editing")
    road.check("replace_all", final == "\r\n".join(indent + l for l in ("first row", "second row", "%TABLE_NAME%")),
               repr(final))
    undo_redo(road, "Editing", final, "after_typing_paste_indent_and_replace")

    code = road.exit_without_saving()
    road.check("exit_ends_the_program", code == 0, "exit code %s" % code)


if __name__ == "__main__":
    roadlib.run(main)
