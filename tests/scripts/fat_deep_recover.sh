#!/usr/bin/env bash
# recover --deep --all end to end on FAT volumes made with mkfs.fat and mtools:
# deleted folder trees (a folder of 120 files, a deleted folder inside a
# deleted folder, forty small folders), on FAT12 floppies and FAT16/FAT32 with
# 512-byte and 1 KiB clusters, some with new files written over part of the
# freed space afterwards. Judged by the bytes written: every deleted file that
# tsk_recover -e brings back whole, and every one plain recover --all brings
# back, the deep recovery brings back too, each once; the default listing
# shows no placeholder.
set -uo pipefail
cli=$(cd "$(dirname "${RESTAVO_CLI:?RESTAVO_CLI is not set}")" && pwd)/$(basename "$RESTAVO_CLI")
for tool in mkfs.fat mcopy mmd mdeltree tsk_recover python3 md5sum; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is missing"; exit 77; }
done
work=$(mktemp -d "${RESTAVO_BINARY_DIR:-/tmp}/fat_deep_recover.XXXXXX")
trap 'rm -rf "$work"' EXIT
export MTOOLS_SKIP_CHECK=1 TZ=UTC LANG=C.UTF-8
unset LC_ALL LC_MESSAGES
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# The files, each with bytes of its own; "new" holds what is written after
# the deletions (MODE 1: a few large files, MODE 2: many files smaller than a
# sector, which leave the rest of their cluster as it was; MODE 3: files in
# the root, which take the deleted folders' entries there, so that only the
# free clusters still know those folders).
make_sources() {
  rm -rf "$work/src" "$work/new"
  python3 - "$work" "$1" <<'PY'
import os, random, sys
work, mode = sys.argv[1], int(sys.argv[2])
random.seed(19)
def put(path, size):
    path = os.path.join(work, path)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(random.randbytes(size))
for i in range(120): put(f"src/Big/file number {i:03d}.bin", 300 + i * 37)
for i in range(5): put(f"src/Outer/o{i}.dat", 900 + i * 111)
for i in range(30): put(f"src/Outer/Inner folder/inner file {i}.txt", 200 + i * 50)
for i in range(40): put(f"src/Sub/s{i}/x.bin", 700 + i)
os.makedirs(os.path.join(work, "new"), exist_ok=True)
if mode == 1:
    for i in range(6): put(f"new/n{i}.bin", 5000 + i * 700)
if mode == 2:
    for i in range(60): put(f"new/t{i}.bin", 100)
if mode == 3:
    for i in range(20): put(f"new/r{i}.bin", 3000)
PY
}

# The sums of the regular files below a folder, one per line, sorted.
sums() { find "$1" -type f -exec md5sum {} + 2>/dev/null | cut -d' ' -f1 | LC_ALL=C sort; }

# NAME KIB FATBITS SECTORS_PER_CLUSTER MODE
check_volume() {
  local name=$1 kib=$2 bits=$3 spc=$4 mode=$5
  local img=$work/$name.img
  make_sources "$mode"
  mkfs.fat -C -F "$bits" -s "$spc" -n DEEP "$img" "$kib" >/dev/null 2>&1 || { fail "$name: mkfs.fat"; return; }
  mcopy -s -i "$img" "$work/src/Big" "$work/src/Outer" "$work/src/Sub" ::/ &&
    mmd -i "$img" ::/Keep &&
    mdeltree -i "$img" ::/Big ::/Outer ::/Sub || { fail "$name: mtools"; return; }
  local into=::/Keep/
  [ "$mode" = 3 ] && into=::/
  if [ "$mode" != 0 ]; then mcopy -i "$img" "$work"/new/* "$into" || { fail "$name: mcopy new"; return; }; fi

  local out=$work/out.$name
  tsk_recover -e "$img" "$out.tsk" >/dev/null 2>&1
  "$cli" recover --all --structure --out "$out.plain" "$img" >/dev/null 2>&1
  # Files whose clusters were written over may fail: judged by the bytes below.
  "$cli" recover --deep --all --structure --out "$out.deep" "$img" >/dev/null 2>&1

  sums "$work/src" | uniq >"$out.src"
  sums "$out.tsk" | uniq | comm -12 - "$out.src" >"$out.tsk.ok"
  sums "$out.plain" | uniq | comm -12 - "$out.src" >"$out.plain.ok"
  sums "$out.deep" | comm -12 - "$out.src" >"$out.deep.all"
  uniq "$out.deep.all" >"$out.deep.ok"
  local missed
  missed=$(comm -23 "$out.tsk.ok" "$out.deep.ok" | wc -l)
  [ "$missed" -eq 0 ] || fail "$name: $missed files tsk_recover -e gets whole are not recovered whole"
  missed=$(comm -23 "$out.plain.ok" "$out.deep.ok" | wc -l)
  [ "$missed" -eq 0 ] || fail "$name: $missed files plain recover --all gets are not recovered by --deep"
  cmp -s "$out.deep.all" "$out.deep.ok" || fail "$name: a file was recovered twice"
  [ "$(wc -l <"$out.deep.ok")" -gt "$(wc -l <"$out.plain.ok")" ] || fail "$name: --deep found nothing more"
  if "$cli" list "$img" | grep -q '\$\$'; then fail "$name: the default listing shows a placeholder"; fi
  echo "$name: tsk_recover -e $(wc -l <"$out.tsk.ok"), plain $(wc -l <"$out.plain.ok"), deep $(wc -l <"$out.deep.ok") of $(wc -l <"$out.src")"
}

check_volume fat12-512 1440 12 1 1
check_volume fat12-1k 1440 12 2 2
check_volume fat16-1k 16384 16 2 1
check_volume fat16-512 8192 16 1 2
check_volume fat32-512 40000 32 1 0
check_volume fat32-1k 80000 32 2 2
check_volume fat12-root 1440 12 1 3
check_volume fat32-root 40000 32 1 3

[ "$failures" -eq 0 ] || { echo "$failures failures"; exit 1; }
echo "ok"
