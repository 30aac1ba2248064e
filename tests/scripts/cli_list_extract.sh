#!/usr/bin/env bash
# restavo-cli list and extract end to end on FAT12, FAT16 and FAT32 images
# that mtools builds here with fixed times, plus the argument and source errors.
set -uo pipefail
cli=$(cd "$(dirname "${RESTAVO_CLI:?RESTAVO_CLI is not set}")" && pwd)/$(basename "$RESTAVO_CLI")
for tool in mformat mkfs.fat mcopy mmd mdel mdeltree md5sum; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is missing"; exit 77; }
done
work=$(mktemp -d "${RESTAVO_BINARY_DIR:-/tmp}/cli_list_extract.XXXXXX")
trap 'rm -rf "$work"' EXIT
# mtools reads the names given to it in the locale's character set.
export TZ=UTC SOURCE_DATE_EPOCH=1000000000 LC_ALL=C.UTF-8
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
expect_line() {  # FILE LINE
  grep -qxF -- "$2" "$1" || fail "$(basename "$1") lacks the line: $2"
}
expect_status() {  # WANTED COMMAND...
  local wanted=$1; shift
  "$@" >"$work/out" 2>"$work/err"
  local status=$?
  [ "$status" -eq "$wanted" ] || fail "exit $status, not $wanted: $* ($(head -c 200 "$work/err"))"
}

printf 'hello\n' >"$work/hello.txt"
head -c 5000 /dev/urandom >"$work/big.bin"
touch -d @1000000000 "$work/hello.txt" "$work/big.bin"

fill() {  # IMAGE: the same tree on every FAT type
  local img=$1
  mcopy -m -i "$img" "$work/hello.txt" "::/Long File Name.txt"
  mmd -i "$img" ::/Docs ::/Docs/Sub ::/Old ::/Old/Inner
  mcopy -m -i "$img" "$work/hello.txt" ::/Docs/Sub/READ.ME
  mcopy -m -i "$img" "$work/big.bin" ::/Docs/BIG.BIN
  mcopy -m -i "$img" "$work/hello.txt" ::/Docs/GONE.TXT
  mcopy -m -i "$img" "$work/hello.txt" "::/Docs/中文名字.txt"
  mcopy -m -i "$img" "$work/hello.txt" ::/Old/Inner/KEPT.TXT
  mdel -i "$img" ::/Docs/GONE.TXT
  mdeltree -i "$img" ::/Old
}

