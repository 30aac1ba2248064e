#!/usr/bin/env bash
# restavo-cli recover on a FAT image that mtools builds here with fixed times:
# folder and file paths, --structure, kept and overwritten files, damaged-name
# modes, failures with their exact messages and exit codes, and the rollback
# of an output folder chain that cannot be completed.
set -uo pipefail
cli=$(cd "$(dirname "${RESTAVO_CLI:?RESTAVO_CLI is not set}")" && pwd)/$(basename "$RESTAVO_CLI")
for tool in mkfs.fat mcopy mmd mdel mdeltree md5sum; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is missing"; exit 77; }
done
work=$(mktemp -d "${RESTAVO_BINARY_DIR:-/tmp}/recover_cli.XXXXXX")
trap 'rm -rf "$work"' EXIT
export TZ=UTC MTOOLS_NO_VFAT=0 LANG=C.UTF-8
unset LC_ALL LC_MESSAGES
. "$(dirname "$0")/lib/expect.sh"
expect_text() { [ "$(cat "$1" 2>/dev/null)" = "$2" ] || fail "${1#$work/} does not hold '$2'"; }
tree_of() { (cd "$1" && find . -mindepth 1 | LC_ALL=C sort | tr '\n' '|'); }

printf 'hello\n' >"$work/hello.txt"
touch -d @1000000000 "$work/hello.txt"  # 2001-09-09 01:46:40 UTC
img=$work/fat16.img
mkfs.fat -F 16 -C -i 12345678 "$img" 20480 >/dev/null
mcopy -m -i "$img" "$work/hello.txt" "::/Long File Name.txt"
mmd -i "$img" ::/Docs ::/Docs/Sub ::/Old ::/Old/Inner
mcopy -m -i "$img" "$work/hello.txt" ::/Docs/Sub/READ.ME
mcopy -m -i "$img" "$work/hello.txt" ::/Docs/GONE.TXT
mcopy -m -i "$img" "$work/hello.txt" "::/Docs/Gone long name.txt"
mcopy -m -i "$img" "$work/hello.txt" ::/Old/Inner/KEPT.TXT
mdel -i "$img" ::/Docs/GONE.TXT "::/Docs/Gone long name.txt"
mdeltree -i "$img" ::/Old
before=$(md5sum <"$img")

# The root: deleted files only, a folder that exists only when something
# deleted lies below it, deleted folders always, "?" proposed as "_".
expect_status 0 "$cli" recover --out "$work/all" "$img" .
[ "$(tree_of "$work/all")" = "./Docs|./Docs/Gone long name.txt|./Docs/_ONE.TXT|./Old|./Old/Inner|./Old/Inner/_EPT.TXT|" ] ||
  fail "root recovery tree: $(tree_of "$work/all")"
expect_text "$work/all/Old/Inner/_EPT.TXT" hello
[ "$(stat -c %Y "$work/all/Docs/_ONE.TXT" 2>/dev/null)" = 1000000000 ] || fail "modification time not restored"

# A file by path whether deleted or not; a folder by path with and without --structure.
expect_status 0 "$cli" recover --out "$work/one" "$img" "./Long File Name.txt" ./Old/Inner
[ "$(tree_of "$work/one")" = "./Inner|./Inner/_EPT.TXT|./Long File Name.txt|" ] || fail "by path: $(tree_of "$work/one")"
expect_status 0 "$cli" recover --structure --out "$work/tree" "$img" ./Docs/Sub/READ.ME ./Old/Inner
[ "$(tree_of "$work/tree")" = "./Docs|./Docs/Sub|./Docs/Sub/READ.ME|./Old|./Old/Inner|./Old/Inner/_EPT.TXT|" ] ||
  fail "--structure: $(tree_of "$work/tree")"
# The default output folder.
(cd "$work" && "$cli" recover "$img" ./Docs/Sub/READ.ME >/dev/null 2>&1) || fail "default output folder"
expect_text "$work/recovered/READ.ME" hello

# An existing file is kept; the recovered one takes the first free numbered
# name (--existing number, the default), or is left out (skip), or replaces
# it (--overwrite). The last line sums up. Paths may leave out the "./".
printf 'mine' >"$work/one/Long File Name.txt"
expect_status 0 "$cli" recover --out "$work/one" "$img" "Long File Name.txt"
expect_text "$work/one/Long File Name.txt" mine
expect_text "$work/one/Long File Name (2).txt" hello
expect_err_line "restavo-cli: $work/one/Long File Name.txt exists; written as $work/one/Long File Name (2).txt"
expect_err_line "1 recovered, 0 failed, 1 written under numbered names, 0 skipped"
expect_status 0 "$cli" recover --existing skip --out "$work/one" "$img" "/Long File Name.txt"
expect_absent "$work/one/Long File Name (3).txt"
expect_err_line "0 recovered, 0 failed, 0 written under numbered names, 1 skipped"
LANG=zh_CN.UTF-8 expect_status 0 "$cli" recover --existing skip --out "$work/one" "$img" "./Long File Name.txt"
expect_err_line "0 个已恢复，0 个失败，0 个以编号名称写入，1 个跳过"
expect_status 0 "$cli" recover --overwrite --out "$work/one" "$img" "./Long File Name.txt"
expect_text "$work/one/Long File Name.txt" hello
expect_status 2 "$cli" recover --existing maybe --out "$work/one" "$img" .
ls -A "$work/one" | grep -q '^\.restavo-' && fail "a temporary file was left in $work/one"

