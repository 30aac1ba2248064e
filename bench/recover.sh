#!/usr/bin/env bash
# Whole-volume recovery benchmark on the volumes of ../shared/bench/make-bench-images.sh:
# restavo-cli recover of the root folder "." (every deleted file the catalogue
# holds, in its folder tree) against tsk_recover (every unallocated file), on
# fat32-big.img and ntfs-big.img. Both write into fresh folders on the same
# file system; the page cache is warm. Reports wall time, files written and
# the time per file as a ratio against tsk_recover measured in the same run.
set -euo pipefail
: "${RESTAVO_CLI:?set RESTAVO_CLI to the restavo-cli binary}"
BENCH_DIR=${BENCH_DIR:-/tmp/bench}
RUNS=${RECOVER_RUNS:-1}
for tool in tsk_recover bc; do
  command -v "$tool" >/dev/null || { echo "recover bench: $tool not installed" >&2; exit 2; }
done
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# median wall seconds of RUNS runs of "$@" into a fresh $scratch/out
median() {
  local times=()
  for _ in $(seq "$RUNS"); do
    rm -rf "$scratch/out"
    local t0 t1
    t0=$(date +%s.%N)
    "$@" >/dev/null 2>&1 || true
    t1=$(date +%s.%N)
    times+=("$(echo "$t1 - $t0" | bc)")
  done
  printf '%s\n' "${times[@]}" | sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'
}
files() { find "$scratch/out" -type f | wc -l; }

for name in fat32-big.img ntfs-big.img; do
  img="$BENCH_DIR/$name"
  [ -f "$img" ] || { echo "recover bench: $img missing (run make bench once to build it)" >&2; exit 2; }
  cat "$img" >/dev/null
  echo "-- recover every deleted file of $name"
  t_restavo=$(median "$RESTAVO_CLI" recover --out "$scratch/out" "$img" .)
  n_restavo=$(files)
  t_tsk=$(median tsk_recover "$img" "$scratch/out")
  n_tsk=$(files)
  rm -rf "$scratch/out"
  printf '%-30s %8ss  %7s files\n' "restavo-cli recover ." "$t_restavo" "$n_restavo"
  printf '%-30s %8ss  %7s files\n' "tsk_recover" "$t_tsk" "$n_tsk"
  echo "restavo / tsk_recover, per file: $(echo "scale=2; ($t_restavo * $n_tsk) / ($t_tsk * $n_restavo)" | bc)x"
done
