#!/usr/bin/env python3
"""Draws the program's 16 x 16 tool and tree pictures as SVG into shell/images.

The pictures are made of a few shapes (page, book, cylinder, grid, folder) and
small corner marks (new, open, remove ...), so that related commands look
related. Run it again after changing a drawing; the SVGs are checked in."""
import os

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "shell", "images")
INK = "#2b2b2b"
BLUE, ORANGE, GREEN, RED, YELLOW, GREY = "#3d7bd9", "#e8912d", "#3aa245", "#d33a2c", "#f2c94c", "#8a8f98"


def svg(body):
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16" viewBox="0 0 16 16">'
            + body + "</svg>\n")


def page(x=2.5, y=1.5, w=10, h=13, fill="#ffffff", lines=True, line_color="#9aa5b1"):
    f = 3
    d = f"M{x},{y} h{w-f} l{f},{f} v{h-f} h{-w} z"
    s = f'<path d="{d}" fill="{fill}" stroke="{INK}" stroke-width="1" stroke-linejoin="round"/>'
    s += f'<path d="M{x+w-f},{y} v{f} h{f}" fill="none" stroke="{INK}" stroke-width="1"/>'
    if lines:
        for i in range(4):
            yy = y + 5 + i * 2
            if yy < y + h - 1:
                s += f'<path d="M{x+2},{yy} h{w-4}" stroke="{line_color}" stroke-width="1"/>'
    return s


def template(x=2.5, y=1.5):
    s = page(x, y, 10, 13, "#fff6e6", lines=False)
    # a percent sign: the smart-field mark
    s += f'<circle cx="{x+3.5}" cy="{y+6.5}" r="1.3" fill="none" stroke="{ORANGE}" stroke-width="1.2"/>'
    s += f'<circle cx="{x+6.5}" cy="{y+10.5}" r="1.3" fill="none" stroke="{ORANGE}" stroke-width="1.2"/>'
    s += f'<path d="M{x+7.5},{y+5} L{x+2.5},{y+12}" stroke="{ORANGE}" stroke-width="1.2"/>'
    return s


def grid(x=1.5, y=2.5, w=12, h=11, head=BLUE):
    s = f'<rect x="{x}" y="{y}" width="{w}" height="{h}" fill="#ffffff" stroke="{INK}"/>'
    s += f'<rect x="{x+0.5}" y="{y+0.5}" width="{w-1}" height="2.5" fill="{head}"/>'
    for i in range(1, 4):
        yy = y + 3 + i * 2
        if yy < y + h:
            s += f'<path d="M{x},{yy} h{w}" stroke="#9aa5b1"/>'
    s += f'<path d="M{x+w/2.4},{y+3} v{h-3}" stroke="#9aa5b1"/>'
    return s


def books(color):
    s = ""
    for i, (bx, by, bh) in enumerate([(1.5, 3.5, 11), (5.5, 2.5, 12), (9.5, 4.5, 10)]):
        s += f'<rect x="{bx}" y="{by}" width="4" height="{bh}" fill="{color}" stroke="{INK}"/>'
        s += f'<path d="M{bx+0.5},{by+2.5} h3 M{bx+0.5},{by+bh-2.5} h3" stroke="#ffffff" stroke-width="1"/>'
    return s


def cylinder(color, x=2.5, y=2, w=10, h=12):
    rx, ry = w / 2, 1.8
    cx = x + rx
    s = (f'<path d="M{x},{y+ry} v{h-2*ry} a{rx},{ry} 0 0 0 {w},0 v{-(h-2*ry)}" '
         f'fill="{color}" stroke="{INK}"/>')
    s += f'<ellipse cx="{cx}" cy="{y+ry}" rx="{rx}" ry="{ry}" fill="#e9eef5" stroke="{INK}"/>'
    s += f'<path d="M{x},{y+h/2} a{rx},{ry} 0 0 0 {w},0" fill="none" stroke="{INK}" stroke-opacity="0.6"/>'
    return s


