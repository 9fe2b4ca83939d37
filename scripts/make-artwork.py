#!/usr/bin/env python3
"""Draws the client's artwork into client/resources/images/.

One dark theme for everything: deep navy surfaces, a blue accent, white glyphs. Every picture is
described here as SVG; the .svg files are written as they are, the .png/.ico/.jpg files are rendered
from the same description with ImageMagick's convert (raster descriptions use solid fills only, which
its built-in renderer draws faithfully). Run it after changing a picture and commit the results:
    scripts/make-artwork.py
"""
import os
import subprocess
import sys
import tempfile
from pathlib import Path

OUT = Path(__file__).resolve().parent.parent / "client" / "resources" / "images"
# The application icon for the desktop's menus, in the hicolor theme's layout (installed by the package).
DESKTOP_ICONS = Path(__file__).resolve().parent.parent / "client" / "desktop" / "icons"
DESKTOP_ICON_NAME = "com.kiravo.Kiravo"
DESKTOP_ICON_SIZES = (16, 22, 24, 32, 48, 64, 128, 256, 512)

# The palette.
NAVY = "#0F1424"
PANEL = "#1C2235"
PANEL_HI = "#262E48"
LINE = "#3A4466"
ACCENT = "#2F80ED"
ACCENT_HI = "#108EE9"
WHITE = "#FFFFFF"
MUTED = "#8A94B3"
DANGER = "#E5484D"
GREEN = "#2BB673"


def svg(width, height, body, view=None, defs=""):
    view = view or f"0 0 {width} {height}"
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{height}" viewBox="{view}">'
            f"{('<defs>' + defs + '</defs>') if defs else ''}{body}</svg>\n")


# ---- glyphs on a 64x64 grid (solid fills and strokes, shared by SVG and raster pictures) ----

def g_camera(c):
    return (f'<rect x="8" y="18" width="34" height="28" rx="6" fill="{c}"/>'
            f'<path d="M44 28 L56 20 L56 44 L44 36 Z" fill="{c}"/>')


def g_join(c):
    return (f'<path d="M30 12 H48 a6 6 0 0 1 6 6 V46 a6 6 0 0 1 -6 6 H30" stroke="{c}" stroke-width="5" '
            f'fill="none" stroke-linecap="round" stroke-linejoin="round"/>'
            f'<path d="M10 32 H38 M28 21 L39 32 L28 43" stroke="{c}" stroke-width="5" fill="none" '
            f'stroke-linecap="round" stroke-linejoin="round"/>')


def g_list(c):
    return (f'<rect x="12" y="10" width="40" height="46" rx="6" stroke="{c}" stroke-width="5" fill="none"/>'
            f'<path d="M22 24 H42 M22 33 H42 M22 42 H34" stroke="{c}" stroke-width="5" stroke-linecap="round"/>')


def g_person(c):
    return (f'<circle cx="32" cy="24" r="11" fill="{c}"/>'
            f'<path d="M12 54 C12 40 52 40 52 54 Z" fill="{c}"/>')


def g_mic(c):
    return (f'<rect x="24" y="8" width="16" height="30" rx="8" fill="{c}"/>'
            f'<path d="M16 30 C16 50 48 50 48 30 M32 46 V56 M24 56 H40" stroke="{c}" stroke-width="4" '
            f'fill="none" stroke-linecap="round"/>')


def g_cross(c, w=6):
    return (f'<path d="M18 18 L46 46 M46 18 L18 46" stroke="{c}" stroke-width="{w}" '
            f'stroke-linecap="round"/>')


def g_minus_line(c):
    return f'<path d="M16 32 H48" stroke="{c}" stroke-width="6" stroke-linecap="round"/>'


def g_back(c):
    return (f'<path d="M38 14 L20 32 L38 50" stroke="{c}" stroke-width="7" fill="none" '
            f'stroke-linecap="round" stroke-linejoin="round"/>')


def g_calendar(c):
    return (f'<rect x="10" y="14" width="44" height="40" rx="6" stroke="{c}" stroke-width="5" fill="none"/>'
            f'<path d="M10 26 H54 M22 8 V18 M42 8 V18" stroke="{c}" stroke-width="5" stroke-linecap="round"/>'
            f'<rect x="19" y="33" width="8" height="7" fill="{c}"/><rect x="29" y="33" width="8" height="7" fill="{c}"/>'
            f'<rect x="39" y="33" width="8" height="7" fill="{c}"/><rect x="19" y="43" width="8" height="7" fill="{c}"/>')


