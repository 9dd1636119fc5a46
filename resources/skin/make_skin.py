#!/usr/bin/env python3
"""Writes the skin's SVG pictures and skin.qrc.

The pictures share one palette and one set of shapes, so they are generated rather than drawn
one by one; edit this file and run it again (python3 make_skin.py) to change the look.
Captions are not part of the pictures: the program draws them with the CJK font, and the
places of all elements are in common/ui/SkinLayout.cpp.
"""
import math
import os

HERE = os.path.dirname(os.path.abspath(__file__))

OLIVE = "#869419"     # text and lines
LIGHT = "#DBEE81"     # highlights
LIME = "#CADE1F"      # inner frames
GREEN = "#6CA22B"     # outer frames, title bands
ORANGE = "#FA6900"    # pointed-at faces
FRAME = "#98C559"     # field frames
BODY_TOP = "#FFFFFF"
BODY_BOTTOM = "#F2F8DC"

files = []


def write(name, body, w, h):
    svg = (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" '
           f'viewBox="0 0 {w} {h}">\n{body}\n</svg>\n')
    with open(os.path.join(HERE, name + ".svg"), "w", encoding="utf-8") as f:
        f.write(svg)
    files.append(name + ".svg")


def pts(points):
    return " ".join(f"{x},{y}" for x, y in points)


# Window outlines, the same arithmetic as the program's window masks.
def shape_outline(w, h, a, b, c):
    return [(0, h - 2), (0, 3), (a, 0), (round((w * 15 - b) / 15), 0), (w, 4), (w, h - 2), (w - 2, h), (c, h)]


def panel_outline(w, h):
    return [(0, h - 2), (0, 4), (4, 0), (round((w * 15 - 60) / 15), 0), (w, 4), (w, h - 2), (w - 2, h), (2, h)]


def rect_outline(w, h):
    return [(0, 0), (w, 0), (w, h), (0, h)]


def grad(id_, top, bottom, x2=0, y2=1):
    return (f'<linearGradient id="{id_}" x1="0" y1="0" x2="{x2}" y2="{y2}">'
            f'<stop offset="0" stop-color="{top}"/><stop offset="1" stop-color="{bottom}"/></linearGradient>')


def leaves(x, y, s, opacity):
    """A small sprig of three leaves, the skin's decoration."""
    out = []
    for angle, colour in ((-35, LIME), (10, GREEN), (55, LIGHT)):
        out.append(f'<ellipse cx="0" cy="{-s * 0.55}" rx="{s * 0.28}" ry="{s * 0.55}" fill="{colour}" '
                   f'transform="translate({x},{y}) rotate({angle})" opacity="{opacity}"/>')
    return "".join(out)


def window_background(name, w, h, outline, band, sprig=True):
    """Body with a soft gradient, a green title band of `band` pixels and a 1-pixel frame;
    `sprig` puts the leaves in the bottom right corner where no control stands."""
    poly = pts(outline)
    parts = [f'<defs>{grad("body", BODY_TOP, BODY_BOTTOM)}{grad("band", "#A6CF45", GREEN)}'
             '</defs>',
             f'<polygon points="{poly}" fill="url(#body)"/>',
             f'<g>']
    if band > 0:
        parts.append(f'<rect x="0" y="0" width="{w}" height="{band}" fill="url(#band)"/>')
        parts.append(f'<rect x="0" y="{band}" width="{w}" height="2" fill="{LIME}"/>')
        parts.append(f'<rect x="0" y="1" width="{w}" height="1" fill="#ffffff" opacity="0.35"/>')
    else:
        parts.append(f'<rect x="0" y="0" width="{w}" height="4" fill="url(#band)"/>')
    if sprig:
        parts.append(leaves(w - 22, h - 8, 16, 0.35))
        parts.append(leaves(w - 40, h - 4, 10, 0.25))
    parts.append('</g>')
    # What lies outside the outline (band corners, the outer half of the 2-pixel frame) is cut
    # away by the window mask, which uses the same outline.
    parts.append(f'<polygon points="{poly}" fill="none" stroke="{GREEN}" stroke-width="2" '
                 f'stroke-linejoin="miter"/>')
    write(name, "\n".join(parts), w, h)


