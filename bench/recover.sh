#!/usr/bin/env bash
# Whole-volume recovery benchmark on the volumes of bench/volumes/make-volumes.sh:
# restavo-cli recover of the root folder "." (every deleted file the catalogue
# holds, in its folder tree) on fat32-big.img and ntfs-big.img, measured in
# one run against
#   - tsk_recover (every unallocated file);
#   - restavo-cli.exe under wine64 (RESTAVO_CLI_EXE, the win64 build), the
#     source and the output given as Z: paths;
#   - optionally another native build (RESTAVO_CLI_BASELINE, e.g. one of an
#     earlier commit), to tell a change's gain.
# Everything writes into fresh folders on one file system; the page cache is
# warm. The file-system calls per recovered file (open and stat families) are
# counted natively with strace -c, in a run of their own.
set -euo pipefail
: "${RESTAVO_CLI:?set RESTAVO_CLI to the restavo-cli binary}"
BENCH_DIR=${BENCH_DIR:-/tmp/bench}
RUNS=${RECOVER_RUNS:-1}
EXE=${RESTAVO_CLI_EXE:-}
BASELINE=${RESTAVO_CLI_BASELINE:-}
root=$(cd "$(dirname "$0")/.." && pwd)
for tool in tsk_recover bc; do
  command -v "$tool" >/dev/null || { echo "recover bench: $tool not installed" >&2; exit 2; }
done
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

if [ -n "$EXE" ]; then
  if [ -f "$EXE" ]; then
    # shellcheck source=../tools/wine-env.sh
    . "$root/tools/wine-env.sh"
    restavo_wine_setup "$(dirname "$(dirname "$EXE")")"
    # No persistent wineserver: one left running keeps its drive mappings
    # from tests run after the bench. A server's start (a fraction of a
    # second) is counted in Wine's time.
  else
    echo "recover bench: $EXE missing; no Wine figures" >&2
    EXE=""
  fi
fi
winpath() { printf 'Z:%s' "$(readlink -m "$1" | tr '/' '\\')"; }

# Under Wine every create and close is a round trip to the server, whose cost
# depends on the machine far more than on us: the bare calls a recovered file
# needs (probe, create, write, times, close) are timed alone, as the floor.
floor_us=""
tests_exe="$(dirname "$(dirname "${EXE:-/nonexistent/x/y}")")/tests/restavo_wintests.exe"
if [ -n "$EXE" ] && [ -f "$tests_exe" ]; then
  mkdir -p "$scratch/floor"
  floor_us=$(RESTAVO_BENCH_OUT=$(winpath "$scratch/floor") "$WINE64" "$tests_exe" --gtest_also_run_disabled_tests \
    --gtest_filter=OutputFloorBench.DISABLED_ProbeCreateWriteClose 2>/dev/null | tr -d '\r' |
    sed -n 's/^OUTPUTBENCH floor us_per_file=//p')
  rm -rf "$scratch/floor"
  echo "Wine's floor per written file (probe, create, write, times, close): ${floor_us:-n/a} us"
fi

# shellcheck source=lib.sh
. "$root/bench/lib.sh"
fresh_out() { rm -rf "$scratch/out"; }
# median wall seconds of RUNS runs of "$@" into a fresh $scratch/out
median() { bench_median fresh_out "$@"; }
files() { find "$scratch/out" -type f | wc -l; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b <= 0) b = 0.001; printf "%.2f", a / b }'; }
# "OPENS STATS" per recovered file of a strace -c summary, for FILES files.
calls_per_file() {
  awk -v n="$2" '
    $NF ~ /^(open|openat|openat2|creat)$/ { opens += $4 }
    $NF ~ /^(stat|lstat|fstat|newfstatat|fstatat64|statx|stat64|lstat64|fstat64)$/ { stats += $4 }
    END { if (n <= 0) n = 1; printf "%.2f %.2f\n", opens / n, stats / n }' "$1"
}

for name in fat32-big.img ntfs-big.img; do
  img="$BENCH_DIR/$name"
  [ -f "$img" ] || { echo "recover bench: $img missing (run make bench once to build it)" >&2; exit 2; }
  cat "$img" >/dev/null
  echo "-- recover every deleted file of $name"
  t_restavo=$(median "$RESTAVO_CLI" recover --out "$scratch/out" "$img" .)
  n_restavo=$(files)
  calls="n/a"
  if command -v strace >/dev/null; then
    rm -rf "$scratch/out"
    strace -c -f -o "$scratch/strace.txt" "$RESTAVO_CLI" recover --out "$scratch/out" "$img" . >/dev/null 2>&1 || true
    read -r opens stats < <(calls_per_file "$scratch/strace.txt" "$(files)")
    calls="$opens opens, $stats stats per file"
  fi
  printf '%-30s %8ss  %7s files  (%s)\n' "restavo-cli recover ." "$t_restavo" "$n_restavo" "$calls"
  if [ -n "$BASELINE" ]; then
    t_base=$(median "$BASELINE" recover --out "$scratch/out" "$img" .)
    printf '%-30s %8ss  %7s files\n' "baseline restavo-cli" "$t_base" "$(files)"
  fi
  if [ -n "$EXE" ]; then
    t_wine=$(median "$WINE64" "$EXE" recover --out "$(winpath "$scratch/out")" "$(winpath "$img")" .)
    printf '%-30s %8ss  %7s files\n' "restavo-cli.exe (wine64)" "$t_wine" "$(files)"
  fi
  t_tsk=$(median tsk_recover "$img" "$scratch/out")
  n_tsk=$(files)
  rm -rf "$scratch/out"
  printf '%-30s %8ss  %7s files\n' "tsk_recover" "$t_tsk" "$n_tsk"
  echo "restavo / tsk_recover, per file: $(echo "scale=2; ($t_restavo * $n_tsk) / ($t_tsk * $n_restavo)" | bc)x (goal <= 0.5)"
  if [ -n "$BASELINE" ]; then
    echo "restavo / baseline:              $(ratio "$t_restavo" "$t_base")x (goal <= 0.7 against the build before the per-file call cuts)"
  fi
  if [ -n "$EXE" ]; then
    echo "wine64 / native:                 $(ratio "$t_wine" "$t_restavo")x (goal <= 3)"
    if [ -n "$floor_us" ]; then
      floor_s=$(awk -v f="$floor_us" -v n="$n_restavo" 'BEGIN{printf "%.2f", f * n / 1e6}')
      echo "  of which the bare calls per file (floor ${floor_us} us x $n_restavo files): ${floor_s}s;" \
        "wine64 beyond the floor / native: $(ratio "$(awk -v a="$t_wine" -v b="$floor_s" 'BEGIN{print a - b}')" "$t_restavo")x"
    fi
  fi
done
