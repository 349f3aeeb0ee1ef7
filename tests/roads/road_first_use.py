#!/usr/bin/env python3
"""The main road, from an empty home folder: an Access database, a data object
made by dragging a table into its editor, a template typed key by key, both
saved where the program offers; Generate Code to the offered file, compared
with what the code writer gives for the saved files; Save Workspace, Exit,
start again, reopen through the File menu's recent entry, generate again."""

import glob
import os
import shutil

import roadlib
from roadlib import RoadFailure, read_bytes

TEMPLATE = ("// %DATA_OBJ_NAME% from %TABLE_NAME%\n"
            "struct %TABLE_NAME% {\n"
            "%FOR_EACH_FLD%    QVariant %FLD_NAME%; // %FLD_TYPE%\n"
            "%END_FOR%};\n")


def dismiss_start(road):
    """The welcome screen, then the tip a new workspace shows."""
    road.wait_window(r"^Welcome to Trevonic Quillmaker$")
    road.key("Escape")
    road.wait_window(r"^New Workspace Tip$")
    road.key("Return")
    road.wait_gone(r"^New Workspace Tip$")


def new_named(road, keys, title, name, tip=None):
    road.menu(*keys)
    road.wait_window("^%s$" % title)
    road.type(name)
    road.key("Return")
    if tip:
        road.wait_window("^%s$" % tip)
        road.key("Return")
        road.wait_gone("^%s$" % tip)
    road.wait_gone("^%s$" % title)


def save_at_offered_place(road, dialog, path, check):
    """Ctrl+S in the active editor, Return in the save dialog. On a fresh
    account the offered folder may be missing: that fault is its own check,
    and the road makes the folder so as to go on."""
    road.key("ctrl+s")
    road.wait_window("^%s$" % dialog)
    road.key("Return")
    road.wait_for(lambda: os.path.isfile(path) or road.find_window(r"^Quillmaker$"),
                  "%s or a message" % os.path.basename(path), 120)
    if not road.check(check, os.path.isfile(path), "no file at the offered place"):
        print("      the program said: %s" % road.dismiss_error())
        # Work-around while the fault lasts: the folder a fresh account lacks.
        os.makedirs(os.path.dirname(path), exist_ok=True)
        road.log_seen = len(road.error_log())
        road.key("ctrl+s")
        road.wait_window("^%s$" % dialog)
        road.key("Return")
        road.wait_file(path)
    return read_bytes(path)


def tree_rows(road):
    """The explorer's tree (docked at the left of the main window), below the
    explorer's caption, which shows in the same colour as a selected row."""
    x, y, w, h = road.geometry(road.main)
    return x + 30, x + 250, y + 67, y + h - 60


def click_selected(road):
    x0, x1, y0, y1 = tree_rows(road)
    row = road.selected_row(x0, x1, y0, y1)
    road.click(x0 + 60, row)
    return row


def editor_point(road):
    """A point inside the editors' area, right of the explorer, in the upper part
    that a tiled editor's list or text fills."""
    x, y, w, h = road.geometry(road.main)
    return x + w * 6 // 10, y + h * 35 // 100


def generate_to_offered_file(road, check, choose_file=False):
    """Ctrl+G with the data object selected, the template chosen in the
    dialog's tree; with choose_file, the output goes from the program's window
    to the offered file (the choice is kept for later runs). The file's path and bytes."""
    code_dir = os.path.join(road.data, "Code")
    before = set(glob.glob(os.path.join(code_dir, "*")))

    def written():
        return [f for f in glob.glob(os.path.join(code_dir, "*")) if f not in before and os.path.getsize(f) > 0]

    def outcome():
        return written() or road.find_window(r"^Quillmaker$")

    for attempt in range(2):
        road.key("ctrl+g")
        road.wait_window(r"^Generate Code$")
        # Template Libraries > Starter > Record.
        road.key("Home", "Down", "Right", "Down")
        if choose_file:
            # Off: the program's window; on: the file. Typed in one run with
            # Enter, as a quick hand types them: each box must change before
            # the Enter after it presses OK.
            road.key("alt+m", "alt+f", "Return")
        else:
            road.key("Return")
        try:
            road.wait_for(outcome, "the generated file or a message", 30 if attempt == 0 else 60)
            break
        except RoadFailure:
            # Keys that came before the dialog's tree was ready are lost, and
            # nothing shows when it is: the dialog is closed and asked for again.
            if attempt == 1 or road.find_window(r"^Generate Code$") is None:
                raise
            road.key("Escape")
            road.wait_gone(r"^Generate Code$")
    if not road.check(check, bool(written()), "no file at the offered place, a message instead"):
        road.wait_window(r"^Quillmaker$")
        road.key("Return")
        road.wait_gone(r"^Quillmaker$")
        road.wait_window(r"^Generate Code$")
        road.key("Escape")
        road.wait_gone(r"^Generate Code$")
        # Work-around while the fault lasts: the folder a fresh account lacks.
        os.makedirs(code_dir, exist_ok=True)
        return generate_to_offered_file(road, check + "_again")
    # The program reports what it wrote.
    road.wait_window(r"^Quillmaker$")
    road.key("Return")
    road.wait_gone(r"^Quillmaker$")
    road.wait_gone(r"^Generate Code$")
    files = written()
    road.require("generate_writes_one_file", len(files) == 1, str(files))
    return files[0], read_bytes(files[0])


