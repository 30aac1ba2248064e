"""The pictures, drawn in design units: 32 x 32 for the command images (also
rendered at 16 x 16), 16 x 16 for the small item images."""
from raster import (Ellipse, Linear, Polygon, Radial, Rect, Solid, Stroke, arc_points,
                    colour, regular_polygon)

OUTLINE = '#34404c'


# ---- shared parts ----------------------------------------------------------

def hard_disk(c, x0, y0, x1, y1):
    """A drive seen from the front: metal body, dark front strip, green light."""
    c.fill(Rect(x0, y0, x1, y1, 2.5), OUTLINE)
    c.fill(Rect(x0 + 1, y0 + 1, x1 - 1, y1 - 1, 1.8), Linear((0, y0), (0, y1), '#f3f6f9', '#a9b4bf'))
    strip = y0 + (y1 - y0) * 0.58
    c.fill(Rect(x0 + 1, strip, x1 - 1, y1 - 1, 1.8), Linear((0, strip), (0, y1), '#7c8894', '#56626e'))
    c.fill(Rect(x0 + 1, strip, x1 - 1, strip + 0.8), Solid('#dfe6ec', 0.8))
    mid = (strip + y1 - 1) / 2
    c.fill(Ellipse(x1 - 4.2, mid, 1.5), Radial((x1 - 4.6, mid - 0.5), 1.8, '#b8ffae', '#25b43a'))
    for i in range(3):
        c.fill(Rect(x0 + 3 + i * 2.6, mid - 0.6, x0 + 4.4 + i * 2.6, mid + 0.6), Solid('#2e3842', 0.7))


def magnifier(c, cx, cy, r):
    handle_end = (cx + r * 1.55, cy + r * 1.55)
    c.fill(Stroke([(cx + r * 0.75, cy + r * 0.75), handle_end], r * 0.62), '#3a2a1a')
    c.fill(Stroke([(cx + r * 0.8, cy + r * 0.8), handle_end], r * 0.38),
           Linear((cx, cy), handle_end, '#b07840', '#6b3e16'))
    c.fill(Ellipse(cx, cy, r * 0.82), Radial((cx - r * 0.3, cy - r * 0.3), r, (0.85, 0.94, 1.0, 0.75),
                                            (0.45, 0.68, 0.92, 0.6)))
    c.fill(Ellipse(cx, cy, r) - Ellipse(cx, cy, r * 0.78), Linear((cx, cy - r), (cx, cy + r), '#5c7286', '#1e2a36'))
    c.fill(Stroke(arc_points(cx, cy, r * 0.55, 200, 260, 8), r * 0.16), Solid('#ffffff', 0.9))


def stop_sign(c, cx, cy, r):
    c.fill(regular_polygon(cx, cy, r, 8, 22.5), '#7a0d08')
    c.fill(regular_polygon(cx, cy, r * 0.92, 8, 22.5), '#fbfbfb')
    c.fill(regular_polygon(cx, cy, r * 0.8, 8, 22.5), Linear((cx, cy - r), (cx, cy + r), '#ff7a66', '#c01a10'))
    c.fill(Rect(cx - r * 0.52, cy - r * 0.15, cx + r * 0.52, cy + r * 0.15, r * 0.06), '#fdfdfd')


def open_box(c, x0, y0, x1, y1, arrow=None):
    """A cardboard box open at the top; `arrow(c)` is drawn between its back and front."""
    depth = (y1 - y0) * 0.32
    inset = (x1 - x0) * 0.14
    c.fill(Polygon([(x0, y0 + depth), (x0 + inset, y0), (x1 - inset, y0), (x1, y0 + depth)]),
           Linear((0, y0), (0, y0 + depth), '#5a3c1a', '#8a5e2c'))
    if arrow:
        arrow(c)
    c.fill(Polygon([(x0 - 0.5, y0 + depth - 0.5), (x1 + 0.5, y0 + depth - 0.5), (x1 + 0.5, y1 + 0.5), (x0 - 0.5, y1 + 0.5)]),
           '#6a4516')
    c.fill(Rect(x0 + 0.5, y0 + depth + 0.5, x1 - 0.5, y1 - 0.5),
           Linear((0, y0 + depth), (0, y1), '#f2c47c', '#c98c3c'))
    c.fill(Rect(x0 + 0.5, y0 + depth + 0.5, x1 - 0.5, y0 + depth + 1.3), Solid('#fff0d0', 0.7))