def folder(x=1, y=3, w=14, h=10, fill=YELLOW, open_=False):
    s = f'<path d="M{x+0.5},{y+1.5} h4 l1.5,1.5 h{w-6.5} v{h-3} h{-(w-1)} z" fill="{fill}" stroke="{INK}"/>'
    if open_:
        s += (f'<path d="M{x+0.5},{y+h-0.5} l2.5,-5 h{w-1.5} l-2.5,5 z" fill="#f7dc85" stroke="{INK}" '
              f'stroke-linejoin="round"/>')
    return s


def window(x, y, w, h, title=BLUE):
    return (f'<rect x="{x}" y="{y}" width="{w}" height="{h}" fill="#ffffff" stroke="{INK}"/>'
            f'<rect x="{x+0.5}" y="{y+0.5}" width="{w-1}" height="2.5" fill="{title}"/>')


# Corner marks, bottom right.
def mark_new():
    return (f'<circle cx="12" cy="12" r="3.6" fill="{GREEN}" stroke="#ffffff" stroke-width="0.8"/>'
            '<path d="M12,9.8 v4.4 M9.8,12 h4.4" stroke="#ffffff" stroke-width="1.5"/>')


def mark_remove():
    return (f'<circle cx="12" cy="12" r="3.6" fill="{RED}" stroke="#ffffff" stroke-width="0.8"/>'
            '<path d="M10.4,10.4 l3.2,3.2 M13.6,10.4 l-3.2,3.2" stroke="#ffffff" stroke-width="1.4"/>')


def mark_open():
    return (f'<path d="M8.5,10.5 h2 l1.2,1.2 h3.8 v3.8 h-7 z" fill="{YELLOW}" stroke="{INK}" stroke-width="0.9"/>'
            f'<path d="M9,15.3 l1.3,-2.6 h5.5 l-1.3,2.6 z" fill="#f7dc85" stroke="{INK}" stroke-width="0.8"/>')


def mark_arrow():
    return (f'<circle cx="12" cy="12" r="3.6" fill="{BLUE}" stroke="#ffffff" stroke-width="0.8"/>'
            '<path d="M10,12 h3.6 M12,10.3 l1.8,1.7 l-1.8,1.7" fill="none" stroke="#ffffff" stroke-width="1.3"/>')


def mark_plug():
    return (f'<circle cx="12" cy="12" r="3.6" fill="{YELLOW}" stroke="{INK}" stroke-width="0.8"/>'
            f'<path d="M12.8,9.6 l-2.2,2.8 h1.8 l-1.2,2.4 l2.4,-3 h-1.8 z" fill="{INK}"/>')


def magnifier(x=0, y=0, s=1.0):
    return (f'<g transform="translate({x},{y}) scale({s})">'
            f'<circle cx="6.5" cy="6.5" r="4.2" fill="#dff0ff" stroke="{INK}" stroke-width="1.4"/>'
            f'<path d="M9.6,9.6 l4.4,4.4" stroke="{INK}" stroke-width="2.2" stroke-linecap="round"/></g>')


def arrow(d, color=GREEN):
    return f'<path d="{d}" fill="{color}" stroke="{INK}" stroke-width="0.8" stroke-linejoin="round"/>'


def curved(left):
    if left:
        return ('<path d="M12.5,12.5 c0,-5 -3,-7 -7,-7" fill="none" stroke="%s" stroke-width="2"/>' % BLUE
                + arrow("M2,5.5 l4.5,-3.5 v7 z", BLUE))
    return ('<path d="M3.5,12.5 c0,-5 3,-7 7,-7" fill="none" stroke="%s" stroke-width="2"/>' % BLUE
            + arrow("M14,5.5 l-4.5,-3.5 v7 z", BLUE))