def main(road):
    road.start()
    dismiss_start(road)

    # File > Add > Open Access Database: a copy of the examples' database.
    mdb = os.path.join(road.home, "fruit.mdb")
    shutil.copy(os.path.join(road.source, "examples", "fruit.mdb"), mdb)
    road.menu("alt+f", "d", "a")
    road.wait_window(r"^Open Database$")
    road.type(mdb)
    road.key("Return")
    road.wait_gone(r"^Open Database$")

    new_named(road, ("alt+f", "d", "b"), "New Data Object Library", "Shop", tip="New Data Object Library Tip")
    new_named(road, ("alt+l", "n"), "New Data Object", "Fruits", tip="New Data Object Tip")
    road.menu("alt+w", "h")   # the one editor fills the editors' area

    # The Databases tree: the database is selected; open it down to its tables
    # and drag the table Dried into the data object's editor.
    road.key("alt+d")
    click_selected(road)
    road.key("Right", "Down", "Right", "Down")
    x0, x1, y0, y1 = tree_rows(road)
    row = road.selected_row(x0, x1, y0, y1)
    target = editor_point(road)
    road.drag((x0 + 80, row), target)
    road.menu("alt+w", "1")   # the editor, active again
    qmd_path = os.path.join(road.data, "Data", "Fruits.qmd")
    qmd = save_at_offered_place(road, "Save Data Object - Fruits", qmd_path, "first_save_of_a_data_object")
    road.check("data_object_holds_the_dragged_table", b"Name=Dried.Fruit" in qmd and b"[FIELD2]" not in qmd,
               qmd.decode(errors="replace"))

    # A template library and a template typed key by key.
    new_named(road, ("alt+f", "d", "m"), "New Template Library", "Starter", tip="New Template Library Tip")
    new_named(road, ("alt+l", "w"), "New Template", "Record", tip="New Template Tip")
    road.type(TEMPLATE)
    qmt_path = os.path.join(road.data, "Templates", "Record.qmt")
    qmt = save_at_offered_place(road, "Save Template - Record", qmt_path, "first_save_of_a_template")
    expected_text = "TEXT=" + TEMPLATE.replace("\n", "\\r\\n")
    road.check("template_saved_as_typed", expected_text.encode() in qmt, qmt.decode(errors="replace"))

    # Generate Code from the data object, selected on the Data Objects tab.
    road.key("alt+o")
    click_selected(road)
    code_file, code = generate_to_offered_file(road, "generate_to_the_offered_file", choose_file=True)
    road.check("generated_file_named_for_its_items", os.path.basename(code_file) == "Fruits - Record.txt",
               code_file)

    # Save Workspace: the libraries and the workspace, each where offered.
    road.menu("alt+f", "v")
    for title in (r"^Save Data Object Library", r"^Save Template Library"):
        road.wait_window(title)
        road.key("Return")
        road.wait_gone(title)
    # The workspace has no name yet: one typed in the folder offered.
    road.wait_window(r"^Save Workspace")
    road.type("Shop")
    road.key("Return")
    road.wait_gone(r"^Save Workspace")
    # Wherever they were offered in the data folder, but for the user's copy of the examples there.
    def saved(pattern):
        return [f for f in glob.glob(os.path.join(road.data, "**", pattern), recursive=True)
                if not f.startswith(os.path.join(road.data, "examples") + os.sep)]
    qols, qtls, qmws = saved("*.qol"), saved("*.qtl"), saved("*.qmw")
    road.require("workspace_and_libraries_saved", len(qols) == 1 and len(qtls) == 1 and len(qmws) == 1,
                 "%s %s %s" % (qols, qtls, qmws))
    expected = road.generate(qols[0], "Fruits", qtls[0], "Record")
    road.check("generated_file_is_what_the_code_writer_gives", code == expected,
               "\n--- program ---\n%s\n--- code writer ---\n%s" % (code.decode(errors="replace"),
                                                                   expected.decode(errors="replace")))
    road.check("generated_code_reads_the_table", b"struct Dried {" in code and b"QVariant Fruit; // dbText" in code,
               code.decode(errors="replace"))

    # The File menu lists the workspace as its first recent file.
    file_menu_width = road.menu_width("alt+f")
    road.menu("alt+f", "x")
    road.check("exit_ends_the_program", road.wait_exit() == 0, "exit code %s" % road.proc.returncode)
    settings = road.settings() or ""
    road.check("recent_workspace_kept_in_the_settings", os.path.basename(qmws[0]) in settings, settings)

    # Again: the workspace reopened through the File menu's first recent entry.
    os.remove(code_file)
    road.start()
    dismiss_start(road)
    road.activate(road.main)
    # The entry's caption is "&1 " and the file: the menu is as wide as before
    # only if the entry still shows the file's name.
    width = road.menu_width("alt+f")
    road.check("recent_entry_keeps_its_caption_after_a_restart", width == file_menu_width,
               "the File menu is %d pixels wide, %d before the restart" % (width, file_menu_width))
    road.menu("alt+f", "1")
    road.activate(road.main)
    road.key("alt+o")
    click_selected(road)
    road.key("Right", "Down")
    _, again = generate_to_offered_file(road, "generate_again_after_reopening")
    road.check("generated_again_the_same", again == code, again.decode(errors="replace"))

    road.menu("alt+f", "x")
    road.check("exit_ends_the_program_again", road.wait_exit() == 0, "exit code %s" % road.proc.returncode)
    # What a known fault logged, before its work-around, is left out.
    road.check("no_errors_logged", not road.error_log()[road.log_seen:], road.error_log())


if __name__ == "__main__":
    roadlib.run(main)
