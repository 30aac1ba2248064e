#!/usr/bin/env bash
# exFAT engine benchmark on exfat-big.img (bench/volumes/make-volumes.sh):
#   list:    restavo-cli list (every folder and file, deleted included) and
#            list --deep against fls -r -p;
#   recover: restavo-cli recover --all (and --deep --all) of the whole volume
#            against tsk_recover (deleted files) and tsk_recover -e (every file),
#            per recovered file.
# Every command runs RUNS times (default 2) with a warm page cache, the
# commands of a group taking turns, so that a machine other work shares
# slows them alike; every time is shown, wall and CPU (user and system), and
# the best of each is compared. What each recovery wrote is checked against
# the files the volume was built from (bench/volumes/tree.py makes their
# bytes again): how many deleted files came back whole.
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
for tool in fls tsk_recover python3 /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "exfat bench: $tool not installed" >&2; exit 2; }
done
export TZ=UTC
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# The commands by name; each writes what it writes into $scratch/out.
declare -A command_of=(
  ["restavo-cli list"]="$RESTAVO_CLI list $img"
  ["restavo-cli list --deep"]="$RESTAVO_CLI list --deep $img"
  ["fls -r -p"]="fls -r -p $img"
  ["restavo-cli recover --all"]="$RESTAVO_CLI recover --all --structure --out $scratch/out $img"
  ["restavo-cli recover --deep"]="$RESTAVO_CLI recover --deep --all --structure --out $scratch/out $img"
  ["tsk_recover"]="tsk_recover $img $scratch/out"
  ["tsk_recover -e"]="tsk_recover -e $img $scratch/out"
)
declare -A walls=() cpus=() count=() quality=()

# measure NAME...: RUNS rounds, each running every NAME once into a fresh
# $scratch/out; after the first round's run of a recovery its output is
# counted and checked.
measure() {
  local round name wall user system
  for round in $(seq "$RUNS"); do
    for name in "$@"; do
      rm -rf "$scratch/out"
      # shellcheck disable=SC2086  # the paths hold no blanks (mktemp, BENCH_DIR)
      /usr/bin/time -f '%e %U %S' -o "$scratch/time.txt" ${command_of[$name]} >/dev/null 2>&1 || true
      read -r wall user system < <(tail -n1 "$scratch/time.txt")
      walls[$name]+=" $wall"
      cpus[$name]+=" $(awk -v u="$user" -v s="$system" 'BEGIN { printf "%.2f", u + s }')"
      if [ "$round" = 1 ] && [ -d "$scratch/out" ]; then
        count[$name]=$(find "$scratch/out" -type f | wc -l)
        quality[$name]=$(check "$scratch/out")
      fi
    done
  done
  rm -rf "$scratch/out"
}
sorted() { printf '%s\n' $1 | sort -n | tr '\n' ' ' | sed 's/ $//'; }
best() { sorted "${walls[$1]}" | cut -d' ' -f1; }
best_cpu() { sorted "${cpus[$1]}" | cut -d' ' -f1; }
shown() { printf '%-26s %-36s' "$1" "$(sorted "${walls[$1]}")s (cpu $(sorted "${cpus[$1]}")s)"; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b <= 0) b = 0.001; printf "%.2f", a / b }'; }
# per-file ratio: A seconds for N files against B seconds for M files
per_file() { awk -v a="$1" -v n="$2" -v b="$3" -v m="$4" 'BEGIN { if (n <= 0 || b <= 0) { print "n/a"; exit }
  printf "%.2f", (a / n) / (b / m) }'; }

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
measure "restavo-cli list" "restavo-cli list --deep" "fls -r -p"
echo "$(shown "restavo-cli list") ($("$RESTAVO_CLI" list "$img" | wc -l) lines)"
echo "$(shown "restavo-cli list --deep") ($("$RESTAVO_CLI" list --deep "$img" | wc -l) lines)"
echo "$(shown "fls -r -p") ($(fls -r -p "$img" 2>/dev/null | wc -l) lines)"
for name in "restavo-cli list" "restavo-cli list --deep"; do
  printf '%-26s / fls -r -p: %sx (goal <= 1.5; cpu %sx)\n' "$name" \
    "$(ratio "$(best "$name")" "$(best "fls -r -p")")" "$(ratio "$(best_cpu "$name")" "$(best_cpu "fls -r -p")")"
done

echo "-- recover the whole of exfat-big.img"
recoveries=("restavo-cli recover --all" "restavo-cli recover --deep" "tsk_recover" "tsk_recover -e")
measure "${recoveries[@]}"
for name in "${recoveries[@]}"; do
  read -r whole other <<<"${quality[$name]}"
  echo "$(shown "$name") ${count[$name]} files, $whole deleted files whole, $other other"
done
for name in "restavo-cli recover --all" "restavo-cli recover --deep"; do
  for peer in "tsk_recover" "tsk_recover -e"; do
    printf '%-26s / %-14s per file: %sx (goal <= 0.5; cpu %sx)\n' "$name" "$peer" \
      "$(per_file "$(best "$name")" "${count[$name]}" "$(best "$peer")" "${count[$peer]}")" \
      "$(per_file "$(best_cpu "$name")" "${count[$name]}" "$(best_cpu "$peer")" "${count[$peer]}")"
  done
done
