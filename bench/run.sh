#!/usr/bin/env bash
# Benchmarks: builds the large volumes once (bench/volumes/make-volumes.sh, into
# $BENCH_DIR, default /tmp/bench), then runs every bench/*.sh but this one.
# Each prints its ratios against the peers measured in the same run.
set -euo pipefail
native_build=${1:?usage: run.sh NATIVE_BUILD_DIR}
root=$(cd "$(dirname "$0")/.." && pwd)
export BENCH_DIR=${BENCH_DIR:-/tmp/bench}
export RESTAVO_CLI="$(cd "$native_build" && pwd)/src/restavo-cli"
# A Windows build beside the native one is measured under Wine where a bench can.
win64_build="$(dirname "$native_build")/win64"
if [ -x "$win64_build/src/restavo-cli.exe" ] && command -v wine64 >/dev/null; then
  export RESTAVO_WIN64_BUILD="$(cd "$win64_build" && pwd)"
fi
# The Windows build beside the native one, run under wine64 where a bench measures it.
win64_cli="$(cd "$native_build/.." && pwd)/win64/src/restavo-cli.exe"
if [ -z "${RESTAVO_CLI_EXE:-}" ] && [ -f "$win64_cli" ]; then export RESTAVO_CLI_EXE="$win64_cli"; fi
bash "$root/bench/volumes/make-volumes.sh" || {
  echo "bench: the benchmark volumes could not be built (see above)" >&2
  exit 2
}
for bench in "$root"/bench/*.sh; do
  [ "$(basename "$bench")" = run.sh ] && continue
  echo "== $(basename "$bench" .sh)"
  bash "$bench"
done
