#!/usr/bin/env bash
# FAT deep scan benchmark on fat32-big.img (bench/volumes/make-volumes.sh):
# restavo-cli list --deep against its floor, the plain restavo-cli list plus
# one read of the volume's free clusters in 1 MiB reads (as dd bs=1M would
# read them, run by run, in one perl process so that thousands of runs do not
# cost thousands of process starts). Warm page cache, median of RUNS runs.
set -euo pipefail
: "${RESTAVO_CLI:?set RESTAVO_CLI to the restavo-cli binary}"
BENCH_DIR=${BENCH_DIR:-/tmp/bench}
RUNS=${RUNS:-3}
big="$BENCH_DIR/fat32-big.img"
[ -f "$big" ] || { echo "fat deep bench: $big missing (run make bench once to build it)" >&2; exit 2; }
for tool in python3 perl bc; do
  command -v "$tool" >/dev/null || { echo "fat deep bench: $tool not installed" >&2; exit 2; }
done
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# shellcheck source=lib.sh
. "$(dirname "$0")/lib.sh"
median() { bench_median : "$@"; }
ratio() { echo "scale=2; $1 / $2" | bc; }

# The free clusters' byte ranges (offset length), runs of adjacent free clusters.
python3 - "$big" >"$scratch/free-runs.txt" <<'PY'
import struct, sys
f = open(sys.argv[1], 'rb'); b = f.read(512)
bps, spc, res, nfat = struct.unpack_from('<HBHB', b, 11)
total = struct.unpack_from('<H', b, 19)[0] or struct.unpack_from('<I', b, 32)[0]
fatsz = struct.unpack_from('<I', b, 36)[0]
first_data = res + nfat * fatsz
clusters = (total - first_data) // spc
f.seek(res * bps); fat = f.read(fatsz * bps)
cb = spc * bps
run = None
for c in range(2, clusters + 2):
    free = (struct.unpack_from('<I', fat, c * 4)[0] & 0x0FFFFFFF) == 0
    if free and run is None: run = c
    if not free and run is not None:
        print((first_data + (run - 2) * spc) * bps, (c - run) * cb); run = None
if run is not None: print((first_data + (run - 2) * spc) * bps, (clusters + 2 - run) * cb)
PY
read_free() {
  perl -e '
    open(my $image, "<", $ARGV[0]) or die; binmode $image;
    open(my $runs, "<", $ARGV[1]) or die;
    my $buffer;
    while (<$runs>) {
      my ($offset, $length) = split;
      while ($length > 0) {
        my $n = $length < 1048576 ? $length : 1048576;
        sysseek($image, $offset, 0); sysread($image, $buffer, $n);
        $offset += $n; $length -= $n;
      }
    }' "$big" "$scratch/free-runs.txt"
}

cat "$big" >/dev/null  # warm the cache
echo "-- list --deep fat32-big.img"
t_plain=$(median "$RESTAVO_CLI" list "$big")
t_deep=$(median "$RESTAVO_CLI" list --deep "$big")
t_free=$(median read_free)
runs=$(wc -l <"$scratch/free-runs.txt")
free_mib=$(awk '{s += $2} END {printf "%.0f", s / 1048576}' "$scratch/free-runs.txt")
lines_plain=$("$RESTAVO_CLI" list "$big" | wc -l)
lines_deep=$("$RESTAVO_CLI" list --deep "$big" | wc -l)
printf '%-32s %8ss  (%s lines)\n' "restavo-cli list" "$t_plain" "$lines_plain"
printf '%-32s %8ss  (%s lines)\n' "restavo-cli list --deep" "$t_deep" "$lines_deep"
printf '%-32s %8ss  (%s MiB in %s runs)\n' "free clusters in 1 MiB reads" "$t_free" "$free_mib" "$runs"
echo "deep / (plain + free clusters): $(ratio "$t_deep" "$(echo "$t_plain + $t_free" | bc)")x (goal <= 1.5)"
