#!/usr/bin/env python3
"""Checks the generated installation data with readers independent of the game.

usage: check_data.py PROGRAM_DIR CHECK

CHECK is one of: graph, icons, sound, tilesets, layouts, language, fonts, texts.
Prints what is wrong and exits with 1, or exits with 0.
"""
import os
import re
import struct
import sys
import xml.etree.ElementTree as ET
import zipfile
import zlib

# The PNG reader is shared with the screen runs; no byte code in the tree.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from png_reader import Png  # noqa: E402

FAULTS = []


def fault(message):
    FAULTS.append(message)


# ---- pictures ---------------------------------------------------------------

def jpeg_info(data):
    """(width, height, components) of a baseline JPEG, or raises ValueError."""
    if data[:2] != b"\xff\xd8":
        raise ValueError("not a JPEG")
    pos = 2
    while pos < len(data):
        if data[pos] != 0xFF:
            raise ValueError("broken marker sequence")
        marker = data[pos + 1]
        if marker == 0xD8 or 0xD0 <= marker <= 0xD7:
            pos += 2
            continue
        length = struct.unpack(">H", data[pos + 2:pos + 4])[0]
        if marker == 0xC0:
            _, h, w, n = struct.unpack(">BHHB", data[pos + 4:pos + 10])
            return w, h, n
        if 0xC1 <= marker <= 0xCF and marker not in (0xC4, 0xC8, 0xCC):
            raise ValueError("not baseline (SOF%d)" % (marker - 0xC0))
        if marker == 0xDA:
            break
        pos += 2 + length
    raise ValueError("no baseline frame header")


def open_zip(path):
    try:
        return zipfile.ZipFile(path)
    except (OSError, zipfile.BadZipFile) as e:
        fault("%s: cannot be opened as a zip archive (%s)" % (path, e))
        return None


def png_member(z, name, where):
    try:
        png = Png(z.read(name))
    except KeyError:
        fault("%s: member %s is missing" % (where, name))
        return None
    except (ValueError, zlib.error, struct.error) as e:
        fault("%s: %s is not a valid PNG (%s)" % (where, name, e))
        return None
    if not png.decodable():
        fault("%s: %s is not 8-bit RGB or RGBA" % (where, name))
        return None
    return png


def expect_size(where, name, png, w, h):
    if png and (png.width, png.height) != (w, h):
        fault("%s: %s is %dx%d, expected %dx%d" % (where, name, png.width, png.height, w, h))


# ---- graph.dat and graph_hi.dat -------------------------------------------

# name: (width, height) of one column at 96 dpi and the number of columns
BUTTONS = {
    "Common/button_small.png": (16, 16, 4),
    "Common/button_page.png": (24, 24, 4),
    "Common/button_menu.png": (120, 20, 4),
    "Common/checkbox.png": (20, 20, 2),
    "Common/btn_keyboard.png": (16, 16, 4),
    "Common/btn_keyboard_space.png": (80, 16, 4),
    "Common/btn_keyboard_enter.png": (48, 16, 4),
    "Common/game_menu_button.png": (16, 16, 4),
    "Common/game_undo_button.png": (16, 16, 4),
    "Common/game_hint_button.png": (16, 16, 4),
    "Common/game_newgame_button.png": (16, 16, 4),
    "Common/replay_play_button.png": (16, 16, 4),
    "Common/replay_pause_button.png": (16, 16, 4),
    "Common/replay_back_button.png": (16, 16, 4),
    "Common/replay_forward_button.png": (16, 16, 4),
    "Common/btn_orientation_l.png": (30, 20, 4),
    "Common/btn_orientation_r.png": (30, 20, 4),
    "Common/btn_orientation_n.png": (20, 30, 4),
}
BACKGROUNDS = ["bkg_intro.jpg", "bkg_menu.jpg", "bkg_game.jpg", "bkg_options.jpg",
               "bkg_scores.jpg", "bkg_help.jpg"]


CLEAR_CORNER = 64  # alpha from which a corner pixel would show as a speck


def check_corners(where, name, png, columns, bottom=True):
    """A rounded skin is drawn over what lies beneath its control: the corner
    pixels of every column are clear, but for the faint edge of the rounding
    (a tab's bottom corners are square)."""
    if not png:
        return
    if png.channels != 4:
        fault("%s: %s has no alpha channel for its rounded corners" % (where, name))
        return
    alpha, w = png.alpha(), png.width // columns
    rows = [0, png.height - 1] if bottom else [0]
    opaque = [(c, x, y) for c in range(columns) for x in (c * w, c * w + w - 1) for y in rows
              if alpha[y][x] >= CLEAR_CORNER]
    if opaque:
        fault("%s: %s has opaque corner pixels (column, x, y) %s" % (where, name, opaque[:4]))


