# big-file-ntfs.img: 2 GiB NTFS volume on which big/bigfile.bin (1 GiB, the
# bytes of big-src.bin) was written and deleted, beside 32 small live files.
# Its MFT record number goes to big-file-ntfs.img.inode.
TOOLS="mkntfs ntfs-3g icat"
build_volume() { # WORK FINAL
  local content
  content=$(big_source)
  new_ntfs "$1" 2G
  ntfs_mount "$1"
  mkdir "$MOUNTED/keep" "$MOUNTED/big"
  small_files "$MOUNTED/keep"
  dd if="$content" of="$MOUNTED/big/bigfile.bin" bs=1M status=none
  sync
  # ntfs-3g gives a file its MFT record number as inode number.
  stat -c %i "$MOUNTED/big/bigfile.bin" > "$2.inode"
  rm "$MOUNTED/big/bigfile.bin"
  ntfs_unmount
  check_big_file "$1" "$(cat "$2.inode")"
}
