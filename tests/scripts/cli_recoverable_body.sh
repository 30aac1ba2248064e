#!/usr/bin/env bash
# restavo-cli list against The Sleuth Kit on the committed NTFS fixtures and
# the public NTFS test image: the recoverable column equals a count made from
# the image's own $Bitmap (icat) and each deleted file's clusters (istat),
# also after some of a deleted file's clusters are marked in use (which
# recover then reports); --body is
# accepted by mactime -b and its lines for live files are fls -m's (the
# owner column aside: for a short $STANDARD_INFORMATION fls reads it from
# past the value).
set -uo pipefail
cli=${RESTAVO_CLI:?RESTAVO_CLI is not set}
fixtures=${RESTAVO_SOURCE_DIR:?}/tests/fixtures/ntfs
for tool in python3 fls icat istat mactime; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is missing"; exit 77; }
done
work=$(mktemp -d "${RESTAVO_BINARY_DIR:-/tmp}/cli_recoverable_body.XXXXXX")
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# Prints "path share" for each deleted file with a non-resident unnamed
# $DATA, counted from the image with TSK alone: the share of its clusters
# that the $Bitmap shows free, rounded down. Resident data: 100.
count_with_tsk() {  # IMAGE LISTING
  icat "$1" 6 >"$work/bitmap" || return 1
  python3 - "$1" "$2" "$work/bitmap" <<'PY'
import re, subprocess, sys
image, listing, bitmap = sys.argv[1], sys.argv[2], open(sys.argv[3], 'rb').read()
for line in list(open(listing, encoding='utf-8'))[1:]:
    kind, ident, deleted, _, _, _, path, share = line.rstrip('\n').split('\t')
    if kind != 'f' or deleted != '1' or path.startswith('$$'):
        continue
    out = subprocess.run(['istat', image, ident], capture_output=True, text=True).stdout
    clusters, resident, taking = [], False, False
    for row in out.splitlines():
        if row.startswith('Type: '):
            taking = bool(re.match(r'Type: \$DATA \(128-\d+\)\s+Name: N/A', row))
            resident = resident or (taking and 'Resident' in row and 'Non-Resident' not in row)
            continue
        if taking:
            if not row.strip():
                taking = False
                continue
            clusters += [int(c) for c in row.split() if c.isdigit() and int(c) != 0]
    if resident:
        print(path, 100)
    elif clusters:
        free = sum(1 for c in clusters if not (bitmap[c // 8] >> (c % 8)) & 1)
        print(path, free * 100 // len(clusters))
PY
}

check_recoverable() {  # NAME IMAGE
  "$cli" list "$2" >"$work/$1.tsv" 2>"$work/err" || { fail "$1: list failed: $(cat "$work/err")"; return; }
  count_with_tsk "$2" "$work/$1.tsv" >"$work/$1.tsk" || { fail "$1: TSK count failed"; return; }
  [ -s "$work/$1.tsk" ] || { fail "$1: no deleted file to compare"; return; }
  while read -r path share; do
    listed=$(awk -F'\t' -v p="$path" '$7 == p { print $8; exit }' "$work/$1.tsv")
    [ "$listed" = "$share" ] || fail "$1: $path: listed $listed, counted $share"
  done <"$work/$1.tsk"
}

check_body() {  # NAME IMAGE
  "$cli" list --body "$2" >"$work/$1.body" 2>"$work/err" || { fail "$1: list --body failed: $(cat "$work/err")"; return; }
  mactime -b "$work/$1.body" -d >"$work/$1.timeline" 2>"$work/err" || fail "$1: mactime -b refused it: $(cat "$work/err")"
  [ "$(wc -l <"$work/$1.timeline")" -gt 1 ] || fail "$1: empty timeline"
  fls -r -m / "$2" >"$work/$1.fls" 2>/dev/null || { fail "$1: fls failed"; return; }
  python3 - "$work/$1.fls" "$work/$1.body" <<'PY' || fail "$1: --body and fls -m disagree on live entries"
import sys
def live(path):
    out = {}
    for line in open(path, encoding='utf-8'):
        f = line.rstrip('\n').split('|')
        name = f[1]
        # System files, deleted entries, names' own lines, named streams and
        # orphans are not what the catalogue lists the same way.
        if '(deleted)' in name or '($FILE_NAME)' in name or '/$' in name or ':' in name.split('/')[-1]:
            continue
        f[4] = '-'  # owner: see the header
        out[name] = '|'.join(f)
    return out
fls, ours = live(sys.argv[1]), live(sys.argv[2])
bad = False
for name, line in sorted(ours.items()):
    if fls.get(name) != line:
        print('ours:', line, '\nfls: ', fls.get(name))
        bad = True
# A second hard link is catalogued under the first name only.
missing = [n for n in fls if n not in ours and not n.endswith('linked-b.txt')]
if missing:
    print('not listed:', missing)
    bad = True
sys.exit(1 if bad else 0)
PY
}

for name in ntfs-small ntfs-2k ntfs-4k; do
  image=$work/$name.img
  python3 "$RESTAVO_SOURCE_DIR/tools/expand-rvimg.py" "$fixtures/$name.rvimg" "$image" || { fail "$name: cannot expand"; continue; }
  check_body "$name" "$image"
  [ "$name" = ntfs-4k ] && continue  # no deleted file
  check_recoverable "$name" "$image"
done

# Another file takes three of deleted.bin's clusters: the count follows.
image=$work/ntfs-small.img
python3 - "$image" <<'PY' || fail "cannot mark clusters in use"
import re, subprocess, sys
image = sys.argv[1]
def clusters(record):
    out = subprocess.run(['istat', image, str(record)], capture_output=True, text=True).stdout
    rows = out.split('Type: $DATA (128-')[1].splitlines()[1:]
    taken = []
    for row in rows:
        if not row.strip():
            break
        taken += [int(c) for c in row.split() if c.isdigit()]
    return taken
cluster_bytes = 512
bitmap_at = clusters(6)[0] * cluster_bytes
data = bytearray(open(image, 'rb').read())
for c in clusters(124)[1:4]:
    data[bitmap_at + c // 8] |= 1 << (c % 8)
open(image, 'wb').write(data)
PY
check_recoverable ntfs-small-reused "$image"
grep -q $'\t./deleted.bin\t62$' "$work/ntfs-small-reused.tsv" || fail "deleted.bin: not 62 after reuse: $(grep deleted.bin "$work/ntfs-small-reused.tsv")"

# Recovery still writes it, and says so below the summary; a file whose
# clusters are all free does not count.
"$cli" recover --out "$work/out" --id 124,123 "$image" >/dev/null 2>"$work/err"
[ "$(stat -c %s "$work/out/deleted.bin" 2>/dev/null)" = 4000 ] || fail "deleted.bin was not written"
[ "$(tail -1 "$work/err" | cut -d' ' -f1-5)" = "1 written with overwritten clusters" ] ||
  fail "recover did not tell of the reused clusters: $(cat "$work/err")"
"$cli" recover --out "$work/out2" --id 123 "$image" >/dev/null 2>"$work/err"
grep -q "overwritten" "$work/err" && fail "lost.bin counted as overwritten: $(cat "$work/err")"

# --recoverable keeps only what reaches the minimum.
"$cli" list --recoverable 63 "$image" >"$work/min.tsv" 2>/dev/null || fail "list --recoverable failed"
grep -q 'deleted.bin' "$work/min.tsv" && fail "--recoverable 63 kept deleted.bin"
grep -q $'\t./keep/sub/dropped/lost.bin\t100$' "$work/min.tsv" || fail "--recoverable 63 lost lost.bin"
for bad in 101 -1 abc ""; do
  "$cli" list --recoverable "$bad" "$image" >/dev/null 2>&1
  [ $? -eq 2 ] || fail "--recoverable '$bad' is not a usage error"
done

dftt=${RESTAVO_SHARED_DATA:-}/7-undel-ntfs.zip
if [ -f "$dftt" ] && command -v unzip >/dev/null; then
  unzip -q -o "$dftt" -d "$work/dftt" && check_recoverable dftt-ntfs "$work/dftt/7-undel-ntfs/7-ntfs-undel.dd"
  check_body dftt-ntfs "$work/dftt/7-undel-ntfs/7-ntfs-undel.dd"
fi

[ "$failures" -eq 0 ] || exit 1
echo "ok"
