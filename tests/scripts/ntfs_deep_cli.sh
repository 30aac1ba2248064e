#!/usr/bin/env bash
# restavo-cli --deep on the deep fixture (tests/fixtures/ntfs/make-deep-fixture.sh):
# every file comes out of extract with the bytes that were written, recover
# --deep --all brings every deleted one, and, where The Sleuth Kit is
# installed, every file that fls -r -p, icat and tsk_recover -e find is listed
# by the deep scan at the same place and with the same bytes. Orphans of TSK
# ($OrphanFiles/...) are the deep scan's placeholders: "$$folder_N/..." for a
# parent whose record was reused, "$$records/$$record_N" for a record without
# a name.
set -uo pipefail
cli=${RESTAVO_CLI:?RESTAVO_CLI is not set}
fixtures=${RESTAVO_SOURCE_DIR:?}/tests/fixtures/ntfs
command -v python3 >/dev/null || { echo "skipped: python3 is missing"; exit 77; }
work=$(mktemp -d "${RESTAVO_BINARY_DIR:-/tmp}/ntfs_deep_cli.XXXXXX")
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

image=$work/deep.img
python3 "$RESTAVO_SOURCE_DIR/tools/expand-rvimg.py" "$fixtures/ntfs-deep.rvimg" "$image" || exit 1
"$cli" list --deep "$image" >"$work/deep.tsv" 2>"$work/err" || fail "list --deep: $(cat "$work/err")"

# The id of the file listed at PATH.
id_of() { awk -F'\t' -v path="$1" '$1 == "f" && $7 == path { print $2; exit }' "$work/deep.tsv"; }
md5_of() { md5sum <"$1" | cut -d' ' -f1; }
extract_md5() {  # ID -> md5 of what extract writes
  rm -f "$work/out"
  "$cli" extract --deep "$image" "$1" "$work/out" 2>"$work/err" || { fail "extract $1: $(cat "$work/err")"; return; }
  md5_of "$work/out"
}

# The manifest holds the files as written; the deep scan lists them here.
deep_path() {
  case $1 in
    reused/*) echo "\$\$folder_64/${1#reused/}" ;;
    noname-del.bin) echo "\$\$records/\$\$record_74" ;;
    noname-live.txt) echo "\$\$records/\$\$record_75" ;;
    *) echo "./$1" ;;
  esac
}
while read -r md5 size path; do
  listed=$(deep_path "$path")
  id=$(id_of "$listed")
  [ -n "$id" ] || { fail "$path: not listed as $listed"; continue; }
  [ "$(extract_md5 "$id")" = "$md5" ] || fail "$path ($listed): wrong bytes"
done <"$fixtures/ntfs-deep.manifest"

# Every deleted file, placeholders' included, with the bytes that were written.
"$cli" recover --deep --all --structure --out "$work/recovered" "$image" 2>"$work/err" ||
  fail "recover --deep --all: $(cat "$work/err")"
for path in reused/r1.bin reused/r2.txt reused/sub/s1.bin kept/k1.bin kept/k2.txt later/early.bin noname-del.bin; do
  listed=$(deep_path "$path")
  got=$work/recovered/${listed#./}
  want=$(awk -v path="$path" '$3 == path { print $1 }' "$fixtures/ntfs-deep.manifest")
  [ -f "$got" ] && [ "$(md5_of "$got")" = "$want" ] || fail "recover --all: $path not at $listed with its bytes"
done

if command -v fls >/dev/null && command -v icat >/dev/null && command -v tsk_recover >/dev/null; then
  fls -r -p "$image" >"$work/fls.txt" 2>/dev/null || fail "fls failed"
  tsk_recover -e "$image" "$work/tsk" >/dev/null 2>&1 || fail "tsk_recover failed"
  # inode, path and bytes of every user file TSK finds, recovered by TSK.
  python3 - "$work/fls.txt" "$work/tsk" >"$work/tsk.txt" <<'PY' || fail "cannot read TSK's results"
import hashlib, os, re, sys
for line in open(sys.argv[1], encoding='utf-8'):
    m = re.match(r'\S+/r (\* )?(\d+)[^:]*:\t(.*)', line.rstrip('\n'))
    if not m or m.group(3).startswith('$') and not m.group(3).startswith('$OrphanFiles/'):
        continue
    inode, path = m.group(2), m.group(3)
    if path.startswith('$OrphanFiles/OrphanFile-') and int(inode) < 24:
        continue  # the format's reserved records, no data
    recovered = os.path.join(sys.argv[2], path)
    md5 = hashlib.md5(open(recovered, 'rb').read()).hexdigest() if os.path.exists(recovered) else '-'
    print(inode, md5, path, sep='\t')
PY
  [ -s "$work/tsk.txt" ] || fail "TSK found nothing"
  while IFS=$'\t' read -r inode tsk_md5 tsk_path; do
    ours=$(awk -F'\t' -v id="$inode" '$1 == "f" && $2 == id { print $7; exit }' "$work/deep.tsv")
    [ -n "$ours" ] || { fail "TSK's $tsk_path (record $inode) is not listed"; continue; }
    case $tsk_path in
      '$OrphanFiles/OrphanFile-'*) expected="\$\$records/\$\$record_$inode" ;;
      '$OrphanFiles/'*) expected="\$\$folder_*/${tsk_path#\$OrphanFiles/}" ;;
      *) expected="./$tsk_path" ;;
    esac
    # A live record without a name: TSK still has its name from the folder's index.
    [ "$ours" = "\$\$records/\$\$record_$inode" ] && expected=$ours
    # shellcheck disable=SC2053
    [[ $ours == $expected ]] || fail "record $inode: TSK has $tsk_path, the deep scan $ours"
    ours_md5=$(extract_md5 "$inode")
    icat "$image" "$inode" >"$work/icat" 2>/dev/null || fail "icat $inode failed"
    [ "$ours_md5" = "$(md5_of "$work/icat")" ] || fail "record $inode ($ours): bytes differ from icat's"
    [ "$tsk_md5" = - ] || [ "$ours_md5" = "$tsk_md5" ] || fail "record $inode ($ours): bytes differ from tsk_recover's"
  done <"$work/tsk.txt"
fi
[ "$failures" = 0 ] || exit 1
echo "ok"
