#!/usr/bin/env python3
"""Replays the reads a program made of one image file, uncached.

Usage: replay_reads.py STRACE_LOG IMAGE [RUNS]
STRACE_LOG comes from strace -e trace=openat,read,pread64,lseek -o LOG PROGRAM...
The reads of IMAGE (read at the tracked position, pread64 at its offset) are
made again with O_DIRECT, so that neither the page cache nor the kernel's
read-ahead serves them, each widened to the 4 KiB alignment O_DIRECT needs.
Prints "READS MIB SECONDS" (the median time of RUNS replays).
"""
import mmap
import os
import re
import sys
import time

log, image = sys.argv[1], os.path.realpath(sys.argv[2])
runs = int(sys.argv[3]) if len(sys.argv) > 3 else 3
opened = re.compile(r'openat\(AT_FDCWD, "([^"]*)", [^)]*\) = (\d+)')
seek = re.compile(r'lseek\((\d+), -?\d+, SEEK_\w+\) = (\d+)')
read = re.compile(r'\bread\((\d+), .*, (\d+)\) = (\d+)$')
pread = re.compile(r'pread64\((\d+), .*, (\d+), (\d+)\) = (\d+)$')

reads, position, is_image = [], {}, {}
for line in open(log, errors='replace'):
    line = line.rstrip()
    if m := opened.search(line):
        fd = int(m.group(2))
        is_image[fd] = os.path.realpath(m.group(1)) == image
        position[fd] = 0
    elif m := seek.search(line):
        position[int(m.group(1))] = int(m.group(2))
    elif m := pread.search(line):
        fd = int(m.group(1))
        if is_image.get(fd) and int(m.group(4)) > 0:
            reads.append((int(m.group(3)), int(m.group(4))))
    elif m := read.search(line):
        fd, got = int(m.group(1)), int(m.group(3))
        if is_image.get(fd) and got > 0:
            reads.append((position[fd], got))
        if fd in position:
            position[fd] += got

fd = os.open(image, os.O_RDONLY | os.O_DIRECT)
buffer = mmap.mmap(-1, 1 << 20)
times, total = [], 0
for _ in range(runs):
    total = 0
    start = time.perf_counter()
    for offset, size in reads:
        first = offset // 4096 * 4096
        length = (offset + size - first + 4095) // 4096 * 4096
        if length > len(buffer):
            buffer = mmap.mmap(-1, length)
        os.preadv(fd, [memoryview(buffer)[:length]], first)
        total += length
    times.append(time.perf_counter() - start)
times.sort()
print(len(reads), f"{total / 1048576:.1f}", f"{times[len(times) // 2]:.3f}")
