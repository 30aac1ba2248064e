#!/usr/bin/env bash
# Screenshot of the list control: runs the Windows test program's list host
# (a disabled test) under wine64 on a private Xvfb display, waits for its
# window, saves WIN64_BUILD_DIR/gui-list/list.png (beside gui-smoke/) and
# closes the window with Alt+F4, which ends the test. Passes when the window
# came, the picture was taken and the test ended by itself with success.
# Usage: list_screenshot.sh WIN64_BUILD_DIR
set -euo pipefail
build_dir=$(cd "${1:?usage: list_screenshot.sh WIN64_BUILD_DIR}" && pwd)
root=$(cd "$(dirname "$0")/../.." && pwd)
tests="$build_dir/tests/restavo_wintests.exe"
out="$build_dir/gui-list"
title="List test host"
wait_seconds=${SMOKE_WAIT_SECONDS:-60}

fail() { echo "list_screenshot: $*" >&2; exit 1; }
[ -f "$tests" ] || fail "no $tests (build the win64 target first)"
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
restavo_xvfb_start "$out" 800x480x24 || fail "no X display"

timeout -k 5 "$((wait_seconds + 90))" "$WINE64" "$tests" --gtest_also_run_disabled_tests --gtest_filter='CoolListScreenshot.*' >"$out/test.log" 2>&1 &
wine_pid=$!

window=$(restavo_wait_window "^${title}\$" "$wait_seconds" "$wine_pid")
if [ -z "$window" ]; then
  import -window root "$out/no-window.png" 2>/dev/null || true
  fail "no window titled \"$title\" within ${wait_seconds}s (see $out/test.log)"
fi

sleep 2  # let it paint
import -window root "$out/list.png"
xdotool key --window "$window" alt+F4 2>/dev/null || true
status=0
wait "$wine_pid" || status=$?
wine_pid=""
grep -q '^\[  PASSED  \] 1 test' "$out/test.log" || fail "the list host did not end with a passed test (status $status, see $out/test.log)"
echo "list_screenshot: saved $out/list.png"
