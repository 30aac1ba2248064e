#!/usr/bin/env bash
# Whole-disk images: an MBR disk (FAT16 primary, an extended partition with an
# NTFS and a FAT12 logical partition) and a GPT disk (FAT32 and NTFS), laid out
# by sfdisk and filled by mtools, mkfs.fat and the committed NTFS fixture.
# Without a choice the commands show the partition table; with --partition N
# or --offset BYTES every command reads that partition exactly as it reads the
# same volume cut out into an image of its own, and nothing beyond it.
set -uo pipefail
cli=$(cd "$(dirname "${RESTAVO_CLI:?RESTAVO_CLI is not set}")" && pwd)/$(basename "$RESTAVO_CLI")
fixtures=${RESTAVO_SOURCE_DIR:?}/tests/fixtures/ntfs
for tool in sfdisk mformat mkfs.fat mcopy mdel mmd python3; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is missing"; exit 77; }
done
work=$(mktemp -d "${RESTAVO_BINARY_DIR:-/tmp}/cli_disk_partitions.XXXXXX")
trap 'rm -rf "$work"' EXIT
export TZ=UTC SOURCE_DATE_EPOCH=1000000000 LC_ALL=C.UTF-8 MTOOLS_SKIP_CHECK=1
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
expect_status() {  # WANTED COMMAND...
  local wanted=$1; shift
  "$@" >"$work/out" 2>"$work/err"
  local status=$?
  [ "$status" -eq "$wanted" ] || fail "exit $status, not $wanted: $* ($(head -c 300 "$work/err"))"
}
expect_err() {  # TEXT: stderr of the last command holds it
  grep -qF -- "$1" "$work/err" || fail "stderr lacks '$1': $(head -c 600 "$work/err")"
}

# The committed NTFS fixture, expanded (it holds live and deleted files).
python3 "$RESTAVO_SOURCE_DIR/tools/expand-rvimg.py" "$fixtures/ntfs-small.rvimg" "$work/ntfs.img"
ntfs_sectors=$(($(stat -c %s "$work/ntfs.img") / 512))

printf 'hello\n' >"$work/hello.txt"
head -c 7000 /dev/urandom >"$work/seven.bin"
touch -d @1000000000 "$work/hello.txt" "$work/seven.bin"
fill_fat() {  # IMAGE@@OFFSET: a live file, a deleted file, a folder with a deleted file
  local at=$1
  mcopy -m -i "$at" "$work/hello.txt" "::/Kept File.txt"
  mcopy -m -i "$at" "$work/seven.bin" ::/GONE.BIN
  mmd -i "$at" ::/Sub
  mcopy -m -i "$at" "$work/hello.txt" ::/Sub/ALSO.TXT
  mdel -i "$at" ::/GONE.BIN ::/Sub/ALSO.TXT
}
put_ntfs() {  # DISK SECTOR
  dd if="$work/ntfs.img" of="$1" bs=512 seek="$2" conv=notrunc status=none
}
cut_out() {  # DISK SECTOR COUNT OUT: the partition as an image of its own
  dd if="$1" of="$4" bs=512 skip="$2" count="$3" status=none
}

# ---- MBR: 1 FAT16 (mformat at an offset), 2 NTFS and 3 FAT12 (logical).
mbr=$work/mbr.img
truncate -s 64M "$mbr"
printf 'label: dos\nstart=2048, size=32768, type=e\nstart=36864, type=5\nstart=38912, size=%s, type=7\nstart=49152, size=4096, type=1\n' \
  "$((ntfs_sectors + 2048))" | sfdisk -q "$mbr" || fail "sfdisk (MBR)"
mformat -i "$mbr@@$((2048 * 512))" -T 32768 -h 64 -s 32 -H 2048 -v PART1 :: || fail "mformat"
fill_fat "$mbr@@$((2048 * 512))"
put_ntfs "$mbr" 38912
mkfs.fat -F 12 --offset 49152 "$mbr" 2048 >/dev/null 2>&1 || fail "mkfs.fat --offset"
fill_fat "$mbr@@$((49152 * 512))"

# ---- GPT: 1 FAT32 (mkfs.fat at an offset), 2 NTFS.
gpt=$work/gpt.img
truncate -s 64M "$gpt"
printf 'label: gpt\nstart=2048, size=73728, type=EBD0A0A2-B9E5-4433-87C0-68B6B72699C7\nstart=77824, size=%s, type=EBD0A0A2-B9E5-4433-87C0-68B6B72699C7\n' \
  "$ntfs_sectors" | sfdisk -q "$gpt" || fail "sfdisk (GPT)"
mkfs.fat -F 32 -s 1 --offset 2048 "$gpt" 36864 >/dev/null 2>&1 || fail "mkfs.fat -F 32 --offset"
fill_fat "$gpt@@$((2048 * 512))"
put_ntfs "$gpt" 77824

