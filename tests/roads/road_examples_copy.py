#!/usr/bin/env python3
"""The user's own copy of the examples. A first start with an empty data
folder copies the examples the program is built with into it, and the help's
Smart Field Reference names that copy. On the copy, what a user does as the
reference says: File > Open Workspace on its Fruit Shop.qmw, File > Add >
Existing Data Object Library with its Smart Field Examples.qol, Library > New
Template "Keys Example" in Starter Templates saved where the program offers,
then File > Exit with Yes to every save. The copy holds all of it; the
examples the program is built with are as they were, byte for byte; a
second start leaves the changed copy as it is."""

import os

import roadlib
from roadlib import read_bytes
from road_examples import open_workspace
from road_first_use import click_selected, dismiss_start, new_named, save_at_offered_place

TEMPLATE = "// the keys of %TABLE_NAME%\n"


def files(folder):
    """Every file under the folder, by its path inside it, with its bytes."""
    found = {}
    for top, _, names in os.walk(folder):
        for name in names:
            path = os.path.join(top, name)
            found[os.path.relpath(path, folder)] = read_bytes(path)
    return found


def changed(before, after):
    """What differs between two listings of files, in a few words."""
    return "new %s, gone %s, changed %s" % (
        sorted(set(after) - set(before)), sorted(set(before) - set(after)),
        sorted(n for n in set(before) & set(after) if before[n] != after[n]))


def reference_text(road):
    """Help > Contents, the page Smart Field Reference, its whole text taken
    through the clipboard; the help window closed again."""
    road.activate(road.main)
    road.menu("alt+h", "c")
    help_window = road.wait_window(r"^Quillmaker Help$")
    # The contents list has the keyboard; the reference is its fifth page.
    road.key("Home", "Down", "Down", "Down", "Down", "Return")
    road.settle()
    x, y, w, h = road.geometry(help_window)
    road.click(x + w * 3 // 4, y + h // 2)
    road.settle()
    road.key("ctrl+a", "ctrl+c")
    text = road.wait_for(lambda: "Smart fields" in road.clipboard() and road.clipboard(),
                         "the reference's text on the clipboard", 30)
    road.key("Escape")
    road.wait_gone(r"^Quillmaker Help$")
    return text


def main(road):
    shipped = os.path.join(road.source, "examples")
    examples = files(shipped)
    copy = os.path.join(road.data, "examples")
    road.require("the_data_folder_starts_empty", not os.listdir(road.data), str(os.listdir(road.data)))

    road.start()
    road.check("the_first_start_copies_the_examples_whole", files(copy) == examples,
               changed(examples, files(copy)))
    road.check("no_unfinished_copy_is_left", not [n for n in os.listdir(road.data) if n.startswith(".examples")],
               str(os.listdir(road.data)))
    dismiss_start(road)

    text = reference_text(road)
    road.check("the_reference_names_the_copy", copy in text, text[:1500])
    road.check("the_reference_names_no_other_examples", shipped not in text and "~/.local" not in text, text[:1500])

    # The reference's steps, on the copy.
    open_workspace(road, os.path.join(copy, "Fruit Shop.qmw"))
    road.activate(road.main)
    road.menu("alt+f", "d", "s")
    road.wait_window(r"^Open Data Object Library$")
    road.type(os.path.join(copy, "Smart Field Examples.qol"))
    road.key("Return")
    road.wait_gone(r"^Open Data Object Library$")
    road.wait_idle("the library to open")

    # The Templates tab, its library Starter Templates selected, and a new template in it.
    road.activate(road.main)
    road.key("alt+m")
    road.settle()
    click_selected(road)
    road.key("Home", "Down")
    road.settle()
    new_named(road, ("alt+l", "w"), "New Template", "Keys Example", tip="New Template Tip")
    road.type(TEMPLATE)
    qmt = os.path.join(copy, "Keys Example.qmt")
    saved = save_at_offered_place(road, "Save Template - Keys Example", qmt, "the_new_template_is_offered_the_copy")
    road.check("the_template_saved_as_typed", b"TEXT=// the keys of %TABLE_NAME%" in saved,
               saved.decode(errors="replace"))

    road.check("exit_with_yes_to_the_saves_ends_the_program", road.exit_answering("alt+y") == 0,
               "exit code %s" % road.proc.returncode)
    road.check("no_errors_logged", not road.error_log(), road.error_log())

    after = files(copy)
    road.check("the_copy_lists_the_new_template_in_its_library", b"Keys Example.qmt" in after["Starter Templates.qtl"],
               after["Starter Templates.qtl"].decode(errors="replace"))
    road.check("the_copy_s_workspace_holds_the_added_library",
               b"Smart Field Examples.qol" in after["Fruit Shop.qmw"], after["Fruit Shop.qmw"].decode(errors="replace"))
    road.check("the_examples_built_with_are_unchanged", files(shipped) == examples, changed(examples, files(shipped)))
    settings = road.settings() or ""
    road.check("nothing_remembered_leads_into_the_examples_built_with", shipped not in settings, settings)

    # A second start: the copy is the user's, changed as it is.
    road.start()
    road.check("a_second_start_leaves_the_changed_copy", files(copy) == after, changed(after, files(copy)))
    dismiss_start(road)
    road.check("exit_ends_the_program", road.exit_without_saving() == 0, "exit code %s" % road.proc.returncode)
    road.check("the_copy_is_still_as_the_user_left_it", files(copy) == after, changed(after, files(copy)))
    road.check("the_examples_built_with_are_still_unchanged", files(shipped) == examples,
               changed(examples, files(shipped)))


if __name__ == "__main__":
    roadlib.run(main)