def scissors():
    return (f'<circle cx="4.5" cy="12" r="2.3" fill="none" stroke="{RED}" stroke-width="1.5"/>'
            f'<circle cx="11.5" cy="12" r="2.3" fill="none" stroke="{RED}" stroke-width="1.5"/>'
            f'<path d="M5.8,10.2 L11,1.5 M10.2,10.2 L5,1.5" stroke="{GREY}" stroke-width="1.5"/>'
            f'<circle cx="8" cy="6.7" r="0.8" fill="{INK}"/>')


def clipboard():
    return (f'<rect x="2.5" y="2.5" width="10" height="12" rx="1" fill="#c89b5a" stroke="{INK}"/>'
            f'<rect x="5" y="1.5" width="5" height="2.5" fill="{GREY}" stroke="{INK}"/>'
            + page(6.5, 6.5, 8, 9, "#ffffff", lines=False)
            + f'<path d="M8,10.5 h4 M8,12.5 h4" stroke="#9aa5b1"/>')


def printer():
    return (page(4.5, 1.5, 7, 6, "#ffffff", lines=False)
            + f'<rect x="1.5" y="6.5" width="13" height="6" rx="1" fill="{GREY}" stroke="{INK}"/>'
            + f'<rect x="4.5" y="10.5" width="7" height="4" fill="#ffffff" stroke="{INK}"/>'
            + f'<circle cx="12.5" cy="8.5" r="0.8" fill="{GREEN}"/>')


def floppy():
    return (f'<path d="M1.5,1.5 h11 l2,2 v11 h-13 z" fill="{BLUE}" stroke="{INK}"/>'
            f'<rect x="4" y="1.5" width="7" height="4.5" fill="#ffffff" stroke="{INK}"/>'
            f'<rect x="8.5" y="2.3" width="1.6" height="3" fill="{INK}"/>'
            f'<rect x="3.5" y="9" width="9" height="5.5" fill="#e9eef5" stroke="{INK}"/>')


def gear_code():
    s = page(1.5, 1.5, 10, 13, "#ffffff", lines=False)
    s += f'<path d="M5.5,5.5 l-2,2.5 l2,2.5 M7.5,5.5 l2,2.5 l-2,2.5" fill="none" stroke="{BLUE}" stroke-width="1.4"/>'
    s += f'<path d="M13.5,6 l-3.2,4.6 h2.4 l-1.6,4.2 l4.2,-5.6 h-2.4 l1.6,-3.2 z" fill="{YELLOW}" stroke="{INK}" stroke-width="0.8"/>'
    return s


def wand():
    return (f'<path d="M2,14 L10,6" stroke="{INK}" stroke-width="2.4" stroke-linecap="round"/>'
            f'<path d="M2,14 L7,9" stroke="{GREY}" stroke-width="1.2" stroke-linecap="round"/>'
            f'<path d="M12,0.8 l0.9,2.3 l2.3,0.9 l-2.3,0.9 l-0.9,2.3 l-0.9,-2.3 l-2.3,-0.9 l2.3,-0.9 z" fill="{YELLOW}" stroke="{INK}" stroke-width="0.7"/>'
            f'<path d="M5,2 l0.5,1.3 l1.3,0.5 l-1.3,0.5 l-0.5,1.3 l-0.5,-1.3 l-1.3,-0.5 l1.3,-0.5 z" fill="{ORANGE}"/>'
            f'<path d="M13.5,9 l0.4,1 l1,0.4 l-1,0.4 l-0.4,1 l-0.4,-1 l-1,-0.4 l1,-0.4 z" fill="{BLUE}"/>')


def tree_window():
    return (window(1.5, 1.5, 13, 13)
            + f'<path d="M4,5.5 v6 M4,7.5 h3 M4,11.5 h3" fill="none" stroke="{INK}" stroke-width="0.9"/>'
            + f'<rect x="7.5" y="6.5" width="4" height="2" fill="{YELLOW}" stroke="{INK}" stroke-width="0.6"/>'
            + f'<rect x="7.5" y="10.5" width="4" height="2" fill="{YELLOW}" stroke="{INK}" stroke-width="0.6"/>')


