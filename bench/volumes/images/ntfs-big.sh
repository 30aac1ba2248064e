# ntfs-big.img: 4 GiB NTFS volume, 200,000 files in 4,000 folders, a third
# of them deleted (whole subtrees and single files), written through ntfs-3g.
TOOLS="mkntfs ntfs-3g"
build_volume() { # WORK FINAL
  new_ntfs "$1" 4G
  ntfs_mount "$1"
  python3 "$HERE/tree.py" ntfs 1001 "${NTFS_FILES:-200000}" "${NTFS_FOLDERS:-4000}" \
    "$MOUNTED" "$2.manifest.tsv"
  ntfs_unmount
}