def panel_background():
    w, h = 287, 500
    poly = pts(panel_outline(w, h))
    p = [f'<defs>{grad("body", BODY_TOP, BODY_BOTTOM)}{grad("band", "#A6CF45", GREEN)}'
         f'{grad("tabs", "#F4FAD8", LIGHT)}{grad("foot", LIGHT, "#C3DC63")}'
         '</defs>',
         f'<polygon points="{poly}" fill="url(#body)"/>',
         '<g>',
         f'<rect x="0" y="0" width="{w}" height="24" fill="url(#band)"/>',
         f'<rect x="0" y="1" width="{w}" height="1" fill="#ffffff" opacity="0.35"/>',
         # tab strip
         f'<rect x="0" y="24" width="{w}" height="21" fill="url(#tabs)"/>',
         f'<rect x="0" y="44" width="{w}" height="1" fill="{LIME}"/>']
    for x in (52, 112, 160, 214):
        p.append(f'<rect x="{x}" y="29" width="1" height="12" fill="{LIME}"/>')
    # grid well and its 54 cells
    p.append(f'<rect x="8.5" y="71.5" width="270" height="402" rx="3" fill="#FBFDF3" stroke="{LIME}"/>')
    for r in range(9):
        for c in range(6):
            x, y = 14 + 44 * c, 77 + 44 * r
            p.append(f'<rect x="{x - 0.5}" y="{y - 0.5}" width="40" height="40" rx="2" fill="#ffffff" '
                     f'stroke="#E6F1C2"/>')
    # footer
    p.append(f'<rect x="0" y="475" width="{w}" height="25" fill="url(#foot)"/>')
    p.append(f'<rect x="0" y="475" width="{w}" height="1" fill="{LIME}"/>')
    p.append('</g>')
    p.append(f'<polygon points="{poly}" fill="none" stroke="{GREEN}" stroke-width="2"/>')
    write("bg-panel", "\n".join(p), w, h)


def edit_background():
    w, h = 459, 535
    poly = pts(shape_outline(w, h, 4, 60, 2))
    p = [f'<defs>{grad("body", BODY_TOP, BODY_BOTTOM)}{grad("band", "#A6CF45", GREEN)}'
         f'{grad("tools", "#FBFDF0", LIGHT)}'
         '</defs>',
         f'<polygon points="{poly}" fill="url(#body)"/>',
         '<g>',
         f'<rect x="0" y="0" width="{w}" height="28" fill="url(#band)"/>',
         f'<rect x="0" y="1" width="{w}" height="1" fill="#ffffff" opacity="0.35"/>',
         f'<rect x="0" y="28" width="{w}" height="66" fill="url(#tools)"/>',
         f'<rect x="0" y="93" width="{w}" height="1" fill="{LIME}"/>',
         f'<rect x="176.5" y="98.5" width="273" height="402" rx="3" fill="#FBFDF3" stroke="{LIME}"/>']
    for r in range(9):
        for c in range(6):
            x, y = 183 + 44 * c, 104 + 44 * r
            p.append(f'<rect x="{x - 0.5}" y="{y - 0.5}" width="40" height="40" rx="2" fill="#ffffff" '
                     f'stroke="#E6F1C2"/>')
    p.append(f'<rect x="0" y="503" width="{w}" height="1" fill="{LIME}"/>')
    p.append('</g>')
    p.append(f'<polygon points="{poly}" fill="none" stroke="{GREEN}" stroke-width="2"/>')
    write("bg-edit", "\n".join(p), w, h)


# ---- faces of buttons: normal, pointed at, disabled ----------------------------------------

STATES = {
    "": dict(top="#FFFFFF", bottom="#E2F1A0", stroke=FRAME, icon=GREEN),
    "-hover": dict(top="#FFA95A", bottom=ORANGE, stroke="#E05A00", icon="#FFFFFF"),
    "-disabled": dict(top="#F4F4F4", bottom="#E2E2E2", stroke="#C4C4C4", icon="#B0B0B0"),
}


def text_button(w, h):
    for suffix, s in STATES.items():
        body = (f'<defs>{grad("g", s["top"], s["bottom"])}</defs>'
                f'<rect x="0.5" y="0.5" width="{w - 1}" height="{h - 1}" rx="{min(5, h / 2 - 1)}" '
                f'fill="url(#g)" stroke="{s["stroke"]}"/>'
                f'<rect x="2" y="1.5" width="{w - 4}" height="{h / 2 - 2}" rx="3" fill="#ffffff" opacity="0.35"/>')
        write(f"btn-{w}x{h}{suffix}", body, w, h)


def close_mark():
    w, h = 18, 31
    colours = {"": ("#8FC23A", GREEN), "-hover": ("#FFA95A", ORANGE), "-disabled": ("#E2E2E2", "#BDBDBD")}
    for suffix, (top, bottom) in colours.items():
        body = (f'<defs>{grad("g", top, bottom)}</defs>'
                f'<path d="M1 0 H17 V29 L9 25 L1 29 Z" fill="url(#g)" stroke="#ffffff" stroke-opacity="0.6"/>'
                f'<path d="M5.5 10.5 L12.5 17.5 M12.5 10.5 L5.5 17.5" stroke="#ffffff" stroke-width="2" '
                f'stroke-linecap="round"/>')
        write(f"close-mark{suffix}", body, w, h)


