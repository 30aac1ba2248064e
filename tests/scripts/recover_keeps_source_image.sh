#!/usr/bin/env bash
# restavo-cli recover never writes over the image it reads: a recovered file
# whose output path is the image itself (the image named like a file of its
# volume, recovered into the image's own folder) goes beside it under a
# numbered name, whatever --existing says; the image's bytes stay as they were.
set -uo pipefail
cli=$(cd "$(dirname "${RESTAVO_CLI:?RESTAVO_CLI is not set}")" && pwd)/$(basename "$RESTAVO_CLI")
for tool in mkfs.fat mcopy md5sum; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is missing"; exit 77; }
done
work=$(mktemp -d "${RESTAVO_BINARY_DIR:-/tmp}/recover_keeps_source_image.XXXXXX")
trap 'rm -rf "$work"' EXIT
export TZ=UTC LANG=C.UTF-8
unset LC_ALL LC_MESSAGES
. "$(dirname "$0")/lib/expect.sh"

printf 'note\n' >"$work/note.txt"
mkfs.fat -F 12 -C -i 12345678 "$work/made.img" 1440 >/dev/null
mcopy -i "$work/made.img" "$work/note.txt" ::/NOTE.TXT

for existing in overwrite number skip; do
  dir=$work/$existing
  mkdir "$dir"
  cp "$work/made.img" "$dir/NOTE.TXT"
  before=$(md5sum <"$dir/NOTE.TXT")
  expect_status 0 "$cli" recover --existing "$existing" --out "$dir" "$dir/NOTE.TXT" ./NOTE.TXT
  [ "$(md5sum <"$dir/NOTE.TXT")" = "$before" ] || fail "--existing $existing: the image was written"
  [ "$(cat "$dir/NOTE (2).TXT" 2>/dev/null)" = note ] || fail "--existing $existing: no NOTE (2).TXT beside the image"
done
# The same image through another spelling of its path.
mkdir "$work/sub"
cp "$work/made.img" "$work/NOTE.TXT"
before=$(md5sum <"$work/NOTE.TXT")
(cd "$work/sub" && expect_status 0 "$cli" recover --overwrite --out .. ../NOTE.TXT ./NOTE.TXT)
[ "$(md5sum <"$work/NOTE.TXT")" = "$before" ] || fail "relative paths: the image was written"

[ "$failures" -eq 0 ] || exit 1
echo "recover_keeps_source_image: all checks passed"
