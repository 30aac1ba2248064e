#!/usr/bin/env bash
# Every suite in turn; all run even when one fails, and the summary says which failed.
set -uo pipefail
make_cmd=("$@")
failed=()
for suite in test-native test-asan test-windows; do
  "${make_cmd[@]}" --no-print-directory "$suite" || failed+=("$suite")
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "FAILED suites: ${failed[*]}"
  exit 1
fi
echo "All suites passed (native, sanitized native, Windows under wine64)."