def check_graph(program_dir):
    for archive, s in (("graph.dat", 1), ("graph_hi.dat", 2)):
        z = open_zip(os.path.join(program_dir, archive))
        if not z:
            continue
        for name, (w, h, columns) in BUTTONS.items():
            png = png_member(z, name, archive)
            expect_size(archive, name, png, w * s * columns, h * s)
            check_corners(archive, name, png, columns)
        # the message box button: as wide as the box's Yes/No buttons, which
        # the box lays out with unscaled margins
        png = png_member(z, "Common/button.png", archive)
        expect_size(archive, "Common/button.png", png, 4 * ((180 * s - 30) // 2), 20 * s)
        check_corners(archive, "Common/button.png", png, 4)
        png = png_member(z, "Common/button_option_tab.png", archive)
        if png and (png.width % 4 or png.height != 20 * s):
            fault("%s: the option tab is %dx%d" % (archive, png.width, png.height))
        check_corners(archive, "Common/button_option_tab.png", png, 4, bottom=False)
        for name in ("Common/font.png", "Common/font_small.png"):
            png = png_member(z, name, archive)
            if png and (png.channels != 4 or png.width % 16 or png.height % 16):
                fault("%s: %s must be RGBA with 16 x 16 equal cells" % (archive, name))
        for folder, (w, h) in (("Vertical", (240, 320)), ("Horizontal", (320, 240))):
            png = png_member(z, folder + "/tile_small.png", archive)
            expect_size(archive, folder + "/tile_small.png", png, 14 * s, 14 * s)
            for b in BACKGROUNDS:
                name = folder + "/" + b
                try:
                    info = jpeg_info(z.read(name))
                except KeyError:
                    fault("%s: member %s is missing" % (archive, name))
                    continue
                except (ValueError, struct.error) as e:
                    fault("%s: %s: %s" % (archive, name, e))
                    continue
                if info != (w * s, h * s, 3):
                    fault("%s: %s is %s, expected %dx%d in colour" % (archive, name, info, w * s, h * s))
        for i in range(16):
            name = "Animation/ha%d.png" % i
            png = png_member(z, name, archive)
            if png and png.channels != 4:
                fault("%s: %s needs an alpha channel" % (archive, name))
            expect_size(archive, name, png, 32 * s, 32 * s)


# ---- fonts -----------------------------------------------------------------

# The letters and signs of the translations, in cells the handheld left unused,
# and the no-break space, which shares the space's cell.
ADDED_CELLS = dict(zip("ÜßÀÂÇÉÈÊËÎÏÔÙÛŒœ", range(134, 150)))
ADDED_CELLS.update(zip("ÁÍÓÚÑ¿¡«»", range(151, 160)))
ADDED_CELLS.update({"\u2011": 176, "\u2014": 190, "\u00a0": 32})
ADDED_CELLS.update(zip("\u201e\u201c\u201d\u2018\u2019\u2026\u2013", range(1, 8)))
ADDED_CELLS.update({"\u20ac": 11, "\u00a9": 12})
ADDED_CELLS.update(zip("\u2190\u2192\u2191\u2193", range(16, 20)))


def cell_of(c):
    """The game's character-to-cell map."""
    if c < 128:
        return c
    table = [(0x80, 0x83, 128), (0xC4, 0xC4, 132), (0x401, 0x401, 133), (0xD6, 0xD6, 150),
             (0xE0, 0xEF, 160), (0xF1, 0xF6, 177), (0x451, 0x451, 183), (0xF8, 0xFD, 184),
             (0xFF, 0xFF, 191), (0x410, 0x44F, 192)]
    for lo, hi, cell in table:
        if lo <= c <= hi:
            return cell + c - lo
    return ADDED_CELLS.get(chr(c), 63)


def needed_cells():
    cells = [8, 16, 17, 18, 19] + list(range(33, 127))
    for c in list(range(0xE0, 0xF0)) + list(range(0xF1, 0xF7)) + list(range(0xF8, 0xFE)) + \
            [0xFF, 0xC4, 0xD6, 0x401, 0x451] + list(range(0x410, 0x450)) + \
            [ord(c) for c in ADDED_CELLS if c != "\u00a0"]:
        cells.append(cell_of(c))
    return sorted(set(cells))


class Font:
    """A font sheet measured the way the game measures it."""

    def __init__(self, png, scale):
        self.cell_w, self.cell_h = png.width // 16, png.height // 16
        self.scale = scale
        alpha = png.alpha()
        self.left, self.right = [0] * 256, [0] * 256
        for n in range(1, 256):
            ox, oy = (n % 16) * self.cell_w, (n // 16) * self.cell_h
            left, right = self.cell_w, 0
            for y in range(self.cell_h):
                row = alpha[oy + y]
                for x in range(self.cell_w):
                    if row[ox + x] == 255:
                        right, left = max(right, x), min(left, x)
            self.left[n], self.right[n] = left, right + 1 if right > 0 else right
        self.left[32], self.right[32] = 0, int(self.cell_w * 0.6)

    def width(self, n):
        return self.right[n] - self.left[n]

    def measure(self, text):
        return sum(self.width(cell_of(ord(c))) + self.scale for c in text)

    def wrap(self, text, max_width):
        """The game's word wrap; returns the lines."""
        lines, word, line, line_w = [], "", "", 0
        space = self.measure(" ")

        def add(w):
            nonlocal line, line_w
            m = self.measure(w)
            if line_w + space + m > max_width:
                lines.append(line)
                line, line_w = w, m
            else:
                line = (line + " " if line else "") + w
                line_w += space + m
        for c in text:
            if c in " \t\r\0-":
                if word:
                    add(word)
                    word = ""
            elif c == "\n":
                if word:
                    add(word)
                    word = ""
                lines.append(line)
                line, line_w = "", 0
            else:
                word += c
        if word:
            add(word)
        if line:
            lines.append(line)
        return lines


def load_fonts(program_dir, archive, scale):
    z = open_zip(os.path.join(program_dir, archive))
    if not z:
        return None, None
    fonts = []
    for name in ("Common/font.png", "Common/font_small.png"):
        png = png_member(z, name, archive)
        fonts.append(Font(png, scale) if png and png.channels == 4 else None)
    return fonts


def check_fonts(program_dir):
    sheets = {}
    for archive, s in (("graph.dat", 1), ("graph_hi.dat", 2)):
        normal, small = load_fonts(program_dir, archive, s)
        for label, font in (("font.png", normal), ("font_small.png", small)):
            if not font:
                fault("%s: %s cannot be measured" % (archive, label))
                continue
            empty = [n for n in needed_cells() if font.width(n) <= 0]
            if empty:
                fault("%s: %s has no glyph in cells %s" % (archive, label, empty))
        if normal and normal.cell_h > 14 * s:
            fault("%s: the normal font is %d high, more than the status line's %d" %
                  (archive, normal.cell_h, 14 * s))
        if small and 13 * small.cell_h + 32 * s > 210 * s:
            fault("%s: ten score lines of the small font do not fit 210 units" % archive)
        sheets.update({(archive, "font.png"): normal, (archive, "font_small.png"): small})
    check_characters(program_dir, [(k, f) for k, f in sheets.items() if f])


# ---- the language file -----------------------------------------------------

# name: the conversions its text takes, in order ("" for plain texts)
FORMATS = {
    "cap_menu": "", "version": "", "time_played": "", "help": "", "game_over": "",
    "time_days": "dddd", "time_hours": "ddd", "time": "dd", "top_scores": "",
    "time_played_days": "dddd", "time_played_hours": "ddd", "time_played_minutes": "dd",
    "tiles_left": "dd", "tile_is_blocked": "", "no_matching_tiles": "", "1_matching_tile": "",
    "n_matching_tiles": "d", "default_layout_name": "", "default_player_name": "",
    "btn_continue": "", "lbl_enter_name": "", "btn_about": "", "btn_help": "", "btn_new_game": "",
    "btn_continue_game": "", "btn_options": "", "btn_scores": "", "btn_exit": "",
    "btn_back_menu": "", "msg_start_new_game": "", "msg_game_over": "", "btn_layout": "",
    "btn_tileset": "", "btn_game": "", "chk_sound": "", "chk_status_on_top": "",
    "chk_hide_closed_tiles": "", "chk_tile_shadows": "", "lbl_screen_orientation": "",
    "lbl_layout_name": "s", "lbl_layout_played": "d", "lbl_layout_win": "d", "btn_cancel": "",
    "msg_no_deal": "",
    "name_settings": "", "name_saved_game": "", "name_scores": "", "msg_file_not_read": "ss",
    "msg_file_set_aside": "ss", "msg_file_not_saved": "ss",
    "chk_winnable_deals": "", "msg_undo_to_win_1": "", "msg_undo_to_win": "d", "status_solving": "",
    "status_can_win": "", "status_undo_to_win_1": "", "status_undo_to_win": "d",
    "status_cannot_win": "", "status_win_unknown": "", "status_dealing": "",
    "help_keys": "", "replay_status": "sdds", "msg_layout_unreadable": "",
    "btn_yes": "", "btn_no": "", "btn_ok": "", "key_enter": "", "key_escape": "", "about_credits": "",
    "language_code": "",
    "msg_reading_tilesets": "", "msg_layout_not_dealable": "", "msg_tileset_not_loaded": "s",
    "paused": "", "pause_go_on": "", "msg_restart_deal": "", "win_time": "s",
}
FORMATS.update({"win_place%d" % k: "ss" for k in range(1, 11)})
FORMATS.update({"tile%d" % k: "" for k in range(1, 43)})
FORMATS.update({"cookie%d" % k: "" for k in range(1, 65)})

# Texts that take a count, and the forms a file may give them besides (the
# plural rule of its language_code picks one); a form takes what its text takes.
COUNTED = ["tiles_left", "n_matching_tiles", "lbl_layout_played", "lbl_layout_win", "msg_undo_to_win",
           "status_undo_to_win"]
FORMS = ["one", "few", "many"]
FORM_FORMATS = {"%s_%s" % (name, form): FORMATS[name] for name in COUNTED for form in FORMS}
LANGUAGE_CODES = ["en", "de", "fr", "es", "ru"]


def plural_form(code, n):
    """The form a count takes in the game's plural rules."""
    n = abs(n)
    if code in ("ru", "uk", "be"):
        if n % 10 == 1 and n % 100 != 11:
            return "one"
        if 2 <= n % 10 <= 4 and not 12 <= n % 100 <= 14:
            return "few"
        return "many"
    if code == "fr":
        return "one" if n <= 1 else "other"
    return "one" if n == 1 else "other"


def counted_text(texts, name, n):
    """The form of a counted text for n: its own text where the form has none."""
    form = plural_form(texts.get("language_code", "en"), n)
    return texts.get("%s_%s" % (name, form)) or texts.get(name, "")


def format_number(code, n):
    """A count in the language's digits, as the game writes it."""
    separator, start = {"de": (".", 4), "es": (".", 5), "fr": ("\u00a0", 4),
                        "ru": ("\u00a0", 4)}.get(code, (",", 4))
    digits = str(abs(n))
    if len(digits) >= start:
        digits = "{:,}".format(abs(n)).replace(",", separator)
    return ("-" if n < 0 else "") + digits

CONVERSION = re.compile(r"%[-+ 0#]*(\d+|\*)?(\.(\d+|\*))?(h|l|ll|I64)?([diuxXsc%])")


def conversions(text):
    out = ""
    for m in CONVERSION.finditer(text):
        if m.group(5) != "%":
            out += "s" if m.group(5) == "s" else "d"
    return out


def read_language(program_dir, name="english.lng"):
    """The texts of one file as the language manager reads them."""
    texts = {}
    with open(os.path.join(program_dir, name), "rb") as f:
        text = f.read().decode("utf-8").split("\0")[0]
    for line in text.split("\n"):
        line = line.strip()
        if not line or line[0] == "#" or "=" not in line or line[0] == "=":
            continue
        name, raw = line.split("=", 1)
        value, i = "", 0
        while i < len(raw):
            if raw[i] == "\\":
                nxt = raw[i + 1] if i + 1 < len(raw) else ""
                value += {"n": "\n", "r": "\r", "\\": "\\"}.get(nxt, "")
                i += 2
                continue
            value += raw[i]
            i += 1
        texts[name.strip().lower()] = value.strip()
    return texts


def languages(program_dir):
    """The shipped language files, English first."""
    others = sorted(f for f in os.listdir(program_dir) if f.endswith(".lng") and f != "english.lng")
    return ["english.lng"] + others


def shown_texts(program_dir, name):
    """The texts the screens show with one language file: a translation lies over
    the English texts, an empty text keeps the English one, and a counted text
    it gives keeps none of the English forms."""
    texts = read_language(program_dir)
    if name != "english.lng":
        own = {k: v for k, v in read_language(program_dir, name).items() if v}
        for counted in COUNTED:
            forms = ["%s_%s" % (counted, f) for f in FORMS]
            if any(k in own for k in [counted] + forms):
                for k in forms:
                    texts.pop(k, None)
        texts.update(own)
    return texts


LAYOUT_PREFIX = "layout."


def layout_names(program_dir):
    """The names the shipped layout files give, as the language files name them."""
    folder = os.path.join(program_dir, "layouts")
    names = []
    for f in sorted(os.listdir(folder)) if os.path.isdir(folder) else []:
        try:
            root = ET.parse(os.path.join(folder, f)).getroot()
        except ET.ParseError:
            continue
        names += [(e.text or "").strip() for e in root if e.tag.split("}")[-1] == "name"][-1:]
    return names


def check_language(program_dir):
    english = read_language(program_dir)
    shipped = {n.lower() for n in layout_names(program_dir)}
    for lng in languages(program_dir):
        texts = read_language(program_dir, lng)
        named = {k[len(LAYOUT_PREFIX):] for k, v in texts.items() if k.startswith(LAYOUT_PREFIX) and v}
        for name in sorted(set(texts) - set(FORMATS) - set(FORM_FORMATS)):
            if not name.startswith(LAYOUT_PREFIX):
                fault("%s: unknown variable %s" % (lng, name))
        for name in sorted(set(texts) & set(FORM_FORMATS)):
            if texts[name] and conversions(texts[name]) != FORM_FORMATS[name]:
                fault("%s: %s takes '%s', its text takes '%s'" % (lng, name, conversions(texts[name]),
                                                                 FORM_FORMATS[name]))
        if texts.get("language_code") not in LANGUAGE_CODES:
            fault("%s: language_code %s is none of %s" % (lng, texts.get("language_code"), LANGUAGE_CODES))
        for name in sorted(named - shipped):
            fault("%s: names the layout %s, which is not shipped" % (lng, name))
        # every shipped layout in the language's own words, as the built-in one is
        for name in sorted(shipped - named) if lng != "english.lng" else ():
            fault("%s: the layout %s has no name in this language" % (lng, name))
        for name, wanted in FORMATS.items():
            if not texts.get(name):
                fault("%s: %s is not defined" % (lng, name))
            elif conversions(texts[name]) != wanted:
                fault("%s: %s takes '%s', its row lists '%s'" % (lng, name, conversions(texts[name]), wanted))
        if len(set(texts.get("cookie%d" % k) for k in range(1, 65))) != 64:
            fault("%s: the fortune cookies are not 64 different texts" % lng)
        # a hyphen next to a letter disappears when a text is wrapped: the
        # wrapped texts join words with the no-break hyphen
        wrapped = ["help"] + ["cookie%d" % n for n in range(1, 65)] + [k for k in FORMATS if k.startswith("msg_")]
        for k in wrapped:
            if re.search(r"\w-|-\w", texts.get(k, "")):
                fault("%s: %s has a hyphen beside a letter, which a wrap drops (use U+2011)" % (lng, k))
        if lng == "english.lng":
            continue
        # translated, not copied: only a few short words may stay as they are
        same = [k for k in FORMATS if texts.get(k) and texts.get(k) == english.get(k) and
                len(texts[k]) > 12]
        if same:
            fault("%s: left in English: %s" % (lng, ", ".join(same)))


def shipped_names(program_dir):
    """The names and authors of the shipped tile sets and layouts."""
    names = []
    for package in tileset_packages(program_dir):
        z = open_zip(os.path.join(program_dir, package))
        keys = tileset_keys(z, package) if z else {}
        names += [("%s: %s" % (package, key), keys.get(key, "")) for key in ("name", "author")]
    folder = os.path.join(program_dir, "layouts")
    for f in sorted(os.listdir(folder)) if os.path.isdir(folder) else []:
        try:
            root = ET.parse(os.path.join(folder, f)).getroot()
        except ET.ParseError:
            continue
        names += [("%s: %s" % (f, e.tag.split("}")[-1]), e.text or "") for e in root
                  if e.tag.split("}")[-1] in ("name", "author")]
    return names


def check_characters(program_dir, fonts):
    """Every character of every shipped text has a glyph in every font sheet."""
    texts = []
    for lng in languages(program_dir):
        texts += [("%s: %s" % (lng, k), v) for k, v in read_language(program_dir, lng).items()]
    texts += shipped_names(program_dir)
    missing = {}
    for where, text in texts:
        for c in set(text) - set("\n \u00a0"):
            cell = cell_of(ord(c))
            lacking = (cell == 63 and c != "?") or any(f.width(cell) <= 0 for _, f in fonts)
            if lacking:
                missing.setdefault("U+%04X %s" % (ord(c), c), []).append(where)
    for c, where in sorted(missing.items()):
        fault("the fonts lack %s, which %s use%s" % (c, ", ".join(where[:3]) + (" ..." if len(where) > 3 else ""),
                                                 "" if len(where) > 1 else "s"))


def sample(fmt, *args):
    """printf with the values the game passes."""
    return re.sub(r"%%", "%", fmt % args) if args else fmt


def sample_count(texts, name, n, *before):
    """A counted text for n as the game writes it: the form of n, its "%d" in
    the language's digits (after the values before it)."""
    text = counted_text(texts, name, n)
    code = texts.get("language_code", "en")
    return sample(text.replace("%d", "%s", len(before) + 1), *(tuple(str(b) for b in before) +
                                                               (format_number(code, n),)))


# Counts that show every form of a rule: 1 and 21 (one), 2 and 3 (few), 5 and
# 12 (many, other), 0.
FORM_SAMPLES = (0, 1, 2, 3, 5, 12, 21)

# Room a centred label keeps free on each side of its button, and a left-aligned
# one at its right end, in units: a label that touches the rim reads as cut off.
MARGIN = 4

# The fixed keys of the on-screen keyboard, with the widths of their buttons in
# units: the toolkit's own labels, the same in every language. The keys show
# the small font; the narrow ones keep one unit on each side.
KEYS = (("Shft", 48), ("Cps", 32), ("Enter", 48))
NARROW_KEYS = ("En", "Ru")
KEY_CHARS = "1234567890-=qwertyuiop[]asdfghjkl;'zxcvbnm,.QWERTYUIOP{}ASDFGHJKL:\"ZXCVBNM<>" + \
    "йцукенгшщзхъфывапролджэячсмитьбюЙЦУКЕНГШЩЗХЪФЫВАПРОЛДЖЭЯЧСМИТЬБЮ"

def glyph_rows(png_rows, font, cell):
    """First and one past the last row of a cell that holds an opaque pixel."""
    ox, oy = (cell % 16) * font.cell_w, (cell // 16) * font.cell_h
    rows = [y for y in range(font.cell_h)
            if any(a == 255 for a in png_rows[oy + y][ox + font.left[cell]:ox + font.right[cell]])]
    return (rows[0], rows[-1] + 1) if rows else (0, 0)


def check_arrows(archive, s, fonts):
    """The arrow glyphs of both fonts sit inside a 16-unit arrow button with the
    margin, where the button centres its label in its rectangle less a pixel."""
    box = 16 * s - 2
    for label, font, alpha in fonts:
        for cell in (16, 17, 18, 19):
            w = font.width(cell) + s
            x = 1 + (box - w) // 2
            y = 1 + (box - font.cell_h) // 2
            top, bottom = glyph_rows(alpha, font, cell)
            inside = (x >= MARGIN * s // 2 and x + font.width(cell) <= 16 * s - MARGIN * s // 2 and
                      y + top >= MARGIN * s // 2 and y + bottom <= 16 * s - MARGIN * s // 2)
            if not inside:
                fault("%s: the arrow of cell %d in %s reaches the rim of its 16-unit button" %
                      (archive, cell, label))
    widths = {(font.width(c), glyph_rows(alpha, font, c)[1] - glyph_rows(alpha, font, c)[0])
              for _, font, alpha in fonts for c in (16, 17)}
    if len(widths) != 1:
        fault("%s: the page arrows differ between the fonts: %s" % (archive, sorted(widths)))


def check_texts(program_dir):
    """Every text fits the place the screens give it, on both screens, in every language."""
    for archive, s in (("graph.dat", 1), ("graph_hi.dat", 2)):
        normal, small = load_fonts(program_dir, archive, s)
        if not normal or not small:
            fault("%s: no fonts to measure the texts with" % archive)
            continue
        z = open_zip(os.path.join(program_dir, archive))
        check_arrows(archive, s, [("font.png", normal, png_member(z, "Common/font.png", archive).alpha()),
                                  ("font_small.png", small,
                                   png_member(z, "Common/font_small.png", archive).alpha())])
        for lng in languages(program_dir):
            check_texts_of(program_dir, lng, shown_texts(program_dir, lng), archive, s, normal, small)


def shown_layouts(program_dir, texts):
    """The names and authors the layout page and the top scores show: the
    built-in layout's, and those of the shipped files, in the language."""
    names = [(texts.get("default_layout_name", ""), "")]
    folder = os.path.join(program_dir, "layouts")
    for f in sorted(os.listdir(folder)) if os.path.isdir(folder) else []:
        try:
            root = ET.parse(os.path.join(folder, f)).getroot()
        except ET.ParseError:
            continue
        fields = {e.tag.split("}")[-1]: (e.text or "").strip() for e in root}
        name = fields.get("name", "")
        names.append((texts.get(LAYOUT_PREFIX + name.lower()) or name, fields.get("author", "")))
    return names


def check_texts_of(program_dir, lng, texts, archive, s, normal, small):
    where = "%s, %s" % (lng, archive)

    def fits(font, text, width, what):
        if font.measure(text) > width:
            fault("%s: %s '%s' is %d wide, more than %d" % (where, what, text, font.measure(text), width))

    def centred(font, text, width_px, what, margin=MARGIN):
        # a button's label box is its rectangle less one pixel each side
        fits(font, text, width_px - 2 - 2 * margin * s, what)

    def left(font, text, width_px, what):
        fits(font, text, width_px - MARGIN * s, what)

    def wrapped(font, text, width, rows, what):
        """A text a view or box wraps: no word wider than the width (it would
        be cut), and no more lines than the rows (when rows is given)."""
        lines = font.wrap(text, width)
        for line in lines:
            if font.measure(line) > width:
                fault("%s: %s has the word '%s', %d wide, more than %d" % (where, what, line,
                                                                        font.measure(line), width))
        if rows is not None and len(lines) > rows:
            fault("%s: %s needs %d lines, %d fit" % (where, what, len(lines), rows))
        return lines

    def text(name):
        return texts.get(name, "")

    # the menu, the back buttons, the win's continue button
    for name in ("btn_new_game", "btn_continue_game", "btn_options", "btn_scores", "btn_help", "btn_exit"):
        centred(normal, text(name), 120 * s, "menu button %s" % name)
    centred(normal, text("btn_back_menu"), 70 * s, "back button btn_back_menu")
    centred(normal, text("btn_continue"), 100 * s, "continue button btn_continue")

    # a question's two buttons (the box lays them out with unscaled margins),
    # each with the key cap that names its key beside the label while the
    # keyboard is in use: label, a gap of 4 units, the key in the small font
    # padded by 2 units each side; a notice's one button a third of the box
    two, one = (180 * s - 30) // 2, (180 * s - 20) // 3
    for name, key in (("btn_yes", "key_enter"), ("btn_no", "key_escape")):
        width = normal.measure(text(name)) + 4 * s + small.measure(text(key)) + 4 * s
        if width > two - 2 - 2 * MARGIN * s:
            fault("%s: question button %s with its key %s is %d wide, more than %d" %
                  (where, name, key, width, two - 2 - 2 * MARGIN * s))
    centred(normal, text("btn_ok"), one, "notice button btn_ok")

    # the toolkit's own keyboard labels are the same in every language
    if lng == "english.lng":
        for label, width in KEYS:
            centred(small, label, width * s, "keyboard key")
        for label in NARROW_KEYS + tuple(KEY_CHARS):
            centred(small, label, 16 * s, "keyboard key", 1)

    # the paged views: titles between the 24-unit arrows; the game page
    for name in ("btn_game", "btn_layout", "btn_tileset", "btn_about", "btn_help"):
        centred(normal, text(name), 220 * s - 48 * s, "page title %s" % name)
    for name in ("chk_sound", "chk_status_on_top", "chk_hide_closed_tiles", "chk_tile_shadows",
                 "chk_winnable_deals"):
        left(normal, text(name), 200 * s - 20 * s - 4, "check box %s" % name)
    left(normal, text("lbl_screen_orientation"), 200 * s - 8 * s, "orientation label")
    left(normal, text("lbl_enter_name"), 200 * s, "name label")

    # the bar's status line of a portrait screen, the narrower one: W - 64
    # units, less 8 pixels; the replay's bar is the game's
    status = (240 - 64) * s - 8
    for name, args in (("time_played_days", (99, 23, 59, 59)), ("time_played_hours", (23, 59, 59)),
                       ("time_played_minutes", (59, 59)), ("tile_is_blocked", ()), ("no_matching_tiles", ()),
                       ("1_matching_tile", ()), ("status_solving", ()), ("status_can_win", ()),
                       ("status_undo_to_win_1", ()), ("status_cannot_win", ()), ("status_win_unknown", ())):
        fits(normal, sample(text(name), *args), status, "status line %s" % name)
    # tiles_left: the form of its hint count, at most the 36 classes of tiles
    for n in FORM_SAMPLES + (36,):
        fits(normal, sample_count(texts, "tiles_left", n, 144), status, "status line tiles_left")
        if n >= 2:
            fits(normal, sample_count(texts, "n_matching_tiles", min(n, 3)), status, "status line n_matching_tiles")
            fits(normal, sample_count(texts, "status_undo_to_win", n + 50), status, "status line status_undo_to_win")
            fits(normal, sample_count(texts, "status_undo_to_win", n), status, "status line status_undo_to_win")
    fits(normal, sample(text("replay_status"), text("default_player_name"), 72, 72, "1:02:03"), status,
         "status line replay_status")
    for k in range(1, 43):
        fits(normal, text("tile%d" % k), status, "status line tile%d" % k)

    # the top scores, in the small font across 210 units: a score line, the
    # counts, and the title between the two 16-unit arrows
    fits(small, sample(text("time_days"), 9, 23, 59, 59) + " Maximilian B", 210 * s, "score line")
    for name in ("lbl_layout_played", "lbl_layout_win"):
        for n in FORM_SAMPLES + (99999,):
            fits(small, sample_count(texts, name, n), 210 * s, "score count %s" % name)
    names = shown_layouts(program_dir, texts)
    for name, _ in names:
        centred(small, sample(text("lbl_layout_name"), name), 210 * s - 2 * 16 * s, "score title")

    # the layout page: name, a blank line and author, wrapped in the view
    # (the page less 5 units around and 25 below) 20 pixels short of its width
    rows = ((196 - 10 - 25) * s) // normal.cell_h
    for name, author in names:
        wrapped(normal, name + "\n\n" + author, 210 * s - 20, rows, "layout page's '%s'" % name)

    # message boxes, 180 units wide: the lines on their backing from 4 pixels
    # below the top, 2 units of padding above and below them, wrapped 4 units
    # inside the backing's sides, and 10 pixels above the 20-unit buttons (10
    # above the bottom). A box grows upwards for its lines, at most to the top
    # of the lowest screen, the landscape one of 240 units: its box of 100
    # units, centred there, ends 170 units down. The no-moves question carries
    # the solver's sentence.
    box_bottom = (240 * s + 100 * s) // 2
    game_over = text("msg_game_over")
    boxes = [("msg_start_new_game", text("msg_start_new_game")), ("msg_no_deal", text("msg_no_deal")),
             ("msg_layout_unreadable", text("msg_layout_unreadable")), ("status_dealing", text("status_dealing")),
             ("msg_undo_to_win_1", game_over + " " + text("msg_undo_to_win_1")),
             ("msg_restart_deal", text("msg_restart_deal")),
             # the pause: a box without buttons, the title, the time and how to go on
             ("paused", "\n\n".join((text("paused"), sample(text("time_played_hours"), 23, 59, 59),
                                     text("pause_go_on"))))]
    boxes += [("msg_undo_to_win", game_over + " " + sample_count(texts, "msg_undo_to_win", n))
              for n in FORM_SAMPLES + (71,) if n >= 2]
    for name, message in boxes:
        lines = wrapped(normal, message, 180 * s - 10 - 8 * s, None, "message box %s" % name)
        needed = 4 + 4 * s + len(lines) * normal.cell_h + 10 + 20 * s + 10
        if needed > box_bottom:
            fault("%s: message box %s needs %d pixels, %d fit" % (where, name, needed, box_bottom))

    # the tile-set list: name and author beside the previews, from 70 units to
    # the chosen frame's inner edge, clear of the arrows
    for package in tileset_packages(program_dir) if lng == "english.lng" else ():
        z = open_zip(os.path.join(program_dir, package))
        keys = tileset_keys(z, package) if z else {}
        for key in ("name", "author"):
            left(normal, keys.get(key, ""), (220 - 28 - 4 - 70) * s, "tile set %s" % key)
    # a won game's line above its fortune, in the normal font, wrapped 20
    # pixels short of the portrait screen less 20 units around: at most two
    # lines, with a time of hours and the built-in layout's name
    win_width = (240 - 40) * s - 20
    longest = sample(texts.get("time_hours", ""), 23, 59, 59)
    win_lines = [normal.wrap(sample(texts.get("win_time", ""), longest), win_width)]
    for k in range(1, 11):
        win_lines.append(normal.wrap(sample(texts.get("win_place%d" % k, ""), longest,
                                            texts.get("default_layout_name", "")), win_width))
    win_rows = max(len(lines) for lines in win_lines)
    if win_rows > 2:
        fault("%s, %s: the line of a win needs %d lines, 2 fit" % (lng, archive, win_rows))
    # a won game's fortune: a text view of the portrait screen less 20 units
    # around and 60 below and the win's line (6 units above it), wrapped 20
    # pixels short of its width, read without scrolling
    fortune_rows = ((320 - 80) * s - win_rows * normal.cell_h - 6 * s) // small.cell_h
    for k in range(1, 65):
        wrapped(small, text("cookie%d" % k), (240 - 40) * s - 20, fortune_rows, "fortune cookie%d" % k)

    # the help view: 210 x 186 units, wrapped 20 pixels short of its width,
    # the keys after the rules; a player scrolls it by lines, so it stays
    # within a few views
    help_lines = wrapped(small, text("help") + "\n\n" + text("help_keys"), 210 * s - 20, None, "the help")
    views = len(help_lines) / ((186 * s) // small.cell_h)
    if views > HELP_VIEWS:
        fault("%s: the help text fills %.1f views, more than %d" % (where, views, HELP_VIEWS))

    # the About page: the title view (two lines of the normal font, centred)
    # and below it the credits, each line whole, none wrapped, in the views
    # 210 units wide wrapped 20 pixels short
    for line in ("Jadewick CE", text("version") + " 1.2.7"):
        fits(normal, line, 210 * s - 20, "About title")
    title_h = 2 * normal.cell_h + 10 * s
    credits_rows = (196 * s - 10 * s - title_h) // small.cell_h
    credits = text("about_credits").split("\n")
    for line in credits:
        fits(small, line, 210 * s - 20, "About credits line")
    if len(credits) > credits_rows:
        fault("%s: the About credits have %d lines, %d fit" % (where, len(credits), credits_rows))


# The rules, every switch of the options and every key: a few views.
HELP_VIEWS = 7


# ---- sounds ----------------------------------------------------------------

EFFECTS = ["tap.wav", "start.wav", "select.wav", "unselect.wav", "remove.wav", "undo.wav",
           "gameover.wav", "gamewon.wav", "chimes.wav"]


def wave_seconds(data):
    if data[:4] != b"RIFF" or data[8:12] != b"WAVE":
        raise ValueError("not a RIFF WAVE file")
    pos, fmt = 12, None
    while pos + 8 <= len(data):
        kind, size = struct.unpack("<4sI", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + size]
        if kind == b"fmt ":
            fmt = struct.unpack("<HHIIHH", body[:16])
        elif kind == b"data":
            if not fmt or fmt[0] != 1 or fmt[5] != 16:
                raise ValueError("not 16-bit PCM")
            if size != len(body) or size == 0:
                raise ValueError("data chunk of the wrong length")
            return size / (fmt[2] * fmt[1] * 2)
        pos += 8 + size + (size & 1)
    raise ValueError("no data chunk")


def check_sound(program_dir):
    z = open_zip(os.path.join(program_dir, "snd.dat"))
    if not z:
        return
    for name in EFFECTS:
        try:
            seconds = wave_seconds(z.read(name))
        except KeyError:
            fault("snd.dat: %s is missing" % name)
            continue
        except (ValueError, struct.error) as e:
            fault("snd.dat: %s: %s" % (name, e))
            continue
        limit = 3.0 if name in ("gameover.wav", "gamewon.wav", "chimes.wav") else 1.0
        if seconds >= limit:
            fault("snd.dat: %s lasts %.2f s, the limit is %.0f s" % (name, seconds, limit))
    for k in range(1, 5):
        name = "track%d.mid" % k
        try:
            data = z.read(name)
        except KeyError:
            fault("snd.dat: %s is missing" % name)
            continue
        ok = data[:4] == b"MThd" and struct.unpack(">I", data[4:8])[0] == 6 and data[14:18] == b"MTrk"
        if ok:
            length = struct.unpack(">I", data[18:22])[0]
            ok = len(data) == 22 + length and data[-3:] == b"\xff\x2f\x00"
        if not ok:
            fault("snd.dat: %s is not a well-formed MIDI file" % name)


# ---- tile sets -------------------------------------------------------------

def tileset_keys(z, package):
    """The keys of a package's tileset.ini."""
    try:
        ini = z.read("tileset.ini").decode("utf-8")
    except KeyError:
        fault("%s: tileset.ini is missing" % package)
        ini = ""
    keys = {}
    for line in ini.split("\n"):
        if "=" in line:
            k, v = line.split("=", 1)
            keys[k.strip().lower()] = v.strip()
    return keys


def tileset_packages(program_dir):
    return sorted(f for f in os.listdir(program_dir) if f.endswith(".jwt"))


def check_tilesets(program_dir):
    packages = tileset_packages(program_dir)
    if "default.jwt" not in packages or len(packages) < 3:
        fault("the program folder holds %s, expected default.jwt and at least two more" % packages)
    for package in packages:
        z = open_zip(os.path.join(program_dir, package))
        if not z:
            continue
        keys = tileset_keys(z, package)
        for key in ("name", "author"):
            if not keys.get(key):
                fault("%s: tileset.ini has no %s" % (package, key))
        for folder, (fw, fh) in (("Horizontal", (36, 48)), ("Vertical", (48, 36))):
            expect_size(package, folder + "/tile.png", png_member(z, folder + "/tile.png", package),
                        fw + 8, fh + 8)
            for name in ["shadow.png", "face.png"] + ["%02d.png" % k for k in range(1, 43)]:
                member = folder + "/" + name
                expect_size(package, member, png_member(z, member, package), fw, fh)


# ---- layouts ---------------------------------------------------------------

def check_layouts(program_dir):
    folder = os.path.join(program_dir, "layouts")
    files = sorted(f for f in os.listdir(folder) if f.endswith(".jwl")) if os.path.isdir(folder) else []
    if len(files) < 23:
        fault("the layouts folder holds %d layout files, expected at least 23" % len(files))
    shapes = set()
    for f in files:
        try:
            root = ET.parse(os.path.join(folder, f)).getroot()
        except ET.ParseError as e:
            fault("%s: %s" % (f, e))
            continue
        ns = root.tag.split("}")[0] + "}" if root.tag.startswith("{") else ""
        name, author = root.find(ns + "name"), root.find(ns + "author")
        if name is None or not (name.text or "").strip() or author is None or not (author.text or "").strip():
            fault("%s: needs a name and an author" % f)
        positions = [(int(t.get("i")), int(t.get("j")), int(t.get("k")))
                     for tiles in root.findall(ns + "tiles") for t in tiles]
        if len(positions) != 144 or len(set(positions)) != 144:
            fault("%s: %d tiles, %d distinct; expected 144" % (f, len(positions), len(set(positions))))
        if any(not (0 <= x < 30 and 0 <= y < 16 and 0 <= z < 5) for x, y, z in positions):
            fault("%s: a position lies outside the grid" % f)
        shapes.add(frozenset(positions))
    if len(shapes) != len(files):
        fault("two layout files have the same shape")


# ---- the icon ------------------------------------------------------------

ICON = "org.jadewick.jadewick"


def check_icons(program_dir):
    """The hicolor tree of the icon beside the program folder, named after the
    application id: RGBA pictures at their sizes with a clear corner (an icon
    is a shape, not a square), a scalable picture, and a symbolic one: one
    colour on a grid of 16, nothing a toolkit could not recolour."""
    root = os.path.join(program_dir, os.pardir, "icons", "hicolor")
    for size in (48, 64, 128, 256):
        name = "%dx%d/apps/%s.png" % (size, size, ICON)
        try:
            with open(os.path.join(root, name), "rb") as f:
                png = Png(f.read())
        except (OSError, ValueError, zlib.error, struct.error) as e:
            fault("icons: %s cannot be read (%s)" % (name, e))
            continue
        if (png.width, png.height, png.channels) != (size, size, 4):
            fault("icons: %s is %dx%d with %s channels" % (name, png.width, png.height, png.channels))
        elif png.alpha()[0][0] != 0:
            fault("icons: %s has no transparent corner" % name)
    svg_ns = "{http://www.w3.org/2000/svg}"
    try:
        svg = ET.parse(os.path.join(root, "scalable", "apps", ICON + ".svg")).getroot()
    except (OSError, ET.ParseError) as e:
        fault("icons: %s.svg cannot be read (%s)" % (ICON, e))
    else:
        if svg.tag != svg_ns + "svg" or svg.get("viewBox") != "0 0 256 256":
            fault("icons: %s.svg is not an SVG picture of 256 x 256" % ICON)
    try:
        symbolic = ET.parse(os.path.join(root, "symbolic", "apps", ICON + "-symbolic.svg")).getroot()
    except (OSError, ET.ParseError) as e:
        fault("icons: %s-symbolic.svg cannot be read (%s)" % (ICON, e))
        return
    if symbolic.tag != svg_ns + "svg" or symbolic.get("viewBox") != "0 0 16 16":
        fault("icons: the symbolic icon is not an SVG picture of 16 x 16")
    kinds = {e.tag for e in symbolic.iter()} - {svg_ns + "svg", svg_ns + "path"}
    fills = {e.get("fill") for e in symbolic.iter(svg_ns + "path")}
    if kinds or len(fills) != 1 or not symbolic.findall(svg_ns + "path"):
        fault("icons: the symbolic icon is not paths of one colour: %s %s" % (sorted(kinds), sorted(map(str, fills))))


CHECKS = {"graph": check_graph, "icons": check_icons, "fonts": check_fonts, "language": check_language,
          "texts": check_texts, "sound": check_sound, "tilesets": check_tilesets,
          "layouts": check_layouts}


def main():
    if len(sys.argv) != 3 or sys.argv[2] not in CHECKS:
        print(__doc__)
        return 2
    CHECKS[sys.argv[2]](sys.argv[1])
    for f in FAULTS:
        print(f)
    return 1 if FAULTS else 0


if __name__ == "__main__":
    sys.exit(main())
