#!/usr/bin/env python3
"""big_source.py PATH BYTES: writes BYTES seeded pseudo-random bytes to PATH
and their SHA-256 to PATH.sha256 (the content of the big-file volumes)."""
import hashlib
import os
import random
import sys

SEED = 20241031
CHUNK = 1 << 20
MTIME = 1_590_000_000


def main(path, size):
    rng, digest = random.Random(SEED), hashlib.sha256()
    with open(path + ".part", "wb") as out:
        left = size
        while left:
            block = rng.randbytes(min(CHUNK, left))
            digest.update(block)
            out.write(block)
            left -= len(block)
    os.utime(path + ".part", (MTIME, MTIME))
    os.replace(path + ".part", path)
    with open(path + ".sha256", "w") as out:
        out.write(digest.hexdigest() + "\n")


if __name__ == "__main__":
    main(sys.argv[1], int(sys.argv[2]))
