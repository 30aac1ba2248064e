"""A small anti-aliasing rasteriser: shapes in design units, painted onto an
RGBA canvas (straight alpha, floats 0..1) by supersampling each pixel."""
import math


def colour(text, alpha=1.0):
    """'#rrggbb' -> (r, g, b, a) with channels 0..1."""
    text = text.lstrip('#')
    return (int(text[0:2], 16) / 255.0, int(text[2:4], 16) / 255.0,
            int(text[4:6], 16) / 255.0, alpha)


def mix(a, b, t):
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(4))


# ---- paints: position (design units) -> colour -------------------------------

class Solid:
    def __init__(self, c, alpha=1.0):
        self.c = colour(c, alpha) if isinstance(c, str) else c

    def at(self, x, y):
        return self.c


class Linear:
    """Gradient from p0 (colour c0) to p1 (colour c1), clamped beyond them."""
    def __init__(self, p0, p1, c0, c1):
        self.p0, self.c0 = p0, colour(c0) if isinstance(c0, str) else c0
        self.c1 = colour(c1) if isinstance(c1, str) else c1
        self.d = (p1[0] - p0[0], p1[1] - p0[1])
        self.len2 = self.d[0] ** 2 + self.d[1] ** 2

    def at(self, x, y):
        t = ((x - self.p0[0]) * self.d[0] + (y - self.p0[1]) * self.d[1]) / self.len2
        return mix(self.c0, self.c1, min(1.0, max(0.0, t)))


class Radial:
    def __init__(self, centre, radius, c0, c1):
        self.centre, self.radius = centre, radius
        self.c0 = colour(c0) if isinstance(c0, str) else c0
        self.c1 = colour(c1) if isinstance(c1, str) else c1

    def at(self, x, y):
        t = math.hypot(x - self.centre[0], y - self.centre[1]) / self.radius
        return mix(self.c0, self.c1, min(1.0, t))


def paint(p):
    return Solid(p) if isinstance(p, (str, tuple)) else p


# ---- shapes: inside(x, y) and a bounding box (x0, y0, x1, y1) ----------------

class Shape:
    def __sub__(self, other):
        return Difference(self, other)

    def __or__(self, other):
        return Union(self, other)

    def __and__(self, other):
        return Intersection(self, other)


class Polygon(Shape):
    def __init__(self, points):
        self.points = points
        xs = [p[0] for p in points]
        ys = [p[1] for p in points]
        self.bbox = (min(xs), min(ys), max(xs), max(ys))

    def inside(self, x, y):
        result = False
        pts = self.points
        j = len(pts) - 1
        for i in range(len(pts)):
            xi, yi = pts[i]
            xj, yj = pts[j]
            if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                result = not result
            j = i
        return result


class Ellipse(Shape):
    def __init__(self, cx, cy, rx, ry=None):
        ry = rx if ry is None else ry
        self.cx, self.cy, self.rx, self.ry = cx, cy, rx, ry
        self.bbox = (cx - rx, cy - ry, cx + rx, cy + ry)

    def inside(self, x, y):
        dx = (x - self.cx) / self.rx
        dy = (y - self.cy) / self.ry
        return dx * dx + dy * dy <= 1.0


class Rect(Shape):
    def __init__(self, x0, y0, x1, y1, radius=0.0):
        self.bbox = (x0, y0, x1, y1)
        self.r = radius

    def inside(self, x, y):
        x0, y0, x1, y1 = self.bbox
        if not (x0 <= x <= x1 and y0 <= y <= y1):
            return False
        r = self.r
        if r <= 0:
            return True
        cx = min(max(x, x0 + r), x1 - r)
        cy = min(max(y, y0 + r), y1 - r)
        return (x - cx) ** 2 + (y - cy) ** 2 <= r * r


class Stroke(Shape):
    """A polyline of the given width with round joins and caps."""
    def __init__(self, points, width, closed=False):
        self.points = list(points) + ([points[0]] if closed else [])
        self.h2 = (width / 2.0) ** 2
        h = width / 2.0
        xs = [p[0] for p in points]
        ys = [p[1] for p in points]
        self.bbox = (min(xs) - h, min(ys) - h, max(xs) + h, max(ys) + h)

    def inside(self, x, y):
        pts = self.points
        for i in range(len(pts) - 1):
            ax, ay = pts[i]
            bx, by = pts[i + 1]
            dx, dy = bx - ax, by - ay
            l2 = dx * dx + dy * dy
            t = 0.0 if l2 == 0 else max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / l2))
            px, py = ax + t * dx - x, ay + t * dy - y
            if px * px + py * py <= self.h2:
                return True
        return False


