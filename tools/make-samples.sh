#!/usr/bin/env bash
# Builds the bundled sample volume with dosfstools and mtools (no mounting, no
# root): an 8 MiB FAT16 image with folders, long and Chinese names, and
# deleted files and a deleted folder, for "make run" and for trying the tools.
# Usage: make-samples.sh OUTPUT_DIR   (leaves OUTPUT_DIR/sample-fat16.img)
set -euo pipefail
out=${1:?usage: make-samples.sh OUTPUT_DIR}
mkdir -p "$out"
image="$out/sample-fat16.img"
[ -s "$image" ] && exit 0
export PATH="$PATH:/usr/sbin:/sbin"  # mkfs.fat, for an ordinary user
for tool in mkfs.fat mcopy mmd mdel mdeltree; do
  command -v "$tool" >/dev/null || { echo "make-samples: $tool is missing (tools/install-deps.sh)" >&2; exit 1; }
done
tmp=$(mktemp -d)
part="$image.part"
trap 'rm -rf "$tmp" "$part"' EXIT
# mtools takes long names in the locale's character set.
export MTOOLS_SKIP_CHECK=1 MTOOLSRC=/dev/null LC_ALL=C.UTF-8

truncate -s 8M "$part"
mkfs.fat -F 16 -s 2 -n SAMPLE -i 52535456 "$part" >/dev/null

printf 'Restavo sample: a file that stays.\n' > "$tmp/readme.txt"
seq 1 20000 > "$tmp/numbers.txt"
printf 'Deleted notes: this text comes back.\n' > "$tmp/notes.txt"
printf '中文内容：恢复后应完全一致。\n' > "$tmp/chinese.txt"
seq 100000 100999 > "$tmp/report.txt"
printf 'An old file in a deleted folder.\n' > "$tmp/old.txt"

mmd -i "$part" ::/Documents ::/Documents/Reports ::/Trash
mcopy -i "$part" "$tmp/readme.txt" ::/README.TXT
mcopy -i "$part" "$tmp/numbers.txt" "::/Documents/Long file name numbers.txt"
mcopy -i "$part" "$tmp/chinese.txt" "::/Documents/恢复文件.txt"
mcopy -i "$part" "$tmp/notes.txt" ::/Documents/Reports/notes.txt
mcopy -i "$part" "$tmp/report.txt" "::/Documents/Reports/Quarterly report.txt"
mcopy -i "$part" "$tmp/old.txt" ::/Trash/OLD.TXT

# Deleted: two files (one with a long name) and a folder with its file.
mdel -i "$part" ::/Documents/Reports/notes.txt "::/Documents/Reports/Quarterly report.txt"
mdeltree -i "$part" ::/Trash
mv "$part" "$image"
echo "make-samples: $image"