def properties():
    return (f'<rect x="2.5" y="1.5" width="11" height="13" rx="1" fill="#ffffff" stroke="{INK}"/>'
            + "".join(f'<rect x="4.5" y="{y}" width="2" height="2" fill="{c}"/>'
                      f'<path d="M8,{y+1} h4" stroke="{INK}"/>' for y, c in [(3.5, BLUE), (7, GREEN), (10.5, ORANGE)]))


def two_windows():
    return window(1.5, 1.5, 10, 8, GREY) + window(4.5, 5.5, 10, 9)


def help_book(lines=False):
    s = (f'<path d="M3.5,1.5 h9 v13 h-9 a1.5,1.5 0 0 1 -1.5,-1.5 v-10 a1.5,1.5 0 0 1 1.5,-1.5 z" fill="{BLUE}" stroke="{INK}"/>'
         f'<path d="M4.5,1.5 v13" stroke="#ffffff" stroke-width="0.8"/>')
    if lines:
        s += "".join(f'<path d="M6.5,{y} h4.5" stroke="#ffffff" stroke-width="1"/>' for y in (4.5, 7, 9.5, 12))
    else:
        s += f'<path d="M7,5.5 a1.8,1.8 0 1 1 2.2,1.8 v1.5" fill="none" stroke="#ffffff" stroke-width="1.3"/><circle cx="9.2" cy="11" r="0.8" fill="#ffffff"/>'
    return s


def whats_this():
    return (f'<path d="M1.5,1.5 v11 l2.7,-2.6 l2,4.4 l1.8,-0.8 l-2,-4.3 h3.7 z" fill="#ffffff" stroke="{INK}" stroke-linejoin="round"/>'
            f'<path d="M10,3.5 a2,2 0 1 1 2.5,2 v1.8" fill="none" stroke="{BLUE}" stroke-width="1.5"/>'
            f'<circle cx="12.5" cy="9.5" r="0.9" fill="{BLUE}"/>')


def big_x():
    return f'<path d="M3,3 l10,10 M13,3 l-10,10" stroke="{RED}" stroke-width="2.6" stroke-linecap="round"/>'


def sparkle():
    return (page(2.5, 1.5, 10, 13, "#ffffff")
            + f'<path d="M12.5,0.5 l0.9,2.3 l2.3,0.9 l-2.3,0.9 l-0.9,2.3 l-0.9,-2.3 l-2.3,-0.9 l2.3,-0.9 z" fill="{YELLOW}" stroke="{INK}" stroke-width="0.7"/>')


def replace():
    return (magnifier(0, 0, 0.75)
            + f'<rect x="9.5" y="1.5" width="5" height="5" fill="#ffffff" stroke="{INK}"/>'
            + f'<rect x="9.5" y="9.5" width="5" height="5" fill="{YELLOW}" stroke="{INK}"/>'
            + f'<path d="M12,7 v1.6" stroke="{GREEN}" stroke-width="1.5"/>'
            + arrow("M10.3,8 h3.4 l-1.7,1.6 z"))


def find_dir(forward):
    a = "M10,10.5 h3 v-2 l3,3.5 l-3,3.5 v-2 h-3 z" if forward else "M16,10.5 h-3 v-2 l-3,3.5 l3,3.5 v-2 h3 z"
    return magnifier(-1, -1, 0.9) + arrow(a)


def quill():
    return (f'<path d="M14.5,1 C8,2 4,6 3,12 L4,13 C7,11 11,8 14.5,1 z" fill="#ffffff" stroke="{INK}" stroke-linejoin="round"/>'
            f'<path d="M13,3 C9,6 6,9 2,15" fill="none" stroke="{BLUE}" stroke-width="1.2"/>'
            f'<path d="M1,15.5 h5" stroke="{INK}" stroke-width="1"/>')


