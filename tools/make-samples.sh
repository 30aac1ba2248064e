#!/usr/bin/env bash
# Builds the bundled sample volumes with mtools (no mounting): a FAT16 image
# with folders, long and Chinese names, and deleted files and folders.
set -euo pipefail
out=${1:?usage: make-samples.sh OUTPUT_DIR}
mkdir -p "$out"
image="$out/sample-fat16.img"
[ -f "$image" ] && exit 0
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
export MTOOLS_SKIP_CHECK=1 MTOOLSRC=/dev/null
dd if=/dev/zero of="$image.part" bs=1k count=8192 status=none
mformat -i "$image.part" -v SAMPLE -F -h 2 -s 32 -t 256 :: 2>/dev/null || mkfs.fat -F 16 -n SAMPLE "$image.part" >/dev/null
printf 'Restavo sample: a file that stays.\n' > "$tmp/readme.txt"
seq 1 20000 > "$tmp/numbers.txt"
printf 'Deleted notes\n' > "$tmp/notes.txt"
printf '中文内容\n' > "$tmp/chinese.txt"
mmd -i "$image.part" ::/Documents ::/Documents/Reports ::/Trash
mcopy -i "$image.part" "$tmp/readme.txt" ::/README.TXT
mcopy -i "$image.part" "$tmp/numbers.txt" "::/Documents/Long file name numbers.txt"
mcopy -i "$image.part" "$tmp/notes.txt" ::/Documents/Reports/notes.txt
mcopy -i "$image.part" "$tmp/chinese.txt" "::/Documents/恢复文件.txt"
mcopy -i "$image.part" "$tmp/notes.txt" ::/Trash/OLD.TXT
mdel -i "$image.part" ::/Documents/Reports/notes.txt
mdeltree -i "$image.part" ::/Trash
mv "$image.part" "$image"
