"""Faults the roads are known to meet, each until its mending lands.

A check named here is expected to fail: the road reports it, works around it
where the road could not go on otherwise, and goes on. Once the fault is
mended its check passes, and the road fails until the entry is taken off
this list.
"""

KNOWN = {
    # First use on a fresh account: the data folder's Data, Templates and Code
    # folders are not made.
    "first_save_of_a_data_object":
        "the first save of a data object at the offered place fails with 76-Path not found (no Data folder)",
    "first_save_of_a_template":
        "the first save of a template at the offered place fails with 76-Path not found (no Templates folder)",
    "generate_to_the_offered_file":
        "Generate Code to the offered file says it is not a valid filename (no Code folder)",
    # The recent files after a restart.
    "recent_entry_keeps_its_caption_after_a_restart":
        "the File menu's recent entries lose their captions (the file names) after a restart",
    # The template editor's undo under the keys a real X11 keyboard gives.
    "redo_to_the_end_after_the_delete_key":
        "Delete (X11 text \"\\x7f\") corrupts undo: Redo puts a \\x7f character into the text",
    "undo_to_the_start_after_an_alt_letter":
        "a letter typed with Alt is not recorded for Undo",
    # The main window and the signals that close it.
    "cascade_keeps_the_windows_sizes":
        "Window > Cascade shrinks the editor windows to their title bars",
    "sigterm_at_the_welcome_screen_ends_the_program":
        "SIGTERM at the welcome screen leaves a process running (or, when it comes early, ends it without the settings)",
    "sigterm_at_a_message_box_ends_the_program":
        "SIGTERM while a message box is up leaves a process running (and writes no settings)",
}
