# exfat-big.img: 2 GiB exFAT volume (4 KiB clusters), 100,000 files in 3,000
# folders, a third of them deleted (whole subtrees and single files), made by
# mkfs.exfat and written through exfat-fuse on a loop device (the driver wants
# a block device). exfat-fuse shrinks a folder as its last entries go, so the
# deleted subtrees leave entry sets in free clusters, as on real media.
# Names, sizes, bytes, mtimes, order and deletions follow the seed; the
# volume serial and the creation times differ from build to build.
TOOLS="mkfs.exfat mount.exfat-fuse losetup umount"
EXFAT_LOOP="" EXFAT_MOUNTED=""

exfat_release() {
  if [ -n "$EXFAT_MOUNTED" ]; then
    umount "$EXFAT_MOUNTED" 2>/dev/null || umount -l "$EXFAT_MOUNTED" 2>/dev/null || true
    rmdir "$EXFAT_MOUNTED" 2>/dev/null || true
  fi
  if [ -n "$EXFAT_LOOP" ]; then losetup -d "$EXFAT_LOOP" 2>/dev/null || true; fi
  EXFAT_LOOP="" EXFAT_MOUNTED=""
}

build_volume() { # WORK FINAL
  if [ "$(id -u)" -ne 0 ] || [ ! -c /dev/fuse ]; then
    echo "exfat-big: exfat-fuse on a loop device needs root and /dev/fuse" >&2
    return 1
  fi
  local final=$2
  trap 'exfat_release; rm -f "$final".*' EXIT
  rm -f "$1"; truncate -s 2G "$1"
  EXFAT_LOOP=$(losetup -f --show "$1")
  mkfs.exfat -c 4K -L BENCH "$EXFAT_LOOP" >/dev/null
  EXFAT_MOUNTED=$(mktemp -d "$OUT/.mnt.XXXXXX")
  mount.exfat-fuse -o noatime "$EXFAT_LOOP" "$EXFAT_MOUNTED"
  python3 "$HERE/tree.py" exfat 3003 "${EXFAT_FILES:-100000}" "${EXFAT_FOLDERS:-3000}" \
    "$EXFAT_MOUNTED" "$2.manifest.tsv"
  sync
  # A fuseblk unmount returns once the driver has written everything back.
  umount "$EXFAT_MOUNTED"
  rmdir "$EXFAT_MOUNTED"; EXFAT_MOUNTED=""
  losetup -d "$EXFAT_LOOP"; EXFAT_LOOP=""
  trap 'rm -f "$final".*' EXIT
}
