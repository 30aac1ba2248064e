#!/usr/bin/env bash
# Runs the test suites of one build tree and sums them up. Every suite runs
# even when an earlier one fails; each prints its own count, and the last
# line is the total in the form CI's log readers take:
#   N passed, N failed, N skipped
# Usage: run-all-tests.sh BUILD_DIR [SUITE...]
#   suites: native (unit tests and script tests), asan (the same, sanitized),
#   windows (restavo_wintests.exe under wine64), gui (tests/gui/*.sh: PE checks
#   and the smoke test under Xvfb). Default: all four.
# Logs: BUILD_DIR/test-logs/<suite>.log. Exit status 1 when anything failed.
set -uo pipefail
build=${1:?usage: run-all-tests.sh BUILD_DIR [native|asan|windows|gui]...}
shift
suites=("$@")
[ ${#suites[@]} -gt 0 ] || suites=(native asan windows gui)
root=$(cd "$(dirname "$0")/.." && pwd)
# mkfs.fat and mkntfs live in /usr/sbin, which an ordinary user's PATH lacks.
export PATH="$PATH:/usr/sbin:/sbin"
mkdir -p "$build/test-logs"
build=$(cd "$build" && pwd)
logs="$build/test-logs"

total_passed=0 total_failed=0 total_skipped=0
suite_passed=0 suite_failed=0 suite_skipped=0
summaries=()

add_counts() {
  suite_passed=$((suite_passed + $1))
  suite_failed=$((suite_failed + $2))
  suite_skipped=$((suite_skipped + $3))
}

# gtest's closing lines: "[  PASSED  ] 12 tests.", "[  FAILED  ] 1 test, listed below:",
# "[  SKIPPED ] 2 tests, listed below:". A run that died before them (a crash,
# a timeout) counts as one failure more than it reported.
count_gtest() {
  local log=$1 status=$2 passed failed skipped
  passed=$(sed -n 's/^\[  PASSED  \] \([0-9]*\) tests\?\..*/\1/p' "$log" | tail -n1)
  failed=$(sed -n 's/^\[  FAILED  \] \([0-9]*\) tests\?, listed below.*/\1/p' "$log" | tail -n1)
  skipped=$(sed -n 's/^\[  SKIPPED \] \([0-9]*\) tests\?, listed below.*/\1/p' "$log" | tail -n1)
  if [ -z "$passed" ] && [ -z "$failed" ]; then
    # No closing lines: count what finished before the end, and the end as a failure.
    passed=$(grep -c '^\[       OK \]' "$log")
    failed=$(grep -c '^\[  FAILED  \] .*(' "$log")
    if [ "$status" -eq 0 ]; then
      echo "!! the test program ended without its closing summary"
      failed=$((failed + 1))
    fi
  fi
  passed=${passed:-0} failed=${failed:-0} skipped=${skipped:-0}
  if [ "$status" -ne 0 ] && [ "$failed" -eq 0 ]; then
    echo "!! the test program ended with status $status before reporting a failure (crash or timeout)"
    failed=1
  elif [ "$status" -ne 0 ] && ! grep -q '^\[  PASSED  \]' "$log"; then
    echo "!! the test program ended with status $status before it finished (crash or timeout)"
    failed=$((failed + 1))
  fi
  add_counts "$passed" "$failed" "$skipped"
}

# ctest's per-test lines: "1/3 Test #1: name ....   Passed  0.01 sec",
# "***Failed", "***Skipped", "***Timeout", "***Exception: ...", "Not Run".
count_ctest() {
  local log=$1 status=$2 passed failed skipped
  passed=$(grep -cE 'Test +#[0-9]+: .* Passed ' "$log")
  skipped=$(grep -cE 'Test +#[0-9]+: .*\*\*\*Skipped ' "$log")
  failed=$(grep -E 'Test +#[0-9]+: ' "$log" | grep -vcE ' Passed |\*\*\*Skipped ')
  if [ "$status" -ne 0 ] && [ "$failed" -eq 0 ]; then
    echo "!! ctest ended with status $status"
    failed=1
  fi
  add_counts "$passed" "$failed" "$skipped"
}

# run_logged LOG SECONDS COMMAND...: everything into the log, all but gtest's
# per-test progress lines to the terminal; the command's status in $run_status.
run_logged() {
  local log=$1 seconds=$2
  shift 2
  # No terminal input: a program under timeout runs in a background process
  # group, and one that touches the terminal (Wine does) would be stopped.
  timeout -k 10 "$seconds" "$@" </dev/null 2>&1 | tee "$log" | grep --line-buffered -vE '^\[ (RUN      |      OK )\] '
  run_status=${PIPESTATUS[0]}
  [ "$run_status" -eq 124 ] && echo "!! timed out after ${seconds}s: $*" | tee -a "$log"
}

# The unit-test program, then the script tests registered with ctest.
run_native_tree() {
  local tree=$1 name=$2
  if [ ! -x "$tree/tests/restavo_tests" ]; then
    echo "!! $tree/tests/restavo_tests is missing (make $name BUILD=...)"
    add_counts 0 1 0
    return
  fi
  run_logged "$logs/$name-unit.log" 3600 "$tree/tests/restavo_tests"
  count_gtest "$logs/$name-unit.log" "$run_status"
  local listed
  listed=$(cd "$tree" && ctest -N -E '^unit$')
  if grep -q 'Test *#' <<<"$listed"; then
    run_logged "$logs/$name-scripts.log" 3600 ctest --test-dir "$tree" -E '^unit$' --output-on-failure \
      -j "$(nproc)" --timeout 600
    count_ctest "$logs/$name-scripts.log" "$run_status"
  fi
}

suite_native() { run_native_tree "$build/native" native; }

suite_asan() {
  # A sanitizer report exits with 86, not 1, which the CLI's script tests
  # expect for "something could not be recovered".
  ASAN_OPTIONS=${ASAN_OPTIONS:-exitcode=86} UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1:exitcode=86} \
    run_native_tree "$build/asan" asan
}

suite_windows() {
  run_logged "$logs/windows.log" 3600 bash "$root/tools/run-windows-tests.sh" "$build/win64"
  count_gtest "$logs/windows.log" "$run_status"
}

suite_gui() {
  local script name
  for script in "$root"/tests/gui/*.sh; do
    [ -e "$script" ] || continue
    name=$(basename "$script" .sh)
    echo "-- $name"
    run_logged "$logs/gui-$name.log" 300 bash "$script" "$build/win64" "$build/win32"
    case $run_status in
      0) add_counts 1 0 0 ;;
      77) add_counts 0 0 1 ;;
      *) echo "!! $name failed (status $run_status)"; add_counts 0 1 0 ;;
    esac
  done
}

declare -A titles=(
  [native]="native tests"
  [asan]="sanitized native tests (ASan + UBSan)"
  [windows]="Windows tests under wine64"
  [gui]="Windows GUI tests (wine64 + Xvfb)"
)

# The build targets each suite runs; RESTAVO_FAILED_BUILDS (set by "make test")
# names those that did not build, whose suites then fail without running.
declare -A needs=([native]="native" [asan]="asan" [windows]="win64" [gui]="win64 win32")
failed_builds=" ${RESTAVO_FAILED_BUILDS:-} "

for suite in "${suites[@]}"; do
  if [ -z "${titles[$suite]:-}" ]; then
    echo "run-all-tests: unknown suite $suite (native, asan, windows, gui)" >&2
    exit 2
  fi
  echo
  echo "==== ${titles[$suite]}"
  suite_passed=0 suite_failed=0 suite_skipped=0
  broken=""
  for target in ${needs[$suite]}; do
    [[ $failed_builds == *" $target "* ]] && broken="$broken $target"
  done
  if [ -n "$broken" ]; then
    echo "!! not run: the build of$broken failed (see above)"
    add_counts 0 1 0
  else
    "suite_$suite"
  fi
  summaries+=("== ${titles[$suite]}: $suite_passed passed, $suite_failed failed, $suite_skipped skipped")
  total_passed=$((total_passed + suite_passed))
  total_failed=$((total_failed + suite_failed))
  total_skipped=$((total_skipped + suite_skipped))
done

echo
echo "==== Summary"
printf '%s\n' "${summaries[@]}"
echo "$total_passed passed, $total_failed failed, $total_skipped skipped"
[ "$total_failed" -eq 0 ]
