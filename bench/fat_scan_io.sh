#!/usr/bin/env bash
# FAT scan I/O on fat32-big.img of ../shared/bench/make-bench-images.sh:
#   reads: the read calls one listing makes (strace -c), restavo-cli list
#          against fls -r -p and mdir -/ -a;
#   cold:  the listing's wall time with the image's pages dropped from the
#          page cache before each run (posix_fadvise DONTNEED, as a slow disk
#          or a USB stick would serve it), against mdir -/ -a (live files only)
#          measured the same way; fls -r -p cold once (it takes tens of seconds).
# RESTAVO_CLI_BEFORE, when set, names an earlier build measured beside it.
set -euo pipefail
: "${RESTAVO_CLI:?set RESTAVO_CLI to the restavo-cli binary}"
BENCH_DIR=${BENCH_DIR:-/tmp/bench}
RUNS=${RUNS:-3}
img="$BENCH_DIR/fat32-big.img"
[ -f "$img" ] || { echo "fat scan bench: $img missing (run make bench once to build it)" >&2; exit 2; }
for tool in strace mdir fls python3 bc; do
  command -v "$tool" >/dev/null || { echo "fat scan bench: $tool not installed" >&2; exit 2; }
done
export MTOOLS_SKIP_CHECK=1 TZ=UTC
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

drop() { python3 -c 'import os,sys; fd=os.open(sys.argv[1],os.O_RDONLY); os.posix_fadvise(fd,0,0,os.POSIX_FADV_DONTNEED); os.close(fd)' "$img"; }
# read calls (read, pread64, readv, preadv) of one run of "$@"
reads() {
  strace -f -c -e trace=read,pread64,readv,preadv -o "$scratch/strace.txt" "$@" >/dev/null 2>&1 || true
  awk '$NF == "total" {print $(NF-1) + 0; found=1} END {if (!found) print 0}' "$scratch/strace.txt"
}
# median cold wall seconds of RUNS runs of "$@"
cold() {
  local times=() runs=${COLD_RUNS:-$RUNS}
  for _ in $(seq "$runs"); do
    drop
    local t0 t1
    t0=$(date +%s.%N)
    "$@" >/dev/null 2>&1 || true
    t1=$(date +%s.%N)
    times+=("$(echo "$t1 - $t0" | bc)")
  done
  printf '%s\n' "${times[@]}" | sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'
}
ratio() { echo "scale=2; $1 / $2" | bc; }

echo "-- read calls of one listing of fat32-big.img"
r_restavo=$(reads "$RESTAVO_CLI" list "$img")
r_fls=$(reads fls -r -p "$img")
r_mdir=$(reads mdir -/ -a -i "$img" ::)
printf '%-28s %8s reads\n' "restavo-cli list" "$r_restavo" "fls -r -p" "$r_fls" "mdir -/ -a (live only)" "$r_mdir"
if [ -n "${RESTAVO_CLI_BEFORE:-}" ]; then
  r_before=$(reads "$RESTAVO_CLI_BEFORE" list "$img")
  printf '%-28s %8s reads\n' "restavo-cli list (before)" "$r_before"
  echo "restavo / before: $(ratio "$r_restavo" "$r_before")x"
fi
echo "restavo / fls:  $(ratio "$r_restavo" "$r_fls")x"
echo "restavo / mdir: $(ratio "$r_restavo" "$r_mdir")x"

echo "-- listing of fat32-big.img with its pages dropped before each run"
t_restavo=$(cold "$RESTAVO_CLI" list "$img")
t_mdir=$(cold mdir -/ -a -i "$img" ::)
t_fls=$(COLD_RUNS=1 cold fls -r -p "$img")
printf '%-28s %8ss\n' "restavo-cli list" "$t_restavo" "mdir -/ -a (live only)" "$t_mdir" "fls -r -p (one run)" "$t_fls"
if [ -n "${RESTAVO_CLI_BEFORE:-}" ]; then
  t_before=$(cold "$RESTAVO_CLI_BEFORE" list "$img")
  printf '%-28s %8ss\n' "restavo-cli list (before)" "$t_before"
  echo "restavo / before: $(ratio "$t_restavo" "$t_before")x (goal <= 0.5)"
fi
echo "restavo / mdir: $(ratio "$t_restavo" "$t_mdir")x"
echo "fls / restavo:  $(ratio "$t_fls" "$t_restavo")x"
