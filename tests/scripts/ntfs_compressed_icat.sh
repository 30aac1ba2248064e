#!/usr/bin/env bash
# restavo-cli extract on the compressed NTFS fixture gives, for every file and
# its named stream, live or deleted, the bytes that were written and the same
# bytes as The Sleuth Kit's icat of the same record and stream.
set -uo pipefail
cli=${RESTAVO_CLI:?RESTAVO_CLI is not set}
fixtures=${RESTAVO_SOURCE_DIR:?}/tests/fixtures/ntfs
command -v python3 >/dev/null || { echo "skipped: python3 is missing"; exit 77; }
command -v icat >/dev/null && command -v ifind >/dev/null || { echo "skipped: The Sleuth Kit is missing"; exit 77; }
work=$(mktemp -d "${RESTAVO_BINARY_DIR:-/tmp}/ntfs_compressed_icat.XXXXXX")
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

image=$work/compressed.img
python3 "$RESTAVO_SOURCE_DIR/tools/expand-rvimg.py" "$fixtures/ntfs-compressed.rvimg" "$image" || exit 1
"$cli" list "$image" >"$work/list.tsv" 2>"$work/err" || fail "list failed: $(cat "$work/err")"
while read -r md5 size path; do
  file=${path%%:*}
  id=$(awk -F'\t' -v path="$file" '$1 == "f" && ($7 == path || $7 == "./" path) { print $2; exit }' "$work/list.tsv")
  [ -n "$id" ] || { fail "$path not listed"; continue; }
  grep -q "	$size	" <(awk -F'\t' -v id="$id" '$2 == id' "$work/list.tsv") || [ "$path" != "$file" ] ||
    fail "$path: listed with another size than $size"
  rm -f "$work/out" "$work"/out:*
  "$cli" extract --streams "$image" "$id" "$work/out" 2>"$work/err" || { fail "extract $path: $(cat "$work/err")"; continue; }
  produced=$work/out
  [ "$path" != "$file" ] && produced=$work/out:${path#*:}
  ours=$(md5sum <"$produced" | cut -d' ' -f1)
  [ "$ours" = "$md5" ] || fail "$path: not the bytes written"
  inode=$(ifind -n "$file" "$image")
  [ "$path" != "$file" ] && inode="$inode-128-$(istat "$image" "$inode" | sed -n "s/^Type: \$DATA (128-\([0-9]*\)) *Name: ${path#*:} .*/\1/p")"
  theirs=$(icat "$image" "$inode" | md5sum | cut -d' ' -f1)
  [ "$ours" = "$theirs" ] || fail "$path: icat $inode reads other bytes"
done <"$fixtures/ntfs-compressed.manifest"

[ "$failures" -eq 0 ] || { echo "$failures failure(s)"; exit 1; }
echo "ok"
