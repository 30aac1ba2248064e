#!/usr/bin/env bash
# exFAT engine benchmark on exfat-big.img (bench/volumes/make-volumes.sh):
#   list:    restavo-cli list (every folder and file, deleted included) and
#            list --deep against fls -r -p;
#   recover: restavo-cli recover --all (and --deep --all) of the whole volume
#            against tsk_recover (deleted files) and tsk_recover -e (every file),
#            per recovered file.
# Each command runs RUNS times (default 2) with a warm page cache; every time
# is shown (wall and CPU) and the best of each is compared. What each recovery wrote is then
# checked against the files the volume was built from (bench/volumes/tree.py
# makes their bytes again): how many deleted files came back whole.
set -euo pipefail
: "${RESTAVO_CLI:?set RESTAVO_CLI to the restavo-cli binary}"
BENCH_DIR=${BENCH_DIR:-/tmp/bench}
RUNS=${RUNS:-2}
SEED=3003  # the seed of bench/volumes/images/exfat-big.sh
root=$(cd "$(dirname "$0")/.." && pwd)
img="$BENCH_DIR/exfat-big.img"
manifest="$img.manifest.tsv"
for f in "$img" "$manifest"; do
  [ -f "$f" ] || { echo "exfat bench: $f missing (run make bench once as root to build it)" >&2; exit 2; }