def arc_points(cx, cy, r, a0, a1, steps=24, ry=None):
    """Points along an arc, angles in degrees, 0 = right, clockwise on screen."""
    ry = r if ry is None else ry
    out = []
    for i in range(steps + 1):
        a = math.radians(a0 + (a1 - a0) * i / steps)
        out.append((cx + r * math.cos(a), cy + ry * math.sin(a)))
    return out


def regular_polygon(cx, cy, r, sides, rotation=0.0):
    return Polygon([(cx + r * math.cos(math.radians(rotation + 360.0 * i / sides)),
                     cy + r * math.sin(math.radians(rotation + 360.0 * i / sides)))
                    for i in range(sides)])


class Difference(Shape):
    def __init__(self, a, b):
        self.a, self.b, self.bbox = a, b, a.bbox

    def inside(self, x, y):
        return self.a.inside(x, y) and not self.b.inside(x, y)


class Intersection(Shape):
    def __init__(self, a, b):
        self.a, self.b = a, b
        self.bbox = (max(a.bbox[0], b.bbox[0]), max(a.bbox[1], b.bbox[1]),
                     min(a.bbox[2], b.bbox[2]), min(a.bbox[3], b.bbox[3]))

    def inside(self, x, y):
        return self.a.inside(x, y) and self.b.inside(x, y)


class Union(Shape):
    def __init__(self, *shapes):
        self.shapes = shapes
        self.bbox = (min(s.bbox[0] for s in shapes), min(s.bbox[1] for s in shapes),
                     max(s.bbox[2] for s in shapes), max(s.bbox[3] for s in shapes))

    def inside(self, x, y):
        return any(s.inside(x, y) for s in self.shapes)


# ---- canvas ------------------------------------------------------------------

class Canvas:
    """width x height pixels; design unit u lands at pixel u * scale + offset."""
    def __init__(self, width, height, scale=1.0, offset=(0.0, 0.0), samples=4):
        self.width, self.height = width, height
        self.scale, self.offset, self.samples = scale, offset, samples
        self.pixels = [[0.0, 0.0, 0.0, 0.0] for _ in range(width * height)]

    def fill(self, shape, p, opacity=1.0):
        p = paint(p)
        s, (ox, oy), n = self.scale, self.offset, self.samples
        x0, y0, x1, y1 = shape.bbox
        px0 = max(0, int(math.floor(x0 * s + ox)))
        py0 = max(0, int(math.floor(y0 * s + oy)))
        px1 = min(self.width, int(math.ceil(x1 * s + ox)) + 1)
        py1 = min(self.height, int(math.ceil(y1 * s + oy)) + 1)
        step = 1.0 / n
        for py in range(py0, py1):
            for px in range(px0, px1):
                hits = 0
                for j in range(n):
                    y = (py + (j + 0.5) * step - oy) / s
                    for i in range(n):
                        if shape.inside((px + (i + 0.5) * step - ox) / s, y):
                            hits += 1
                if hits:
                    c = p.at((px + 0.5 - ox) / s, (py + 0.5 - oy) / s)
                    self.blend(px, py, c, c[3] * opacity * hits / (n * n))

    def blend(self, px, py, c, a):
        d = self.pixels[py * self.width + px]
        out_a = a + d[3] * (1.0 - a)
        if out_a <= 0.0:
            return
        for k in range(3):
            d[k] = (c[k] * a + d[k] * d[3] * (1.0 - a)) / out_a
        d[3] = out_a

    def map(self, function):
        """Applies function(r, g, b) -> (r, g, b) to every pixel's colour."""
        for d in self.pixels:
            d[0], d[1], d[2] = function(d[0], d[1], d[2])

    def paste(self, other, x, y):
        """Composites another canvas over this one at pixel (x, y)."""
        for py in range(other.height):
            for px in range(other.width):
                c = other.pixels[py * other.width + px]
                if c[3] > 0 and 0 <= x + px < self.width and 0 <= y + py < self.height:
                    self.blend(x + px, y + py, c, c[3])