def g_search(c):
    return (f'<circle cx="28" cy="28" r="15" stroke="{c}" stroke-width="6" fill="none"/>'
            f'<path d="M39 39 L52 52" stroke="{c}" stroke-width="7" stroke-linecap="round"/>')


def g_power(c):
    return (f'<path d="M22 18 A20 20 0 1 0 42 18" stroke="{c}" stroke-width="6" fill="none" stroke-linecap="round"/>'
            f'<path d="M32 8 V32" stroke="{c}" stroke-width="6" stroke-linecap="round"/>')


def g_tick(c):
    return (f'<path d="M16 33 L28 45 L49 21" stroke="{c}" stroke-width="7" fill="none" '
            f'stroke-linecap="round" stroke-linejoin="round"/>')


def g_triangle_down(c):
    return f'<path d="M14 22 H50 L32 44 Z" fill="{c}"/>'


def g_triangle_right(c):
    return f'<path d="M22 14 V50 L44 32 Z" fill="{c}"/>'


def g_triangle_left(c):
    return f'<path d="M42 14 V50 L20 32 Z" fill="{c}"/>'


def g_double(c, right):
    if right:
        return f'<path d="M12 16 V48 L30 32 Z M34 16 V48 L52 32 Z" fill="{c}"/>'
    return f'<path d="M52 16 V48 L34 32 Z M30 16 V48 L12 32 Z" fill="{c}"/>'


def icon(glyph, size=64, background=None, radius=14):
    bg = f'<rect x="0" y="0" width="64" height="64" rx="{radius}" fill="{background}"/>' if background else ""
    return svg(size, size, bg + glyph, view="0 0 64 64")


def circle_icon(glyph, size, fill, stroke=None):
    ring = f' stroke="{stroke}" stroke-width="3"' if stroke else ""
    return svg(size, size, f'<circle cx="32" cy="32" r="29" fill="{fill}"{ring}/>' + glyph, view="0 0 64 64")


# ---- vector pictures (Qt renders these, gradients allowed) ----

def logo():
    defs = (f'<linearGradient id="mark" x1="0" y1="0" x2="1" y2="1"><stop offset="0" stop-color="{ACCENT_HI}"/>'
            f'<stop offset="1" stop-color="{ACCENT}"/></linearGradient>')
    mark = ('<g transform="translate(12 15) scale(1.75)">'
            '<rect x="0" y="0" width="64" height="64" rx="16" fill="url(#mark)"/>'
            f'<g transform="translate(4 2) scale(0.88)">{g_camera(WHITE)}</g></g>')
    text = (f'<text x="140" y="95" font-family="Noto Sans, DejaVu Sans, Arial, sans-serif" font-size="70" '
            f'font-weight="700" letter-spacing="6" fill="{WHITE}">KIRAVO</text>'
            f'<rect x="144" y="110" width="300" height="5" rx="2.5" fill="{ACCENT_HI}"/>')
    return svg(465, 142, mark + text, defs=defs)


def home_button(glyph):
    # No words: the home page draws the button's (translated) text into the empty lower band.
    defs = (f'<linearGradient id="tile" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="{PANEL_HI}"/>'
            f'<stop offset="1" stop-color="{PANEL}"/></linearGradient>'
            f'<linearGradient id="disc" x1="0" y1="0" x2="1" y2="1"><stop offset="0" stop-color="{ACCENT_HI}"/>'
            f'<stop offset="1" stop-color="{ACCENT}"/></linearGradient>')
    body = (f'<rect x="6" y="6" width="308" height="308" rx="36" fill="url(#tile)" stroke="{LINE}" stroke-width="2"/>'
            f'<circle cx="160" cy="134" r="74" fill="url(#disc)"/>'
            f'<g transform="translate(116 90) scale(1.375)">{glyph(WHITE)}</g>')
    return svg(320, 320, body, defs=defs)


def nav_button(glyph, checked):
    # No words: the navigation shows its buttons' (translated) texts right of the glyph, from x 66.
    fill = ACCENT if checked else "none"
    text = WHITE if checked else MUTED
    body = (f'<rect x="2" y="2" width="256" height="60" rx="12" fill="{fill}"/>'
            f'<g transform="translate(20 14) scale(0.56)">{glyph(text)}</g>')
    return svg(260, 64, body)


