#!/usr/bin/env bash
# The Wine harness: a scratch prefix inside the build tree, never ~/.wine.
# Source it (". tools/wine-env.sh BUILD_DIR") or run "tools/wine-env.sh BUILD_DIR -- PROGRAM ARGS...".
# ANSI code page 936 comes from LANG=zh_CN.UTF-8; the CJK font stands in for
# the dialog fonts so Chinese text renders.
set -euo pipefail

restavo_wine_setup() {
  local build_dir=$1
  export WINEPREFIX="$(cd "$build_dir" && pwd)/wineprefix"
  export WINEARCH=win64
  export WINEDEBUG=${WINEDEBUG:--all}
  export LANG=zh_CN.UTF-8 LC_ALL=zh_CN.UTF-8
  export WINEDLLOVERRIDES="mscoree,mshtml="
  WINE64=/usr/lib/wine/wine64
  export WINE64
  if [ ! -f "$WINEPREFIX/.restavo-ready" ]; then
    mkdir -p "$WINEPREFIX"
    "$WINE64" wineboot --init >/dev/null 2>&1 || true
    local reg="$WINEPREFIX/fonts.reg"
    {
      printf 'REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Wine\\Fonts\\Replacements]\n'
      for face in "MS Shell Dlg" "MS Shell Dlg 2" "Tahoma" "SimSun" "宋体" "NSimSun"; do
        printf '"%s"="WenQuanYi Micro Hei"\n' "$face"
      done
    } | iconv -f UTF-8 -t GB18030 > "$reg"
    "$WINE64" regedit /S "$(winepath_of "$reg")" >/dev/null 2>&1 || "$WINE64" regedit /S "$reg" >/dev/null 2>&1 || true
    /usr/lib/wine/wineserver -w || true
    touch "$WINEPREFIX/.restavo-ready"
  fi
}

winepath_of() { printf 'Z:%s' "$(echo "$1" | tr '/' '\\')"; }

# Maps drive letter $1 to the image file $2 (dosdevices/x: a folder, x:: the image).
restavo_wine_map_drive() {
  local letter=${1,,} image=$2
  local dev="$WINEPREFIX/dosdevices"
  mkdir -p "$WINEPREFIX/drives/$letter"
  ln -sfn "$WINEPREFIX/drives/$letter" "$dev/$letter:"
  ln -sfn "$(readlink -f "$image")" "$dev/$letter::"
}

if [ "${BASH_SOURCE[0]}" = "$0" ]; then
  build_dir=${1:?usage: wine-env.sh BUILD_DIR -- PROGRAM ARGS...}
  shift
  [ "${1:-}" = "--" ] && shift
  restavo_wine_setup "$build_dir"
  exec "$WINE64" "$@"
fi
