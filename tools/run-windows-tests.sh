#!/usr/bin/env bash
# Runs the Windows test executable under wine64 in the harness's scratch prefix,
# on a private Xvfb display, with drive R: mapped to the pattern image so the
# sector reader is tested on its real device path ("\\.\R:"). Extra arguments
# go to the test program (e.g. --gtest_filter=MappedDrive*). The GUI tests
# (tests/gui) run separately: tools/run-all-tests.sh.
set -euo pipefail
build_dir=${1:?usage: run-windows-tests.sh WIN64_BUILD_DIR [GTEST_ARGS...]}
shift
root=$(cd "$(dirname "$0")/.." && pwd)
tests="$build_dir/tests/restavo_wintests.exe"
[ -f "$tests" ] || { echo "run-windows-tests: no $tests (make win64)" >&2; exit 1; }
# shellcheck source=wine-env.sh
. "$root/tools/wine-env.sh"
restavo_wine_setup "$build_dir"
restavo_wine_map_drive R "$root/tests/fixtures/volume/pattern.img"
export RESTAVO_IMAGE_DRIVE=R
restavo_xvfb_start "$build_dir/wintests-x"
trap restavo_xvfb_stop EXIT
status=0
"$WINE64" "$tests" "$@" || status=$?
exit $status
