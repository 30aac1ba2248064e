#!/usr/bin/env bash
# Runs the Windows test executable under wine64 in the harness's scratch prefix,
# then the GUI tests (tests/gui/*.sh) under Xvfb.
set -euo pipefail
build_dir=${1:?usage: run-windows-tests.sh WIN64_BUILD_DIR}
here=$(cd "$(dirname "$0")" && pwd)
"$here/wine-env.sh" "$build_dir" -- "$build_dir/tests/restavo_wintests.exe" --gtest_brief=1
status=0
for gui_test in "$here"/../tests/gui/*.sh; do
  [ -e "$gui_test" ] || continue
  echo "-- $(basename "$gui_test")"
  bash "$gui_test" "$build_dir" || status=1
done
exit $status
