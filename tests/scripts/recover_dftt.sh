#!/usr/bin/env bash
# restavo-cli recover end to end on the public DFTT images #6 (FAT) and #7
# (NTFS): the folder tree, the repaired names, the bytes (MD5 sums from the
# images' own index.html) and the modification times (as list reports them).
set -uo pipefail
cli=$(cd "$(dirname "${RESTAVO_CLI:?RESTAVO_CLI is not set}")" && pwd)/$(basename "$RESTAVO_CLI")
data=${RESTAVO_SHARED_DATA:-}
if [ -z "$data" ] || [ ! -f "$data/6-undel-fat.zip" ] || [ ! -f "$data/7-undel-ntfs.zip" ]; then
  echo "skipped: the shared test images (../shared/data) are not here"
  exit 77
fi
for tool in unzip md5sum; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is missing"; exit 77; }
done
work=$(mktemp -d "${RESTAVO_BINARY_DIR:-/tmp}/recover_dftt.XXXXXX")
trap 'rm -rf "$work"' EXIT
export TZ=UTC LANG=C.UTF-8
unset LC_ALL LC_MESSAGES
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

unzip -q -o "$data/6-undel-fat.zip" -d "$work" || { echo "FAIL: unzip #6"; exit 1; }
unzip -q -o "$data/7-undel-ntfs.zip" -d "$work" || { echo "FAIL: unzip #7"; exit 1; }
fat=$work/6-undel-fat/6-fat-undel.dd
ntfs=$work/7-undel-ntfs/7-ntfs-undel.dd

# FILE MD5 INDEX: the file exists, has that sum, and the sum is one the image's
# documentation gives.
expect_md5() {
  [ -f "$1" ] || { fail "missing ${1#$work/}"; return; }
  local sum
  sum=$(md5sum <"$1" | cut -d' ' -f1)
  [ "$sum" = "$2" ] || fail "${1#$work/}: md5 $sum, not $2"
  grep -q "$2" "$3" || fail "$2 is not in $(basename "$(dirname "$3")")/index.html"
}
# FILE "YYYY-MM-DD HH:MM:SS": the file's modification time (UTC), to the second.
expect_mtime() {
  [ -e "$1" ] || return
  local want got
  want=$(date -u -d "$2" +%s)
  got=$(stat -c %Y "$1")
  [ "$got" = "$want" ] || fail "${1#$work/}: modified $(date -u -d "@$got" '+%F %T'), not $2"
}
# LISTING PATH: the modification time list gives for PATH.
listed_mtime() { awk -F'\t' -v p="$2" '$7 == p { print $5; exit }' "$1"; }
# The files and folders below a folder, sorted, relative to it.
tree_of() { (cd "$1" && find . -mindepth 1 | LC_ALL=C sort); }

# --- DFTT #6, FAT: deleted 8.3 names lost their first character ("?") and
# get the proposal "_". The fragmented files come out as the documented
# "contiguous" sums: after the first cluster the engine takes the free
# clusters that follow, which is what the image's index calls the result of a
# tool that does not notice the fragments.
"$cli" list "$fat" >"$work/fat.tsv" || fail "list #6"
"$cli" recover --out "$work/fat" "$fat" . >"$work/out" 2>"$work/err"
status=$?
[ "$status" -eq 0 ] || fail "recover #6: exit $status ($(head -c 300 "$work/err"))"
index6=$work/6-undel-fat/index.html
expect_md5 "$work/fat/_ING.DAT" 59b20779f69ff9f0ac5fcd2c38835a79 "$index6"
expect_md5 "$work/fat/_ULT1.DAT" ffd27bd782bdce67750b6b9ee069d2ef "$index6"
expect_md5 "$work/fat/_IR1/MULT2.DAT" 59cf0e9cd107bc1e75afb7374f6e05bb "$index6"
expect_md5 "$work/fat/_RAG1.DAT" c4f3b9a0f17d464f4fc61b94ecf6cc21 "$index6"
expect_md5 "$work/fat/_RAG2.DAT" 965370acfa85aa7e26ab04bbd45cdcae "$index6"
expect_md5 "$work/fat/_IR1/DIR2/FRAG3.DAT" a7a14ac62f79fdea4056ed5e8bcf97ef "$index6"
for pair in "_ING.DAT ./?ING.DAT" "_ULT1.DAT ./?ULT1.DAT" "_RAG1.DAT ./?RAG1.DAT" "_RAG2.DAT ./?RAG2.DAT" \
            "_IR1/MULT2.DAT ./?IR1/MULT2.DAT" "_IR1/DIR2/FRAG3.DAT ./?IR1/DIR2/FRAG3.DAT"; do
  set -- $pair
  expect_mtime "$work/fat/$1" "$(listed_mtime "$work/fat.tsv" "$2")"
done
[ -n "$(listed_mtime "$work/fat.tsv" "./?ING.DAT")" ] || fail "list #6 has no ./?ING.DAT"
# Only deleted entries are written; the deleted restore point folder holds one.
tree_of "$work/fat" >"$work/fat.tree"
cat >"$work/fat.want" <<'TREE'
./System Volume Information
./System Volume Information/_restore{A25F48CA-6632-4143-8EF8-3586A84AB5AF}
./System Volume Information/_restore{A25F48CA-6632-4143-8EF8-3586A84AB5AF}/_P1
./System Volume Information/_restore{A25F48CA-6632-4143-8EF8-3586A84AB5AF}/_P1/FRAG3.DAT
./_ING.DAT
./_IR1
./_IR1/DIR2
./_IR1/DIR2/FRAG3.DAT
./_IR1/MULT2.DAT
./_RAG1.DAT
./_RAG2.DAT
./_ULT1.DAT
TREE
diff -u "$work/fat.want" "$work/fat.tree" >"$work/diff" || fail "#6 tree differs: $(cat "$work/diff")"

