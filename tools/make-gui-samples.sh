#!/usr/bin/env bash
# The volumes the window is shown and tested on, made without mounting or root:
#   sample-fat16.img  the bundled FAT sample (tools/make-samples.sh)
#   sample-ntfs.img   the committed NTFS fixture: Chinese names, streams, a
#                     deleted folder tree
#   large-fat16.img   32 MiB FAT16, 60 folders of 40 files of 4096 bytes with
#                     long names, half of the folders deleted: long enough a
#                     scan and a recovery to stop them halfway
# Usage: make-gui-samples.sh OUTPUT_DIR [--no-large]   (existing images are kept)
set -euo pipefail
out=${1:?usage: make-gui-samples.sh OUTPUT_DIR [--no-large]}
with_large=yes
[ "${2:-}" = "--no-large" ] && with_large=no
root=$(cd "$(dirname "$0")/.." && pwd)
mkdir -p "$out"
bash "$root/tools/make-samples.sh" "$out" >/dev/null

ntfs="$out/sample-ntfs.img"
if [ ! -s "$ntfs" ]; then
  command -v python3 >/dev/null || { echo "make-gui-samples: python3 is missing (tools/install-deps.sh)" >&2; exit 1; }
  # The fixture is stored run-length packed (tests/fixtures/ntfs/make-fixtures.sh).
  python3 "$root/tools/expand-rvimg.py" "$root/tests/fixtures/ntfs/ntfs-small.rvimg" "$ntfs.part"
  mv "$ntfs.part" "$ntfs"
fi

large="$out/large-fat16.img"
if [ "$with_large" = yes ] && [ ! -s "$large" ]; then
  export PATH="$PATH:/usr/sbin:/sbin" MTOOLS_SKIP_CHECK=1 MTOOLSRC=/dev/null LC_ALL=C.UTF-8
  tmp=$(mktemp -d)
  trap 'rm -rf "$tmp" "$large.part"' EXIT
  truncate -s 32M "$large.part"
  mkfs.fat -F 16 -n LARGE -i 4c415247 "$large.part" >/dev/null
  block=$(head -c 4096 /dev/zero | tr '\0' 'x')
  deleted=()
  for folder in $(seq -w 1 60); do
    mkdir -p "$tmp/tree/folder $folder"
    for file in $(seq -w 1 40); do
      printf '%s' "${block:0:4091}$folder/$file" | head -c 4096 > "$tmp/tree/folder $folder/file $file.bin"
    done
    [ $((10#$folder % 2)) -eq 0 ] && deleted+=("::/folder $folder")
  done
  mcopy -s -i "$large.part" "$tmp/tree/"* ::/
  mdeltree -i "$large.part" "${deleted[@]}"
  mv "$large.part" "$large"
fi
echo "make-gui-samples: $out"
