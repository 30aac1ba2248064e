#!/usr/bin/env bash
# The window program under wine64 against restavo-cli.exe in the same prefix,
# with the same drive mappings: the scan of ntfs-big.img and fat32-big.img from
# F5 to the end of the run against restavo-cli.exe list of the same drive, with
# the worst time the frame took to answer a WM_NULL probe sent every 50 ms;
# and the recovery of the deleted 1 GiB file of big-file-ntfs.img from the
# dialog's OK to "已完成" against restavo-cli.exe extract of the same record.
# The window's figures come from the disabled MainFrameBench cases of the
# Windows test program. Every figure is the best of $GUI_BENCH_RUNS warm runs
# (default 3; restavo-cli.exe runs first and warms the cache); ratios are
# window over CLI.
# restavo-cli.exe's times are whole processes; a Wine process's start-up
# ("--version") is shown beside them.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
win=${RESTAVO_WIN64_BUILD:-$root/build/win64}
win=$(cd "$win" 2>/dev/null && pwd) || { echo "gui bench: no win64 build at $win (make win64)" >&2; exit 2; }
dir=${BENCH_DIR:-/tmp/bench}
runs=${GUI_BENCH_RUNS:-3}
cli="$win/src/restavo-cli.exe"
tests="$win/tests/restavo_wintests.exe"
ntfs="$dir/ntfs-big.img" fat="$dir/fat32-big.img" one="$dir/big-file-ntfs.img"
for need in "$cli" "$tests" "$ntfs" "$fat" "$one" "$one.inode"; do
  [ -e "$need" ] || { echo "gui bench: $need missing" >&2; exit 2; }
done
command -v fls >/dev/null || { echo "gui bench: fls missing (sleuthkit)" >&2; exit 2; }

# shellcheck source=../tools/wine-env.sh
. "$root/tools/wine-env.sh"
restavo_wine_setup "$win"
restavo_wine_map_drive N "$ntfs"
restavo_wine_map_drive F "$fat"
restavo_wine_map_drive G "$one"
export RESTAVO_GUI_DRIVES="N:BENCH-NTFS F:BENCH-FAT32 G:BENCH-BIGFILE"
# Both outputs of the 1 GiB file land on the same file system.
scratch="$win/scratch/gui-bench"
rm -rf "$scratch"
mkdir -p "$scratch/window" "$scratch/cli"
restavo_xvfb_start "$win/gui-bench-x"
trap 'restavo_xvfb_stop; rm -rf "$scratch"' EXIT

