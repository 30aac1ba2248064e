"""Windows bitmap, icon and PNG bytes from canvases, written by hand."""
import struct
import zlib


def to_bytes(v):
    return max(0, min(255, int(round(v * 255.0))))


def rgba8(canvas):
    """Rows top-down of (r, g, b, a) byte tuples."""
    w = canvas.width
    return [[tuple(to_bytes(c) for c in canvas.pixels[y * w + x]) for x in range(w)]
            for y in range(canvas.height)]


def keyed(rows, key, matte, threshold=0.5):
    """Opaque rows for a mask-colour image list: pixels below the alpha
    threshold become the key colour, the rest are composited on the matte."""
    out = []
    for row in rows:
        line = []
        for r, g, b, a in row:
            if a < threshold * 255:
                line.append(key)
            else:
                t = a / 255.0
                line.append(tuple(int(round(c * t + m * (1 - t))) for c, m in zip((r, g, b), matte)))
        out.append(line)
    return out


def on_background(rows, background):
    return keyed(rows, background, background, threshold=0.0)


def _bitmap_info(width, height, bits, image_size):
    return struct.pack('<IiiHHIIiiII', 40, width, height, 1, bits, 0, image_size, 2835, 2835, 0, 0)


def dib24(rows):
    """BITMAPINFOHEADER and bottom-up 24-bit pixels (rows padded to 4 bytes)."""
    height, width = len(rows), len(rows[0])
    stride = (width * 3 + 3) & ~3
    data = bytearray()
    for row in reversed(rows):
        line = bytearray()
        for r, g, b in row:
            line += bytes((b, g, r))
        data += line + bytes(stride - len(line))
    return _bitmap_info(width, height, 24, len(data)) + bytes(data)


def dib32(rows, transparent=(255, 255, 255)):
    """Bottom-up 32-bit BGRA, straight alpha. Fully transparent pixels carry
    `transparent` so that a mask colour of that value hides them too."""
    height, width = len(rows), len(rows[0])
    data = bytearray()
    for row in reversed(rows):
        for r, g, b, a in row:
            if a == 0:
                r, g, b = transparent
            data += bytes((b, g, r, a))
    return _bitmap_info(width, height, 32, len(data)) + bytes(data)


def bmp_file(dib):
    header_size = 14 + 40
    return b'BM' + struct.pack('<IHHI', 14 + len(dib), 0, 0, header_size) + dib


def _icon_image(rows):
    """An icon directory entry's image: 32-bit XOR bitmap plus AND mask."""
    height, width = len(rows), len(rows[0])
    xor = bytearray()
    for row in reversed(rows):
        for r, g, b, a in row:
            xor += bytes((b, g, r, a))
    mask_stride = ((width + 31) // 32) * 4
    mask = bytearray()
    for row in reversed(rows):
        bits = bytearray(mask_stride)
        for x, (_, _, _, a) in enumerate(row):
            if a == 0:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bits
    header = struct.pack('<IiiHHIIiiII', 40, width, height * 2, 1, 32, 0,
                         len(xor) + len(mask), 0, 0, 0, 0)
    return header + bytes(xor) + bytes(mask)


def ico_file(images):
    """images: list of rows (BMP-encoded) or (size, png_bytes) for large ones."""
    entries, blobs = [], []
    for image in images:
        if isinstance(image, tuple):
            size, blob = image
        else:
            size, blob = len(image), _icon_image(image)
        entries.append((size, blob))
        blobs.append(blob)
    out = bytearray(struct.pack('<HHH', 0, 1, len(entries)))
    offset = 6 + 16 * len(entries)
    for size, blob in entries:
        dim = 0 if size >= 256 else size
        out += struct.pack('<BBBBHHII', dim, dim, 0, 0, 1, 32, len(blob), offset)
        offset += len(blob)
    for blob in blobs:
        out += blob
    return bytes(out)


def png_file(rows):
    """RGBA or RGB rows to a PNG (deterministic: fixed compression level)."""
    height, width = len(rows), len(rows[0])
    channels = len(rows[0][0])
    raw = bytearray()
    for row in rows:
        raw.append(0)
        for px in row:
            raw += bytes(px)

    def chunk(kind, data):
        return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data) & 0xffffffff)
    colour_type = 6 if channels == 4 else 2
    return (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', width, height, 8, colour_type, 0, 0, 0))
            + chunk(b'IDAT', zlib.compress(bytes(raw), 9)) + chunk(b'IEND', b''))


def scale_rows(rows, factor):
    return [[px for px in row for _ in range(factor)] for row in rows for _ in range(factor)]
