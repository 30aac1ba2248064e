#!/usr/bin/env bash
# restavo-cli on the committed NTFS fixtures: every manifest file (streams
# included) comes out of extract with its MD5, and, where The Sleuth Kit is
# installed, list names the same live and deleted files and folders as
# fls -r -p (system files and orphans aside).
set -uo pipefail
cli=${RESTAVO_CLI:?RESTAVO_CLI is not set}
fixtures=${RESTAVO_SOURCE_DIR:?}/tests/fixtures/ntfs
command -v python3 >/dev/null || { echo "skipped: python3 is missing"; exit 77; }
work=$(mktemp -d "${RESTAVO_BINARY_DIR:-/tmp}/ntfs_cli_fixture.XXXXXX")
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

expand() {  # RVIMG IMAGE
  python3 "$RESTAVO_SOURCE_DIR/tools/expand-rvimg.py" "$1" "$2"
}

for name in ntfs-small ntfs-2k ntfs-4k; do
  image=$work/$name.img
  expand "$fixtures/$name.rvimg" "$image" || { fail "$name: cannot expand"; continue; }
  "$cli" list "$image" >"$work/$name.tsv" 2>"$work/err" || fail "$name: list failed: $(cat "$work/err")"
  while read -r md5 size path; do
    file=${path%%:*}
    leaf=${file##*/}
    # The id of the catalogued file with that leaf name; a second hard link is
    # catalogued under the first name only.
    [ "$leaf" = linked-b.txt ] && leaf=linked-a.txt
    id=$(awk -F'\t' -v leaf="$leaf" '$1 == "f" { n = split($7, p, "/"); if (p[n] == leaf) { print $2; exit } }' "$work/$name.tsv")
    [ -n "$id" ] || { fail "$name: $path not listed"; continue; }
    rm -f "$work/out" "$work"/out:*
    "$cli" extract "$image" "$id" "$work/out" --streams 2>"$work/err" || { fail "$name: extract $path: $(cat "$work/err")"; continue; }
    produced=$work/out
    [ "$path" != "$file" ] && produced=$work/out:${path#*:}
    [ "$(md5sum <"$produced" | cut -d' ' -f1)" = "$md5" ] || fail "$name: $path: wrong bytes"
  done <"$fixtures/$name.manifest"

  command -v fls >/dev/null || continue
  fls -r -p "$image" >"$work/$name.fls" 2>/dev/null || { fail "$name: fls failed"; continue; }
  python3 - "$work/$name.fls" "$work/$name.tsv" <<'PY' || fail "$name: list and fls disagree"
import re, sys
def system(path):
    return path.startswith('$') or '/$' in path
fls = set()
for line in open(sys.argv[1], encoding='utf-8'):
    m = re.match(r'(\S+) (\* )?\d+[^:]*:\t(.*)', line.rstrip('\n'))
    if not m or system(m.group(3)) or ':' in m.group(3).split('/')[-1]:
        continue
    fls.add((m.group(3), m.group(1)[-1], bool(m.group(2))))
ours = set()
for line in list(open(sys.argv[2], encoding='utf-8'))[1:]:
    kind, _, deleted, _, _, _, path = line.rstrip('\n').split('\t')[:7]
    path = path[2:] if path.startswith('./') else path
    if path == '.' or system(path):
        continue
    ours.add((path, 'd' if kind == 'd' else 'r', deleted == '1'))
# Deleted entries below a folder whose record was reused: fls has no path for
# them, the catalogue keeps them below a placeholder. Hard links: one entry.
fls_rest = {e for e in fls if not e[0].startswith('$OrphanFiles')}
ours_rest = {e for e in ours if not e[0].startswith('$$folder_')}
missing = fls_rest - ours_rest
extra = ours_rest - fls_rest
missing.discard(('linked-b.txt', 'r', False))  # the second name of linked-a.txt
if missing or extra:
    print('only fls:', sorted(missing)[:10], 'only list:', sorted(extra)[:10])
    sys.exit(1)
PY
done
[ "$failures" = 0 ] || exit 1
echo "ok"