PICTURES = {
    "ID_NewDataObjectLibrary": books(BLUE) + mark_new(),
    "ID_ExistDataObjectLibrary": books(BLUE) + mark_open(),
    "ID_RemoveDataObjectLibrary": books(BLUE) + mark_remove(),
    "ID_OpenDataObjectLibrary": books(BLUE) + mark_arrow(),
    "ID_NewTemplateLibrary": books(ORANGE) + mark_new(),
    "ID_ExistTemplateLibrary": books(ORANGE) + mark_open(),
    "ID_RemoveTemplateLibrary": books(ORANGE) + mark_remove(),
    "ID_OpenTemplateLibrary": books(ORANGE) + mark_arrow(),
    "ID_SaveWorkSpace": floppy(),
    "ID_OpenAccessDatabase": cylinder("#b5473a") + mark_open(),
    "ID_OpenODBCDatabase": cylinder(BLUE) + mark_plug(),
    "ID_RemoveDatabase": cylinder(GREY) + mark_remove(),
    "ID_NewTemplate": template() + mark_new(),
    "ID_AddTemplate": template() + mark_open(),
    "ID_RemoveTemplate": template() + mark_remove(),
    "ID_ViewTemplate": template() + mark_arrow(),
    "ID_NewDataObject": grid() + mark_new(),
    "ID_AddDataObject": grid() + mark_open(),
    "ID_RemoveDataObject": grid() + mark_remove(),
    "ID_ViewDataObject": grid() + mark_arrow(),
    "ID_Print": printer(),
    "ID_Undo": curved(True),
    "ID_Redo": curved(False),
    "ID_Cut": scissors(),
    "ID_Copy": page(1.5, 1.5, 9, 11, "#ffffff") + page(5.5, 4.5, 9, 11, "#ffffff"),
    "ID_Paste": clipboard(),
    "ID_Delete": big_x(),
    "ID_Find": magnifier(),
    "ID_FindNext": find_dir(True),
    "ID_FindPrevious": find_dir(False),
    "ID_Replace": replace(),
    "ID_GenerateCode": gear_code(),
    "ID_GenerateCodeWizard": wand(),
    "ID_DDRemove": folder() + mark_remove(),
    "ID_Open": folder(open_=True),
    "ID_New": sparkle(),
    "ID_Properties": properties(),
    "ID_WorkSpaceExplorer": tree_window(),
    "ID_Promote": arrow("M8,1.5 l6,6.5 h-3.5 v6.5 h-5 v-6.5 h-3.5 z"),
    "ID_Demote": arrow("M8,14.5 l6,-6.5 h-3.5 v-6.5 h-5 v6.5 h-3.5 z"),
    "ID_WIN1": two_windows(),
    "ID_Contents": help_book(False),
    "ID_Index": help_book(True),
    "ID_WhatsThis": whats_this(),
    "ID_CloseAll": two_windows() + mark_remove(),
    # explorer tabs and tree roots
    "IMG_PROJ": grid(),
    "IMG_TAB_DB": cylinder(BLUE),
    "IMG_TMPL": template(),
    "IMG_SERVER": cylinder(GREY, 1.5, 1, 8, 9) + cylinder(BLUE, 6.5, 6, 8, 9),
    "IMG_PROJS": books(BLUE),
    "IMG_TMPL_LIBS": books(ORANGE),
    "Quillmkr": quill(),
}

if __name__ == "__main__":
    os.makedirs(OUT, exist_ok=True)
    names = []
    for name, body in PICTURES.items():
        with open(os.path.join(OUT, name + ".svg"), "w") as f:
            f.write(svg(body))
        names.append(name)
    with open(os.path.join(OUT, "images.qrc"), "w") as f:
        f.write('<!DOCTYPE RCC>\n<RCC version="1.0">\n  <qresource prefix="/images">\n')
        for n in sorted(names):
            f.write(f'    <file>{n}.svg</file>\n')
        f.write("  </qresource>\n</RCC>\n")
