# fat32-big.img: 2 GiB FAT32 volume (4 KiB clusters), 100,000 files in 2,000
# folders, a third of them deleted, written into the image by mtools.
TOOLS="mkfs.fat mmd mcopy mdel mdeltree"
build_volume() { # WORK FINAL
  new_fat32 "$1" 2G
  python3 "$HERE/tree.py" fat 2002 "${FAT_FILES:-100000}" "${FAT_FOLDERS:-2000}" \
    "$1" "$2.manifest.tsv"
}