def up_arrow(c, cx, top, bottom, width):
    head = width * 1.9
    shape = Polygon([(cx, top), (cx + head / 2, top + head * 0.8), (cx + width / 2, top + head * 0.8),
                     (cx + width / 2, bottom), (cx - width / 2, bottom), (cx - width / 2, top + head * 0.8),
                     (cx - head / 2, top + head * 0.8)])
    c.fill(Stroke(shape.points, 1.4, closed=True), '#1d6a1c')
    c.fill(shape, Linear((cx - head / 2, 0), (cx + head / 2, 0), '#7ee06c', '#2f9a2a'))


def badge_cross(c, cx, cy, r):
    c.fill(Ellipse(cx, cy, r), '#8c100c')
    c.fill(Ellipse(cx, cy, r * 0.86), Linear((cx, cy - r), (cx, cy + r), '#ff6a5a', '#c41a12'))
    d = r * 0.4
    c.fill(Stroke([(cx - d, cy - d), (cx + d, cy + d)], r * 0.3), '#ffffff')
    c.fill(Stroke([(cx + d, cy - d), (cx - d, cy + d)], r * 0.3), '#ffffff')


# ---- command images (32 x 32 design) ---------------------------------------

def open_partition(c):
    hard_disk(c, 1.5, 11, 25, 28)
    magnifier(c, 19, 11.5, 7.2)


def open_image(c):
    """A disk image: a file whose page holds a whole drive."""
    page(c, 7, 1.5, 28, 24, 6.5)
    hard_disk(c, 2, 16, 24, 30.5)


def stop_operation(c):
    stop_sign(c, 16, 16, 14.5)


def recover(c):
    open_box(c, 5, 15, 27, 30, lambda c: up_arrow(c, 16, 1.5, 24, 6.5))


def stop_recovery(c):
    open_box(c, 2, 10, 22, 24, lambda c: up_arrow(c, 12, 1, 18, 5.5))
    stop_sign(c, 23, 23, 8.5)


def show_deleted_only(c):
    funnel = Polygon([(2.5, 5), (29.5, 5), (19, 17), (19, 27.5), (13, 30.5), (13, 17)])
    c.fill(Stroke(funnel.points, 1.6, closed=True), '#17406e')
    c.fill(funnel, Linear((2, 0), (30, 0), '#8cc4ff', '#2060b0'))
    c.fill(Ellipse(16, 5.5, 13.4, 2.8), '#17406e')
    c.fill(Ellipse(16, 5.5, 12.3, 1.9), Linear((0, 3.5), (0, 7.5), '#dff0ff', '#6aa6e6'))
    badge_cross(c, 24.5, 24.5, 6.8)


def help_balloon(c):
    balloon = Ellipse(16, 13.5, 14.5, 12)
    tail = Polygon([(6, 20), (13, 24), (3.5, 30.5)])
    c.fill(Stroke(tail.points, 1.6, closed=True), '#123f7a')
    c.fill(Ellipse(16, 13.5, 15.3, 12.8), '#123f7a')
    fill = Radial((12, 7), 20, '#8fc8ff', '#1f5fb8')
    c.fill(tail, fill)
    c.fill(balloon, fill)
    c.fill(Ellipse(13, 7.5, 8, 3.5), Solid('#ffffff', 0.25))
    c.fill(Stroke(arc_points(16, 10.2, 4.3, 190, 395, 28) + [(16, 16.2)], 3.2), '#ffffff')
    c.fill(Ellipse(16, 20.6, 1.9), '#ffffff')


