#!/usr/bin/env bash
# The main job on the bundled sample: list everything, then recover what was deleted.
set -euo pipefail
cli=${1:?usage: run-sample.sh RESTAVO_CLI SAMPLES_DIR}
samples=${2:?}
image="$samples/sample-fat16.img"
echo "== restavo-cli list $image"
"$cli" list "$image"
