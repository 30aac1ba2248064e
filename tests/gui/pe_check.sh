#!/usr/bin/env bash
# Checks the Windows programs as files: restavo.exe is a GUI-subsystem PE32+
# x86-64 and PE32 i386 program, restavo-cli.exe a console one, none imports a
# DLL beyond the system's (so mingw's runtime is linked in statically), and
# restavo.exe carries its resources: the common-controls 6.0 manifest as
# RT_MANIFEST 1, menu, accelerators and icon 128, the title string 128, the
# context menus, dialogs, bitmaps and toolbars, and Restavo.chm lies beside it.
# Usage: pe_check.sh WIN64_BUILD_DIR WIN32_BUILD_DIR
set -uo pipefail
win64=${1:?usage: pe_check.sh WIN64_BUILD_DIR WIN32_BUILD_DIR}
win32=${2:?usage: pe_check.sh WIN64_BUILD_DIR WIN32_BUILD_DIR}
root=$(cd "$(dirname "$0")/../.." && pwd)

system_dlls=" advapi32.dll comctl32.dll comdlg32.dll gdi32.dll kernel32.dll msvcrt.dll ole32.dll 
  oleaut32.dll shell32.dll shlwapi.dll user32.dll version.dll uxtheme.dll "
failures=0
fail() { echo "pe_check: $*" >&2; failures=$((failures + 1)); }

# check_program FILE OBJDUMP FILE_PATTERN SUBSYSTEM_NUMBER
check_program() {
  local exe=$1 objdump=$2 format=$3 subsystem=$4 dll
  if [ ! -f "$exe" ]; then
    fail "$exe is missing"
    return
  fi
  local kind
  kind=$(file -b "$exe")
  [[ $kind == $format* ]] || fail "$exe is \"$kind\", expected \"$format...\""
  local headers
  headers=$($objdump -p "$exe")
  grep -Eq "^Subsystem[[:space:]]+0000000$subsystem[[:space:]]" <<<"$headers" ||
    fail "$exe: subsystem is not $subsystem ($(grep '^Subsystem' <<<"$headers"))"
  while read -r dll; do
    [[ $system_dlls == *" ${dll,,} "* ]] || fail "$exe imports $dll, which is not a system DLL"
  done < <(sed -n 's/^[[:space:]]*DLL Name: //p' <<<"$headers")
  echo "pe_check: $(basename "$exe") ($kind) imports: $(sed -n 's/^[[:space:]]*DLL Name: //p' <<<"$headers" | tr '\n' ' ')"
}

# check_resources FILE: read with tools/pe-resources.py, not windres -O rc,
# which misreads the platform's toolbar resources (type 241) and never ends.
check_resources() {
  local exe=$1 listing reader="python3 $root/tools/pe-resources.py"
  [ -f "$exe" ] || return
  if ! listing=$($reader "$exe" list 2>&1); then
    fail "$exe: its resources cannot be read: $listing"
    return
  fi
  local expected
  # type name: manifest, icon group, menus, accelerators, dialogs, bitmaps, toolbars
  for expected in '24 1' '14 128' '4 128' '4 132' '4 134' '9 128' '5 100' '5 135' '5 141' '5 160' \
                  '2 128' '2 130' '2 137' '2 138' '2 139' '2 143' '2 144' '2 145' '2 152' '2 154' \
                  '241 128' '241 139' '241 152'; do
    grep -q "^$expected " <<<"$listing" || fail "$exe: no resource of type and number $expected"
  done
  $reader "$exe" dump 24 1 2>/dev/null | grep -q 'name="Microsoft.Windows.Common-Controls" version="6.0.0.0"' ||
    fail "$exe: the manifest does not ask for the common controls 6.0"
  [ "$($reader "$exe" string 128)" = "Restavo 2.5" ] || fail "$exe: string 128 is not \"Restavo 2.5\""
  [ "$($reader "$exe" string 57344)" = "Restavo" ] || fail "$exe: string 57344 is not \"Restavo\""
  local menu
  menu=$($reader "$exe" menu 128)
  grep -qxF "$(printf '57665\t退出(&X)\tCtrl+X')" <<<"$menu" ||
    fail "$exe: menu 128 has no item 57665 \"退出(&X)\\tCtrl+X\""
  grep -qxF "$(printf '32787\t打开映像文件(&I)...\tCtrl+O')" <<<"$menu" ||
    fail "$exe: menu 128 has no item 32787 \"打开映像文件(&I)...\\tCtrl+O\""
  # The main toolbar's layout (version 1, 32 x 32, eleven buttons) in the platform's WORD format.
  [ "$($reader "$exe" dump 241 128 | od -An -tu2 | tr -s ' \n' ' ')" = \
    " 1 32 32 11 32771 32787 32772 0 32778 32782 0 32777 0 57667 32785 " ] || fail "$exe: toolbar 128 is not as expected"
}

check_program "$win64/src/restavo.exe" x86_64-w64-mingw32-objdump "PE32+ executable (GUI) x86-64" 2
check_program "$win64/src/restavo-cli.exe" x86_64-w64-mingw32-objdump "PE32+ executable (console) x86-64" 3
check_program "$win32/src/restavo.exe" i686-w64-mingw32-objdump "PE32 executable (GUI) Intel 80386" 2
check_program "$win32/src/restavo-cli.exe" i686-w64-mingw32-objdump "PE32 executable (console) Intel 80386" 3
check_resources "$win64/src/restavo.exe"
check_resources "$win32/src/restavo.exe"
# The help file lies beside both programs.
for dir in "$win64" "$win32"; do
  [ "$(head -c 4 "$dir/src/Restavo.chm" 2>/dev/null)" = ITSF ] || fail "$dir/src/Restavo.chm is missing or not an HTML Help file"
done

if [ "$failures" -ne 0 ]; then
  echo "pe_check: $failures problem(s)" >&2
  exit 1
fi
echo "pe_check: both restavo.exe builds are GUI programs with their resources; no foreign DLLs"
