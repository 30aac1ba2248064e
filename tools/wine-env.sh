#!/usr/bin/env bash
# The Wine harness: a scratch prefix inside the build tree, never ~/.wine.
#   tools/wine-env.sh BUILD_DIR -- PROGRAM ARGS...   run a program in the prefix
#   tools/wine-env.sh BUILD_DIR --map X IMAGE -- ... map drive X: to an image first
#   . tools/wine-env.sh; restavo_wine_setup BUILD_DIR  (then restavo_wine_map_drive X IMAGE)
# ANSI code page 936 comes from LANG=zh_CN.UTF-8; the CJK font stands in for
# the dialog fonts so Chinese text renders. The prefix is made once (under a
# lock, so two test runs starting together share one wineboot) and reused.

restavo_wine_setup() {
  local build_dir=$1
  mkdir -p "$build_dir"
  export WINEPREFIX="$(cd "$build_dir" && pwd)/wineprefix"
  export WINEARCH=win64
  export WINEDEBUG=${WINEDEBUG:--all}
  export LANG=zh_CN.UTF-8 LC_ALL=zh_CN.UTF-8
  # No Mono or Gecko prompts (the programs need neither), and no menu entries
  # or file associations written into the user's desktop.
  export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
  export WINE64=/usr/lib/wine/wine64
  export WINESERVER=/usr/lib/wine/wineserver
  [ -x "$WINE64" ] || WINE64=$(command -v wine64 || echo wine64)
  [ -x "$WINESERVER" ] || WINESERVER=$(command -v wineserver || echo wineserver)
  case "$WINEPREFIX" in
    "$HOME/.wine" | "$HOME/.wine/"*)
      echo "wine-env: refusing to use the user's own prefix $WINEPREFIX" >&2
      return 1 ;;
  esac
  if ! locale -a 2>/dev/null | grep -i '^zh_CN\.utf-\?8$' >/dev/null; then
    echo "wine-env: locale zh_CN.UTF-8 is not generated (tools/install-deps.sh does it as root);" \
         "Wine would fall back to another code page than 936" >&2
    return 1
  fi
  if [ ! -f "$WINEPREFIX/.restavo-ready-2" ]; then
    mkdir -p "$WINEPREFIX"
    (
      flock 9
      [ -f "$WINEPREFIX/.restavo-ready-2" ] && exit 0
      restavo_wine_init_prefix
    ) 9>"$WINEPREFIX.lock" || return 1
  fi
  restavo_wine_link_marlett
}

# The caption buttons are drawn with Marlett, which this Wine build does not
# put into the prefix by itself (fonts-wine has it). Only Marlett: a real
# Tahoma would win over its replacement and lose the Chinese glyphs.
restavo_wine_link_marlett() {
  local font=/usr/share/wine/fonts/marlett.ttf fonts="$WINEPREFIX/drive_c/windows/Fonts"
  if [ -f "$font" ] && [ -d "$fonts" ] && [ ! -e "$fonts/marlett.ttf" ]; then
    ln -sf "$font" "$fonts/marlett.ttf"
  fi
  return 0
}

# Runs inside the lock: wineboot, the font replacements, then a check of both.
restavo_wine_init_prefix() {
  echo "wine-env: creating the Wine prefix $WINEPREFIX (once)" >&2
  "$WINE64" wineboot --init >/dev/null 2>&1 || true
  "$WINESERVER" -w
  local reg="$WINEPREFIX/fonts.reg" face
  {
    printf 'REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\Wine\\Fonts\\Replacements]\r\n'
    for face in "MS Shell Dlg" "MS Shell Dlg 2" "Tahoma" "SimSun" "宋体" "NSimSun"; do
      printf '"%s"="WenQuanYi Micro Hei"\r\n' "$face"
    done
    # A crash prints its backtrace and ends the program; no dialog waits for a click.
    printf '\r\n[HKEY_CURRENT_USER\\Software\\Wine\\WineDbg]\r\n"ShowCrashDialog"=dword:00000000\r\n'
  } | iconv -f UTF-8 -t GB18030 > "$reg"
  # regedit reads a REGEDIT4 file in the ANSI code page (936 here).
  "$WINE64" regedit /S "$(restavo_winepath "$reg")" >/dev/null 2>&1 || true
  "$WINESERVER" -w
  if ! grep -q '^"\\x5b8b\\x4f53"="WenQuanYi Micro Hei"' "$WINEPREFIX/user.reg" ||
     ! grep -q '^"MS Shell Dlg"="WenQuanYi Micro Hei"' "$WINEPREFIX/user.reg"; then
    echo "wine-env: the font replacements did not reach $WINEPREFIX/user.reg" >&2
    return 1
  fi
  touch "$WINEPREFIX/.restavo-ready-2"
}

