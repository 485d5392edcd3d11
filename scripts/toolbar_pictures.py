#!/usr/bin/env python3
"""Makes the toolbar's 32 and 48 pixel pictures from the 16 pixel drawings in
resources/toolbar, for screens with twice and three times the pixels (scale 2, or scale 1.5
with larger text): each pixel of the drawing becomes a square of 2 x 2 or 3 x 3 pixels of its
colour, never a blend of two. The pictures look on those screens as the drawings do at 96 dots
per inch, edge for edge; Qt, left to blow up the 16 pixel drawing itself, would blur every
edge. Run it after changing a drawing. Usage: scripts/toolbar_pictures.py
"""
import os
import re

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
FOLDER = os.path.join(ROOT, "resources", "toolbar")


def read_xpm(path):
    strings = re.findall(r'"((?:[^"\\]|\\.)*)"', open(path, encoding="ascii").read())
    width, height, colours, per_pixel = map(int, strings[0].split()[:4])
    palette = strings[1:1 + colours]
    rows = strings[1 + colours:1 + colours + height]
    assert per_pixel == 1 and all(len(row) == width for row in rows), path
    return palette, rows


def scale(rows, factor):
    """Each pixel becomes a square of factor x factor pixels of its colour."""
    return ["".join(pixel * factor for pixel in row) for row in rows for _ in range(factor)]


def write_xpm(path, name, palette, rows):
    lines = [f'"{len(rows[0])} {len(rows)} {len(palette)} 1",'] + [f'"{p}",' for p in palette]
    lines += [f'"{row}",' for row in rows]
    lines[-1] = lines[-1].rstrip(",")
    with open(path, "w", encoding="ascii") as out:
        out.write("/* XPM */\n")
        out.write(f"/* Made by scripts/toolbar_pictures.py from {name}.xpm; do not edit. */\n")
        out.write(f"static const char *{name.replace('-', '_')}_{len(rows)}[] = {{\n")
        out.write("\n".join(lines) + "\n};\n")


def main():
    for file in sorted(os.listdir(FOLDER)):
        if not file.endswith(".xpm") or re.search(r"-\d+\.xpm$", file):
            continue
        name = file[:-4]
        palette, rows = read_xpm(os.path.join(FOLDER, file))
        for factor in (2, 3):
            target = os.path.join(FOLDER, f"{name}-{16 * factor}.xpm")
            write_xpm(target, name, palette, scale(rows, factor))
            print(target)


if __name__ == "__main__":
    main()