# --- DFTT #7, NTFS: names are intact; every documented sum is reproduced,
# the alternate data stream as a file of its own ("mult1.dat:ADS") with
# --streams, and the file whose folder record was reused below the
# placeholder folder that list shows at the top level.
"$cli" list "$ntfs" >"$work/ntfs.tsv" || fail "list #7"
orphan=$(awk -F'\t' '$1 == "f" && $7 ~ /\/sing2\.dat$/ { print $7; exit }' "$work/ntfs.tsv")
orphan=${orphan%/sing2.dat}
[ -n "$orphan" ] || fail "list #7 has no sing2.dat"
"$cli" recover --streams --out "$work/ntfs" "$ntfs" . "$orphan" >"$work/out" 2>"$work/err"
status=$?
[ "$status" -eq 0 ] || fail "recover #7: exit $status ($(head -c 300 "$work/err"))"
index7=$work/7-undel-ntfs/index.html
expect_md5 "$work/ntfs/res1.dat" 9036637712b491904cd0bfbdbe648453 "$index7"
expect_md5 "$work/ntfs/sing1.dat" 59b20779f69ff9f0ac5fcd2c38835a79 "$index7"
expect_md5 "$work/ntfs/mult1.dat" ffd27bd782bdce67750b6b9ee069d2ef "$index7"
expect_md5 "$work/ntfs/mult1.dat:ADS" ba1b9eedb1c091ddca253d35dde8f616 "$index7"
expect_md5 "$work/ntfs/frag1.dat" 7a3bc5b763bef201202108f4ba128149 "$index7"
expect_md5 "$work/ntfs/frag2.dat" 0e80ab84ef0087e60dfc67b88a1cf13e "$index7"
expect_md5 "$work/ntfs/dir1/mult2.dat" 59cf0e9cd107bc1e75afb7374f6e05bb "$index7"
expect_md5 "$work/ntfs/dir1/dir2/frag3.dat" 21121699487f3fbbdb9a4b3391b6d3e0 "$index7"
expect_md5 "$work/ntfs/${orphan#./}/sing2.dat" c229626f6a71b167ad7e50c4f2fccdb1 "$index7"
for name in res1.dat sing1.dat mult1.dat frag1.dat frag2.dat dir1/mult2.dat dir1/dir2/frag3.dat; do
  expect_mtime "$work/ntfs/$name" "$(listed_mtime "$work/ntfs.tsv" "./$name")"
done
expect_mtime "$work/ntfs/mult1.dat:ADS" "$(listed_mtime "$work/ntfs.tsv" "./mult1.dat")"
expect_mtime "$work/ntfs/${orphan#./}/sing2.dat" "$(listed_mtime "$work/ntfs.tsv" "$orphan/sing2.dat")"
# Existing files ($MFT, System Volume Information) are not part of a folder recovery.
[ ! -e "$work/ntfs/\$MFT" ] || fail "#7: an existing file was recovered with the folder"
[ ! -e "$work/ntfs/System Volume Information" ] || fail "#7: a folder without deleted files was created"

# --all: every deleted file, the placeholder folder's included, as "." and the
# placeholder folder give them together.
"$cli" recover --all --streams --out "$work/all7" "$ntfs" >"$work/out" 2>"$work/err" ||
  fail "recover --all #7: $(head -c 300 "$work/err")"
[ "$(tree_of "$work/all7")" = "$(tree_of "$work/ntfs")" ] ||
  fail "--all differs from . and $orphan: $(tree_of "$work/all7" | tr '\n' ' ')"
expect_md5 "$work/all7/${orphan#./}/sing2.dat" c229626f6a71b167ad7e50c4f2fccdb1 "$index7"
grep -qxF "8 recovered, 0 failed, 0 written under numbered names, 0 skipped" "$work/err" ||
  fail "--all #7 summary: $(tail -1 "$work/err")"

# A file below the placeholder folder by its path, and one without the leading "./".
"$cli" recover --out "$work/paths7" "$ntfs" "$orphan/sing2.dat" dir1/mult2.dat >"$work/out" 2>"$work/err" ||
  fail "recover #7 by placeholder path: $(head -c 300 "$work/err")"
expect_md5 "$work/paths7/sing2.dat" c229626f6a71b167ad7e50c4f2fccdb1 "$index7"
expect_md5 "$work/paths7/mult2.dat" 59cf0e9cd107bc1e75afb7374f6e05bb "$index7"

# Without --streams there is no stream file; single files by path, with --structure.
"$cli" recover --structure --out "$work/one" "$ntfs" ./dir1/dir2/frag3.dat ./mult1.dat >"$work/out" 2>"$work/err" ||
  fail "recover #7 by path: $(head -c 300 "$work/err")"
tree_of "$work/one" >"$work/one.tree"
printf '%s\n' ./dir1 ./dir1/dir2 ./dir1/dir2/frag3.dat ./mult1.dat >"$work/one.want"
diff -u "$work/one.want" "$work/one.tree" >"$work/diff" || fail "#7 by path: $(cat "$work/diff")"
expect_md5 "$work/one/dir1/dir2/frag3.dat" 21121699487f3fbbdb9a4b3391b6d3e0 "$index7"

# The images were only read.
(cd "$work" && unzip -p "$data/6-undel-fat.zip" 6-undel-fat/6-fat-undel.dd | md5sum | cut -d' ' -f1) >"$work/sum6"
[ "$(md5sum <"$fat" | cut -d' ' -f1)" = "$(cat "$work/sum6")" ] || fail "#6 image changed"

[ "$failures" -eq 0 ] || { echo "$failures failure(s)"; exit 1; }
echo "ok"