# A Unix path as the Windows side names it (Z: is the root).
restavo_winepath() { printf 'Z:%s' "$(readlink -f "$1" | tr '/' '\\')"; }

# Maps drive letter $1 to the image file $2: dosdevices/x: is a folder (so the
# letter exists as a drive), dosdevices/x:: is the device behind "\\.\X:".
# The letter's label and file system go into RESTAVO_DRIVE_VOLUMES too.
restavo_wine_map_drive() {
  local letter=${1,,} image=$2
  [ -f "$image" ] || [ -b "$image" ] || { echo "wine-env: no image at $image" >&2; return 1; }
  local dev="$WINEPREFIX/dosdevices"
  mkdir -p "$WINEPREFIX/drives/$letter" "$dev"
  ln -sfn "$WINEPREFIX/drives/$letter" "$dev/$letter:"
  ln -sfn "$(readlink -f "$image")" "$dev/$letter::"
  restavo_wine_set_drive_volume "$1" "$(restavo_probe_volume "$image")"
}

restavo_wine_unmap_drive() {
  local letter=${1,,}
  rm -f "$WINEPREFIX/dosdevices/$letter:" "$WINEPREFIX/dosdevices/$letter::"
  restavo_wine_set_drive_volume "$1" ""
}

# Wine answers GetVolumeInformationA for a mapped letter with the Unix
# folder's file system ("NTFS" for a folder on ext4), so the programs take a
# letter's label and file-system name from RESTAVO_DRIVE_VOLUMES instead:
# "X=LABEL:FSNAME;Y=:NTFS". Letters not named there are asked of Wine as usual.
# $2 is "LABEL:FSNAME", or empty to drop the letter.
restavo_wine_set_drive_volume() {
  local letter=${1^^} value=$2 entry kept=""
  local IFS=';'
  for entry in ${RESTAVO_DRIVE_VOLUMES:-}; do
    [ -n "$entry" ] && [ "${entry:0:1}" != "$letter" ] && kept="$kept${kept:+;}$entry"
  done
  [ -n "$value" ] && kept="$kept${kept:+;}$letter=$value"
  export RESTAVO_DRIVE_VOLUMES="$kept"
}

# "LABEL:FSNAME" read from an image's boot sector: "NTFS    " at offset 3;
# "EXFAT   " at offset 3 (the label is an entry of the root folder); a
# FAT32 boot sector names "FAT32" at 82 and its label at 71; FAT12/16 name
# their type at 54 and the label at 43. Nothing (empty) when none matches.
restavo_probe_volume() {
  local image=$1
  restavo_boot_bytes() { dd if="$image" bs=1 skip="$1" count="$2" 2>/dev/null | tr -d '\000' | sed 's/ *$//'; }
  local type label
  if [ "$(restavo_boot_bytes 3 8)" = "NTFS" ]; then
    printf ':NTFS'
  elif [ "$(restavo_boot_bytes 3 8)" = "EXFAT" ]; then
    label=$(restavo_exfat_label "$image")
    printf '%s:exFAT' "${label//[:;]/}"
  elif type=$(restavo_boot_bytes 82 8) && [ "$type" = "FAT32" ]; then
    label=$(restavo_boot_bytes 71 11)
    [ "$label" = "NO NAME" ] && label=""
    printf '%s:FAT32' "${label//[:;]/}"
  elif type=$(restavo_boot_bytes 54 8) && [ "${type:0:3}" = "FAT" ]; then
    label=$(restavo_boot_bytes 43 11)
    [ "$label" = "NO NAME" ] && label=""
    printf '%s:%s' "${label//[:;]/}" "$type"
  fi
}

# The label of an exFAT image: the volume label entry (0x83: a count, then up
# to 11 UTF-16 units) among the root folder's first cluster's entries. Empty
# when there is none or python3 is missing (the label is only shown).
restavo_exfat_label() {
  command -v python3 >/dev/null || return 0
  python3 - "$1" <<'PY' 2>/dev/null || true
import struct, sys
with open(sys.argv[1], 'rb') as f:
    boot = f.read(512)
    sector_shift, cluster_shift = boot[108], boot[109]
    if not (9 <= sector_shift <= 12 and sector_shift + cluster_shift <= 25):
        sys.exit(0)
    heap, = struct.unpack_from('<I', boot, 88)
    root, = struct.unpack_from('<I', boot, 96)
    cluster = 1 << (sector_shift + cluster_shift)
    f.seek((heap << sector_shift) + (root - 2) * cluster)
    data = f.read(cluster)
for at in range(0, len(data) - 31, 32):
    if data[at] == 0x00:
        break
    if data[at] == 0x83:
        count = min(data[at + 1], 11)
        print(data[at + 2:at + 2 + 2 * count].decode('utf-16-le', 'replace'), end='')
        break
PY
}

