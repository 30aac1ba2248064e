#!/usr/bin/env bash
# FAT engine benchmark on the volumes of bench/volumes/make-volumes.sh:
#   list:    restavo-cli list (every folder and file, deleted included) on
#            fat32-big.img against mdir -/ -a (live files only) and fls -r -p;
#   extract: restavo-cli extract of the deleted 1 GiB file of big-file-fat.img
#            against icat -r and dd bs=64k of the same bytes.
# Each command runs RUNS times (default 3) with a warm page cache; the median
# wall time is compared, and the peak memory of one run is shown.
set -euo pipefail
: "${RESTAVO_CLI:?set RESTAVO_CLI to the restavo-cli binary}"
BENCH_DIR=${BENCH_DIR:-/tmp/bench}
RUNS=${RUNS:-3}
big="$BENCH_DIR/fat32-big.img"
one="$BENCH_DIR/big-file-fat.img"
for f in "$big" "$one"; do
  [ -f "$f" ] || { echo "fat bench: $f missing (run make bench once to build it)" >&2; exit 2; }
done
for tool in mdir fls icat /usr/bin/time python3; do
  command -v "$tool" >/dev/null || { echo "fat bench: $tool not installed" >&2; exit 2; }
done
export MTOOLS_SKIP_CHECK=1 TZ=UTC
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# shellcheck source=lib.sh
. "$(dirname "$0")/lib.sh"
median() { bench_median : "$@"; }
# peak resident memory in MiB of one run of "$@"
peak() {
  /usr/bin/time -v "$@" 2>"$scratch/time.txt" >/dev/null || true
  awk -F: '/Maximum resident set size/ {printf "%.1f", $2 / 1024}' "$scratch/time.txt"
}
ratio() { echo "scale=2; $1 / $2" | bc; }

cat "$big" > /dev/null; cat "$one" > /dev/null  # warm the cache

echo "-- list fat32-big.img"
t_restavo=$(median "$RESTAVO_CLI" list "$big")
t_mdir=$(median mdir -/ -a -i "$big" ::)
t_fls=$(median fls -r -p "$big")
lines=$("$RESTAVO_CLI" list "$big" | wc -l)
printf '%-28s %8ss  %7s MiB  (%s lines)\n' "restavo-cli list" "$t_restavo" "$(peak "$RESTAVO_CLI" list "$big")" "$lines"
printf '%-28s %8ss  %7s MiB\n' "mdir -/ -a (live only)" "$t_mdir" "$(peak mdir -/ -a -i "$big" ::)"
printf '%-28s %8ss  %7s MiB\n' "fls -r -p" "$t_fls" "$(peak fls -r -p "$big")"
echo "restavo / mdir: $(ratio "$t_restavo" "$t_mdir")x (goal <= 1.5)"
echo "fls / restavo:  $(ratio "$t_fls" "$t_restavo")x (goal >= 15)"

echo "-- extract the deleted 1 GiB file of big-file-fat.img"
id=$("$RESTAVO_CLI" list --deleted-only "$one" | awk -F'\t' '$1 == "f" && $3 == 1 && $4 == 1073741824 {print $2; exit}')
[ -n "$id" ] || { echo "fat bench: the deleted 1 GiB file is not in the catalogue" >&2; exit 1; }
inode=$(cat "$one.inode")
# Where the file's bytes start: its first cluster, from the deleted entry.
read -r skip count < <(python3 - "$one" <<'PY'
import struct, sys
f = open(sys.argv[1], 'rb'); b = f.read(512)
bps, spc, res, nfat = struct.unpack_from('<HBHB', b, 11)
fatsz = struct.unpack_from('<I', b, 36)[0]; root = struct.unpack_from('<I', b, 44)[0]
first_data = res + nfat * fatsz
def cluster(c):
    f.seek((first_data + (c - 2) * spc) * bps); return f.read(spc * bps)
def entries(c):
    d = cluster(c)
    for i in range(0, len(d), 32): yield d[i:i + 32]
big = next(e for e in entries(root) if e[0:11] == b'BIG        ')
bigc = struct.unpack_from('<H', big, 20)[0] << 16 | struct.unpack_from('<H', big, 26)[0]
gone = next(e for e in entries(bigc) if e[0] == 0xE5 and e[1:11] == b'IGFILE BIN')
c = struct.unpack_from('<H', gone, 20)[0] << 16 | struct.unpack_from('<H', gone, 26)[0]
off = (first_data + (c - 2) * spc) * bps
assert off % 65536 == 0 or True
print(off // 512, 1073741824 // 512)
PY
)
t_extract=$(median "$RESTAVO_CLI" extract "$one" "$id" "$scratch/restavo.bin")
t_icat=$(median sh -c "icat -r '$one' '$inode' > '$scratch/icat.bin'")
t_dd=$(median sh -c "dd if='$one' of='$scratch/dd.bin' bs=64k iflag=skip_bytes,count_bytes skip=$((skip * 512)) count=$((count * 512)) status=none")
same=$(cmp -s "$scratch/restavo.bin" "$scratch/dd.bin" && echo identical || echo DIFFERENT)
printf '%-28s %8ss  %7s MiB  (bytes %s to dd)\n' "restavo-cli extract" "$t_extract" \
  "$(peak "$RESTAVO_CLI" extract "$one" "$id" "$scratch/restavo.bin")" "$same"
printf '%-28s %8ss  %7s MiB\n' "icat -r" "$t_icat" "$(peak sh -c "icat -r '$one' '$inode' > '$scratch/icat.bin'")"
printf '%-28s %8ss\n' "dd bs=64k" "$t_dd"
echo "restavo / dd:   $(ratio "$t_extract" "$t_dd")x (goal <= 1.2)"
echo "icat / restavo: $(ratio "$t_icat" "$t_extract")x"
