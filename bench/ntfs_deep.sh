#!/usr/bin/env bash
# NTFS deep scan: restavo-cli list --deep of the 200,000-file volume against
# the plain list of the same volume (goal: deep <= 1.1 x plain). The two
# alternate run by run so that both see the same machine; each figure is the
# median of $RUNS warm runs, and the ratio is taken twice in the run.
set -euo pipefail
cli=${RESTAVO_CLI:?set RESTAVO_CLI to restavo-cli}
dir=${BENCH_DIR:-/tmp/bench}
big="$dir/ntfs-big.img"
[ -e "$big" ] || { echo "ntfs deep bench: $big missing (run make bench)" >&2; exit 2; }
RUNS=${RUNS:-7}
scratch=$(mktemp -d /dev/shm/restavo-ntfs-deep.XXXXXX 2>/dev/null || mktemp -d)
trap 'rm -rf "$scratch"' EXIT

"$cli" list "$big" > "$scratch/plain.tsv"  # warms the cache
"$cli" list --deep "$big" > "$scratch/deep.tsv"
echo "listing $(basename "$big"): $(($(wc -l < "$scratch/plain.tsv") - 1)) entries plain," \
  "$(($(wc -l < "$scratch/deep.tsv") - 1)) deep"

seconds() {  # COMMAND...: wall seconds of one run, output discarded
  local t0 t1
  t0=$(date +%s.%N)
  "$@" > /dev/null
  t1=$(date +%s.%N)
  awk -v a="$t0" -v b="$t1" 'BEGIN{ printf "%.4f\n", b - a }'
}
median() { sort -n | awk '{a[NR] = $1} END {print a[int((NR + 1) / 2)]}'; }

for round in 1 2; do
  : > "$scratch/plain.s"
  : > "$scratch/deep.s"
  for _ in $(seq "$RUNS"); do
    seconds "$cli" list "$big" >> "$scratch/plain.s"
    seconds "$cli" list --deep "$big" >> "$scratch/deep.s"
  done
  plain=$(median < "$scratch/plain.s")
  deep=$(median < "$scratch/deep.s")
  printf '  round %d: list %.2f s, list --deep %.2f s, ratio deep/plain %s  (goal <= 1.1)\n' "$round" "$plain" \
    "$deep" "$(awk -v a="$deep" -v b="$plain" 'BEGIN{ if (b <= 0) b = 0.01; printf "%.2f", a / b }')"
done
