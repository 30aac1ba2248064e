#!/usr/bin/env bash
# The volume the window's random-action test runs on, made without mounting:
# 64 MiB FAT32 with 512-byte clusters, about 3,500 files of 0 to 24 KiB in
# about 150 folders up to five levels deep (long names, spaces, mixed case),
# then about a sixth of the files and a dozen folder trees deleted, then a
# few hundred files more written over some of the freed clusters. The same
# seed gives the same tree; only the mtools timestamps differ between runs.
# Usage: make-monkey-volume.sh IMAGE [SEED]   (an existing image is kept)
set -euo pipefail
image=${1:?usage: make-monkey-volume.sh IMAGE [SEED]}
seed=${2:-1812}
[ -s "$image" ] && exit 0
command -v python3 >/dev/null || { echo "make-monkey-volume: python3 is missing (tools/install-deps.sh)" >&2; exit 1; }
export PATH="$PATH:/usr/sbin:/sbin" MTOOLS_SKIP_CHECK=1 MTOOLSRC=/dev/null LC_ALL=C.UTF-8
tmp=$(mktemp -d)
trap 'rm -rf "$tmp" "$image.part"' EXIT

truncate -s 64M "$image.part"
mkfs.fat -F 32 -s 1 -n MONKEY -i 4d4f4e4b "$image.part" >/dev/null

# The plan: what goes in first, what is deleted, what comes after.
python3 - "$tmp" "$seed" <<'PLAN'
import os, random, sys
out, seed = sys.argv[1], int(sys.argv[2])
rng = random.Random(seed)
words = ["Report", "photo", "Budget 2019", "notes", "Archive", "draft", "Music Mix", "invoice", "backup",
         "Project Alpha", "readme", "Data", "scan", "letter to Anna", "Q3 figures", "tmp"]
exts = [".txt", ".doc", ".jpg", ".bin", ".csv", ".log", ".dat", ""]
folders = [""]
for n in range(150):
    parent = rng.choice([f for f in folders if f.count("/") < 5])
    folders.append((parent + "/" if parent else "") + "%s %03d" % (rng.choice(words), n))
first = os.path.join(out, "first")
for f in folders:
    os.makedirs(os.path.join(first, f), exist_ok=True)
files = []
for n in range(3500):
    folder = rng.choice(folders)
    name = "%s %04d%s" % (rng.choice(words), n, rng.choice(exts))
    if rng.random() < 0.2:
        name = "F%05d%s" % (n, rng.choice([".TXT", ".BIN", ".DAT"]))  # a plain 8.3 name
    path = (folder + "/" if folder else "") + name
    size = rng.choice([0, rng.randrange(1, 600), rng.randrange(600, 4096), rng.randrange(4096, 24576)])
    with open(os.path.join(first, path), "wb") as stream:
        stream.write((("%s|" % path) * (size // max(1, len(path) + 1) + 1)).encode()[:size])
    files.append(path)
gone_trees = rng.sample(folders[1:], 12)
gone_files = [f for f in rng.sample(files, len(files) // 6)
              if not any(f.startswith(t + "/") for t in gone_trees)]
with open(os.path.join(out, "delete-trees"), "w") as stream:
    stream.write("".join("::/%s\n" % t for t in sorted(gone_trees, key=len, reverse=True)))
with open(os.path.join(out, "delete-files"), "w") as stream:
    stream.write("".join("::/%s\n" % f for f in gone_files))
later = os.path.join(out, "later")
os.makedirs(later)
for n in range(300):
    with open(os.path.join(later, "later %03d.bin" % n), "wb") as stream:
        stream.write(bytes([n % 251]) * rng.randrange(512, 8192))
PLAN

mcopy -s -i "$image.part" "$tmp/first/"* ::/
# A tree inside another deleted tree is gone with it.
while IFS= read -r tree; do
  mdeltree -i "$image.part" "$tree" 2>/dev/null || true
done <"$tmp/delete-trees"
tr '\n' '\0' <"$tmp/delete-files" | xargs -0 -r mdel -i "$image.part" 2>/dev/null || true
mmd -i "$image.part" "::/Later"
mcopy -i "$image.part" "$tmp/later/"* "::/Later/"
mv "$image.part" "$image"
echo "make-monkey-volume: $image"
