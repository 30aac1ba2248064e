#!/usr/bin/env bash
# NTFS: restavo-cli list of the 200,000-file volume against fls -r -p,
# ntfsundelete -s and the floor of reading the whole $MFT once (icat IMAGE 0);
# restavo-cli extract of the deleted 1 GiB file against icat -r and dd bs=64k
# of the same bytes. Every figure is the best of three warm runs; ratios are
# restavo's time over the peer's. Peak memory from /usr/bin/time.
set -euo pipefail
cli=${RESTAVO_CLI:?set RESTAVO_CLI to restavo-cli}
dir=${BENCH_DIR:-/tmp/bench}
big="$dir/ntfs-big.img"
one="$dir/big-file-ntfs.img"
for need in "$big" "$one" "$one.inode"; do
  [ -e "$need" ] || { echo "ntfs bench: $need missing (run make bench)" >&2; exit 2; }
done
for tool in fls icat istat ntfsundelete /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "ntfs bench: $tool missing" >&2; exit 2; }
done
scratch=$(mktemp -d /dev/shm/restavo-ntfs-bench.XXXXXX 2>/dev/null || mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# best NAME OUTFILE COMMAND...: runs COMMAND four times (the first warms the
# cache), stdout to OUTFILE; sets SECONDS_<NAME> and KIB_<NAME>.
best() {
  local name=$1 out=$2; shift 2
  local fastest="" peak=0
  for run in 1 2 3 4; do
    /usr/bin/time -f "%e %M" -o "$scratch/time" "$@" > "$out" 2> "$scratch/stderr" || {
      echo "ntfs bench: $name failed:" >&2; cat "$scratch/stderr" >&2; exit 1; }
    read -r secs kib < <(tail -1 "$scratch/time")
    [ "$run" = 1 ] && continue
    if [ -z "$fastest" ] || awk "BEGIN{exit !($secs < $fastest)}"; then fastest=$secs; fi
    [ "$kib" -gt "$peak" ] && peak=$kib
    rm -f "$out.extra"
  done
  printf -v "SECONDS_$name" '%s' "$fastest"
  printf -v "KIB_$name" '%s' "$peak"
  printf '  %-28s %8.2f s  %8d KiB\n' "$name" "$fastest" "$peak"
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN{ if (b <= 0) b = 0.01; printf "%.2f", a / b }'; }

echo "listing $(basename "$big")"
best restavo_list "$scratch/list.tsv" "$cli" list "$big"
best fls "$scratch/fls.txt" fls -r -p "$big"
best ntfsundelete "$scratch/undelete.txt" ntfsundelete -s "$big"
best mft_read /dev/null icat "$big" 0
echo "  listed: $(($(wc -l < "$scratch/list.tsv") - 1)) entries (fls: $(wc -l < "$scratch/fls.txt"))"
echo "  ratio restavo/ntfsundelete: $(ratio "$SECONDS_restavo_list" "$SECONDS_ntfsundelete")  (goal <= 0.5)"
echo "  ratio restavo/mft_read:     $(ratio "$SECONDS_restavo_list" "$SECONDS_mft_read")  (goal <= 2)"
echo "  ratio restavo/fls:          $(ratio "$SECONDS_restavo_list" "$SECONDS_fls")"

record=$(cat "$one.inode")
# The file's first cluster and length, for dd of exactly its bytes.
# (awk reads to the end: an early exit would break the pipe under pipefail)
cluster_bytes=$(fsstat "$one" | awk '/^Cluster Size:/ && !done {print $3; done = 1}')
istat "$one" "$record" > "$scratch/istat"
first_cluster=$(awk '/^Type: \$DATA/ && !done {getline; print $1; done = 1}' "$scratch/istat")
size=$(awk '/^Type: \$DATA/ && !done {for (i = 1; i <= NF; i++) if ($i == "size:") print $(i + 1); done = 1}' "$scratch/istat")
echo "extract of record $record ($size bytes from cluster $first_cluster) of $(basename "$one")"
best restavo_extract /dev/null "$cli" extract "$one" "$record" "$scratch/restavo.out"
best icat_r "$scratch/icat.out" icat -r "$one" "$record"
best dd /dev/null dd if="$one" of="$scratch/dd.out" bs=64k iflag=skip_bytes,count_bytes \
  skip=$((first_cluster * cluster_bytes)) count="$size" status=none
# dd reads as many bytes from the file's first cluster on; the file may lie
# in more than one fragment, so the check of restavo's bytes is the source's hash.
if [ -f "$dir/big-src.bin.sha256" ]; then
  if [ "$(sha256sum < "$scratch/restavo.out" | cut -c1-64)" = "$(cut -c1-64 "$dir/big-src.bin.sha256")" ]; then
    echo "  restavo's output has the source's SHA-256"
  else
    echo "  WARNING: restavo's output differs from the source"
  fi
fi
echo "  ratio restavo/dd:     $(ratio "$SECONDS_restavo_extract" "$SECONDS_dd")  (goal <= 1.2)"
echo "  ratio restavo/icat_r: $(ratio "$SECONDS_restavo_extract" "$SECONDS_icat_r")"
