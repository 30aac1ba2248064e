#!/usr/bin/env bash
# Runs the Windows test executable under wine64 in the harness's scratch prefix,
# on a private Xvfb display, with drive R: mapped to the pattern image so the
# sector reader is tested on its real device path ("\\.\R:"). Extra arguments
# go to the test program (e.g. --gtest_filter=MappedDrive*). The GUI tests
# (tests/gui) run separately: tools/run-all-tests.sh.
set -euo pipefail
build_dir=${1:?usage: run-windows-tests.sh WIN64_BUILD_DIR [GTEST_ARGS...]}
shift
root=$(cd "$(dirname "$0")/.." && pwd)
tests="$build_dir/tests/restavo_wintests.exe"
[ -f "$tests" ] || { echo "run-windows-tests: no $tests (make win64)" >&2; exit 1; }
# shellcheck source=wine-env.sh
. "$root/tools/wine-env.sh"
restavo_wine_setup "$build_dir"
restavo_wine_map_drive R "$root/tests/fixtures/volume/pattern.img"
export RESTAVO_IMAGE_DRIVE=R
# The main window's tests scan these drives (RESTAVO_GUI_DRIVES: letter and
# name of each); the DFTT images join them where ../shared/data has them.
samples="$build_dir/gui-samples"
bash "$root/tools/make-gui-samples.sh" "$samples" >/dev/null
# Whole disks for opening images in the window: the two samples behind an
# MBR (FAT16 primary, NTFS logical) and a GPT (NTFS, then FAT16).
python3 "$root/tools/make-disk-image.py" mbr "$samples/disk-mbr.dd" "$samples/sample-fat16.img" "$samples/sample-ntfs.img"
python3 "$root/tools/make-disk-image.py" gpt "$samples/disk-gpt.dd" "$samples/sample-ntfs.img" "$samples/sample-fat16.img"
restavo_wine_map_drive S "$samples/sample-fat16.img"
restavo_wine_map_drive T "$samples/sample-ntfs.img"
restavo_wine_map_drive L "$samples/large-fat16.img"
RESTAVO_GUI_DRIVES="S:FAT T:NTFS L:LARGE"
data="$root/../shared/data"
if [ -f "$data/6-undel-fat.zip" ] && [ -f "$data/7-undel-ntfs.zip" ] && command -v unzip >/dev/null; then
  unzip -q -o "$data/6-undel-fat.zip" -d "$samples" && unzip -q -o "$data/7-undel-ntfs.zip" -d "$samples"
  restavo_wine_map_drive U "$samples/6-undel-fat/6-fat-undel.dd"
  restavo_wine_map_drive V "$samples/7-undel-ntfs/7-ntfs-undel.dd"
  RESTAVO_GUI_DRIVES="$RESTAVO_GUI_DRIVES U:DFTT6 V:DFTT7"
fi
export RESTAVO_GUI_DRIVES
# The random-action test's volume stays out of the samples every window test walks.
bash "$root/tools/make-monkey-volume.sh" "$samples/monkey-fat32.img" >/dev/null
restavo_wine_map_drive M "$samples/monkey-fat32.img"
export RESTAVO_MONKEY_DRIVE=M
# The exFAT fixtures, in a list of their own (RESTAVO_GUI_EXFAT_DRIVES): the
# exFAT window tests scan and recover them.
for image in exfat-4k exfat-512; do
  if [ ! -s "$samples/$image.img" ]; then
    python3 "$root/tools/expand-rvimg.py" "$root/tests/fixtures/exfat/$image.rvimg" "$samples/$image.img.part"
    mv "$samples/$image.img.part" "$samples/$image.img"
  fi
done
restavo_wine_map_drive E "$samples/exfat-4k.img"
restavo_wine_map_drive H "$samples/exfat-512.img"
export RESTAVO_GUI_EXFAT_DRIVES="E:EXFAT-4K H:EXFAT-512"
export RESTAVO_SCREENSHOT_DIR
RESTAVO_SCREENSHOT_DIR=$(restavo_winepath "$(mkdir -p "$build_dir/gui-frame" && cd "$build_dir/gui-frame" && pwd)")
restavo_xvfb_start "$build_dir/wintests-x"
trap restavo_xvfb_stop EXIT
status=0
"$WINE64" "$tests" "$@" || status=$?
# The window tests' screenshots, as PNG beside the BMPs where ImageMagick is.
if command -v convert >/dev/null; then
  for shot in "$build_dir"/gui-frame/*.bmp; do
    [ -f "$shot" ] && convert "$shot" "${shot%.bmp}.png" 2>/dev/null && rm -f "$shot"
  done
fi
exit $status