# best NAME OUTFILE PROGRAM ARGS...: restavo-cli.exe under wine64, run once
# to warm up and then $runs times; sets SECONDS_<NAME> to the fastest.
best() {
  local name=$1 out=$2; shift 2
  local fastest="" run t0 t1 secs
  for run in $(seq 0 "$runs"); do
    t0=$(date +%s.%N)
    "$WINE64" "$@" > "$out" 2> "$scratch/stderr" || {
      echo "gui bench: $name failed:" >&2; cat "$scratch/stderr" >&2; exit 1; }
    t1=$(date +%s.%N)
    [ "$run" = 0 ] && continue
    secs=$(awk -v a="$t0" -v b="$t1" 'BEGIN{printf "%.3f", b - a}')
    if [ -z "$fastest" ] || awk "BEGIN{exit !($secs < $fastest)}"; then fastest=$secs; fi
  done
  printf -v "SECONDS_$name" '%s' "$fastest"
  printf '  %-28s %8.2f s\n' "$name" "$fastest"
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN{ if (b <= 0) b = 0.01; printf "%.2f", a / b }'; }
# field LINE KEY: the value of KEY=... in a GUIBENCH line
field() { printf '%s\n' "$1" | tr ' ' '\n' | awk -F= -v k="$2" '$1 == k {print $2}'; }

record=$(cat "$one.inode")
# The deleted file's path in the volume, for the window to find its row.
file=$(fls -r -p -d "$one" | awk -v r="$record" -F'\t' '{split($1, a, " "); split(a[3], id, "-"); sub(":", "", id[1])}
  id[1] == r && !done {print $2; done = 1}')
[ -n "$file" ] || { echo "gui bench: record $record not found among the deleted files of $one" >&2; exit 2; }
export RESTAVO_BENCH_FILE="$file" RESTAVO_BENCH_RUNS="$runs"
RESTAVO_BENCH_OUT=$(restavo_winepath "$scratch/window")
export RESTAVO_BENCH_OUT

echo "restavo-cli.exe under wine64"
best wine_start /dev/null "$cli" --version
best cli_list_ntfs "$scratch/ntfs.tsv" "$cli" list N:
best cli_list_fat32 "$scratch/fat32.tsv" "$cli" list F:
best cli_extract /dev/null "$cli" extract G: "$record" "$(restavo_winepath "$scratch/cli")\\out.bin"
echo "  listed: NTFS $(($(wc -l < "$scratch/ntfs.tsv") - 1)), FAT32 $(($(wc -l < "$scratch/fat32.tsv") - 1)) entries"

echo "restavo.exe's frame (MainFrameBench)"
"$WINE64" "$tests" --gtest_also_run_disabled_tests \
  --gtest_filter='MainFrameBench.DISABLED_SendFloor:MainFrameBench.DISABLED_ScanNtfs:MainFrameBench.DISABLED_ScanFat32:MainFrameBench.DISABLED_RecoverBigFile' \
  > "$scratch/frame.log" 2>&1 || { cat "$scratch/frame.log" >&2; echo "gui bench: MainFrameBench failed" >&2; exit 1; }
tr -d '\r' < "$scratch/frame.log" | grep '^  ' | grep -v '^  *\[' || true
# The Windows console ends its lines with CR LF.
tr -d '\r' < "$scratch/frame.log" > "$scratch/frame.txt"
scan_ntfs=$(grep '^GUIBENCH scan BENCH-NTFS ' "$scratch/frame.txt")
scan_fat=$(grep '^GUIBENCH scan BENCH-FAT32 ' "$scratch/frame.txt")
recover=$(grep '^GUIBENCH recover ' "$scratch/frame.txt")
floor=$(field "$(grep '^GUIBENCH floor ' "$scratch/frame.txt")" us_per_send)
# beyond_floor SECONDS SENDS CLI_SECONDS: the window's ratio once its worker's
# sends are counted at what a bare send costs on this machine, i.e. what the
# window adds beyond the blocking sends it is built on.
beyond_floor() { awk -v s="$1" -v n="$2" -v f="$floor" -v c="$3" 'BEGIN{ if (c <= 0) c = 0.01; printf "%.2f", (s - n * f / 1e6) / c }'; }
if [ -f "$dir/big-src.bin.sha256" ]; then
  for output in "$scratch/window/$(basename "$file")" "$scratch/cli/out.bin"; do
    if [ "$(sha256sum < "$output" | cut -c1-64)" != "$(cut -c1-64 "$dir/big-src.bin.sha256")" ]; then
      echo "  WARNING: $output differs from the source"
    fi
  done
fi

echo "a blocking send from another thread, alone: $floor us (the floor of every message below)"
echo "scan, F5 to the end of the run, against restavo-cli.exe list"
printf '  %-28s %8.2f s  worst probe answer %6.1f ms\n' "window_scan_ntfs" "$(field "$scan_ntfs" seconds)" \
  "$(field "$scan_ntfs" worst_probe_ms)"
printf '  %-28s %8.2f s  worst probe answer %6.1f ms\n' "window_scan_fat32" "$(field "$scan_fat" seconds)" \
  "$(field "$scan_fat" worst_probe_ms)"
echo "  ratio window/cli NTFS:   $(ratio "$(field "$scan_ntfs" seconds)" "$SECONDS_cli_list_ntfs")  (goal <= 10)"
echo "  ratio window/cli FAT32:  $(ratio "$(field "$scan_fat" seconds)" "$SECONDS_cli_list_fat32")  (goal <= 10)"
echo "  messages the scan worker sent to the windows: NTFS $(field "$scan_ntfs" worker_sends), FAT32 $(field "$scan_fat" worker_sends)"
# at_floor SENDS: what that many bare sends cost here, in seconds.
at_floor() { awk -v n="$1" -v f="$floor" 'BEGIN{ printf "%.2f", n * f / 1e6 }'; }
echo "  those sends at the floor alone: NTFS $(at_floor "$(field "$scan_ntfs" worker_sends)") s," \
  "FAT32 $(at_floor "$(field "$scan_fat" worker_sends)") s"
echo "  ratio beyond the send floor NTFS: $(beyond_floor "$(field "$scan_ntfs" seconds)" "$(field "$scan_ntfs" worker_sends)" "$SECONDS_cli_list_ntfs")," \
  "FAT32: $(beyond_floor "$(field "$scan_fat" seconds)" "$(field "$scan_fat" worker_sends)" "$SECONDS_cli_list_fat32")"
echo "  worst probe answers: NTFS $(field "$scan_ntfs" worst_probe_ms) ms, FAT32 $(field "$scan_fat" worst_probe_ms) ms  (goal <= 100)"
echo "recovery of $file (record $record), OK to \"已完成\", against restavo-cli.exe extract"
printf '  %-28s %8.2f s  worst probe answer %6.1f ms\n' "window_recover" "$(field "$recover" seconds)" \
  "$(field "$recover" worst_probe_ms)"
echo "  ratio window/cli:        $(ratio "$(field "$recover" seconds)" "$SECONDS_cli_extract")  (goal <= 1.5)"
echo "  messages the recovery worker sent: $(field "$recover" worker_sends);" \
  "ratio beyond the send floor: $(beyond_floor "$(field "$recover" seconds)" "$(field "$recover" worker_sends)" "$SECONDS_cli_extract")"
