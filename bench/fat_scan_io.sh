#!/usr/bin/env bash
# FAT scan I/O on fat32-big.img of bench/volumes/make-volumes.sh:
#   reads:  the read calls one listing makes of the image, and the time they
#           take replayed uncached (bench/replay_reads.py: O_DIRECT, so
#           neither the page cache nor the kernel's read-ahead serves them, as
#           on a slow disk or a USB stick), restavo-cli list against
#           mdir -/ -a (live files only) and fls -r -p;
#   cold:   the listing's wall time with the image's pages dropped before each
#           run (posix_fadvise DONTNEED), against mdir -/ -a;
#   wine:   with a Windows build (RESTAVO_WIN64_BUILD, set by run.sh when
#           build/win64 exists), restavo-cli.exe list under wine64 into a file
#           and into NUL, against the native build's listing (warm cache).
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
# "READS MIB SECONDS" of the reads one run of "$@" makes of the image, replayed uncached
replayed() {
  strace -e trace=openat,read,pread64,lseek -o "$scratch/strace.txt" "$@" >/dev/null 2>&1 || true
  python3 "$(dirname "$0")/replay_reads.py" "$scratch/strace.txt" "$img" "$RUNS"
}
# shellcheck source=lib.sh
. "$(dirname "$0")/lib.sh"
# median wall seconds of RUNS runs of "$@", each on a cold image
cold() { bench_median drop "$@"; }
ratio() { echo "scale=2; $1 / $2" | bc; }
row() { printf '%-28s %7s reads %8s MiB %8ss\n' "$1" $2; }

echo "-- the reads of one listing of fat32-big.img, replayed uncached"
read -r n_restavo m_restavo t_restavo < <(replayed "$RESTAVO_CLI" list "$img")
read -r n_mdir m_mdir t_mdir < <(replayed mdir -/ -a -i "$img" ::)
read -r n_fls m_fls t_fls < <(replayed fls -r -p "$img")
row "restavo-cli list" "$n_restavo $m_restavo $t_restavo"
row "mdir -/ -a (live only)" "$n_mdir $m_mdir $t_mdir"
row "fls -r -p" "$n_fls $m_fls $t_fls"
if [ -n "${RESTAVO_CLI_BEFORE:-}" ]; then
  read -r n_before m_before t_before < <(replayed "$RESTAVO_CLI_BEFORE" list "$img")
  row "restavo-cli list (before)" "$n_before $m_before $t_before"
  echo "restavo / before: $(ratio "$n_restavo" "$n_before")x the reads, $(ratio "$t_restavo" "$t_before")x the time (goal <= 0.5)"
fi
echo "restavo / mdir: $(ratio "$n_restavo" "$n_mdir")x the reads, $(ratio "$t_restavo" "$t_mdir")x the time"
echo "restavo / fls:  $(ratio "$n_restavo" "$n_fls")x the reads, $(ratio "$t_restavo" "$t_fls")x the time"

echo "-- listing of fat32-big.img with its pages dropped before each run"
c_restavo=$(cold "$RESTAVO_CLI" list "$img")
c_mdir=$(cold mdir -/ -a -i "$img" ::)
printf '%-28s %8ss\n' "restavo-cli list" "$c_restavo" "mdir -/ -a (live only)" "$c_mdir"
if [ -n "${RESTAVO_CLI_BEFORE:-}" ]; then
  c_before=$(cold "$RESTAVO_CLI_BEFORE" list "$img")
  printf '%-28s %8ss\n' "restavo-cli list (before)" "$c_before"
  echo "restavo / before: $(ratio "$c_restavo" "$c_before")x"
fi
echo "restavo / mdir: $(ratio "$c_restavo" "$c_mdir")x"

if [ -n "${RESTAVO_WIN64_BUILD:-}" ]; then
  echo "-- listing of fat32-big.img by restavo-cli.exe under wine64 (warm cache)"
  (
    # shellcheck source=/dev/null
    . "$(dirname "$0")/../tools/wine-env.sh"
    restavo_wine_setup "$RESTAVO_WIN64_BUILD" || exit 0
    exe="$RESTAVO_WIN64_BUILD/src/restavo-cli.exe"
    winimg=$(restavo_winepath "$img")
    warm() { bench_median : "$@"; }  # each command redirects its own output
    # One server for every run: a wineserver starting anew costs a second or two.
    "$WINESERVER" -p60 2>/dev/null || true
    "$WINE64" "$exe" --help >/dev/null 2>&1 || true
    t_native=$(warm sh -c '"$0" list "$1" >"$2"' "$RESTAVO_CLI" "$img" "$scratch/native.tsv")
    t_file=$(warm sh -c '"$0" "$1" list "$2" >"$3"' "$WINE64" "$exe" "$winimg" "$scratch/wine.tsv")
    t_nul=$(warm sh -c '"$0" "$1" list "$2" >/dev/null' "$WINE64" "$exe" "$winimg")
    printf '%-28s %8ss\n' "restavo-cli list > file" "$t_native" "restavo-cli.exe > file" "$t_file" \
      "restavo-cli.exe > NUL" "$t_nul"
    echo "wine / native, into a file: $(ratio "$t_file" "$t_native")x; into NUL: $(ratio "$t_nul" "$t_native")x"
  )
fi
