# Helpers for the image recipes (sourced by make-volumes.sh).
# OUT is the output folder; HERE is this folder.

# new_ntfs IMAGE SIZE / new_fat32 IMAGE SIZE: an empty sparse volume.
new_ntfs() {
  rm -f "$1"; truncate -s "$2" "$1"
  local said
  # mkntfs warns at length that a file is no disk; show it only on failure.
  said=$(mkntfs --force --quick --label bench "$1" 2>&1) || { echo "$said" >&2; return 1; }
}
new_fat32() {
  rm -f "$1"; truncate -s "$2" "$1"
  # 4 KiB clusters; --invariant keeps the volume id and dates of mkfs fixed.
  mkfs.fat -F 32 -s 8 -n BENCH --invariant "$1" >/dev/null
}

# ntfs_mount IMAGE: mounts IMAGE with ntfs-3g (FUSE) at $MOUNTED.
# ntfs_unmount: unmounts it and waits until ntfs-3g has closed the image.
# The driver abandons whatever a failed recipe left mounted.
MOUNTED="" NTFS_3G_PID=""
ntfs_mount() {
  MOUNTED=$(mktemp -d "$OUT/.mnt.XXXXXX")
  ntfs-3g -o no_detach,big_writes,noatime "$1" "$MOUNTED" >"$MOUNTED.log" 2>&1 &
  NTFS_3G_PID=$!
  local _
  for _ in $(seq 200); do
    mountpoint -q "$MOUNTED" && return 0
    kill -0 "$NTFS_3G_PID" 2>/dev/null || break
    sleep 0.05
  done
  echo "ntfs-3g could not mount $1:" >&2
  cat "$MOUNTED.log" >&2
  return 1
}
ntfs_unmount() {
  [ -n "$NTFS_3G_PID" ] || return 0
  sync
  umount "$MOUNTED"
  wait "$NTFS_3G_PID" || true
  rmdir "$MOUNTED"; rm -f "$MOUNTED.log"
  MOUNTED="" NTFS_3G_PID=""
}
# ntfs_abandon: after a failure or an interrupt, whatever state ntfs-3g is in.
ntfs_abandon() {
  [ -n "$NTFS_3G_PID" ] || return 0
  umount "$MOUNTED" 2>/dev/null || umount -l "$MOUNTED" 2>/dev/null || true
  kill "$NTFS_3G_PID" 2>/dev/null || true
  wait "$NTFS_3G_PID" 2>/dev/null || true
  rmdir "$MOUNTED" 2>/dev/null || true; rm -f "$MOUNTED.log"
  MOUNTED="" NTFS_3G_PID=""
}

# big_source: path of the 1 GiB pseudo-random file the big-file volumes hold
# (with its SHA-256 beside it), made once even when recipes run side by side.
BIG_BYTES=$((1 << 30))
big_source() {
  local src="$OUT/big-src.bin"
  (
    flock 9
    if [ ! -s "$src" ] || [ ! -s "$src.sha256" ]; then
      python3 "$HERE/big_source.py" "$src" "$BIG_BYTES" >&2
    fi
  ) 9>"$OUT/.big-src.lock"
  printf '%s\n' "$src"
}

# check_big_file IMAGE INODE: The Sleuth Kit must recover the deleted 1 GiB
# file of IMAGE intact, or the volume does not hold what the benches assume.
check_big_file() {
  command -v icat >/dev/null || { echo "  (icat missing: the 1 GiB file is not checked)" >&2; return 0; }
  local want got
  want=$(cut -c1-64 "$OUT/big-src.bin.sha256")
  got=$(icat -r "$1" "$2" | head -c "$BIG_BYTES" | sha256sum | cut -c1-64)
  if [ "$got" != "$want" ]; then
    echo "$1: icat -r $2 does not give back the 1 GiB file" >&2
    return 1
  fi
}

# small_files FOLDER: 32 small live files, the neighbours of the big one.
small_files() {
  local i
  for i in $(seq -w 1 32); do
    printf 'small live file %s\n' "$i" > "$1/f$i.txt"
    touch -d "2020-06-01 12:$i:00" "$1/f$i.txt"
  done
}