# Title-bar icons on a green band: a translucent square that turns orange when pointed at.
ICON_GLYPHS = {
    "close": '<path d="M5.5 5.5 L11.5 11.5 M11.5 5.5 L5.5 11.5" stroke="#fff" stroke-width="1.8" stroke-linecap="round"/>',
    "min": '<path d="M5 12 H12" stroke="#fff" stroke-width="2" stroke-linecap="round"/>',
    "mode": ('<rect x="4" y="4.5" width="5" height="8" rx="1" fill="none" stroke="#fff" stroke-width="1.3"/>'
             '<rect x="10" y="4.5" width="3" height="8" rx="1" fill="#fff"/>'),
    "settings": None,  # drawn by gear()
}


def gear(cx, cy, r, colour, hole):
    teeth = []
    for i in range(8):
        a = i * math.pi / 4
        x, y = cx + math.cos(a) * r * 1.05, cy + math.sin(a) * r * 1.05
        teeth.append(f'<rect x="{x - r * 0.22:.2f}" y="{y - r * 0.22:.2f}" width="{r * 0.44:.2f}" '
                     f'height="{r * 0.44:.2f}" rx="0.4" fill="{colour}" '
                     f'transform="rotate({i * 45} {x:.2f} {y:.2f})"/>')
    return ("".join(teeth) + f'<circle cx="{cx}" cy="{cy}" r="{r * 0.8:.2f}" fill="{colour}"/>'
            f'<circle cx="{cx}" cy="{cy}" r="{r * 0.35:.2f}" fill="{hole}"/>')


def title_icons():
    for name, w in (("close", 17), ("min", 17), ("mode", 17), ("settings", 19)):
        for suffix, fill, opacity in (("", "#ffffff", 0.18), ("-hover", ORANGE, 1.0)):
            glyph = ICON_GLYPHS[name] or gear(w / 2, 8.5, 4.2, "#ffffff", "#8DBB35" if not suffix else ORANGE)
            body = (f'<rect x="0.5" y="0.5" width="{w - 1}" height="16" rx="3" fill="{fill}" '
                    f'fill-opacity="{opacity}" stroke="#ffffff" stroke-opacity="0.55"/>{glyph}')
            write(f"icon-{name}{suffix}", body, w, 17)


def search_button():
    for suffix, fill in (("", GREEN), ("-hover", ORANGE)):
        body = (f'<rect x="0" y="0" width="17" height="16" rx="3" fill="{fill}"/>'
                f'<circle cx="7.5" cy="7" r="3.6" fill="none" stroke="#fff" stroke-width="1.6"/>'
                f'<path d="M10.2 9.8 L13.2 12.8" stroke="#fff" stroke-width="2" stroke-linecap="round"/>')
        write(f"search{suffix}", body, 17, 16)


def chip(w, h):
    """Small flat buttons of the panel and the editing window; the caption is drawn on top."""
    for suffix, fill, stroke in (("", "#F3F9DA", LIME), ("-hover", ORANGE, "#E05A00")):
        body = (f'<rect x="0.5" y="0.5" width="{w - 1}" height="{h - 1}" rx="3" fill="{fill}" '
                f'stroke="{stroke}"/>')
        write(f"chip-{w}x{h}{suffix}", body, w, h)


def tab_highlight(w, h):
    body = (f'<defs>{grad("g", "#FFFFFF", "#F6FBE2")}</defs>'
            f'<path d="M0.5 {h} V4 Q0.5 0.5 4 0.5 H{w - 4} Q{w - 0.5} 0.5 {w - 0.5} 4 V{h}" '
            f'fill="url(#g)" stroke="{GREEN}"/>'
            f'<rect x="3" y="{h - 2}" width="{w - 6}" height="2" rx="1" fill="{ORANGE}"/>')
    write(f"tab-{w}x{h}", body, w, h)


def logo():
    # The mark only; the name beside it is drawn as text.
    body = (f'<circle cx="8.5" cy="8.5" r="7.5" fill="#ffffff"/>'
            f'<circle cx="8.5" cy="8.5" r="6.3" fill="{ORANGE}"/>'
            f'<circle cx="6.3" cy="7" r="1" fill="#fff"/><circle cx="10.7" cy="7" r="1" fill="#fff"/>'
            f'<path d="M5.3 10 Q8.5 13.4 11.7 10" fill="none" stroke="#fff" stroke-width="1.3" '
            f'stroke-linecap="round"/>')
    write("logo", body, 125, 17)
    write("logo-hover", body.replace(ORANGE, "#FF8A2A"), 125, 17)