# Starts a private Xvfb on a free display (Xvfb picks it and writes its
# number into DIR/display); exports DISPLAY and sets RESTAVO_XVFB_PID.
# Windows then never appear on the user's own screen, and a crashing program's
# debugger has no screen to wait on.
restavo_xvfb_start() {
  local dir=$1 size=${2:-1024x768x24}
  command -v Xvfb >/dev/null || { echo "wine-env: Xvfb is missing (tools/install-deps.sh)" >&2; return 1; }
  mkdir -p "$dir"
  rm -f "$dir/display"
  Xvfb -displayfd 5 -screen 0 "$size" -nolisten tcp 5>"$dir/display" 2>"$dir/xvfb.log" &
  RESTAVO_XVFB_PID=$!
  local _
  for _ in $(seq 1 100); do
    [ -s "$dir/display" ] && break
    if ! kill -0 "$RESTAVO_XVFB_PID" 2>/dev/null; then
      echo "wine-env: Xvfb did not start: $(cat "$dir/xvfb.log")" >&2
      return 1
    fi
    sleep 0.1
  done
  [ -s "$dir/display" ] || { echo "wine-env: Xvfb gave no display number" >&2; return 1; }
  export DISPLAY=":$(head -n1 "$dir/display")"
  # A bare Xvfb has no resource database (no RESOURCE_MANAGER, no
  # ~/.Xdefaults), and libX11 does not keep an empty one: every XGetDefault,
  # which Wine's X11 driver calls whenever a default-quality font is selected
  # for drawing, opens ~/.Xdefaults again. A desktop session loads resources
  # once; one harmless resource gives the test display the same.
  XENVIRONMENT="$(cd "$dir" && pwd)/xresources"
  printf 'restavo.harness: 1\n' >"$XENVIRONMENT"
  export XENVIRONMENT
}

# restavo_wait_window PATTERN SECONDS PID: prints the X window whose title
# matches PATTERN (a regular expression) once it appears; prints nothing when
# SECONDS pass, or process PID ends, first.
restavo_wait_window() {
  local pattern=$1 seconds=$2 pid=$3 window="" _
  for _ in $(seq 1 "$((seconds * 2))"); do
    window=$(xdotool search --name "$pattern" 2>/dev/null | head -n1 || true)
    [ -n "$window" ] && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.5
  done
  printf '%s' "$window"
}

# restavo_wine_kill PID: ends a Wine program that is still running. Leftovers
# (a hung window, the desktop) die with this prefix's server only; other
# build trees have prefixes of their own.
restavo_wine_kill() {
  if [ -n "$1" ] && kill -0 "$1" 2>/dev/null; then
    kill "$1" 2>/dev/null || true
    "$WINESERVER" -k 2>/dev/null || true
  fi
  return 0
}

# Lets this prefix's Wine processes end (they hold the display), then stops Xvfb.
restavo_xvfb_stop() {
  timeout 20 "$WINESERVER" -w 2>/dev/null || "$WINESERVER" -k 2>/dev/null
  if [ -n "${RESTAVO_XVFB_PID:-}" ]; then
    # Xvfb may be gone already; under set -e a failed kill would change the
    # caller's exit status in its EXIT trap.
    kill "$RESTAVO_XVFB_PID" 2>/dev/null || true
    wait "$RESTAVO_XVFB_PID" 2>/dev/null || true
  fi
  RESTAVO_XVFB_PID=""
  return 0
}

if [ "${BASH_SOURCE[0]}" = "$0" ]; then
  set -euo pipefail
  build_dir=${1:?usage: wine-env.sh BUILD_DIR [--map X IMAGE]... -- PROGRAM ARGS...}
  shift
  restavo_wine_setup "$build_dir"
  while [ $# -gt 0 ]; do
    case "$1" in
      --map) restavo_wine_map_drive "$2" "$3"; shift 3 ;;
      --) shift; break ;;
      *) break ;;
    esac
  done
  [ $# -gt 0 ] || exit 0
  exec "$WINE64" "$@"
fi
