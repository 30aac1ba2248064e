#!/usr/bin/env bash
# restavo-cli recover accounts for every file it was asked for: a file that
# fails (an image cut short, an output that refuses it) does not drop the
# files after it, skip-all skips damaged names only, and a deleted FAT file
# whose first cluster a new file took is reported, never written with the
# new file's bytes.
set -uo pipefail
cli=$(cd "$(dirname "${RESTAVO_CLI:?RESTAVO_CLI is not set}")" && pwd)/$(basename "$RESTAVO_CLI")
for tool in mkfs.fat mcopy mmd mdel cmp; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is missing"; exit 77; }
done
work=$(mktemp -d "${RESTAVO_BINARY_DIR:-/tmp}/recover_accounting.XXXXXX")
trap 'chmod -R u+w "$work" 2>/dev/null; rm -rf "$work"' EXIT
export TZ=UTC MTOOLS_NO_VFAT=0 LANG=C.UTF-8
unset LC_ALL LC_MESSAGES
. "$(dirname "$0")/lib/expect.sh"
expect_same() { cmp -s "$1" "$2" || fail "${2#$work/} differs from ${1#$work/}"; }

# Nine deleted files in one folder; the fifth is large and starts where it
# stood before it was replaced, so its free-cluster run runs past the end of
# an image cut short while the other eight lie inside it.
img=$work/fat16.img
mkfs.fat -F 16 -C "$img" 20480 >/dev/null
mmd -i "$img" ::/Dir
for i in 1 2 3 4 5 6 7 8 9; do
  head -c 1500 /dev/urandom >"$work/F$i.BIN"
  mcopy -i "$img" "$work/F$i.BIN" ::/Dir/
done
mdel -i "$img" ::/Dir/F5.BIN
head -c 400000 /dev/urandom >"$work/F5.BIN"
mcopy -i "$img" "$work/F5.BIN" ::/Dir/
mdel -i "$img" "::/Dir/*"
cut=$work/cut.img
head -c $((400 * 512)) "$img" >"$cut"

expect_status 1 "$cli" recover --out "$work/cut" "$cut" .
for i in 1 2 3 4 6 7 8 9; do expect_same "$work/F$i.BIN" "$work/cut/Dir/_$i.BIN"; done
expect_err_line "restavo-cli: $work/cut/Dir/_5.BIN is incomplete: the volume could not be read to its end; what was read is kept"
expect_err_line "8 recovered, 1 failed, 0 written under numbered names, 0 skipped"

# The incomplete file on standard output: what was read, and exit 1.
id5=$("$cli" list "$cut" 2>/dev/null | awk -F'\t' '$7 == "./Dir/?5.BIN" { print $2 }')
"$cli" extract "$cut" "$id5" - >"$work/stdout.bin" 2>"$work/err"
[ $? -eq 1 ] || fail "extract of an incomplete file to standard output did not exit 1"
cmp -s "$work/stdout.bin" "$work/cut/Dir/_5.BIN" || fail "extract - did not write what was read"
[ -s "$work/stdout.bin" ] || fail "extract - wrote nothing of an incomplete file"

# An output folder that refuses every file: each is counted failed, none is
# dropped, and no empty folder of the run's making stays behind.
if [ "$(id -u)" -ne 0 ]; then
  mkdir -p "$work/locked/Dir"
  chmod a-w "$work/locked/Dir"
  expect_status 1 "$cli" recover --out "$work/locked" "$img" .
  expect_err_line "0 recovered, 9 failed, 0 written under numbered names, 0 skipped"
  chmod u+w "$work/locked/Dir"
else
  echo "note: running as root, the read-only output folder is not tried"
fi

# --damaged: skip leaves the damaged names out and no empty folder behind;
# skip-all does the same from the first damaged name on and recovers the rest.
mixed=$work/mixed.img
mkfs.fat -F 16 -C "$mixed" 20480 >/dev/null
mmd -i "$mixed" ::/Dir ::/Short
mcopy -i "$mixed" "$work/F1.BIN" "::/Dir/Long name one.bin"
mcopy -i "$mixed" "$work/F2.BIN" ::/Dir/SHORT.BIN
mcopy -i "$mixed" "$work/F3.BIN" "::/Dir/Long name two.bin"
mcopy -i "$mixed" "$work/F4.BIN" ::/Short/ONLY.BIN
mdel -i "$mixed" "::/Dir/Long name one.bin" ::/Dir/SHORT.BIN "::/Dir/Long name two.bin" ::/Short/ONLY.BIN
for mode in skip skip-all; do
  expect_status 0 "$cli" recover --damaged "$mode" --out "$work/$mode" "$mixed" .
  expect_same "$work/F1.BIN" "$work/$mode/Dir/Long name one.bin"
  expect_same "$work/F3.BIN" "$work/$mode/Dir/Long name two.bin"
  expect_absent "$work/$mode/Dir/_HORT.BIN"
  expect_absent "$work/$mode/Short"
  expect_err_line "2 recovered, 0 failed, 0 written under numbered names, 2 skipped"
done

# A deleted file whose first cluster a new file took: reported, nothing
# written, counted failed; the new file comes out whole.
reuse=$work/reuse.img
mkfs.fat -F 16 -C "$reuse" 20480 >/dev/null
mmd -i "$reuse" ::/Docs
head -c 65000 /dev/urandom >"$work/img_0002.jpg"
head -c 18432 /dev/urandom >"$work/new_overwrite.bin"
mcopy -i "$reuse" "$work/img_0002.jpg" ::/img_0002.jpg
mdel -i "$reuse" ::/img_0002.jpg
mcopy -i "$reuse" "$work/new_overwrite.bin" ::/Docs/new_overwrite.bin
expect_status 1 "$cli" recover --out "$work/reuse" "$reuse" . ./Docs/new_overwrite.bin
# Its short name lost its first character on deletion.
expect_absent "$work/reuse/_MG_0002.JPG"
expect_same "$work/new_overwrite.bin" "$work/reuse/new_overwrite.bin"
expect_err_line "restavo-cli: $work/reuse/_MG_0002.JPG: cannot be recovered: its first cluster is now used by another file; nothing was written"
expect_err_line "1 recovered, 1 failed, 0 written under numbered names, 0 skipped"
LANG=zh_CN.UTF-8 expect_status 1 "$cli" recover --out "$work/reuse-zh" "$reuse" .
expect_err_line "restavo-cli: $work/reuse-zh/_MG_0002.JPG：无法恢复：它的第一个簇现在已被另一个文件使用；未写入任何内容"
expect_absent "$work/reuse-zh"
gone=$("$cli" list "$reuse" 2>/dev/null | awk -F'\t' '$7 == "./?MG_0002.JPG" { print $2 }')
expect_status 1 "$cli" extract "$reuse" "$gone" "$work/extracted.jpg"
expect_absent "$work/extracted.jpg"

[ "$failures" -eq 0 ] || { echo "$failures failure(s)"; exit 1; }
echo "ok"