def strips():
    # ticker 1 at the panel's foot, ticker 2 (with its inner window) under the tabs, and the
    # strip that covers the page buttons on the tools tab
    write("ticker1", f'<rect x="0.5" y="0.5" width="143" height="18" rx="3" fill="#ffffff" fill-opacity="0.8" '
                     f'stroke="{LIME}"/><path d="M6 6 L10 9.5 L6 13 Z" fill="{ORANGE}"/>', 144, 19)
    write("ticker2", f'<rect x="0" y="0" width="225" height="21" fill="#F6FBE2"/>'
                     f'<path d="M2 7 L6 10.5 L2 14 Z" fill="{ORANGE}"/>', 225, 21)
    write("ticker2-window", f'<rect x="0.5" y="2.5" width="208" height="16" rx="3" fill="#ffffff" '
                            f'stroke="{LIME}"/>', 209, 21)
    write("page-cover", f'<defs>{grad("g", LIGHT, "#C3DC63")}</defs>'
                        f'<rect x="0" y="0" width="120" height="19" fill="url(#g)"/>', 120, 19)


def toolbar_buttons():
    """The mini toolbar: five stacked buttons 25 pixels wide."""
    icons = {
        1: ('<circle cx="12.5" cy="14" r="7" fill="{c}"/><circle cx="10" cy="12.5" r="1.1" fill="{b}"/>'
            '<circle cx="15" cy="12.5" r="1.1" fill="{b}"/><path d="M9.2 15.6 Q12.5 19 15.8 15.6" fill="none" '
            'stroke="{b}" stroke-width="1.3" stroke-linecap="round"/>'),
        2: ('<rect x="5.5" y="4.5" width="14" height="13" rx="2" fill="none" stroke="{c}" stroke-width="1.5"/>'
            '<circle cx="10" cy="9" r="1.6" fill="{c}"/><path d="M6 16.5 L11 12 L14 14.5 L16 13 L19 16.5 Z" fill="{c}"/>'),
        3: ('<path d="M5 6 H20 Q21 6 21 7 V14 Q21 15 20 15 H11 L7.5 18 V15 H5 Q4 15 4 14 V7 Q4 6 5 6 Z" '
            'fill="{c}"/><circle cx="8.5" cy="10.5" r="1.1" fill="{b}"/><circle cx="12.5" cy="10.5" r="1.1" '
            'fill="{b}"/><circle cx="16.5" cy="10.5" r="1.1" fill="{b}"/>'),
        4: ('<path d="M15.8 4.5 A4 4 0 0 0 11.6 9.6 L5.5 15.7 A1.4 1.4 0 0 0 7.5 17.7 L13.6 11.6 '
            'A4 4 0 0 0 18.7 7.4 L16.4 9.7 L14.5 9.2 L14 7.3 Z" fill="{c}"/>'),
        5: None,
    }
    sizes = {1: 27, 2: 22, 3: 22, 4: 20, 5: 28}
    for n, h in sizes.items():
        for suffix, top, bottom, c, b in (("", "#FFFFFF", LIGHT, GREEN, "#ffffff"),
                                          ("-hover", "#FFA95A", ORANGE, "#ffffff", ORANGE)):
            # Rounded ends only at the top of the first and the bottom of the last button.
            if n == 1:
                shape = f'M0 {h} V5 Q0 0 5 0 H20 Q25 0 25 5 V{h} Z'
            elif n == 5:
                shape = f'M0 0 H25 V{h - 5} Q25 {h} 20 {h} H5 Q0 {h} 0 {h - 5} Z'
            else:
                shape = f'M0 0 H25 V{h} H0 Z'
            icon = icons[n].format(c=c, b=b) if icons[n] else gear(12.5, h / 2, 5, c, b)
            offset = (h - 22) / 2 if n != 1 else 2.5
            body = (f'<defs>{grad("g", top, bottom)}</defs><path d="{shape}" fill="url(#g)" stroke="{GREEN}" '
                    f'stroke-width="1.4"/><rect x="3" y="{h - 0.5}" width="19" height="0.5" fill="{LIME}"/>'
                    f'<g transform="translate(0 {offset if n != 5 else 0})">{icon}</g>')
            write(f"toolbar-{n}{suffix}", body, 25, h)


