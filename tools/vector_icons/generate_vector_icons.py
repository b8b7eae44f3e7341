#!/usr/bin/env python3
"""Generates the built-in vector icon table from Debian's fonts-fork-awesome.

Every glyph of the package's SVG font becomes one outline, flipped and scaled
into a view box 512 units high. Its names are those of the package's style
sheets (the icon classes and their aliases, then the newer-style names of the
compatibility sheet), then the aliases below for names the program's menus
use that the font lacks. Each name is written "Style_UpperCamel": every glyph
under Light, Regular and Solid (the font has one weight), the brand logos
under Brands only.

usage: generate_vector_icons.py <font.svg> <icons.yml> <icons.css> <compat.css> <out.cpp>
"""

import re
import sys
import xml.etree.ElementTree as ET

VIEW_HEIGHT = 512
WEIGHT_STYLES = ("Light", "Regular", "Solid")

# Names the menus, favourites and actions use that the font does not carry,
# each drawn with the glyph of a name it does carry.
ALIASES = {
    "folders": "folder-o",
    "network-wired": "sitemap",
    "scroll": "file-text-o",
    "arrow-alt-to-left": "step-backward",
    "text": "font",
    "square-full": "square",
    "folder-plus": "plus-square-o",
    "folder-minus": "minus-square-o",
    "thumbtack": "thumb-tack",
}

# Brand logos that the package's catalogue does not mark as brands.
EXTRA_BRANDS = {"signalapp"}


def fail(message):
    sys.stderr.write("generate_vector_icons: " + message + "\n")
    sys.exit(1)


def read_glyphs(svg_path):
    root = ET.parse(svg_path).getroot()
    ns = {"svg": "http://www.w3.org/2000/svg"}
    font = root.find(".//svg:font", ns)
    face = font.find("svg:font-face", ns)
    default_advance = float(font.get("horiz-adv-x"))
    ascent = float(face.get("ascent"))
    units = float(face.get("units-per-em"))
    glyphs = {}
    names = {}
    for glyph in font.findall("svg:glyph", ns):
        text = glyph.get("unicode")
        outline = glyph.get("d")
        if not text or len(text) != 1 or not outline:
            continue
        advance = float(glyph.get("horiz-adv-x", default_advance))
        glyphs[ord(text)] = (outline, advance)
        if glyph.get("glyph-name"):
            names[glyph.get("glyph-name")] = ord(text)
    return glyphs, names, ascent, VIEW_HEIGHT / units


TOKEN = re.compile(r"[A-Za-z]|[-+]?(?:\d+\.?\d*|\.\d+)(?:[eE][-+]?\d+)?")
ARITY = {"M": 2, "L": 2, "T": 2, "H": 1, "V": 1, "C": 6, "S": 4, "Q": 4, "Z": 0}


def number(value):
    text = ("%.2f" % value).rstrip("0").rstrip(".")
    return "0" if text in ("-0", "") else text


def transform_path(outline, ascent, scale):
    """The outline in the view box: y grows downwards from the top."""
    tokens = TOKEN.findall(outline)
    out = []
    i = 0
    command = None
    while i < len(tokens):
        if tokens[i].isalpha():
            command = tokens[i]
            i += 1
            out.append(command)
            if command.upper() == "Z":
                continue
        if command is None:
            fail("path data starts with a number")
        upper = command.upper()
        if upper not in ARITY:
            fail("unsupported path command " + command)
        count = ARITY[upper]
        values = [float(t) for t in tokens[i:i + count]]
        if len(values) != count:
            fail("truncated path data")
        i += count
        relative = command.islower()
        moved = []
        if upper == "H":
            moved = [values[0] * scale]
        elif upper == "V":
            moved = [-values[0] * scale if relative else (ascent - values[0]) * scale]
        else:
            for k in range(0, count, 2):
                x, y = values[k], values[k + 1]
                moved.append(x * scale)
                moved.append(-y * scale if relative else (ascent - y) * scale)
        out.append(" ".join(number(v) for v in moved))
        # A moveto's further pairs are linetos.
        if upper == "M":
            command = "l" if relative else "L"
    return " ".join(out).replace("\n", " ")


