#!/usr/bin/env bash
# Builds the benchmark volumes into $BENCH_DIR (default /tmp/bench), once:
# an image that exists is kept. Each image has a recipe in images/NAME.sh
# that makes NAME.img; ONLY="NAME ..." builds a selection. Beside an image go
# what the benches read of it: NAME.img.manifest.tsv (kind, state, size and
# path of every folder and file it held), NAME.img.inode (the deleted 1 GiB
# file's address), big-src.bin(.sha256) (that file's bytes); the time each
# build took is added to build-times.txt.
#
# A recipe sets TOOLS (the commands it runs, checked up front) and defines
# build_volume WORK FINAL: make the image in the file WORK, which becomes
# FINAL once the recipe returns, and write its side files as FINAL.*
# (lib.sh has the helpers: new_ntfs, new_fat32, ntfs_mount, big_source, ...).
#
# Volumes are deterministic: names, sizes, bytes, mtimes, creation order and
# deletions follow fixed seeds, and a FAT image comes out the same byte for
# byte. NTFS serial numbers and NTFS creation and change times differ from
# build to build.
#
# NTFS volumes are written through ntfs-3g and exFAT volumes through
# exfat-fuse on a loop device, which need root and /dev/fuse; FAT volumes are
# written into the image by mtools. Up to $BENCH_BUILD_JOBS (default 2)
# images are built at once.
set -euo pipefail
export LC_ALL=C.UTF-8 LANG=C.UTF-8   # mtools encodes long names through the locale
export SOURCE_DATE_EPOCH=1580000000  # mtools dates the entries it makes by this, not by the clock

HERE=$(cd "$(dirname "$0")" && pwd)
OUT=${BENCH_DIR:-/tmp/bench}
JOBS=${BENCH_BUILD_JOBS:-2}
mkdir -p "$OUT"
OUT=$(cd "$OUT" && pwd)
export OUT HERE
# shellcheck source=lib.sh
. "$HERE/lib.sh"

all=$(cd "$HERE/images" && ls -- *.sh | sed 's/\.sh$//')
wanted=${ONLY:-$all}

todo=()
for name in $wanted; do
  recipe="$HERE/images/$name.sh"
  [ -f "$recipe" ] || { echo "make-volumes: no recipe for $name (have: ${all//$'\n'/ })" >&2; exit 2; }
  [ -e "$OUT/$name.img" ] || todo+=("$name")
done
[ ${#todo[@]} -gt 0 ] || exit 0

# Every tool the missing images need, checked before a long build stops halfway.
needed="python3 flock truncate mountpoint"
for name in "${todo[@]}"; do
  needed+=" $(TOOLS=""; . "$HERE/images/$name.sh"; echo "$TOOLS")"
done
missing=""
for tool in $needed; do command -v "$tool" >/dev/null || missing+=" $tool"; done
if [ -n "$missing" ]; then
  echo "make-volumes: missing tools:$missing (tools/install-deps.sh installs them)" >&2
  exit 2
fi
case " $needed " in
  *" ntfs-3g "* | *" mount.exfat-fuse "*)
    if [ "$(id -u)" -ne 0 ] || [ ! -c /dev/fuse ]; then
      echo "make-volumes: the NTFS and exFAT volumes are written through FUSE drivers" \
        "(ntfs-3g, exfat-fuse on a loop device), which need root and /dev/fuse; run once" \
        "as root (e.g. sudo make bench, or sudo BENCH_DIR=$OUT $HERE/make-volumes.sh)," \
        "then as any user" >&2
      exit 2
    fi;;
esac

# build NAME: runs NAME's recipe on NAME.img.part and renames it when done,
# so an interrupted build leaves no image that would be taken as finished
# (nor files beside it).
build() {
  local name=$1 final="$OUT/$1.img" started
  local work="$final.part"
  started=$(date +%s)
  rm -f "$final".*
  trap 'ntfs_abandon; rm -f "$final".*' EXIT
  trap 'exit 143' TERM
  . "$HERE/images/$name.sh"
  build_volume "$work" "$final"
  mv "$work" "$final"
  trap - EXIT
  local took=$(( $(date +%s) - started ))
  printf '%s\t%s s\n' "$name.img" "$took" >> "$OUT/build-times.txt"
  echo "make-volumes: $name.img built in $took s" >&2
}

# Run the builds JOBS at a time, each logging to a file of its own that is
# shown when it ends, so that two builds' messages do not interleave.
declare -A job_of=()
failed=0
# Each build runs in a process group of its own, so that an interrupt can stop
# it whole (tools, ntfs-3g) and let it clean up.
set -m
stop_builds() {
  local pid
  for pid in "${!job_of[@]}"; do kill -TERM -- "-$pid" 2>/dev/null || true; done
  wait
  for pid in "${!job_of[@]}"; do rm -f "$OUT/.${job_of[$pid]}.log"; done
  echo "make-volumes: interrupted; the unfinished images were removed" >&2
}
trap 'stop_builds; exit 130' INT TERM
finish_one() {
  local pid name status=0
  wait -n -p pid "${!job_of[@]}" || status=$?
  name=${job_of[$pid]}; unset "job_of[$pid]"
  cat "$OUT/.$name.log" >&2; rm -f "$OUT/.$name.log"
  if [ "$status" -ne 0 ]; then
    echo "make-volumes: $name.img FAILED (status $status)" >&2
    failed=1
  fi
}
for name in "${todo[@]}"; do
  [ ${#job_of[@]} -lt "$JOBS" ] || finish_one
  echo "make-volumes: building $name.img" >&2
  ( build "$name" ) >"$OUT/.$name.log" 2>&1 &
  job_of[$!]=$name
done
while [ ${#job_of[@]} -gt 0 ]; do finish_one; done
exit "$failed"