# Editing window tiles: a large icon over the caption; the face shows only when pointed at.
TILE_ICONS = {
    "addcat": ('<path d="M6 9 H14 L16 11 H28 V25 H6 Z" fill="{c}"/>'
               '<path d="M17 18 H23 M20 15 V21" stroke="{b}" stroke-width="2" stroke-linecap="round"/>'),
    "delcat": ('<path d="M6 9 H14 L16 11 H28 V25 H6 Z" fill="{c}"/>'
               '<path d="M17 18 H23" stroke="{b}" stroke-width="2" stroke-linecap="round"/>'),
    "addface": ('<circle cx="16" cy="17" r="9" fill="{c}"/><circle cx="13" cy="15" r="1.3" fill="{b}"/>'
                '<circle cx="19" cy="15" r="1.3" fill="{b}"/><path d="M12 19 Q16 23 20 19" fill="none" '
                'stroke="{b}" stroke-width="1.5" stroke-linecap="round"/><circle cx="25" cy="9" r="4.5" '
                'fill="{o}"/><path d="M25 6.6 V11.4 M22.6 9 H27.4" stroke="#fff" stroke-width="1.4"/>'),
    "import": ('<path d="M5 10 H13 L15 12 H28 V26 H5 Z" fill="{c}"/><path d="M16.5 6 V19 M12 15 L16.5 19.5 '
               'L21 15" fill="none" stroke="{o}" stroke-width="2.2" stroke-linecap="round" '
               'stroke-linejoin="round"/>'),
    "rename": ('<path d="M8 24 L9.5 18.5 L21 7 L25 11 L13.5 22.5 Z" fill="{c}"/><path d="M8 24 L9.5 18.5 '
               'L13.5 22.5 Z" fill="{o}"/><path d="M7 27 H26" stroke="{c}" stroke-width="1.5"/>'),
    "delete": ('<path d="M9 11 H23 L21.8 26 H10.2 Z" fill="{c}"/><rect x="7" y="7.5" width="18" height="2.6" '
               'rx="1.2" fill="{c}"/><rect x="13" y="5" width="6" height="3" rx="1" fill="{c}"/>'
               '<path d="M13.5 14 V23 M18.5 14 V23" stroke="{b}" stroke-width="1.4"/>'),
    "close": ('<rect x="7" y="6" width="14" height="20" rx="1.5" fill="{c}"/><circle cx="17.5" cy="16.5" '
              'r="1.3" fill="{b}"/><path d="M21 16 H28 M25 13 L28 16 L25 19" fill="none" stroke="{o}" '
              'stroke-width="2" stroke-linecap="round" stroke-linejoin="round"/>'),
}
TILES = {"addcat": 75, "delcat": 86, "addface": 64, "import": 63, "rename": 54, "delete": 48, "close": 52}


def tiles():
    for name, w in TILES.items():
        h = 55
        for suffix, face, c, b, o in (("", None, GREEN, "#ffffff", ORANGE),
                                      ("-hover", "hover", GREEN, "#ffffff", ORANGE),
                                      ("-disabled", None, "#BDBDBD", "#ffffff", "#CFCFCF")):
            bg = ""
            if face:
                bg = (f'<defs>{grad("g", "#FFFFFF", LIGHT)}</defs><rect x="1.5" y="1.5" width="{w - 3}" '
                      f'height="{h - 3}" rx="5" fill="url(#g)" stroke="{ORANGE}"/>')
            icon = TILE_ICONS[name].format(c=c, b=b, o=o)
            body = f'{bg}<g transform="translate({w / 2 - 16.5} 3)">{icon}</g>'
            write(f"tile-{name}{suffix}", body, w, h)


def glyphs():
    """Small 12 x 12 marks in front of link captions."""
    g = {
        "plus": f'<circle cx="6" cy="6" r="5.5" fill="{GREEN}"/><path d="M6 3 V9 M3 6 H9" stroke="#fff" stroke-width="1.6"/>',
        "globe": (f'<circle cx="6" cy="6" r="5" fill="none" stroke="{GREEN}" stroke-width="1.2"/>'
                  f'<ellipse cx="6" cy="6" rx="2.2" ry="5" fill="none" stroke="{GREEN}"/>'
                  f'<path d="M1 6 H11" stroke="{GREEN}"/>'),
        "upload": (f'<circle cx="6" cy="6" r="5.5" fill="{ORANGE}"/><path d="M6 9 V3.5 M3.6 5.8 L6 3.4 L8.4 5.8" '
                   f'fill="none" stroke="#fff" stroke-width="1.5" stroke-linecap="round" stroke-linejoin="round"/>'),
        "prev": f'<circle cx="6" cy="6" r="5.5" fill="{GREEN}"/><path d="M7.2 3.5 L4.6 6 L7.2 8.5" fill="none" stroke="#fff" stroke-width="1.6" stroke-linecap="round" stroke-linejoin="round"/>',
        "next": f'<circle cx="6" cy="6" r="5.5" fill="{GREEN}"/><path d="M4.8 3.5 L7.4 6 L4.8 8.5" fill="none" stroke="#fff" stroke-width="1.6" stroke-linecap="round" stroke-linejoin="round"/>',
        "home": f'<path d="M1.5 6 L6 1.8 L10.5 6 V10.5 H7.3 V7.5 H4.7 V10.5 H1.5 Z" fill="{GREEN}"/>',
        "heart": f'<path d="M6 10.5 L1.8 6.3 A2.5 2.5 0 0 1 6 3 A2.5 2.5 0 0 1 10.2 6.3 Z" fill="{ORANGE}"/>',
    }
    for name, body in g.items():
        write(f"glyph-{name}", body, 12, 12)