T="2001-09-09 01:46:40"
for kind in fat12 fat16 fat32; do
  img=$work/$kind.img
  case $kind in
    fat12) mformat -C -i "$img" -f 1440 :: ;;
    fat16) mkfs.fat -F 16 -C -i 12345678 "$img" 20480 >/dev/null ;;
    fat32) mkfs.fat -F 32 -s 1 -C -i 12345678 "$img" 70000 >/dev/null ;;
  esac
  fill "$img"
  before=$(md5sum <"$img")

  list=$work/$kind.tsv
  expect_status 0 "$cli" list "$img"
  cp "$work/out" "$list"
  [ "$(head -n 1 "$list")" = "$(printf 'kind\tid\tdeleted\tsize\tmodified\tcreated\tpath\trecoverable')" ] || fail "$kind: header"
  # Identifiers in walk order: the root 1, then each folder's entries before its subfolders'.
  grep -qP '^d\t1\t0\t\t\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\t\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\t\.\t$' "$list" ||
    fail "$kind: root line"
  expect_line "$list" "$(printf 'f\t2\t0\t6\t%s\t%s\t./Long File Name.txt\t' "$T" "$T")"
  expect_line "$list" "$(printf 'd\t3\t0\t\t%s\t%s\t./Docs\t' "$T" "$T")"
  expect_line "$list" "$(printf 'd\t4\t1\t\t%s\t%s\t./Old\t' "$T" "$T")"
  expect_line "$list" "$(printf 'f\t6\t0\t5000\t%s\t%s\t./Docs/BIG.BIN\t' "$T" "$T")"
  expect_line "$list" "$(printf 'f\t7\t1\t6\t%s\t%s\t./Docs/?ONE.TXT\t100' "$T" "$T")"
  expect_line "$list" "$(printf 'f\t8\t0\t6\t%s\t%s\t./Docs/中文名字.txt\t' "$T" "$T")"
  expect_line "$list" "$(printf 'f\t9\t0\t6\t%s\t%s\t./Docs/Sub/READ.ME\t' "$T" "$T")"
  expect_line "$list" "$(printf 'f\t11\t1\t6\t%s\t%s\t./Old/Inner/?EPT.TXT\t100' "$T" "$T")"
  [ "$(grep -c . "$list")" -eq 12 ] || fail "$kind: expected 11 entries"
  # Folders in tree pre-order (sorted below a parent), files right after their folder.
  paths=$(awk -F'\t' 'NR > 1 && $1 == "d" { print $7 }' "$list" | tr '\n' ' ')
  [ "$paths" = ". ./Docs ./Docs/Sub ./Old ./Old/Inner " ] || fail "$kind: folder order: $paths"
  [ "$(awk -F'\t' 'NR > 1 { print $7 }' "$list" | sed -n 2,3p | tr '\n' ' ')" = "./Long File Name.txt ./Docs " ] ||
    fail "$kind: a folder's files come right after its line"
  awk -F'\t' 'NR > 1 && $7 ~ /^\.\/Old/ && $3 != 1 { bad = 1 } END { exit bad }' "$list" ||
    fail "$kind: entries of a deleted folder must read deleted"

  # --deleted-only: deleted entries and the folders leading to them, nothing else.
  expect_status 0 "$cli" list --deleted-only "$img"
  awk -F'\t' 'NR > 1 && $1 == "f" && $3 != 1 { bad = 1 } END { exit bad }' "$work/out" ||
    fail "$kind: --deleted-only printed a live file"
  grep -qF './Docs/Sub' "$work/out" && fail "$kind: --deleted-only kept a folder without deleted entries"
  expect_line "$work/out" "$(printf 'd\t3\t0\t\t%s\t%s\t./Docs\t' "$T" "$T")"
  expect_line "$work/out" "$(printf 'f\t11\t1\t6\t%s\t%s\t./Old/Inner/?EPT.TXT\t100' "$T" "$T")"
  grep -q "^d.1.0.*\.	$" "$work/out" || fail "$kind: --deleted-only dropped the root on the way"
  [ "$(grep -c . "$work/out")" -lt "$(grep -c . "$list")" ] || fail "$kind: --deleted-only filtered nothing"

  # extract: the bytes the engine reads back; exit codes for what cannot be extracted.
  expect_status 0 "$cli" extract "$img" 6 "$work/$kind.big"
  cmp -s "$work/big.bin" "$work/$kind.big" || fail "$kind: extracted BIG.BIN differs"
  expect_status 0 "$cli" extract "$img" 7 "$work/$kind.gone"
  cmp -s "$work/hello.txt" "$work/$kind.gone" || fail "$kind: extracted deleted ?ONE.TXT differs"
  expect_status 2 "$cli" extract "$img" 3 "$work/$kind.folder"
  expect_status 2 "$cli" extract "$img" 99999 "$work/$kind.none"
  expect_status 2 "$cli" extract "$img" 3 "$img"
  [ "$(md5sum <"$img")" = "$before" ] || fail "$kind: the source changed"
done

# --debug switches the recovery trace on, written to the current folder.
(cd "$work" && "$cli" extract --debug "$work/fat12.img" 6 "$work/debug.out" >/dev/null 2>&1)
[ -s "$work/_log.txt" ] || fail "--debug wrote no _log.txt"

# Argument and source errors: exit 2, one line on stderr.
printf '%0512d' 0 >"$work/zero.img"
head -c 100 /dev/zero >"$work/short.img"
for args in "list" "list $work/missing.img" "list $work" "list $work/zero.img" "list $work/short.img" \
            "list --fs ext4 $work/fat12.img" "list --bogus $work/fat12.img" "list $work/fat12.img extra" \
            "list --fs ntfs $work/fat12.img" "list --codepage nonsense $work/fat12.img" \
            "extract $work/fat12.img 8" "extract $work/fat12.img -5 $work/x" "extract $work/fat12.img 1x $work/x" \
            "frobnicate"; do
  # shellcheck disable=SC2086
  expect_status 2 "$cli" $args
  [ "$(wc -l <"$work/err")" -eq 1 ] || fail "'$args' should print one line on stderr: $(cat "$work/err")"
  [ -s "$work/out" ] && fail "'$args' printed on stdout"