def read_catalogue(yml_path):
    """Code points of brand glyphs, from the catalogue's categories."""
    brands = set()
    unicode_point = None
    in_categories = False
    with open(yml_path, encoding="utf-8") as f:
        for raw in f:
            line = raw.rstrip()
            stripped = line.strip()
            if stripped.startswith("- name:"):
                unicode_point = None
                in_categories = False
            elif stripped.startswith("unicode:"):
                unicode_point = int(stripped.split(":", 1)[1].strip(), 16)
            elif stripped.startswith("categories:"):
                in_categories = True
            elif in_categories and stripped.startswith("- "):
                if stripped[2:].strip().startswith("Brand Icon") and unicode_point is not None:
                    brands.add(unicode_point)
            elif stripped and not stripped.startswith("- "):
                in_categories = False
    return brands


RULE = re.compile(r"([^{}]+)\{\s*content:\s*\"\\([0-9a-fA-F]+)\";\s*\}")


def read_css_names(css_path):
    """(name, code point, brand flag) in sheet order."""
    names = []
    with open(css_path, encoding="utf-8") as f:
        text = f.read()
    for selectors, code in RULE.findall(text):
        for selector in selectors.split(","):
            match = re.search(r"(\.fa[srb])?\.fa-([a-z0-9-]+):before", selector.strip())
            if match:
                names.append((match.group(2), int(code, 16), match.group(1) == ".fab"))
    return names


def upper_camel(name):
    return "".join(part[:1].upper() + part[1:] for part in name.split("-") if part)


def c_string(text):
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"') + '"'


def main():
    if len(sys.argv) != 6:
        fail("usage: <font.svg> <icons.yml> <icons.css> <compat.css> <out.cpp>")
    svg_path, yml_path, css_path, compat_path, out_path = sys.argv[1:]
    glyphs, glyph_names, ascent, scale = read_glyphs(svg_path)
    brands = read_catalogue(yml_path)

    named = []  # (name, code point)
    for name, code, is_brand in read_css_names(css_path) + read_css_names(compat_path):
        if is_brand:
            brands.add(code)
        named.append((name, code))
    by_name = dict(named)
    for name in EXTRA_BRANDS:
        if name in by_name:
            brands.add(by_name[name])
    for alias, target in ALIASES.items():
        if alias in by_name:
            continue
        if target not in by_name:
            fail("alias " + alias + " names a missing icon " + target)
        named.append((alias, by_name[target]))

    paths = []
    path_index = {}
    rows = []
    seen = set()
    for name, code in named:
        if code not in glyphs:
            continue
        if code not in path_index:
            outline, advance = glyphs[code]
            path_index[code] = len(paths)
            paths.append((transform_path(outline, ascent, scale), int(round(advance * scale))))
        styles = ("Brands",) if code in brands else WEIGHT_STYLES
        for style in styles:
            icon = style + "_" + upper_camel(name)
            if icon.lower() in seen:
                continue
            seen.add(icon.lower())
            rows.append((icon, style, path_index[code]))

    with open(out_path, "w", encoding="utf-8") as out:
        out.write("// Generated by tools/vector_icons/generate_vector_icons.py from fonts-fork-awesome.\n")
        out.write("// Do not edit.\n")
        out.write('#include "core/input/vector_icon_table.h"\n\n')
        out.write("namespace vantrell {\n\nnamespace {\n\n")
        out.write("constexpr std::string_view kPaths[] = {\n")
        for outline, _ in paths:
            out.write("    " + c_string(outline) + ",\n")
        out.write("};\n\n")
        out.write("constexpr VectorIcon kRows[] = {\n")
        for icon, style, index in rows:
            width = paths[index][1]
            out.write("    {%s, %s, kPaths[%d], %d, %d},\n" % (c_string(icon), c_string(style), index, width, VIEW_HEIGHT))
        out.write("};\n\n}  // namespace\n\n")
        out.write("std::span<const VectorIcon> vector_icon_table() { return kRows; }\n\n")
        out.write("}  // namespace vantrell\n")


if __name__ == "__main__":
    main()
