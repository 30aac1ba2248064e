#!/usr/bin/env python3
"""Reads the resources of a PE file (32- or 64-bit) without decompiling them all
(windres -O rc misreads the platform's toolbar resources and never ends).
Usage:
  pe-resources.py FILE list                  TYPE NAME LANGUAGE SIZE per line
  pe-resources.py FILE dump TYPE NAME        the raw bytes (first language)
  pe-resources.py FILE string ID             a string-table entry, as UTF-8
  pe-resources.py FILE menu NAME             a menu's items: "ID<TAB>TEXT" per line, pop-ups as "POPUP<TAB>TEXT"
Numbers are decimal; named entries are given by name."""
import struct
import sys


def read_resources(path):
    data = open(path, 'rb').read()
    pe = struct.unpack_from('<I', data, 0x3C)[0]
    if data[pe:pe + 4] != b'PE\0\0':
        raise SystemExit('%s: not a PE file' % path)
    sections = struct.unpack_from('<H', data, pe + 6)[0]
    optional_size = struct.unpack_from('<H', data, pe + 20)[0]
    optional = pe + 24
    magic = struct.unpack_from('<H', data, optional)[0]
    directories = optional + (96 if magic == 0x10b else 112)
    rva, size = struct.unpack_from('<II', data, directories + 2 * 8)
    table = optional + optional_size
    base = None
    for i in range(sections):
        s = table + 40 * i
        vsize, vaddr, raw_size, raw_ptr = struct.unpack_from('<IIII', data, s + 8)
        if vaddr <= rva < vaddr + max(vsize, raw_size):
            base = raw_ptr + (rva - vaddr)
            delta = vaddr - raw_ptr
    if base is None:
        return data, []

    def name_of(entry_name):
        if entry_name & 0x80000000:
            at = base + (entry_name & 0x7FFFFFFF)
            length = struct.unpack_from('<H', data, at)[0]
            return data[at + 2:at + 2 + 2 * length].decode('utf-16-le')
        return str(entry_name)

    def entries(at):
        named, numbered = struct.unpack_from('<HH', data, at + 12)
        for i in range(named + numbered):
            yield struct.unpack_from('<II', data, at + 16 + 8 * i)

    found = []
    for type_name, type_at in entries(base):
        for res_name, name_at in entries(base + (type_at & 0x7FFFFFFF)):
            for lang, leaf in entries(base + (name_at & 0x7FFFFFFF)):
                data_rva, data_size = struct.unpack_from('<II', data, base + leaf)
                found.append((name_of(type_name), name_of(res_name), lang,
                              data[data_rva - delta:data_rva - delta + data_size]))
    return data, found


def find(resources, kind, name):
    for t, n, _, blob in resources:
        if t == kind and n == name:
            return blob
    raise SystemExit('no resource %s %s' % (kind, name))


def string_entry(resources, number):
    blob = find(resources, '6', str(number // 16 + 1))
    at = 0
    for i in range(16):
        length = struct.unpack_from('<H', blob, at)[0]
        text = blob[at + 2:at + 2 + 2 * length].decode('utf-16-le')
        if i == number % 16:
            return text
        at += 2 + 2 * length
    return ''


def menu_items(blob):
    """Items of a classic menu template, depth first."""
    version, offset = struct.unpack_from('<HH', blob, 0)
    at = 4 + offset
    out = []
    while at < len(blob):
        flags = struct.unpack_from('<H', blob, at)[0]
        at += 2
        item = None
        if not flags & 0x10:  # MF_POPUP has no id
            item = struct.unpack_from('<H', blob, at)[0]
            at += 2
        end = at
        while blob[end:end + 2] != b'\0\0':
            end += 2
        text = blob[at:end].decode('utf-16-le')
        at = end + 2
        out.append(('POPUP' if item is None else str(item), text))
    return out


def main(argv):
    if len(argv) < 2:
        raise SystemExit(__doc__)
    _, resources = read_resources(argv[0])
    command = argv[1]
    out = sys.stdout
    if command == 'list':
        for t, n, lang, blob in resources:
            out.write('%s %s %d %d\n' % (t, n, lang, len(blob)))
    elif command == 'dump':
        sys.stdout.buffer.write(find(resources, argv[2], argv[3]))
    elif command == 'string':
        out.buffer.write(string_entry(resources, int(argv[2])).encode('utf-8') + b'\n')
    elif command == 'menu':
        for item, text in menu_items(find(resources, '4', argv[2])):
            out.buffer.write(('%s\t%s\n' % (item, text)).encode('utf-8'))
    else:
        raise SystemExit(__doc__)


if __name__ == '__main__':
    main(sys.argv[1:])