def web_site(c):
    c.fill(Ellipse(16, 16, 14.5), '#0f3f78')
    c.fill(Ellipse(16, 16, 13.6), Radial((11, 10), 22, '#9edcff', '#1560b8'))
    land = '#3aa040'
    c.fill(Polygon([(7, 8), (12, 6), (15, 9), (13, 13), (15, 17), (11, 21), (8, 17), (5, 13)]) & Ellipse(16, 16, 13.6),
           Linear((0, 6), (0, 21), '#7fd46a', land))
    c.fill(Polygon([(18, 13), (24, 11), (28, 14), (27, 20), (22, 26), (19, 22)]) & Ellipse(16, 16, 13.6),
           Linear((0, 11), (0, 26), '#7fd46a', land))
    grid = Solid('#ffffff', 0.55)
    c.fill(Ellipse(16, 16, 6, 13.6) - Ellipse(16, 16, 5.2, 13.0), grid)
    c.fill(Rect(15.6, 2.4, 16.4, 29.6), grid)
    c.fill(Rect(2.4, 15.6, 29.6, 16.4), grid)
    for y in (9.2, 22.8):
        c.fill(Rect(2, y - 0.4, 30, y + 0.4) & Ellipse(16, 16, 13.6), grid)
    c.fill(Ellipse(11, 9, 6, 3.5), Solid('#ffffff', 0.22))


COMMANDS = [open_partition, open_image, stop_operation, recover, stop_recovery, show_deleted_only, help_balloon, web_site]


# ---- the program's icon (32 x 32 design) -------------------------------------

def page(c, x0, y0, x1, y1, fold):
    outline = Polygon([(x0, y0), (x1 - fold, y0), (x1, y0 + fold), (x1, y1), (x0, y1)])
    c.fill(Stroke(outline.points, 1.4, closed=True), '#5b6b7c')
    c.fill(outline, Linear((x0, y0), (x1, y1), '#ffffff', '#dbe4ee'))
    c.fill(Polygon([(x1 - fold, y0), (x1 - fold, y0 + fold), (x1, y0 + fold)]), '#b9c6d4')
    for i, y in enumerate(range(int(y0 + fold + 2), int(y1 - 3), 3)):
        c.fill(Rect(x0 + 3, y, x1 - 3 - (6 if i % 3 == 2 else 0), y + 1.1), '#9fb0c2')


def restore_arrow(c, cx, cy, r, width):
    ring = arc_points(cx, cy, r, 150, 430, 40)
    c.fill(Stroke(ring, width + 1.6), '#1d6a1c')
    end = ring[0]
    head = Polygon([(end[0] - width * 1.25, end[1] - width * 0.15), (end[0] + width * 1.15, end[1] - width * 0.55),
                    (end[0] + width * 0.05, end[1] + width * 1.35)])
    c.fill(Stroke(head.points, 1.6, closed=True), '#1d6a1c')
    fill = Linear((cx - r, cy - r), (cx + r, cy + r), '#8ee87a', '#2a9226')
    c.fill(Stroke(ring, width), fill)
    c.fill(head, fill)


def program_icon(c):
    page(c, 3, 1.5, 22, 27, 6)
    restore_arrow(c, 21.5, 21.5, 6.8, 3.6)


# ---- item images (16 x 16 design, pixel aligned) ---------------------------

def small_file(c):
    c.fill(Polygon([(2.5, 0.5), (9.5, 0.5), (13.5, 4.5), (13.5, 15.5), (2.5, 15.5)]), '#6f7f90')
    c.fill(Polygon([(3.5, 1.5), (9, 1.5), (12.5, 5), (12.5, 14.5), (3.5, 14.5)]),
           Linear((3, 1), (13, 15), '#ffffff', '#e4ebf2'))
    c.fill(Polygon([(9, 1.5), (9, 5), (12.5, 5)]), '#c2ceda')
    for y, right in ((7, 11), (9, 11), (11, 11), (13, 9)):
        c.fill(Rect(5, y, right, y + 1), '#a8b8c8')


