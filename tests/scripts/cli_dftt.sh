#!/usr/bin/env bash
# restavo-cli on the public DFTT undelete images (#6 FAT, #7 NTFS): the paths
# list prints and the bytes extract writes, against the images' published MD5s.
# Skipped where ../shared/data is absent (users do not have it).
set -uo pipefail
cli=$(cd "$(dirname "${RESTAVO_CLI:?RESTAVO_CLI is not set}")" && pwd)/$(basename "$RESTAVO_CLI")
data=${RESTAVO_SHARED_DATA:-}
if [ -z "$data" ] || [ ! -f "$data/6-undel-fat.zip" ] || [ ! -f "$data/7-undel-ntfs.zip" ]; then
  echo "skipped: the DFTT images (../shared/data) are not here"
  exit 77
fi
command -v unzip >/dev/null || { echo "skipped: unzip is missing"; exit 77; }
work=$(mktemp -d "${RESTAVO_BINARY_DIR:-/tmp}/cli_dftt.XXXXXX")
trap 'rm -rf "$work"' EXIT
unzip -q -o "$data/6-undel-fat.zip" -d "$work" && unzip -q -o "$data/7-undel-ntfs.zip" -d "$work" || exit 1
fat=$work/6-undel-fat/6-fat-undel.dd
ntfs=$work/7-undel-ntfs/7-ntfs-undel.dd
export TZ=UTC
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# id path size md5: the row list prints, then the bytes extract writes.
check() {  # IMAGE LISTING ID PATH SIZE MD5 [extract options]
  local image=$1 listing=$2 id=$3 path=$4 size=$5 md5=$6; shift 6
  awk -F'\t' -v id="$id" -v path="$path" -v size="$size" \
    '$1 == "f" && $2 == id && $3 == 1 && $4 == size && $7 == path { found = 1 } END { exit !found }' "$listing" ||
    fail "$(basename "$image"): no deleted row $id $path $size"
  rm -f "$work/out"
  "$cli" extract "$@" "$image" "$id" "$work/out" 2>"$work/err" || fail "extract $id: $(cat "$work/err")"
  [ "$(md5sum <"$work/out" | cut -d' ' -f1)" = "$md5" ] || fail "extract $id ($path): wrong bytes"
}

"$cli" list "$ntfs" >"$work/ntfs.tsv" || fail "list of the NTFS image failed"
check "$ntfs" "$work/ntfs.tsv" 37 ./res1.dat 101 9036637712b491904cd0bfbdbe648453
check "$ntfs" "$work/ntfs.tsv" 31 ./sing1.dat 780 59b20779f69ff9f0ac5fcd2c38835a79
check "$ntfs" "$work/ntfs.tsv" 32 ./mult1.dat 3801 ffd27bd782bdce67750b6b9ee069d2ef --streams
[ "$(md5sum <"$work/out:ADS" | cut -d' ' -f1)" = ba1b9eedb1c091ddca253d35dde8f616 ] ||
  fail "mult1.dat:ADS: wrong bytes"
check "$ntfs" "$work/ntfs.tsv" 29 ./frag1.dat 1584 7a3bc5b763bef201202108f4ba128149
check "$ntfs" "$work/ntfs.tsv" 30 ./frag2.dat 3873 0e80ab84ef0087e60dfc67b88a1cf13e
check "$ntfs" "$work/ntfs.tsv" 36 ./dir1/mult2.dat 1715 59cf0e9cd107bc1e75afb7374f6e05bb
check "$ntfs" "$work/ntfs.tsv" 35 ./dir1/dir2/frag3.dat 2027 21121699487f3fbbdb9a4b3391b6d3e0
# dir3's record was reused by res1.dat: sing2.dat stays in its placeholder.
check "$ntfs" "$work/ntfs.tsv" 38 '$$folder_37/sing2.dat' 1005 c229626f6a71b167ad7e50c4f2fccdb1
grep -qP '^d\t34\t1\t\t2004-02-29 20:03:03\t2004-02-29 20:03:03\t\./dir1/dir2\t$' "$work/ntfs.tsv" ||
  fail "NTFS: the deleted folder dir1/dir2 with its times (a leap day)"

# FAT: deleted short names lose their first character; contiguous files come back whole.
"$cli" list "$fat" >"$work/fat.tsv" || fail "list of the FAT image failed"
check "$fat" "$work/fat.tsv" 4 ./?ING.DAT 780 59b20779f69ff9f0ac5fcd2c38835a79
check "$fat" "$work/fat.tsv" 5 ./?ULT1.DAT 3801 ffd27bd782bdce67750b6b9ee069d2ef
check "$fat" "$work/fat.tsv" 9 ./?IR1/MULT2.DAT 1715 59cf0e9cd107bc1e75afb7374f6e05bb

# --deleted-only drops every live row.
"$cli" list --deleted-only "$ntfs" >"$work/deleted.tsv" || fail "list --deleted-only failed"
awk -F'\t' 'NR > 1 && $1 == "f" && $3 != 1 { bad = 1 } END { exit bad }' "$work/deleted.tsv" ||
  fail "--deleted-only printed a live file"
grep -qF './$MFT' "$work/deleted.tsv" && fail "--deleted-only printed \$MFT"

[ "$failures" -eq 0 ] || { echo "$failures failure(s)"; exit 1; }
echo "all passed"