def chairman_badge():
    # The chairman mark of a person chip: a small crown on an accent pill, 2:1 like its place.
    body = (f'<rect x="1" y="1" width="58" height="28" rx="14" fill="{ACCENT}" stroke="{ACCENT_HI}" stroke-width="2"/>'
            f'<path d="M19 22 L17 9 L24.5 14.5 L30 6 L35.5 14.5 L43 9 L41 22 Z" fill="{WHITE}"/>')
    return svg(60, 30, body)


def blank_tip():
    body = (f'<ellipse cx="120" cy="170" rx="90" ry="12" fill="{PANEL_HI}"/>'
            f'<rect x="60" y="30" width="120" height="130" rx="14" fill="{PANEL}" stroke="{LINE}" stroke-width="3"/>'
            f'<path d="M84 68 H156 M84 92 H156 M84 116 H130" stroke="{LINE}" stroke-width="8" stroke-linecap="round"/>'
            f'<circle cx="170" cy="140" r="26" fill="{ACCENT}"/>'
            f'<path d="M158 140 H182" stroke="{WHITE}" stroke-width="6" stroke-linecap="round"/>')
    return svg(240, 190, body)


VECTORS = {
    "logo.svg": logo,
    "video_meeting.svg": lambda: home_button(g_camera),
    "join_meeting.svg": lambda: home_button(g_join),
    "my_meeting.svg": lambda: home_button(g_list),
    "videoMeeting_left.svg": lambda: nav_button(g_camera, False),
    "videoMeeting_left_check.svg": lambda: nav_button(g_camera, True),
    "joinmeeting_left.svg": lambda: nav_button(g_join, False),
    "joinmeeting_left_check.svg": lambda: nav_button(g_join, True),
    "mymeeting_left.svg": lambda: nav_button(g_list, False),
    "mymeeting_left_check.svg": lambda: nav_button(g_list, True),
    "blankTip.svg": blank_tip,
    "chairman.svg": chairman_badge,
    "close.svg": lambda: icon(g_cross(WHITE, 5), 32),
    "minimize.svg": lambda: icon(g_minus_line(WHITE), 32),
    "fanhui.svg": lambda: icon(g_back(WHITE), 48),
    "maikefeng.svg": lambda: icon(g_mic(WHITE), 32),
    "shipin.svg": lambda: icon(g_camera(WHITE), 32),
    "touxiang2.svg": lambda: circle_icon(g_person(WHITE), 64, PANEL_HI, LINE),
}


# ---- raster pictures: (file name, SVG text, extra convert arguments) ----

# Page and panel grounds are stretched over whole pages (1366x768 up to 3840x2160) with no slices:
# one even colour, every pixel the same, stays crisp at any size, where a drawn edge (or the soft
# corner a renderer leaves) would grow into a band. Filled directly, not rendered from SVG.
FLAT = {
    "frame_bk1.png": PANEL,
    "frame_bk2.png": "#161B2C",
    "frame_bk3.png": PANEL_HI,
}


def type_button(glyph, chosen):
    # Drawn at the switch's own 200x120, so the glyph is not stretched; its word is the button's
    # translated text, set to the right of the glyph (from x 84). The 64-unit glyph at half size sits
    # on the middle line (y 60), where the word is centred.
    fill, border, text = (ACCENT, ACCENT_HI, WHITE) if chosen else (PANEL, LINE, MUTED)
    body = (f'<rect x="1" y="1" width="198" height="118" rx="10" fill="{fill}" stroke="{border}" stroke-width="2"/>'
            f'<g transform="translate(24 44) scale(0.5)">{glyph(text)}</g>')
    return svg(200, 120, body)


