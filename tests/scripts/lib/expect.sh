# The checks the restavo-cli script tests share. Source it after setting
# $work (the test's scratch folder); a failed check is counted in $failures.
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
# WANTED COMMAND...: runs it with stdout/stderr in $work/out and $work/err.
expect_status() {
  local wanted=$1; shift
  "$@" >"$work/out" 2>"$work/err"
  local status=$?
  [ "$status" -eq "$wanted" ] || fail "exit $status, not $wanted: ${*:2} ($(head -c 300 "$work/err"))"
}
expect_err_line() { grep -qxF -- "$1" "$work/err" || fail "stderr lacks: $1 (has: $(head -c 400 "$work/err"))"; }
expect_absent() { [ ! -e "$1" ] || fail "${1#$work/} should not exist"; }