def panels():
    # wait and done panels of the add, import and upload windows
    for name, mark in (("panel-wait", ""),
                       ("panel-done", f'<circle cx="127" cy="38" r="16" fill="{GREEN}"/><path d="M119 38 L125 44 '
                                      f'L136 32" fill="none" stroke="#fff" stroke-width="3.2" stroke-linecap="round" '
                                      f'stroke-linejoin="round"/>')):
        body = (f'<defs>{grad("g", "#FFFFFF", "#EEF7CC")}</defs>'
                f'<rect x="0.5" y="0.5" width="253" height="103" rx="6" fill="url(#g)" stroke="{GREEN}"/>'
                f'<rect x="3.5" y="3.5" width="247" height="97" rx="4" fill="none" stroke="{LIME}"/>{mark}')
        write(name, body, 254, 104)
    # decoration and upload banner of the editing window
    deco = [f'<defs>{grad("g", "#FFFFFF", LIGHT)}</defs>',
            f'<rect x="0.5" y="0.5" width="152" height="84" rx="5" fill="url(#g)" stroke="{LIME}"/>']
    for cx, cy, r, col in ((40, 44, 20, ORANGE), (80, 36, 15, GREEN), (112, 50, 17, "#A6CF45")):
        deco.append(f'<circle cx="{cx}" cy="{cy}" r="{r}" fill="{col}"/>'
                    f'<circle cx="{cx - r * 0.35:.1f}" cy="{cy - r * 0.2:.1f}" r="{r * 0.13:.1f}" fill="#fff"/>'
                    f'<circle cx="{cx + r * 0.35:.1f}" cy="{cy - r * 0.2:.1f}" r="{r * 0.13:.1f}" fill="#fff"/>'
                    f'<path d="M{cx - r * 0.45:.1f} {cy + r * 0.2:.1f} Q{cx} {cy + r * 0.7:.1f} {cx + r * 0.45:.1f} '
                    f'{cy + r * 0.2:.1f}" fill="none" stroke="#fff" stroke-width="{max(1.4, r * 0.12):.1f}" '
                    f'stroke-linecap="round"/>')
    deco.append(leaves(140, 80, 12, 0.6))
    write("edit-decoration", "".join(deco), 153, 85)
    for suffix, top, bottom in (("", "#FFB46E", ORANGE), ("-hover", "#A6CF45", GREEN)):
        body = (f'<defs>{grad("g", top, bottom)}</defs><rect x="0.5" y="0.5" width="152" height="48" rx="6" '
                f'fill="url(#g)" stroke="#ffffff" stroke-opacity="0.5"/>'
                f'<circle cx="24" cy="24.5" r="13" fill="#fff" fill-opacity="0.25"/>'
                f'<path d="M24 31 V17.5 M18.5 22.5 L24 17 L29.5 22.5" fill="none" stroke="#fff" stroke-width="2.6" '
                f'stroke-linecap="round" stroke-linejoin="round"/>')
        write(f"upload-banner{suffix}", body, 153, 49)