done
expect_status 0 "$cli" list --help
grep -q -- '--deleted-only' "$work/out" || fail "list --help does not mention --deleted-only"
expect_status 0 "$cli" extract --help
grep -q -- '--streams' "$work/out" || fail "extract --help does not mention --streams"
# --fs fat forces the engine on a FAT image.
expect_status 0 "$cli" list --fs fat "$work/fat12.img"
# 8.3 names are bytes of the volume's OEM code page: 936 unless --codepage says otherwise.
mcopy -m -i "$work/fat12.img" "$work/hello.txt" "::/ÄBC.TXT"  # mtools writes code page 850
expect_status 0 "$cli" list --codepage 850 "$work/fat12.img"
grep -qP '\t\./ÄBC\.TXT\t$' "$work/out" || fail "--codepage 850: no ÄBC.TXT"
expect_status 0 "$cli" list "$work/fat12.img"
grep -qP '\t\./嶣C\.TXT\t$' "$work/out" || fail "code page 936: the same bytes should read 嶣C.TXT"

# Bytes the code page cannot decode ("É" is 0x90 in code page 850, no
# character in 936) are listed as \xHH, so the listing stays UTF-8, and
# recover takes the listed path back.
mcopy -m -i "$work/fat12.img" "$work/hello.txt" "::/CAFÉ.TXT"
expect_status 0 "$cli" list "$work/fat12.img"
grep -qF "$(printf '\t')./CAF\x90.TXT" "$work/out" || fail "undecodable 8.3 bytes: $(grep CAF "$work/out")"
iconv -f UTF-8 -t UTF-8 "$work/out" >/dev/null 2>&1 || fail "the listing is not UTF-8"
expect_status 0 "$cli" recover --out "$work/cafe" "$work/fat12.img" './CAF\x90.TXT'
[ "$(cat "$work/cafe/CAF"$'\x90'".TXT" 2>/dev/null)" = hello ] || fail "recover by the escaped path: $(ls "$work/cafe")"

# One folder: its line, its files and its subfolders' lines; "./" may be left out.
expect_status 0 "$cli" list "$work/fat16.img" Docs
cut -f1,7 "$work/out" | tail -n +2 | tr '\t\n' ' |' >"$work/docs"
[ "$(cat "$work/docs")" = "d ./Docs|f ./Docs/BIG.BIN|f ./Docs/?ONE.TXT|f ./Docs/中文名字.txt|d ./Docs/Sub|" ] ||
  fail "list FOLDER: $(cat "$work/docs")"
# A boot sector claiming more than the image holds: listed, warned about, exit 1.
head -c 512 "$work/fat16.img" >"$work/boot-only.img"
expect_status 1 "$cli" list "$work/boot-only.img"
grep -q "warning: the boot sector of $work/boot-only.img claims" "$work/err" || fail "no warning: $(cat "$work/err")"
expect_line "$work/out" "$(head -1 "$work/out")"
expect_status 0 "$cli" --version
grep -q '^restavo-cli [0-9]' "$work/out" || fail "--version: $(cat "$work/out")"

# extract: "-" is standard output; a missing folder is named with the system's reason.
"$cli" extract "$work/fat16.img" 6 - >"$work/stdout.big" 2>"$work/err" || fail "extract to -: $(cat "$work/err")"
cmp -s "$work/big.bin" "$work/stdout.big" || fail "extract to -: the bytes differ"
expect_status 1 "$cli" extract "$work/fat16.img" 6 "$work/no/such/folder/x.bin"
grep -qF "cannot write $work/no/such/folder/x.bin: No such file or directory" "$work/err" ||
  fail "extract into a missing folder: $(cat "$work/err")"
ls -A "$work" | grep -q '^\.restavo-' && fail "a temporary file was left in $work"

# A pipe as SOURCE is refused at once instead of blocking the first read.
mkfifo "$work/pipe"
expect_status 2 timeout 10 "$cli" list "$work/pipe"
grep -q "not an image file or a disk" "$work/err" || fail "a pipe as SOURCE: $(cat "$work/err")"
# A listing that cannot be written is a failure, not a success.
if [ -w /dev/full ]; then
  "$cli" list "$work/fat12.img" >/dev/full 2>"$work/err"
  [ $? -eq 1 ] || fail "list to a full device should exit 1"
  grep -q "cannot write the listing" "$work/err" || fail "list to a full device: $(cat "$work/err")"
fi

[ "$failures" -eq 0 ] || { echo "$failures failure(s)"; exit 1; }
echo "all passed"