done
for tool in fls tsk_recover python3 bc /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "exfat bench: $tool not installed" >&2; exit 2; }
done
export TZ=UTC
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# timed PREPARE COMMAND...: RUNS runs of COMMAND, each after PREPARE, as
# "WALL WALL ...|CPU CPU ...": the wall seconds, best first, then the CPU
# seconds (user and system), least first. On a machine other work shares,
# the CPU time tells more than the wall time does.
timed() {
  local prepare=$1 walls=() cpus=() wall user system _
  shift
  for _ in $(seq "$RUNS"); do
    "$prepare"
    /usr/bin/time -f '%e %U %S' -o "$scratch/time.txt" "$@" >/dev/null 2>&1 || true
    read -r wall user system < <(tail -n1 "$scratch/time.txt")
    walls+=("$wall")
    cpus+=("$(awk -v u="$user" -v s="$system" 'BEGIN { printf "%.2f", u + s }')")
  done
  printf '%s|%s\n' "$(printf '%s\n' "${walls[@]}" | sort -n | tr '\n' ' ' | sed 's/ $//')" \
    "$(printf '%s\n' "${cpus[@]}" | sort -n | tr '\n' ' ' | sed 's/ $//')"
}
wall() { echo "${1%%|*}"; }
cpu() { echo "${1#*|}"; }
best() { local times=${1%%|*}; echo "${times%% *}"; }
best_cpu() { local times=${1#*|}; echo "${times%% *}"; }
# "WALL s (cpu CPU s)" of a timed result
shown() { printf '%ss (cpu %ss)' "$(wall "$1")" "$(cpu "$1")"; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b <= 0) b = 0.001; printf "%.2f", a / b }'; }
# per-file ratio: A seconds for N files against B seconds for M files
per_file() { awk -v a="$1" -v n="$2" -v b="$3" -v m="$4" 'BEGIN { if (n <= 0 || b <= 0) { print "n/a"; exit }
  printf "%.2f", (a / n) / (b / m) }'; }
fresh_out() { rm -rf "$scratch/out"; }
files() { find "$scratch/out" -type f | wc -l; }

# check FOLDER: "INTACT WRONG" — deleted files of the volume found whole in
# FOLDER (each counted once, however many copies), and files that are none.
check() {
  python3 - "$root/bench/volumes" "$SEED" "$manifest" "$1" <<'PY'
import collections, os, sys
sys.path.insert(0, sys.argv[1])
from tree import Plan
seed, manifest, folder = int(sys.argv[2]), sys.argv[3], sys.argv[4]
kinds = [line.split("\t", 1)[0] for line in open(manifest, encoding="utf-8") if not line.startswith("#")]
plan = Plan(seed, kinds.count("f"), kinds.count("d"))
# A file begins with "INDEX PATH\n"; one too short to hold that is told by
# its bytes alone, and counted at most as often as deleted files have them.
short = collections.Counter()
for index, f in enumerate(plan.files):
    if f.deleted and 0 < f.size <= len(f"{index} {f.path}\n".encode()):
        short[plan.content(index)] += 1
intact, found_short, wrong = set(), collections.Counter(), 0
for top, _, names in os.walk(folder):
    for name in names:
        data = open(os.path.join(top, name), "rb").read()
        head = data.split(b" ", 1)[0]
        index = int(head) if head.isdigit() and int(head) < len(plan.files) else -1
        if index >= 0 and plan.files[index].deleted and data == plan.content(index):
            intact.add(index)
        elif data in short:
            found_short[data] += 1
        elif data:
            wrong += 1
print(len(intact) + sum(min(n, short[data]) for data, n in found_short.items()), wrong)
PY
}

cat "$img" >/dev/null  # warm the cache
deleted=$(awk -F'\t' '$1 == "f" && $2 == "deleted"' "$manifest" | wc -l)
total=$(awk -F'\t' '$1 == "f"' "$manifest" | wc -l)
echo "exfat-big.img: $total files, $deleted deleted (the manifest)"

echo "-- list exfat-big.img"
t_list=$(timed : "$RESTAVO_CLI" list "$img")
t_deep=$(timed : "$RESTAVO_CLI" list --deep "$img")
t_fls=$(timed : fls -r -p "$img")
printf '%-26s %-34s (%s lines)\n' "restavo-cli list" "$(shown "$t_list")" "$("$RESTAVO_CLI" list "$img" | wc -l)"
printf '%-26s %-34s (%s lines)\n' "restavo-cli list --deep" "$(shown "$t_deep")" \
  "$("$RESTAVO_CLI" list --deep "$img" | wc -l)"
printf '%-26s %-34s (%s lines)\n' "fls -r -p" "$(shown "$t_fls")" "$(fls -r -p "$img" 2>/dev/null | wc -l)"
echo "restavo list / fls:        $(ratio "$(best "$t_list")" "$(best "$t_fls")")x (goal <= 1.5; cpu $(ratio "$(best_cpu "$t_list")" "$(best_cpu "$t_fls")")x)"
echo "restavo list --deep / fls: $(ratio "$(best "$t_deep")" "$(best "$t_fls")")x (goal <= 1.5; cpu $(ratio "$(best_cpu "$t_deep")" "$(best_cpu "$t_fls")")x)"

echo "-- recover the whole of exfat-big.img"
declare -A took count quality
run_recovery() { # NAME COMMAND...: times it, then counts and checks one output
  local name=$1
  shift
  took[$name]=$(timed fresh_out "$@")
  count[$name]=$(files)
  quality[$name]=$(check "$scratch/out")
  rm -rf "$scratch/out"
  printf '%-26s %-34s %6s files, %s deleted files whole, %s other\n' "$name" "$(shown "${took[$name]}")" \
    "${count[$name]}" ${quality[$name]}
}
run_recovery "restavo-cli recover --all" "$RESTAVO_CLI" recover --all --structure --out "$scratch/out" "$img"
run_recovery "restavo-cli recover --deep" "$RESTAVO_CLI" recover --deep --all --structure --out "$scratch/out" "$img"
run_recovery "tsk_recover" tsk_recover "$img" "$scratch/out"
run_recovery "tsk_recover -e" tsk_recover -e "$img" "$scratch/out"
for name in "restavo-cli recover --all" "restavo-cli recover --deep"; do
  for peer in "tsk_recover" "tsk_recover -e"; do
    printf '%-26s / %-14s per file: %sx (goal <= 0.5; cpu %sx)\n' "$name" "$peer" \
      "$(per_file "$(best "${took[$name]}")" "${count[$name]}" "$(best "${took[$peer]}")" "${count[$peer]}")" \
      "$(per_file "$(best_cpu "${took[$name]}")" "${count[$name]}" "$(best_cpu "${took[$peer]}")" "${count[$peer]}")"
  done
done