def menu_strips():
    """Icon strips of the menu boxes. Entry i of a list stands at T + (i-1)*S in the box and the
    strip at 3, so its icon is centred at T + 5 + (i-1)*S in the strip (text 17 pixels high)."""
    c, o = GREEN, ORANGE
    ic = {
        "help": f'<circle r="5.5" fill="{c}"/><path d="M-1.8 -1.6 A1.9 1.9 0 1 1 0.6 0.2 Q0 0.6 0 1.6" fill="none" stroke="#fff" stroke-width="1.4" stroke-linecap="round"/><circle cy="3.4" r="0.8" fill="#fff"/>',
        "settings": gear(0, 0, 4.2, c, "#fff"),
        "update": f'<circle r="5.5" fill="{o}"/><path d="M0 -3 V2 M-2.4 -0.4 L0 2.2 L2.4 -0.4" fill="none" stroke="#fff" stroke-width="1.5" stroke-linecap="round" stroke-linejoin="round"/>',
        "check": f'<path d="M3.8 -2.5 A4.4 4.4 0 1 0 4.2 1.8" fill="none" stroke="{c}" stroke-width="1.6" stroke-linecap="round"/><path d="M1.6 -3.6 L4.4 -3.2 L4 -0.4" fill="none" stroke="{c}" stroke-width="1.6" stroke-linecap="round" stroke-linejoin="round"/>',
        "about": f'<circle r="5.5" fill="{c}"/><circle cy="-2.6" r="0.9" fill="#fff"/><path d="M0 -0.6 V3.2" stroke="#fff" stroke-width="1.6" stroke-linecap="round"/>',
        "home": f'<path d="M-5 0 L0 -4.6 L5 0 V5 H1.6 V1.6 H-1.6 V5 H-5 Z" fill="{c}"/>',
        "idea": f'<path d="M-4.5 -4 H4.5 Q5.5 -4 5.5 -3 V2 Q5.5 3 4.5 3 H-0.5 L-3 5.4 V3 H-4.5 Q-5.5 3 -5.5 2 V-3 Q-5.5 -4 -4.5 -4 Z" fill="{c}"/>',
        "heart": f'<path d="M0 5 L-4.6 0.4 A2.7 2.7 0 0 1 0 -3.4 A2.7 2.7 0 0 1 4.6 0.4 Z" fill="{o}"/>',
        "face": f'<circle r="5.5" fill="{o}"/><circle cx="-2" cy="-1.2" r="0.9" fill="#fff"/><circle cx="2" cy="-1.2" r="0.9" fill="#fff"/><path d="M-2.6 1.4 Q0 3.8 2.6 1.4" fill="none" stroke="#fff" stroke-width="1.1" stroke-linecap="round"/>',
        "tag": f'<path d="M-5 -1 L-1 -5 H5 V1 L1 5 Z" fill="{c}"/><circle cx="2.4" cy="-2.4" r="1" fill="#fff"/>',
        "palette": f'<path d="M0 -5.5 A5.5 5.5 0 1 0 0 5.5 Q1.8 5.5 1.2 3.6 Q0.6 1.8 2.6 1.8 H4 Q5.5 1.8 5.5 0 A5.5 5.5 0 0 0 0 -5.5 Z" fill="{c}"/><circle cx="-2.4" cy="-1.6" r="1" fill="#fff"/><circle cx="0.6" cy="-3" r="1" fill="{o}"/><circle cx="-2.2" cy="1.8" r="1" fill="#DBEE81"/>',
        "bulb": f'<path d="M0 -5.5 A4 4 0 0 1 2.6 1.4 V3 H-2.6 V1.4 A4 4 0 0 1 0 -5.5 Z" fill="{o}"/><rect x="-2.2" y="3.6" width="4.4" height="1.8" rx="0.8" fill="{c}"/>',
        "shield": f'<path d="M0 -5.5 L5 -3.5 V0 Q5 4 0 5.8 Q-5 4 -5 0 V-3.5 Z" fill="{c}"/><path d="M-2.2 0 L-0.5 1.8 L2.4 -1.4" fill="none" stroke="#fff" stroke-width="1.4" stroke-linecap="round" stroke-linejoin="round"/>',
        "card": f'<rect x="-5.5" y="-4" width="11" height="8" rx="1" fill="{o}"/><path d="M-5 -3.4 L0 0.6 L5 -3.4" fill="none" stroke="#fff" stroke-width="1.1"/>',
        "star": f'<path d="M0 -5.5 L1.6 -1.8 L5.5 -1.6 L2.5 1 L3.4 5 L0 2.8 L-3.4 5 L-2.5 1 L-5.5 -1.6 L-1.6 -1.8 Z" fill="{c}"/>',
        "spark": f'<path d="M0 -5.5 Q0.8 -0.8 5.5 0 Q0.8 0.8 0 5.5 Q-0.8 0.8 -5.5 0 Q-0.8 -0.8 0 -5.5 Z" fill="{o}"/>',
        "right": f'<rect x="-5.5" y="-4.5" width="11" height="9" rx="1" fill="none" stroke="{c}" stroke-width="1.2"/><rect x="1" y="-4.5" width="4.5" height="9" fill="{c}"/>',
        "left": f'<rect x="-5.5" y="-4.5" width="11" height="9" rx="1" fill="none" stroke="{c}" stroke-width="1.2"/><rect x="-5.5" y="-4.5" width="4.5" height="9" fill="{c}"/>',
        "alone": f'<rect x="-5.5" y="-4.5" width="11" height="9" rx="1.2" fill="{c}"/><rect x="-4" y="-2" width="8" height="5" fill="#fff"/>',
        "bullet": f'<circle r="2.6" fill="{c}"/>',
        "up": f'<circle r="5.5" fill="{c}"/><path d="M-2.6 1.2 L0 -1.6 L2.6 1.2" fill="none" stroke="#fff" stroke-width="1.6" stroke-linecap="round" stroke-linejoin="round"/>',
        "down": f'<circle r="5.5" fill="{c}"/><path d="M-2.6 -1.2 L0 1.6 L2.6 -1.2" fill="none" stroke="#fff" stroke-width="1.6" stroke-linecap="round" stroke-linejoin="round"/>',
        "moveto": f'<path d="M-5.5 -3.5 H-1.5 L0 -2 H5.5 V4.5 H-5.5 Z" fill="{c}"/><path d="M-1.5 1.2 H2.5 M1 -0.4 L2.7 1.2 L1 2.8" fill="none" stroke="#fff" stroke-width="1.2" stroke-linecap="round" stroke-linejoin="round"/>',
        "target": f'<circle r="5" fill="none" stroke="{o}" stroke-width="1.4"/><circle r="1.8" fill="{o}"/><path d="M0 -6 V-3.4 M0 6 V3.4 M-6 0 H-3.4 M6 0 H3.4" stroke="{o}" stroke-width="1.2"/>',
        "copy": f'<rect x="-5" y="-5" width="7" height="8" rx="1" fill="none" stroke="{c}" stroke-width="1.2"/><rect x="-2" y="-2" width="7" height="8" rx="1" fill="{c}"/>',
        "code": f'<path d="M-2.4 -3.6 L-5.4 0 L-2.4 3.6 M2.4 -3.6 L5.4 0 L2.4 3.6" fill="none" stroke="{c}" stroke-width="1.5" stroke-linecap="round" stroke-linejoin="round"/>',
        "trash": f'<path d="M-4 -2.4 H4 L3.3 5 H-3.3 Z" fill="{c}"/><rect x="-5" y="-4.4" width="10" height="1.6" rx="0.7" fill="{c}"/><rect x="-1.6" y="-5.8" width="3.2" height="1.8" rx="0.6" fill="{c}"/>',
        "pencil": f'<path d="M-5 5 L-4.2 2 L2.6 -4.8 L4.8 -2.6 L-2 4.2 Z" fill="{c}"/><path d="M-5 5 L-4.2 2 L-2 4.2 Z" fill="{o}"/>',
    }
    layouts = {
        # strip: (height, T, S, icons)
        0: (146, 8, 18, ["help", "settings", "update", "check", "about", "home", "idea", "heart"]),
        1: (144, 6, 18, ["face", "tag", "palette", "bulb", "shield", "card", "star", "spark"]),
        2: (54, 8, 16, ["right", "left", "alone"]),
        3: (74, 8, 16, ["bullet"] * 4),
        4: (147, 8, 18, ["up", "down", "moveto", "target", "copy", "code", "trash", "pencil"]),
    }
    for n, (h, t, s, names) in layouts.items():
        body = [f'<rect x="0" y="0" width="21" height="{h}" rx="2" fill="{LIGHT}" fill-opacity="0.45"/>']
        for i, name in enumerate(names):
            cy = t + 5 + i * s
            body.append(f'<g transform="translate(10.5 {cy})">{ic[name]}</g>')
        write(f"menu-strip{n}", "".join(body), 21, h)


