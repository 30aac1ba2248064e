#!/usr/bin/env bash
# NTFS compression: restavo-cli extract of a 1 GiB compressible file that
# ntfs-3g stored in LZNT1 compression units (64 KiB units, 4 KiB clusters)
# against icat of the same record, which expands it too. Builds its image
# into $BENCH_DIR once (needs root, mkntfs, ntfs-3g with FUSE, python3).
# Best of three warm runs; the ratio is restavo's time over icat's.
set -euo pipefail
cli=${RESTAVO_CLI:?set RESTAVO_CLI to restavo-cli}
dir=${BENCH_DIR:-/tmp/bench}
image="$dir/big-compressed-ntfs.img"
for tool in mkntfs ntfs-3g icat ifind python3 /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "ntfs_compressed bench: $tool missing" >&2; exit 2; }
done
scratch=$(mktemp -d /dev/shm/restavo-compressed-bench.XXXXXX 2>/dev/null || mktemp -d)
mnt="$scratch/mnt"
trap 'mountpoint -q "$mnt" && umount "$mnt"; rm -rf "$scratch"' EXIT

if [ ! -e "$image.sha256" ]; then
  echo "building $(basename "$image")"
  mkdir -p "$dir" "$mnt"
  rm -f "$image"
  truncate -s 1536M "$image"
  mkntfs -F -q -f -T -L compressed -c 4096 "$image" >/dev/null 2>&1
  ntfs-3g -o compression "$image" "$mnt"
  mkdir "$mnt/packed"
  python3 -c "import os, sys; os.setxattr(sys.argv[1], 'system.ntfs_attrib_be', bytes.fromhex('00000800'))" \
    "$mnt/packed"
  # Prose from a small vocabulary, seeded: about a third of its size once compressed.
  python3 - "$mnt/packed/big.txt" <<'PY'
import random, sys
words = ['cluster', 'record', 'volume', 'stream', 'unit', 'chunk', 'sector', 'folder', 'deleted',
         'restored', 'the', 'of', 'a', 'and', 'is', 'NTFS', '0x80', 'run', 'attribute', 'index']
rng = random.Random(1)
pool = ''.join(rng.choice(words) + (' ' if rng.random() < 0.9 else '\n') for _ in range(2_000_000)).encode()
pool = pool[:8 << 20]
with open(sys.argv[1], 'wb') as f:
    for i in range(128):
        f.write(pool[i * 4096:] + pool[:i * 4096])
PY
  sha256sum < "$mnt/packed/big.txt" | cut -c1-64 > "$scratch/sha256"
  umount "$mnt"
  mv "$scratch/sha256" "$image.sha256"
fi
record=$(ifind -n packed/big.txt "$image")

# best NAME OUTFILE COMMAND...: four runs, the first warms the cache; sets SECONDS_<NAME>.
best() {
  local name=$1 out=$2; shift 2
  local fastest=""
  for run in 1 2 3 4; do
    /usr/bin/time -f "%e" -o "$scratch/time" "$@" > "$out" 2> "$scratch/stderr" || {
      echo "ntfs_compressed bench: $name failed:" >&2; cat "$scratch/stderr" >&2; exit 1; }
    secs=$(tail -1 "$scratch/time")
    [ "$run" = 1 ] && continue
    if [ -z "$fastest" ] || awk "BEGIN{exit !($secs < $fastest)}"; then fastest=$secs; fi
  done
  printf -v "SECONDS_$name" '%s' "$fastest"
  printf '  %-28s %8.2f s\n' "$name" "$fastest"
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN{ if (b <= 0) b = 0.01; printf "%.2f", a / b }'; }

echo "extract of the compressed 1 GiB file (record $record) of $(basename "$image")"
best restavo_extract /dev/null "$cli" extract "$image" "$record" "$scratch/restavo.out"
if [ "$(sha256sum < "$scratch/restavo.out" | cut -c1-64)" = "$(cat "$image.sha256")" ]; then
  echo "  restavo's output has the written file's SHA-256"
else
  echo "  WARNING: restavo's output differs from the written file"
fi
rm -f "$scratch/restavo.out"
best icat "$scratch/icat.out" icat "$image" "$record"
rm -f "$scratch/icat.out"
echo "  ratio restavo/icat: $(ratio "$SECONDS_restavo_extract" "$SECONDS_icat")  (goal <= 2)"
