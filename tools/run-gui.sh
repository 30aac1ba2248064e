#!/usr/bin/env bash
# Starts restavo.exe under Wine with the bundled samples as drives: S: the FAT
# sample, T: the NTFS sample (Chinese names, a deleted folder tree). On the
# user's display when DISPLAY is set (the program runs until its window is
# closed); otherwise on a private Xvfb, where T: is chosen in the drive list
# and scanned (F5) as a user would, and a screenshot's path is printed.
# Usage: run-gui.sh WIN64_BUILD_DIR
set -euo pipefail
build_dir=$(cd "${1:?usage: run-gui.sh WIN64_BUILD_DIR}" && pwd)
root=$(cd "$(dirname "$0")/.." && pwd)
exe="$build_dir/src/restavo.exe"
[ -f "$exe" ] || { echo "run-gui: no $exe (make win64)" >&2; exit 1; }
samples="$build_dir/gui-samples"
bash "$root/tools/make-gui-samples.sh" "$samples" --no-large >/dev/null
# shellcheck source=wine-env.sh
. "$root/tools/wine-env.sh"
restavo_wine_setup "$build_dir"
# The build's prefix is shared with the tests and benchmarks, which map
# drives of their own: only the samples are offered here.
for link in "$WINEPREFIX"/dosdevices/?: "$WINEPREFIX"/dosdevices/?::; do
  case "$(basename "$link")" in c:|z:|c::|z::) ;; *) rm -f "$link" ;; esac
done
restavo_wine_map_drive S "$samples/sample-fat16.img"
restavo_wine_map_drive T "$samples/sample-ntfs.img"
echo "run-gui: S: is $samples/sample-fat16.img, T: is $samples/sample-ntfs.img;" \
     "choose one in the drive list and press F5"

if [ -n "${DISPLAY:-}" ]; then
  exec "$WINE64" "$exe"
fi

out="$build_dir/gui-run"
mkdir -p "$out"
for tool in xdotool import; do
  command -v "$tool" >/dev/null || { echo "run-gui: $tool is missing (tools/install-deps.sh)" >&2; exit 1; }
done
wine_pid=""
cleanup() {
  restavo_wine_kill "$wine_pid"
  restavo_xvfb_stop
}
trap cleanup EXIT
restavo_xvfb_start "$out" 1024x768x24
"$WINE64" explorer /desktop=restavo,1024x768 "$exe" >"$out/wine.log" 2>&1 &
wine_pid=$!
window=$(restavo_wait_window "^Restavo [0-9.]+$" 60 "$wine_pid")
[ -n "$window" ] || { echo "run-gui: the window did not appear (see $out/wine.log)" >&2; exit 1; }
sleep 2  # let it paint
# The drive list lies below the toolbar at the frame's left edge: open it,
# close it again to give it the focus, take the letter before the last (Z:,
# the Unix root), which is T:, and press F5.
xdotool mousemove --window "$window" 118 106 click 1
sleep 0.7
xdotool key --window "$window" Escape
sleep 0.3
xdotool key --window "$window" End
sleep 0.3
xdotool key --window "$window" Up
sleep 0.5
xdotool key --window "$window" F5
sleep 3  # the sample's scan takes a moment under Wine; then it paints
import -window root "$out/restavo.png"
xdotool key --window "$window" ctrl+x 2>/dev/null || true
echo "run-gui: no DISPLAY, so the window ran headless with T: scanned; screenshot: $out/restavo.png"