RASTERS = {
    "icon.png": icon(g_camera(WHITE), 64, ACCENT),
    "close-1.png": circle_icon(g_cross(WHITE, 6), 32, DANGER),
    "jia.png": svg(72, 72, f'<circle cx="36" cy="36" r="33" fill="{PANEL_HI}" stroke="{LINE}" stroke-width="3"/>'
                           f'<path d="M36 20 V52 M20 36 H52" stroke="{WHITE}" stroke-width="6" stroke-linecap="round"/>'),
    "jian.png": svg(72, 72, f'<circle cx="36" cy="36" r="33" fill="{PANEL_HI}" stroke="{LINE}" stroke-width="3"/>'
                            f'<path d="M20 36 H52" stroke="{WHITE}" stroke-width="6" stroke-linecap="round"/>'),
    "menu_icon_exit.png": icon(g_power(DANGER), 32),
    "rili.png": icon(g_calendar(WHITE), 32),
    "search.png": icon(g_search(MUTED), 24),
    "search2.png": icon(g_search(WHITE), 24),
    "shanchu.png": circle_icon(g_cross(WHITE, 7), 20, "#5A6380"),
    "shanchu2.png": circle_icon(g_cross(WHITE, 7), 20, DANGER),
    "touxiang2.png": circle_icon(g_person(WHITE), 96, PANEL_HI, LINE),
    "tree_item_down.png": icon(g_triangle_down(MUTED), 16),
    "tree_item_right.png": icon(g_triangle_right(MUTED), 16),
    "tree_item_down_1.png": icon(g_triangle_down(WHITE), 16),
    "tree_item_right_1.png": icon(g_triangle_right(WHITE), 16),
    "type_video_meeting1.png": type_button(g_camera, False),
    "type_video_meeting2.png": type_button(g_camera, True),
    "type_audio_meeting1.png": type_button(g_mic, False),
    "type_audio_meeting2.png": type_button(g_mic, True),
    "uncheck.png": svg(24, 24, f'<rect x="2" y="2" width="20" height="20" rx="5" fill="{PANEL}" stroke="{MUTED}" stroke-width="2"/>'),
    "xuanzhong.png": svg(24, 24, f'<rect x="1" y="1" width="22" height="22" rx="5" fill="{ACCENT}"/>'
                                 f'<path d="M6 12.5 L10.5 17 L18 8" stroke="{WHITE}" stroke-width="2.6" fill="none" '
                                 f'stroke-linecap="round" stroke-linejoin="round"/>'),
    # Arrows of the calendar's month and year buttons.
    "calendar_prev.png": icon(g_triangle_left(WHITE), 16),
    "calendar_next.png": icon(g_triangle_right(WHITE), 16),
    "calendar_prev_year.png": icon(g_double(WHITE, False), 16),
    "calendar_next_year.png": icon(g_double(WHITE, True), 16),
}


def convert(args):
    subprocess.run(["convert", *args], check=True)


def render(svg_text, target, extra=()):
    with tempfile.NamedTemporaryFile("w", suffix=".svg", delete=False) as tmp:
        tmp.write(svg_text)
    try:
        convert(["-background", "none", tmp.name, *extra, "-strip", f"PNG32:{target}"])
    finally:
        os.unlink(tmp.name)


def main():
    OUT.mkdir(parents=True, exist_ok=True)
    for name, build in VECTORS.items():
        (OUT / name).write_text(build(), encoding="utf-8")
    for name, text in RASTERS.items():
        render(text, OUT / name)
    for name, fill in FLAT.items():
        convert(["-size", "16x16", f"xc:{fill}", "-strip", f"PNG32:{OUT / name}"])
    # The window icon in four sizes.
    sizes = []
    with tempfile.TemporaryDirectory() as tmp:
        for px in (16, 32, 48, 64):
            part = Path(tmp) / f"icon{px}.png"
            render(icon(g_camera(WHITE), px, ACCENT), part)
            sizes.append(str(part))
        convert([*sizes, str(OUT / "icon.ico")])
    # The application icon of the desktop menus: the window icon's picture, scalable and in the usual sizes.
    app_icon = icon(g_camera(WHITE), 256, ACCENT)
    scalable = DESKTOP_ICONS / "scalable"
    scalable.mkdir(parents=True, exist_ok=True)
    (scalable / f"{DESKTOP_ICON_NAME}.svg").write_text(app_icon, encoding="utf-8")
    for px in DESKTOP_ICON_SIZES:
        folder = DESKTOP_ICONS / f"{px}x{px}"
        folder.mkdir(parents=True, exist_ok=True)
        render(icon(g_camera(WHITE), px, ACCENT), folder / f"{DESKTOP_ICON_NAME}.png")
    # The window background: a calm navy glow, light enough to stay small as a JPEG.
    convert(["-size", "1920x1080", f"radial-gradient:#26335A-{NAVY}", "-gravity", "center",
             "-quality", "80", "-sampling-factor", "4:2:0", "-strip", str(OUT / "bg.jpg")])
    print(f"wrote {len(VECTORS) + len(RASTERS) + len(FLAT) + 2} pictures into {OUT}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