def field_marks():
    for suffix, on in (("", False), ("-on", True)):
        r = (f'<circle cx="6.5" cy="6.5" r="5.6" fill="#fff" stroke="{GREEN}" stroke-width="1.2"/>'
             + (f'<circle cx="6.5" cy="6.5" r="3" fill="{ORANGE}"/>' if on else ""))
        write(f"radio{suffix}", r, 13, 13)
        c = (f'<rect x="0.6" y="0.6" width="11.8" height="11.8" rx="2" fill="#fff" stroke="{GREEN}" stroke-width="1.2"/>'
             + (f'<path d="M3 6.6 L5.5 9 L10 4" fill="none" stroke="{ORANGE}" stroke-width="1.8" '
                f'stroke-linecap="round" stroke-linejoin="round"/>' if on else ""))
        write(f"check{suffix}", c, 13, 13)


def main():
    panel_background()
    edit_background()
    window_background("bg-dialog", 254, 104, rect_outline(254, 104), 0)
    window_background("bg-dialog-tall", 254, 254, rect_outline(254, 254), 0)
    window_background("bg-copy", 255, 254, rect_outline(255, 254), 26, False)
    window_background("bg-add", 398, 280, shape_outline(398, 280, 4, 60, 2), 28)
    window_background("bg-import", 398, 280, shape_outline(398, 280, 3, 45, 1), 28)
    window_background("bg-capture", 399, 280, shape_outline(399, 280, 3, 45, 1), 28)
    window_background("bg-settings", 459, 260, shape_outline(459, 260, 4, 60, 2), 28, False)
    window_background("bg-updater", 287, 180, shape_outline(287, 180, 4, 60, 2), 25, False)
    window_background("bg-notice", 250, 163, shape_outline(250, 163, 3, 45, 1), 21, False)
    for w, h in ((59, 20), (81, 25), (75, 25)):
        text_button(w, h)
    for w, h in ((40, 15), (42, 17), (45, 17), (49, 17), (44, 15), (41, 15), (37, 17), (41, 17)):
        chip(w, h)
    tab_highlight(47, 18)
    tab_highlight(59, 18)
    close_mark()
    title_icons()
    search_button()
    logo()
    strips()
    toolbar_buttons()
    tiles()
    glyphs()
    panels()
    menu_strips()
    field_marks()
    with open(os.path.join(HERE, "skin.qrc"), "w", encoding="utf-8") as f:
        f.write('<!DOCTYPE RCC>\n<RCC version="1.0">\n  <qresource prefix="/skin">\n')
        for name in sorted(files):
            f.write(f"    <file>{name}</file>\n")
        f.write("  </qresource>\n</RCC>\n")


if __name__ == "__main__":
    main()
