#!/usr/bin/env python3
"""Unpacks a run-length packed image (tests/fixtures/*/make-fixtures.sh writes them).

Usage: expand-rvimg.py PACKED.rvimg IMAGE
"""
import struct
import sys

packed = open(sys.argv[1], 'rb').read()
assert packed[:7] == b'RVIMG1\n', sys.argv[1] + ' is not a packed image'
image = bytearray(struct.unpack('<Q', packed[7:15])[0])
p = 15
while p + 13 <= len(packed):
    offset, count, kind = struct.unpack('<QIB', packed[p:p + 13]); p += 13
    if kind == 0:
        image[offset:offset + count] = packed[p:p + count]; p += count
    else:
        image[offset:offset + count] = bytes([packed[p]]) * count; p += 1
open(sys.argv[2], 'wb').write(image)
