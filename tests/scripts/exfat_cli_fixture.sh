#!/usr/bin/env bash
# restavo-cli on the committed exFAT fixtures: list shows every file written
# with its size and deleted state, every file (live and deleted) comes out of
# extract and of recover --all with the bytes written, and, where The Sleuth
# Kit is installed, list names the same files and folders as fls -r -p and
# extract gives the same bytes as icat.
set -uo pipefail
cli=${RESTAVO_CLI:?RESTAVO_CLI is not set}
fixtures=${RESTAVO_SOURCE_DIR:?}/tests/fixtures/exfat
command -v python3 >/dev/null || { echo "skipped: python3 is missing"; exit 77; }
work=$(mktemp -d "${RESTAVO_BINARY_DIR:-/tmp}/exfat_cli_fixture.XXXXXX")
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

for name in exfat-4k exfat-32k; do
  image=$work/$name.img
  python3 "$RESTAVO_SOURCE_DIR/tools/expand-rvimg.py" "$fixtures/$name.rvimg" "$image" || { fail "$name: cannot expand"; continue; }
  "$cli" list "$image" >"$work/$name.tsv" 2>"$work/err" || fail "$name: list failed: $(cat "$work/err")"
  "$cli" list --fs exfat "$image" >"$work/$name.forced.tsv" 2>"$work/err" || fail "$name: list --fs exfat failed"
  # The root's times are those of the scan: left out.
  [ "$(sed 1,2d "$work/$name.tsv")" = "$(sed 1,2d "$work/$name.forced.tsv")" ] || fail "$name: --fs exfat lists otherwise"

  while read -r md5 size path; do
    deleted=0
    grep -qxF "$path" "$fixtures/$name.deleted" && deleted=1
    row=$(awk -F'\t' -v p="./$path" '$1 == "f" && $7 == p { print $2 "\t" $3 "\t" $4; exit }' "$work/$name.tsv")
    [ -n "$row" ] || { fail "$name: $path not listed"; continue; }
    IFS=$'\t' read -r id listedDeleted listedSize <<<"$row"
    [ "$listedDeleted" = "$deleted" ] || fail "$name: $path deleted=$listedDeleted, expected $deleted"
    [ "$listedSize" = "$size" ] || fail "$name: $path size $listedSize, expected $size"
    "$cli" extract "$image" "$id" "$work/out" --force 2>"$work/err" || { fail "$name: extract $path: $(cat "$work/err")"; continue; }
    [ "$(md5sum <"$work/out" | cut -d' ' -f1)" = "$md5" ] || fail "$name: extract $path: wrong bytes"
  done <"$fixtures/$name.manifest"

  # recover --all writes the deleted files below their folders.
  "$cli" recover --all "$image" --structure --out "$work/$name.out" >/dev/null 2>"$work/err" ||
    fail "$name: recover --all failed: $(cat "$work/err")"
  while read -r path; do
    md5=$(awk -v p="$path" '$3 == p { print $1 }' "$fixtures/$name.manifest")
    found=$work/$name.out/$path
    [ -f "$found" ] || { fail "$name: recover --all left out $path"; ls -R "$work/$name.out"; continue; }
    [ "$(md5sum <"$found" | cut -d' ' -f1)" = "$md5" ] || fail "$name: recover --all $path: wrong bytes"
  done <"$fixtures/$name.deleted"

  command -v fls >/dev/null || continue
  fls -r -p "$image" >"$work/$name.fls" 2>/dev/null || { fail "$name: fls failed"; continue; }
  python3 - "$work/$name.fls" "$work/$name.tsv" <<'PY' || fail "$name: list and fls disagree"
import re, sys
fls = set()
for line in open(sys.argv[1], encoding='utf-8'):
    m = re.match(r'(\S+) (\* )?\d+[^:]*:\t(.*)', line.rstrip('\n'))
    # System entries; TSK lists the volume label as a file.
    if not m or m.group(3).startswith('$') or m.group(3).endswith('(Volume Label Entry)'):
        continue
    fls.add((m.group(3), m.group(1)[-1], bool(m.group(2))))
ours = set()
for line in list(open(sys.argv[2], encoding='utf-8'))[1:]:
    kind, _, deleted, _, _, _, path = line.rstrip('\n').split('\t')[:7]
    if path == '.':
        continue
    ours.add((path[2:], 'd' if kind == 'd' else 'r', deleted == '1'))
if fls != ours:
    print('only fls:', sorted(fls - ours)[:10], 'only list:', sorted(ours - fls)[:10])
    sys.exit(1)
PY
done
# A damaged main boot region: the backup region is read, with a warning.
cp "$work/exfat-4k.img" "$work/damaged.img"
printf 'X' | dd of="$work/damaged.img" bs=1 seek=600 conv=notrunc 2>/dev/null
"$cli" list "$work/damaged.img" >"$work/damaged.tsv" 2>"$work/err" || fail "damaged boot region: list failed"
grep -q 'boot region is damaged' "$work/err" || fail "damaged boot region: no warning"
[ "$(sed 1,2d "$work/damaged.tsv")" = "$(sed 1,2d "$work/exfat-4k.tsv")" ] ||
  fail "damaged boot region: lists otherwise"

# A folder of many files removed with rm -r (the driver shrank it as they
# went): recover --deep --all brings back the files whose sets were left in
# free clusters, each with its bytes.
image=$work/exfat-512.img
python3 "$RESTAVO_SOURCE_DIR/tools/expand-rvimg.py" "$fixtures/exfat-512.rvimg" "$image" || fail "exfat-512: cannot expand"
"$cli" recover --deep --all "$image" --out "$work/deep.out" >/dev/null 2>"$work/err" ||
  fail "exfat-512: recover --deep --all failed: $(cat "$work/err")"
right=0
while read -r path; do
  md5=$(awk -v p="$path" '{ m = $1; $1 = ""; $2 = ""; sub(/^  /, ""); if ($0 == p) print m }' "$fixtures/exfat-512.manifest")
  found=$(find "$work/deep.out" -type f -name "${path##*/}" | head -1)
  [ -n "$found" ] && [ "$(md5sum <"$found" | cut -d' ' -f1)" = "$md5" ] && right=$((right + 1))
done <"$fixtures/exfat-512.deleted"
[ "$right" = 40 ] || fail "exfat-512: recover --deep --all brought back $right of 40 files right"

[ "$failures" = 0 ] || exit 1
echo "ok"