# Deleted files whose names repair to the same name all come out.
same=$work/same.img
mkfs.fat -C "$same" 2048 >/dev/null
for first in D B C; do printf '%s' "$first" >"$work/${first}ONE.TXT"; mcopy -i "$same" "$work/${first}ONE.TXT" ::/; done
mdel -i "$same" ::/DONE.TXT ::/BONE.TXT ::/CONE.TXT
expect_status 0 "$cli" recover --out "$work/same" "$same" .
[ "$(cat "$work/same/_ONE.TXT" "$work/same/_ONE (2).TXT" "$work/same/_ONE (3).TXT" 2>/dev/null)" = DBC ] ||
  fail "same names: $(tree_of "$work/same")"
expect_err_line "3 recovered, 0 failed, 2 written under numbered names, 0 skipped"
# By catalogue id.
ids=$("$cli" list "$same" | awk -F'\t' '$1 == "f" { printf "%s%s", sep, $2; sep = "," }')
expect_status 0 "$cli" recover --id "$ids" --out "$work/byid" "$same"
[ "$(ls "$work/byid" | wc -l)" -eq 3 ] || fail "--id $ids: $(tree_of "$work/byid")"
expect_status 2 "$cli" recover --id 9999 --out "$work/byid" "$same"
expect_status 2 "$cli" recover --id 1x --out "$work/byid" "$same"

# Damaged names: skip leaves them out (and the folders that only they were
# made for), skip-all does so from the first one on and recovers the rest.
expect_status 0 "$cli" recover --damaged skip --out "$work/skip" "$img" .
[ "$(tree_of "$work/skip")" = "./Docs|./Docs/Gone long name.txt|" ] || fail "skip: $(tree_of "$work/skip")"
expect_err_line "1 recovered, 0 failed, 0 written under numbered names, 2 skipped"
expect_status 0 "$cli" recover --damaged skip-all --out "$work/skipall" "$img" . "./Long File Name.txt"
[ "$(tree_of "$work/skipall")" = "./Docs|./Docs/Gone long name.txt|./Long File Name.txt|" ] ||
  fail "skip-all: $(tree_of "$work/skipall")"
expect_err_line "2 recovered, 0 failed, 0 written under numbered names, 2 skipped"

# A file that cannot be written: the message with its catalogued name, exit 1.
mkdir -p "$work/blocked/Long File Name.txt"
expect_status 1 "$cli" recover --overwrite --out "$work/blocked" "$img" "./Long File Name.txt"
expect_err_line "restavo-cli: cannot write $work/blocked/Long File Name.txt: Is a directory"
[ -d "$work/blocked/Long File Name.txt" ] || fail "the folder in the way was touched"

# An output chain that fails after this run made part of it is removed again;
# a file in the way of the output folder is left alone.
expect_status 1 "$cli" recover --out "$work/made/inner/../x" "$img" .
expect_absent "$work/made"
[ -s "$work/err" ] || fail "no message for a folder that cannot be created"
expect_status 1 "$cli" recover --out "$work/hello.txt/sub" "$img" .
expect_text "$work/hello.txt" hello
# The files the folder was to hold are accounted for all the same.
expect_err_line "0 recovered, 3 failed, 0 written under numbered names, 0 skipped"

# Bad arguments and sources: exit 2 and nothing written.
expect_status 2 "$cli" recover --out "$work/bad" "$img" ./No/Such/Thing "./Long File Name.txt"
expect_err_line "restavo-cli: ./No/Such/Thing: no such file or folder in the catalogue of $img"
expect_absent "$work/bad"
expect_status 2 "$cli" recover --out "$work/bad" "$img"
expect_status 2 "$cli" recover --damaged maybe --out "$work/bad" "$img" .
expect_status 2 "$cli" recover --out "" "$img" .
expect_status 2 "$cli" recover --out "$work/bad" "$work/no-such.img" .
expect_status 2 "$cli" recover --out "$work/bad" "$work/hello.txt" .
expect_absent "$work/bad"
expect_status 0 "$cli" recover --help
grep -q "modification" "$work/out" || fail "--help does not tell which times are restored"

[ "$(md5sum <"$img")" = "$before" ] || fail "the image was written to"

# A line break in a long name (a damaged directory): list escapes it and
# recover takes the escaped path.
odd=$work/odd.img
mkfs.fat -C "$odd" 2048 >/dev/null
mcopy -m -i "$odd" "$work/hello.txt" "::/aXb long name.txt"
at=$(LC_ALL=C grep -obUaP 'a\x00X\x00b\x00' "$odd" | head -1 | cut -d: -f1)
printf '\n' | dd of="$odd" bs=1 seek=$((at + 2)) conv=notrunc status=none
expect_status 0 "$cli" list "$odd"
[ "$(tail -1 "$work/out" | cut -f7)" = './a\x0Ab long name.txt' ] || fail "listed as: $(tail -1 "$work/out")"
[ "$(wc -l <"$work/out")" -eq 3 ] || fail "the name split its line"
expect_status 0 "$cli" recover --out "$work/odd" "$odd" './a\x0Ab long name.txt'
[ "$(find "$work/odd" -type f | wc -l)" -eq 1 ] || fail "the escaped path recovered nothing"
[ "$failures" -eq 0 ] || { echo "$failures failure(s)"; exit 1; }
echo "ok"
