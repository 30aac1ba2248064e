#!/usr/bin/env bash
# GUI smoke test: restavo.exe under wine64 on a private Xvfb display, inside a
# virtual desktop (decorated windows). Passes when a window titled
# "Restavo 2.5" appears; leaves screenshots of the frame, of its three open
# drop-down menus and of the toolbar with a hot button in
# WIN64_BUILD_DIR/gui-smoke/, then closes the program with its Ctrl+X
# accelerator and checks that it ended by itself.
# Usage: smoke.sh WIN64_BUILD_DIR
set -euo pipefail
build_dir=$(cd "${1:?usage: smoke.sh WIN64_BUILD_DIR}" && pwd)
root=$(cd "$(dirname "$0")/../.." && pwd)
exe="$build_dir/src/restavo.exe"
out="$build_dir/gui-smoke"
title="Restavo 2.5"
wait_seconds=${SMOKE_WAIT_SECONDS:-60}

fail() { echo "smoke: $*" >&2; exit 1; }
[ -f "$exe" ] || fail "no $exe (build the win64 target first)"
for tool in xdotool import; do
  command -v "$tool" >/dev/null || fail "$tool is missing (tools/install-deps.sh installs it)"
done
rm -rf "$out"
mkdir -p "$out"

# shellcheck source=../../tools/wine-env.sh
. "$root/tools/wine-env.sh"
restavo_wine_setup "$build_dir"

wine_pid=""
cleanup() {
  restavo_wine_kill "$wine_pid"
  restavo_xvfb_stop
}
trap cleanup EXIT
restavo_xvfb_start "$out" 1024x768x24 || fail "no X display"

timeout -k 5 "$((wait_seconds + 30))" "$WINE64" explorer /desktop=restavo,1024x768 "$exe" \
  >"$out/wine.log" 2>&1 &
wine_pid=$!

window=$(restavo_wait_window "^${title}\$" "$wait_seconds" "$wine_pid")
if [ -z "$window" ]; then
  import -window root "$out/no-frame.png" 2>/dev/null || true
  fail "no window titled \"$title\" within ${wait_seconds}s (see $out/wine.log, $out/no-frame.png)"
fi
echo "smoke: found \"$title\" (X window $window) on display $DISPLAY"

sleep 2  # let it paint
import -window root "$out/frame.png"
xdotool key --window "$window" alt+f
sleep 1
import -window root "$out/file-menu.png"
# The next drop-downs, with the keyboard's selection on their first items.
xdotool key --window "$window" Down Right
sleep 1
import -window root "$out/view-menu.png"
xdotool key --window "$window" Right
sleep 1
import -window root "$out/about-menu.png"
xdotool key --window "$window" Escape Escape
sleep 0.5
# The toolbar with its first button hot (the pointer over it), then normal again.
xdotool mousemove --window "$window" 40 75
sleep 1
import -window root "$out/toolbar-hot.png"
xdotool mousemove --window "$window" 600 400
sleep 0.5

# Ctrl+X is the exit accelerator. The window can be gone before xdotool has
# sent the key release, which it reports as an error: the check below decides.
xdotool key --window "$window" ctrl+x 2>/dev/null || true
for _ in $(seq 1 40); do
  xdotool search --name "^${title}\$" >/dev/null 2>&1 || break
  sleep 0.25
done
xdotool search --name "^${title}\$" >/dev/null 2>&1 && fail "the frame did not close on Ctrl+X"
# The virtual desktop ends with its last window.
for _ in $(seq 1 40); do
  kill -0 "$wine_pid" 2>/dev/null || break
  sleep 0.25
done
kill -0 "$wine_pid" 2>/dev/null && echo "smoke: the desktop outlived the frame; stopping it" >&2
echo "smoke: frame closed; screenshots in $out: frame, file-menu, view-menu, about-menu, toolbar-hot (.png)"
