#!/usr/bin/env bash
# restavo-cli extract on a FAT12 fixture: the deleted SPLIT.BIN comes back by
# the free-cluster rule (MID.BIN's cluster skipped), --debug writes the trace
# to _log.txt in the current directory line for line, and without --debug no
# log appears.
set -euo pipefail
: "${RESTAVO_CLI:?}" "${RESTAVO_SOURCE_DIR:?}" "${RESTAVO_BINARY_DIR:?}"
work="$RESTAVO_BINARY_DIR/scratch/fat_cli_debug_log"
rm -rf "$work" && mkdir -p "$work/quiet"
python3 - "$RESTAVO_SOURCE_DIR/tests/fixtures/fat/fat12.sparse" "$work/fat12.img" <<'PY'
import struct, sys
d = open(sys.argv[1], 'rb').read()
assert d[:8] == b'RSPARSE1'
out = bytearray(struct.unpack_from('<Q', d, 8)[0]); p = 16
while p < len(d):
    off, n = struct.unpack_from('<QI', d, p); p += 12
    out[off:off + n] = d[p:p + n]; p += n
open(sys.argv[2], 'wb').write(out)
PY

id=$(TZ=UTC "$RESTAVO_CLI" list "$work/fat12.img" | awk -F'\t' '$7 == "./?PLIT.BIN" {print $2}')
[ "$id" = 4 ] || { echo "?PLIT.BIN has id '$id', want 4"; exit 1; }

cd "$work"
"$RESTAVO_CLI" extract --debug fat12.img "$id" split.bin
python3 - <<'PY'
want = b''
while len(want) < 2000:
    want += f"split:{len(want):08d}\n".encode()
assert open('split.bin', 'rb').read() == want[:2000], "SPLIT.BIN bytes differ"
PY
printf 'Start recovery process on FAT\r\nread cluster 0xb (sector=0x1e)\r\nnext cluster: 0x0\r\nread cluster 0xd (sector=0x20)\r\nnext cluster: 0x0\r\nread cluster 0xe (sector=0x21)\r\nnext cluster: 0x0\r\nread cluster 0xf (sector=0x22)\r\n\xe5\xb7\xb2\xe5\xae\x8c\xe6\x88\x90\r\n' > want.log
cmp want.log _log.txt || { echo "debug log differs:"; cat -A _log.txt; exit 1; }

cd "$work/quiet"
"$RESTAVO_CLI" extract ../fat12.img "$id" split.bin
[ ! -e _log.txt ] || { echo "a log was written without --debug"; exit 1; }
cmp split.bin ../split.bin
echo "ok"
