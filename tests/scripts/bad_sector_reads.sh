#!/usr/bin/env bash
# A bad sector in the middle of a file, through a pread shim: recovery keeps
# the clusters before it and does not read the bad sector over and over (each
# failing read of a dying disk can take seconds). The bulk read that meets it
# fails once, the cluster that holds it fails once, and that is all.
set -uo pipefail
: "${RESTAVO_CLI:?}" "${RESTAVO_BINARY_DIR:?}"
for tool in cc mkfs.fat mcopy mmd python3; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is missing"; exit 77; }
done
work="$RESTAVO_BINARY_DIR/scratch/bad_sector_reads"
rm -rf "$work" && mkdir -p "$work"
cd "$work"

cat >shim.c <<'C'
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>
static long failed;
__attribute__((destructor)) static void report(void) { fprintf(stderr, "failed reads: %ld\n", failed); }
ssize_t pread64(int fd, void *buf, size_t n, off_t off) {
  static ssize_t (*real)(int, void *, size_t, off_t);
  if (!real) real = (ssize_t (*)(int, void *, size_t, off_t))dlsym(RTLD_NEXT, "pread64");
  const char *bad = getenv("BAD_OFFSET");
  if (bad && off <= atoll(bad) && atoll(bad) < off + (off_t)n) { failed++; errno = EIO; return -1; }
  return real(fd, buf, n, off);
}
ssize_t pread(int fd, void *buf, size_t n, off_t off) __attribute__((alias("pread64")));
C
cc -shared -fPIC -o shim.so shim.c -ldl || { echo "skipped: cannot build the pread shim"; exit 77; }
# A sanitized build loads its runtime first; the shim then cannot go before it.
preloaded=$(LD_PRELOAD=./shim.so "$RESTAVO_CLI" --help 2>&1)
if grep -q "runtime does not come first" <<<"$preloaded"; then
  echo "skipped: the sanitizer runtime must be preloaded first"
  exit 77
fi

head -c 614400 /dev/urandom >file.bin
mkfs.fat -F 16 -s 1 -C disk.img 8192 >/dev/null
MTOOLS_SKIP_CHECK=1 mcopy -i disk.img file.bin ::/FILE.BIN
id=$("$RESTAVO_CLI" list disk.img | awk -F'\t' '$7 == "./FILE.BIN" {print $2}')
"$RESTAVO_CLI" extract --debug disk.img "$id" whole.bin
cmp -s whole.bin file.bin || { echo "FAIL: the file does not come back whole"; exit 1; }
sector=$(sed -n 's/^read cluster 0x[0-9a-f]* (sector=0x\([0-9a-f]*\)).*/\1/p' _log.txt | head -1)
[ -n "$sector" ] || { echo "FAIL: no first sector in the log"; exit 1; }

# One-sector clusters: the bad byte lies in the file's 101st cluster.
export BAD_OFFSET=$(((16#$sector + 100) * 512 + 10))
LD_PRELOAD=./shim.so "$RESTAVO_CLI" extract disk.img "$id" part.bin 2>err.txt
failed=$(sed -n 's/^failed reads: //p' err.txt)
[ "$(stat -c %s part.bin)" -eq $((100 * 512)) ] || { echo "FAIL: part.bin holds $(stat -c %s part.bin) bytes, not the 100 clusters before the bad one"; exit 1; }
cmp -s part.bin <(head -c $((100 * 512)) file.bin) || { echo "FAIL: the clusters before the bad one differ"; exit 1; }
[ "${failed:-0}" -ge 1 ] || { echo "FAIL: the shim saw no read of the bad sector"; exit 1; }
[ "$failed" -le 2 ] || { echo "FAIL: the bad sector was read $failed times"; exit 1; }

# A bad sector in a folder's second cluster: the scan reads the folder's
# clusters in one piece, and when that fails it still lists what the first
# cluster holds, reading the bad sector no more than twice.
mkfs.fat -F 16 -s 1 -C dir.img 8192 >/dev/null
MTOOLS_SKIP_CHECK=1 mmd -i dir.img ::/DIR
for i in $(seq 10 49); do : >"F$i.TXT"; done  # empty: the folder's clusters stay side by side
MTOOLS_SKIP_CHECK=1 mcopy -i dir.img F??.TXT ::/DIR/
"$RESTAVO_CLI" list dir.img | grep -c '^f.*/DIR/F' | grep -qx 40 || { echo "FAIL: DIR does not list its 40 files"; exit 1; }
second=$(python3 - <<'PY'
import struct
b = open('dir.img', 'rb').read()
bps, spc, res, nfat, roots = struct.unpack_from('<HBHBH', b, 11)
fatsz = struct.unpack_from('<H', b, 22)[0]
root = (res + nfat * fatsz) * bps
first_data = res + nfat * fatsz + roots * 32 // bps
for i in range(roots):
    e = b[root + 32 * i: root + 32 * i + 32]
    if e[:11] == b'DIR        ':
        c = struct.unpack_from('<H', e, 26)[0]
        nxt = struct.unpack_from('<H', b, res * bps + 2 * c)[0]
        assert nxt == c + 1, 'DIR is not contiguous'
        print((first_data + (nxt - 2) * spc) * bps)
PY
) || { echo "FAIL: cannot find DIR's second cluster"; exit 1; }
export BAD_OFFSET=$((second + 40))
LD_PRELOAD=./shim.so "$RESTAVO_CLI" list dir.img >dir.tsv 2>err.txt
failed=$(sed -n 's/^failed reads: //p' err.txt)
listed=$(grep -c '^f.*/DIR/F' dir.tsv)
[ "$listed" -eq 14 ] || { echo "FAIL: DIR lists $listed files, not the 14 of its first cluster"; exit 1; }
[ "${failed:-0}" -ge 1 ] && [ "$failed" -le 2 ] || { echo "FAIL: the bad sector was read ${failed:-0} times"; exit 1; }
echo "ok"
