#!/usr/bin/env bash
# restavo-cli recover refuses an output folder on the very volume it reads:
# a mounted block device, or an image file mounted through a loop device.
# Needs root, a free loop device, mkntfs and ntfs-3g; skipped otherwise.
set -uo pipefail
cli=$(cd "$(dirname "${RESTAVO_CLI:?RESTAVO_CLI is not set}")" && pwd)/$(basename "$RESTAVO_CLI")
[ "$(id -u)" -eq 0 ] || { echo "skipped: needs root to mount"; exit 77; }
for tool in losetup mkntfs ntfs-3g mountpoint; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is missing"; exit 77; }
done
work=$(mktemp -d "${RESTAVO_BINARY_DIR:-/tmp}/recover_same_volume.XXXXXX")
loop=""
cleanup() {
  mountpoint -q "$work/mnt" && umount "$work/mnt"
  mountpoint -q "$work/fuse mnt" && umount "$work/fuse mnt"
  [ -n "$loop" ] && losetup -d "$loop"
  rm -rf "$work"
}
trap cleanup EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

img=$work/ntfs.img
mkdir "$work/mnt"
truncate -s 8M "$img"
mkntfs -q -F -f "$img" >/dev/null 2>&1 || { echo "skipped: mkntfs failed"; exit 77; }
loop=$(losetup -f --show "$img" 2>/dev/null) || { echo "skipped: no loop device"; loop=""; exit 77; }
ntfs-3g "$loop" "$work/mnt" 2>/dev/null || { echo "skipped: cannot mount with ntfs-3g"; exit 77; }

for source in "$loop" "$img"; do
  "$cli" recover --out "$work/mnt/out" "$source" . >/dev/null 2>"$work/err"
  status=$?
  [ "$status" -eq 2 ] || fail "$source: exit $status, not 2"
  grep -q "lies on $source, the volume being read" "$work/err" || fail "$source: message: $(cat "$work/err")"
  [ ! -e "$work/mnt/out" ] || fail "$source: the output folder was created"
done
"$cli" recover --force --out "$work/mnt/out" "$loop" . >/dev/null 2>"$work/err" || fail "--force: $(cat "$work/err")"
[ -d "$work/mnt/out" ] || fail "--force did not write"
"$cli" recover --out "$work/elsewhere" "$loop" . >/dev/null 2>"$work/err" || fail "elsewhere: $(cat "$work/err")"

# An image that ntfs-3g mounts itself, with no loop device behind it (a path
# with a space, as mountinfo escapes it).
fused="$work/fuse mnt"
mkdir "$fused"
cp "$img" "$work/fused image.img"
if ntfs-3g "$work/fused image.img" "$fused" 2>/dev/null; then
  "$cli" recover --out "$fused/out" "$work/fused image.img" . >/dev/null 2>"$work/err"
  [ $? -eq 2 ] || fail "image mounted by FUSE: not refused"
  [ ! -e "$fused/out" ] || fail "image mounted by FUSE: the output folder was created"
  umount "$fused"
fi

# extract: the same refusal for OUTFILE, and never onto a disk itself.
id=$("$cli" list "$loop" | awk -F'\t' '$1 == "f" && $7 == "./$Boot" {print $2}')
[ -n "$id" ] || fail "no \$Boot in the listing"
"$cli" extract "$loop" "$id" "$work/mnt/boot.bin" >/dev/null 2>"$work/err"
[ $? -eq 2 ] || fail "extract onto the volume read: not refused"
[ ! -e "$work/mnt/boot.bin" ] || fail "extract wrote onto the volume read"
"$cli" extract --force "$loop" "$id" "$work/mnt/boot.bin" >/dev/null 2>"$work/err" || fail "extract --force: $(cat "$work/err")"
"$cli" extract "$img" "$id" "$loop" >/dev/null 2>"$work/err"
[ $? -eq 2 ] && grep -q "is a disk" "$work/err" || fail "extract onto a disk: $(cat "$work/err")"

[ "$failures" -eq 0 ] || { echo "$failures failure(s)"; exit 1; }
echo "ok"