def small_folder(c):
    c.fill(Polygon([(0.5, 2.5), (5.5, 2.5), (7, 4), (15.5, 4), (15.5, 14.5), (0.5, 14.5)]), '#a27512')
    c.fill(Rect(1.5, 3.5, 14.5, 13.5), Linear((0, 3), (0, 13), '#f0c850', '#d6a42a'))
    c.fill(Polygon([(0.5, 6.5), (15.5, 6.5), (15.5, 14.5), (0.5, 14.5)]), '#a27512')
    c.fill(Rect(1.5, 7.5, 14.5, 13.5), Linear((0, 7), (0, 14), '#ffe690', '#f2bd3a'))
    c.fill(Rect(1.5, 7.5, 14.5, 8.5), Solid('#fff6cc', 0.9))


def faded(c):
    c.map(lambda r, g, b: tuple(0.45 * v + 0.55 * (0.3 * r + 0.59 * g + 0.11 * b) * 0.9 + 0.1 for v in (r, g, b)))


def small_cross(c):
    c.fill(Stroke([(8.5, 8.5), (14, 14)], 3.2), '#ffffff')
    c.fill(Stroke([(14, 8.5), (8.5, 14)], 3.2), '#ffffff')
    c.fill(Stroke([(8.7, 8.7), (13.8, 13.8)], 1.9), '#d0181a')
    c.fill(Stroke([(13.8, 8.7), (8.7, 13.8)], 1.9), '#d0181a')


def fixed_drive(c):
    hard_disk(c, 0.5, 4.5, 15.5, 12.5)


def removable_drive(c):
    c.fill(Polygon([(1.5, 1.5), (13, 1.5), (14.5, 3), (14.5, 14.5), (1.5, 14.5)]), '#1c3a6e')
    c.fill(Polygon([(2.5, 2.5), (12.6, 2.5), (13.5, 3.4), (13.5, 13.5), (2.5, 13.5)]),
           Linear((0, 2), (0, 14), '#5a8ee0', '#2c5cb0'))
    c.fill(Rect(4.5, 1.5, 11.5, 6.5), '#5f6d7a')
    c.fill(Rect(5, 2, 11, 6), Linear((5, 0), (11, 0), '#f2f5f8', '#a9b6c2'))
    c.fill(Rect(8.6, 2.6, 10, 5.4), '#46525e')
    c.fill(Rect(4, 8.5, 12, 13.5), '#f8f8f0')
    c.fill(Rect(5, 10, 11, 10.8), '#b8c0c8')
    c.fill(Rect(5, 11.8, 9.5, 12.6), '#b8c0c8')


def disk_image(c):
    """The drive list's picture of an opened image file."""
    c.fill(Polygon([(4.5, 0.5), (10.5, 0.5), (14.5, 4.5), (14.5, 10.5), (4.5, 10.5)]), '#6f7f90')
    c.fill(Polygon([(5.5, 1.5), (10, 1.5), (13.5, 5), (13.5, 9.5), (5.5, 9.5)]),
           Linear((5, 1), (14, 10), '#ffffff', '#e4ebf2'))
    c.fill(Polygon([(10, 1.5), (10, 5), (13.5, 5)]), '#c2ceda')
    hard_disk(c, 0.5, 7.5, 13.5, 15.5)


# ---- the recover dialog's picture (100 x 180) ----------------------------------

def recover_picture(c):
    c.fill(Rect(0, 0, 100, 180), Linear((0, 0), (0, 180), '#1d4c94', '#a9c8ee'))
    c.fill(Ellipse(50, 150, 70, 26), Solid('#ffffff', 0.10))
    c.fill(Ellipse(50, 150, 52, 19), Solid('#ffffff', 0.10))
    c.fill(Ellipse(50, 150, 34, 12), Solid('#ffffff', 0.12))
    c.fill(Ellipse(50, 150, 9, 3.3), Solid('#ffffff', 0.35))
    for x, y, r in ((16, 22, 1.3), (82, 38, 1.0), (74, 14, 1.6), (24, 64, 0.9), (88, 86, 1.2)):
        c.fill(Ellipse(x, y, r), Solid('#ffffff', 0.7))
        c.fill(Stroke([(x - r * 3, y), (x + r * 3, y)], r * 0.5), Solid('#ffffff', 0.45))
        c.fill(Stroke([(x, y - r * 3), (x, y + r * 3)], r * 0.5), Solid('#ffffff', 0.45))