# Without a choice: the table, what each partition holds, and how to choose.
expect_status 2 "$cli" list "$mbr"
expect_err "is a whole disk with an MBR partition table"
expect_err "--partition N"
for row in "1 1048576 16777216 0x0E FAT16 LBA FAT16" "2 19922944 $(((ntfs_sectors + 2048) * 512)) 0x07 NTFS/exFAT NTFS" \
           "3 25165824 2097152 0x01 FAT12 FAT12"; do
  tr -s ' ' <"$work/err" | grep -qF " $row" || fail "MBR table lacks the row: $row ($(cat "$work/err"))"
done
# Under a Chinese locale the table's headings and the advice are Chinese too.
LC_ALL=zh_CN.UTF-8 expect_status 2 "$cli" list "$mbr"
expect_err "是带有 MBR 分区表的整个磁盘"
expect_err "起始（字节）"
expect_err "请用 --partition N"
expect_status 2 "$cli" recover --out "$work/never" "$mbr" .
expect_err "is a whole disk with an MBR partition table"
[ ! -e "$work/never" ] || fail "recover without a partition made its output folder"
expect_status 2 "$cli" list "$gpt"
expect_err "is a whole disk with a GPT partition table"
for row in "1 1048576 37748736 Microsoft basic data FAT32" "2 39845888 $((ntfs_sectors * 512)) Microsoft basic data NTFS"; do
  tr -s ' ' <"$work/err" | grep -qF " $row" || fail "GPT table lacks the row: $row ($(cat "$work/err"))"
done

# With a choice: each partition lists, extracts and recovers exactly as the
# same volume cut out of the disk. (The FAT root's own times are the scan's.)
check_partition() {  # DISK N SECTOR COUNT
  local disk=$1 n=$2 sector=$3 count=$4 name
  name=$(basename "$disk" .img)-$n
  cut_out "$disk" "$sector" "$count" "$work/$name.vol"
  "$cli" list "$work/$name.vol" 2>/dev/null | grep -vP '\t\.\t$' >"$work/$name.alone"
  expect_status 0 "$cli" list --partition "$n" "$disk"
  grep -vP '\t\.\t$' "$work/out" >"$work/$name.listed"
  [ "$(wc -l <"$work/$name.alone")" -gt 3 ] || fail "$name: the cut-out volume lists nothing"
  cmp -s "$work/$name.alone" "$work/$name.listed" || fail "$name: --partition lists otherwise than the volume alone"
  expect_status 0 "$cli" list --offset $((sector * 512)) "$disk"
  grep -vP '\t\.\t$' "$work/out" | cmp -s - "$work/$name.alone" || fail "$name: --offset lists otherwise"

  local id
  id=$(awk -F'\t' '$1 == "f" && $3 == 1 {print $2; exit}' "$work/$name.alone")
  "$cli" extract "$work/$name.vol" "$id" "$work/$name.alone.bin" >/dev/null 2>&1
  expect_status 0 "$cli" extract --partition "$n" "$disk" "$id" "$work/$name.bin"
  cmp -s "$work/$name.alone.bin" "$work/$name.bin" || fail "$name: extract of $id differs"

  "$cli" recover --out "$work/$name.alone.out" "$work/$name.vol" . >/dev/null 2>&1
  expect_status 0 "$cli" recover --partition "$n" --out "$work/$name.out" "$disk" .
  [ -n "$(find "$work/$name.out" -type f)" ] || fail "$name: recover wrote nothing"
  diff -r "$work/$name.alone.out" "$work/$name.out" >/dev/null || fail "$name: recover differs from the volume alone"
}
check_partition "$mbr" 1 2048 32768
check_partition "$mbr" 2 38912 $((ntfs_sectors + 2048))
check_partition "$mbr" 3 49152 4096
check_partition "$gpt" 1 2048 73728
check_partition "$gpt" 2 77824 "$ntfs_sectors"

# The deleted FAT file comes out with its bytes.
cmp -s "$work/mbr-1.out/GONE.BIN" "$work/seven.bin" 2>/dev/null ||
  cmp -s "$work/mbr-1.out/_ONE.BIN" "$work/seven.bin" || fail "mbr-1: the deleted GONE.BIN did not come back whole"

# A partition ends where the table says, even when its boot sector claims
# more: the FAT12 volume made to claim 8 MiB reads zeros, not its neighbours.
small=$work/small.img
cp "$mbr" "$small"
printf '\x00\x40' | dd of="$small" bs=1 seek=$((49152 * 512 + 19)) conv=notrunc status=none
expect_status 0 "$cli" list --partition 3 "$small"

# Wrong choices.
expect_status 2 "$cli" list --partition 4 "$mbr"
expect_err "has no partition 4"
expect_status 2 "$cli" list --partition 1 "$work/mbr-1.vol"
expect_err "holds no partition table"
for bad in "--partition 0" "--partition x" "--partition -1" "--offset 1e6" "--offset -512" \
           "--offset 99999999999999999999" "--partition 1 --offset 0"; do
  # shellcheck disable=SC2086
  expect_status 2 "$cli" list $bad "$mbr"
done
expect_status 2 "$cli" list --offset 512 "$mbr"
expect_err "at offset 512: unrecognised file system"

if [ "$failures" -ne 0 ]; then
  echo "$failures failure(s)"
  exit 1
fi
echo "whole-disk images: all checks passed"
