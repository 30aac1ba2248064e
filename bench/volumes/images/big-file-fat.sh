# big-file-fat.img: 2 GiB FAT32 volume on which big/bigfile.bin (1 GiB, the
# bytes of big-src.bin) was written and deleted, beside 32 small live files.
# The Sleuth Kit's address of its deleted entry goes to big-file-fat.img.inode.
TOOLS="mkfs.fat mmd mcopy mdel fls icat"
build_volume() { # WORK FINAL
  local content keep
  content=$(big_source)
  new_fat32 "$1" 2G
  mmd -i "$1" ::/keep ::/big
  keep=$(mktemp -d "$OUT/.keep.XXXXXX")
  small_files "$keep"
  mcopy -m -i "$1" "$keep"/f*.txt ::/keep/
  rm -r "$keep"
  mcopy -m -i "$1" "$content" ::/big/bigfile.bin
  mdel -i "$1" ::/big/bigfile.bin
  # Deletion overwrote the first letter of the name, so match the rest.
  fls -r -d -p "$1" | sed -n 's/^[^\t]* \([0-9][0-9]*\):\tbig\/.igfile\.bin$/\1/p' \
    | head -n 1 > "$2.inode"
  [ -s "$2.inode" ] || { echo "fls does not list the deleted big/bigfile.bin" >&2; return 1; }
  check_big_file "$1" "$(cat "$2.inode")"
}
