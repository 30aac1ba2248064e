# Shared by the bench scripts (sourced).

# bench_median PREPARE COMMAND...: the median wall seconds of $RUNS runs of
# COMMAND, each after PREPARE (a command or function; ":" for none). The
# command's output is discarded unless it redirects it itself; a failing run
# is timed like any other.
bench_median() {
  local prepare=$1 times=() t0 t1 _
  shift
  for _ in $(seq "$RUNS"); do
    "$prepare"
    t0=$(date +%s.%N)
    "$@" >/dev/null 2>&1 || true
    t1=$(date +%s.%N)
    times+=("$(echo "$t1 - $t0" | bc)")
  done
  printf '%s\n' "${times[@]}" | sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'
}
