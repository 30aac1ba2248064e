#!/usr/bin/env bash
# NTFS deep scan: restavo-cli list --deep of the 200,000-file volume against
# the plain list of the same volume, alternating so that both see the same
# machine; the ratio is taken twice in the run (goal <= 1.1). Each figure is
# the median of $RUNS warm runs.
set -euo pipefail
cli=${RESTAVO_CLI:?set RESTAVO_CLI to restavo-cli}
dir=${BENCH_DIR:-/tmp/bench}
big="$dir/ntfs-big.img"
[ -e "$big" ] || { echo "ntfs deep bench: $big missing (run make bench)" >&2; exit 2; }
command -v bc >/dev/null || { echo "ntfs deep bench: bc missing" >&2; exit 2; }
. "$(dirname "$0")/lib.sh"
RUNS=${RUNS:-5}
scratch=$(mktemp -d /dev/shm/restavo-ntfs-deep.XXXXXX 2>/dev/null || mktemp -d)
trap 'rm -rf "$scratch"' EXIT

"$cli" list "$big" > "$scratch/plain.tsv"           # warms the cache
"$cli" list --deep "$big" > "$scratch/deep.tsv"
echo "listing $(basename "$big"): $(($(wc -l < "$scratch/plain.tsv") - 1)) entries plain," \
  "$(($(wc -l < "$scratch/deep.tsv") - 1)) deep"
for round in 1 2; do
  plain=$(bench_median : "$cli" list "$big")
  deep=$(bench_median : "$cli" list --deep "$big")
  printf '  round %d: list %.2f s, list --deep %.2f s, ratio deep/plain %s  (goal <= 1.1)\n' \
    "$round" "$plain" "$deep" "$(awk -v a="$deep" -v b="$plain" 'BEGIN{ if (b <= 0) b = 0.01; printf "%.2f", a / b }')"
done
