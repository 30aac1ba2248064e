#!/usr/bin/env python3
"""Lays volume images out as one whole-disk image behind a partition table,
without sfdisk, root or loop devices:

  make-disk-image.py mbr OUTPUT VOLUME...   the first volume a primary
      partition, every further one a logical partition in an extended
      partition (a chain of extended boot records)
  make-disk-image.py gpt OUTPUT VOLUME...   one "Microsoft basic data"
      partition per volume, with the backup header and array at the end

Partitions start on MiB boundaries, in the order given. The MBR type byte
follows the volume's boot sector (NTFS 0x07, FAT12 0x01, FAT16 0x0E, FAT32 0x0C).
"""
import struct
import sys
import uuid
import zlib

SECTOR = 512
ALIGN = 2048  # sectors: 1 MiB


def sectors_of(data):
    return (len(data) + SECTOR - 1) // SECTOR


def aligned(sector):
    return (sector + ALIGN - 1) // ALIGN * ALIGN


def mbr_type(boot):
    if boot[3:11] == b'NTFS    ':
        return 0x07
    if boot[82:87] == b'FAT32':
        return 0x0C
    if boot[54:59] == b'FAT12':
        return 0x01
    return 0x0E


def mbr_entry(kind, start, count):
    return struct.pack('<B3sB3sII', 0, b'\xfe\xff\xff', kind, b'\xfe\xff\xff', start, count)


def boot_record(entries):
    record = bytearray(SECTOR)
    for i, entry in enumerate(entries):
        record[446 + 16 * i:462 + 16 * i] = entry
    record[510:512] = b'\x55\xaa'
    return bytes(record)


def build_mbr(volumes):
    writes = []
    first = volumes[0]
    start = ALIGN
    entries = [mbr_entry(mbr_type(first), start, sectors_of(first))]
    writes.append((start, first))
    end = aligned(start + sectors_of(first))
    if len(volumes) > 1:
        extended = end
        ebr = extended
        logicals = []
        for i, volume in enumerate(volumes[1:]):
            data = ebr + ALIGN
            after = aligned(data + sectors_of(volume))
            following = (after, ALIGN + sectors_of(volumes[i + 2])) if i + 2 < len(volumes) else None
            logicals.append((ebr, data, volume, following))
            writes.append((data, volume))
            ebr = after
        end = ebr
        entries.append(mbr_entry(0x05, extended, end - extended))
        for ebr, data, volume, following in logicals:
            chain = [mbr_entry(mbr_type(volume), data - ebr, sectors_of(volume))]
            if following is not None:
                chain.append(mbr_entry(0x05, following[0] - extended, following[1]))
            writes.append((ebr, boot_record(chain)))
    writes.append((0, boot_record(entries)))
    return end, writes


def gpt_header(current, backup, entries_lba, first_usable, last_usable, disk_guid, array_crc):
    fields = struct.pack('<8sIIIIQQQQ16sQIII', b'EFI PART', 0x00010000, 92, 0, 0, current, backup,
                         first_usable, last_usable, disk_guid, entries_lba, 128, 128, array_crc)
    crc = zlib.crc32(fields) & 0xFFFFFFFF
    fields = fields[:16] + struct.pack('<I', crc) + fields[20:]
    return fields + bytes(SECTOR - len(fields))


def build_gpt(volumes):
    basic_data = uuid.UUID('EBD0A0A2-B9E5-4433-87C0-68B6B72699C7').bytes_le
    array = bytearray(128 * 128)
    writes = []
    start = ALIGN
    for i, volume in enumerate(volumes):
        count = sectors_of(volume)
        unique = uuid.UUID(int=0x52455354 << 96 | (i + 1)).bytes_le
        name = ('volume %d' % (i + 1)).encode('utf-16-le')
        array[128 * i:128 * (i + 1)] = struct.pack('<16s16sQQQ72s', basic_data, unique, start, start + count - 1, 0,
                                                   name)
        writes.append((start, volume))
        start = aligned(start + count)
    total = start + 34
    last = total - 1
    array_crc = zlib.crc32(bytes(array)) & 0xFFFFFFFF
    disk_guid = uuid.UUID(int=0x52455354).bytes_le
    protective = boot_record([mbr_entry(0xEE, 1, min(total - 1, 0xFFFFFFFF))])
    writes.append((0, protective))
    writes.append((1, gpt_header(1, last, 2, 34, last - 33, disk_guid, array_crc)))
    writes.append((2, bytes(array)))
    writes.append((last - 32, bytes(array)))
    writes.append((last, gpt_header(last, 1, last - 32, 34, last - 33, disk_guid, array_crc)))
    return total, writes


def main(argv):
    if len(argv) < 3 or argv[0] not in ('mbr', 'gpt'):
        sys.exit(__doc__)
    volumes = []
    for path in argv[2:]:
        with open(path, 'rb') as f:
            volumes.append(f.read())
    total, writes = (build_mbr if argv[0] == 'mbr' else build_gpt)(volumes)
    with open(argv[1], 'wb') as out:
        out.truncate(total * SECTOR)
        for sector, data in writes:
            out.seek(sector * SECTOR)
            out.write(data)


if __name__ == '__main__':
    main(sys.argv[1:])
