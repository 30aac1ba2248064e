#!/usr/bin/env bash
# The main job on the bundled sample: list its catalogue, recover the deleted
# files into OUTPUT_DIR, and show what came out.
# Usage: run-sample.sh RESTAVO_CLI SAMPLES_DIR OUTPUT_DIR
set -uo pipefail
cli=${1:?usage: run-sample.sh RESTAVO_CLI SAMPLES_DIR OUTPUT_DIR}
samples=${2:?usage: run-sample.sh RESTAVO_CLI SAMPLES_DIR OUTPUT_DIR}
output=${3:?usage: run-sample.sh RESTAVO_CLI SAMPLES_DIR OUTPUT_DIR}
image="$samples/sample-fat16.img"
[ -f "$image" ] || { echo "run-sample: no sample at $image (tools/make-samples.sh makes it)" >&2; exit 1; }

echo "== restavo-cli list $image"
"$cli" list "$image"
status=$?
[ $status -eq 0 ] || { echo "run-sample: list failed (status $status)" >&2; exit $status; }

echo
# The root "." contributes every deleted file below it, each in its folder path.
echo "== restavo-cli recover --structure --out $output $image ."
rm -rf "$output"
"$cli" recover --structure --out "$output" "$image" .
status=$?
echo
echo "== recovered into $output"
if [ -d "$output" ]; then
  (cd "$output" && find . -type f -printf '%10s  %p\n' | sort -k2)
  # The start of each: the deleted texts are back.
  while IFS= read -r -d '' file; do
    printf -- '-- %s: %s\n' "${file#"$output"/}" "$(head -c 60 "$file" | head -n 1)"
  done < <(find "$output" -type f -print0 | sort -z)
else
  echo "(nothing)"
fi
exit $status
