#!/usr/bin/env python3
"""Draws restavo.exe's icon and bitmaps into src/res (or the folder given).
Python 3 standard library only. Usage:
  make-res-images.py [OUT_DIR] [--preview DIR]   (previews: PNGs to look at)"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), 'resimg'))

import art  # noqa: E402
from encode import (bmp_file, dib24, dib32, ico_file, keyed, on_background, png_file,  # noqa: E402
                    rgba8, scale_rows)
from raster import Canvas, Linear, Rect  # noqa: E402

MAGENTA = (255, 0, 255)
WHITE = (255, 255, 255)
SORT_MASK = (192, 192, 192)
BUTTON_FACE = (192, 192, 192)
MENU_FACE = (240, 240, 240)


def render(draw, size, design=32.0, samples=4):
    c = Canvas(size, size, scale=size / design, samples=samples)
    draw(c)
    return c


def strip(images):
    """Joins images of equal height side by side."""
    rows = [[] for _ in images[0]]
    for image in images:
        for y, row in enumerate(image):
            rows[y].extend(row)
    return rows


def hot(c):
    """The hot image: the same picture, lighter and a little more saturated."""
    def lift(r, g, b):
        grey = 0.3 * r + 0.59 * g + 0.11 * b
        return tuple(min(1.0, (grey + (v - grey) * 1.15) * 0.85 + 0.15) for v in (r, g, b))
    c.map(lift)
    return c


def sort_arrow(pointing_down):
    """8 x 7 arrow on the mask grey; whole pixels, no blending into the mask."""
    rows = [[SORT_MASK] * 8 for _ in range(7)]
    widths = [7, 5, 3, 1] if pointing_down else [1, 3, 5, 7]
    for i, w in enumerate(widths):
        y = 2 + i
        for x in range(4 - w // 2 - 1, 4 - w // 2 - 1 + w):
            rows[y][x + 1] = (104, 104, 104)
    return rows


def opaque(rows):
    return [[(r, g, b, 255) for r, g, b in row] for row in rows]


def no_white(rows):
    """Opaque pure white would turn transparent under a white mask colour."""
    return [[(r, g, b, a) if (r, g, b) != WHITE or a == 0 else (254, 254, 254, a) for r, g, b, a in row]
            for row in rows]


def build(out):
    files = {}
    commands = [render(draw, 32) for draw in art.COMMANDS]
    normal = strip([no_white(rgba8(c)) for c in commands])
    hot_strip = strip([no_white(rgba8(hot(render(draw, 32)))) for draw in art.COMMANDS])
    files['toolbar_normal.bmp'] = bmp_file(dib32(normal))
    files['toolbar_hot.bmp'] = bmp_file(dib32(hot_strip))
    files['toolbar.bmp'] = bmp_file(dib24(on_background(normal, BUTTON_FACE)))

    small_commands = strip([rgba8(render(draw, 16, samples=6)) for draw in art.COMMANDS])
    files['menu_images.bmp'] = bmp_file(dib24(keyed(small_commands, MAGENTA, MENU_FACE, 0.4)))
    files['combo_bar.bmp'] = bmp_file(dib24([[BUTTON_FACE] * 16 for _ in range(15)]))

    file_ = render(art.small_file, 16, 16)
    folder = render(art.small_folder, 16, 16)
    deleted_file = render(art.small_file, 16, 16)
    art.faded(deleted_file)
    art.small_cross(deleted_file)
    deleted_folder = render(art.small_folder, 16, 16)
    art.faded(deleted_folder)
    art.small_cross(deleted_folder)
    items = [file_, folder, deleted_file, deleted_folder, folder]
    files['items.bmp'] = bmp_file(dib24(keyed(strip([rgba8(c) for c in items]), MAGENTA, WHITE)))
    drives = [render(art.fixed_drive, 16, 16), render(art.removable_drive, 16, 16), render(art.disk_image, 16, 16)]
    files['drives.bmp'] = bmp_file(dib24(keyed(strip([rgba8(c) for c in drives]), MAGENTA, WHITE)))

    files['sort_descending.bmp'] = bmp_file(dib24(sort_arrow(True)))
    files['sort_ascending.bmp'] = bmp_file(dib24(sort_arrow(False)))

    picture = Canvas(100, 180, samples=3)
    art.recover_picture(picture)
    big_icon = render(art.program_icon, 64)
    picture.paste(big_icon, 18, 44)
    files['recover_picture.bmp'] = bmp_file(dib24(on_background(rgba8(picture), (0, 0, 0))))

    icon_sizes = [render(art.program_icon, size, samples=6 if size <= 24 else 4) for size in (16, 24, 32, 48)]
    large = png_file(rgba8(render(art.program_icon, 256, samples=2)))
    files['restavo.ico'] = ico_file([rgba8(c) for c in icon_sizes] + [(256, large)])

    os.makedirs(out, exist_ok=True)
    for name, data in files.items():
        with open(os.path.join(out, name), 'wb') as f:
            f.write(data)
    return {'commands': normal, 'hot': hot_strip, 'small': small_commands,
            'items': strip([rgba8(c) for c in items]), 'drives': strip([rgba8(c) for c in drives]),
            'picture': rgba8(picture), 'icon48': rgba8(icon_sizes[3]), 'icon16': rgba8(icon_sizes[0]),
            'icon32': rgba8(icon_sizes[2]),
            'sort': strip([opaque(sort_arrow(True)), opaque(sort_arrow(False))])}


def preview(images, folder):
    """Each image on a light and a dark face, enlarged, for a human to look at."""
    os.makedirs(folder, exist_ok=True)
    for name, rows in images.items():
        for face_name, face in (('light', (236, 233, 216)), ('dark', (64, 64, 64))):
            flat = on_background(rows, face)
            factor = 4 if len(rows) <= 48 else 2
            with open(os.path.join(folder, '%s-%s.png' % (name, face_name)), 'wb') as f:
                f.write(png_file(scale_rows(flat, factor)))


def main(argv):
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'src', 'res')
    preview_dir = None
    args = list(argv)
    if '--preview' in args:
        i = args.index('--preview')
        preview_dir = args[i + 1]
        del args[i:i + 2]
    if args:
        out = args[0]
    images = build(out)
    if preview_dir:
        preview(images, preview_dir)


if __name__ == '__main__':
    main(sys.argv[1:])
