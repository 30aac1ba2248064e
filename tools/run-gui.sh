#!/usr/bin/env bash
# Starts restavo.exe under Wine with the bundled samples as drives: S: the FAT
# sample, T: the NTFS sample (Chinese names, a deleted folder tree); and the
# same samples as disk images, without any drive mapping: the drive list
# offers them as recently opened images (the two volume images and a GPT
# whole disk holding both), and Ctrl+O opens any other. On the user's display
# when DISPLAY is set (the program runs until its window is closed); otherwise
# on a private Xvfb, where the NTFS image is chosen in the drive list and
# scanned (F5) as a user would, and a screenshot's path is printed.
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
python3 "$root/tools/make-disk-image.py" gpt "$samples/disk-gpt.dd" "$samples/sample-ntfs.img" "$samples/sample-fat16.img"
# The images as the program remembers the ones opened last (newest first):
# the drive list offers them after the drives.
seed="$WINEPREFIX/restavo-recent-images.reg"
{
  printf 'REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\Velmark\\Restavo\\Settings\\RecentImages]\r\n'
  number=1
  for entry in disk-gpt.dd:2 sample-fat16.img:0 sample-ntfs.img:0; do
    path=$(restavo_winepath "$samples/${entry%%:*}" | sed 's/\\/\\\\/g')
    printf '"strImage%d"="%s"\r\n"dwPartition%d"=dword:%08x\r\n' "$number" "$path" "$number" "${entry##*:}"
    number=$((number + 1))
  done
  for number in 4 5 6 7 8; do printf '"strImage%d"=""\r\n' "$number"; done
} > "$seed"
"$WINE64" regedit /S "$(restavo_winepath "$seed")" >/dev/null 2>&1 || true
echo "run-gui: S: is $samples/sample-fat16.img, T: is $samples/sample-ntfs.img; the same two and" \
     "$samples/disk-gpt.dd (partition 2) are in the drive list as images (Ctrl+O opens others);" \
     "choose one and press F5"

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
# close it again to give it the focus, take the last entry (the oldest of the
# recent images, the NTFS sample read as an image file), and press F5.
xdotool mousemove --window "$window" 118 106 click 1
sleep 0.7
xdotool key --window "$window" Escape
sleep 0.3
xdotool key --window "$window" End
sleep 0.5
xdotool key --window "$window" F5
sleep 3  # the sample's scan takes a moment under Wine; then it paints
import -window root "$out/restavo.png"
xdotool key --window "$window" ctrl+x 2>/dev/null || true
echo "run-gui: no DISPLAY, so the window ran headless with the NTFS image scanned; screenshot: $out/restavo.png"
