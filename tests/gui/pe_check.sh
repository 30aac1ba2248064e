#!/usr/bin/env bash
# Checks the Windows programs as files: restavo.exe is a GUI-subsystem PE32+
# x86-64 and PE32 i386 program, restavo-cli.exe a console one, none imports a
# DLL beyond the system's (so mingw's runtime is linked in statically), and
# restavo.exe carries its resources: the common-controls 6.0 manifest as
# RT_MANIFEST 1, menu, accelerators and icon 128, the title string 128.
# Usage: pe_check.sh WIN64_BUILD_DIR WIN32_BUILD_DIR
set -uo pipefail
win64=${1:?usage: pe_check.sh WIN64_BUILD_DIR WIN32_BUILD_DIR}
win32=${2:?usage: pe_check.sh WIN64_BUILD_DIR WIN32_BUILD_DIR}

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

# check_resources FILE WINDRES
check_resources() {
  local exe=$1 windres=$2 rc
  [ -f "$exe" ] || return
  if ! rc=$($windres -i "$exe" -O rc 2>&1); then
    fail "$exe: windres cannot read its resources: $rc"
    return
  fi
  local expected
  for expected in '^1 24 /\* RT_MANIFEST \*/' 'name=""Microsoft.Windows.Common-Controls"" version=""6.0.0.0""' \
                  '^128 MENU' '^128 ACCELERATORS' '^  128, "Restavo 2.5"$' '^  57344, "Restavo"$' \
                  'Type: group icon' 'MENUITEM L"\\x9000\\x51fa\(&X\)\\tCtrl\+X", 57665'; do
    grep -Eq "$expected" <<<"$rc" || fail "$exe: no resource matching /$expected/"
  done
  # The group icon must be number 128 (the frame's icon).
  awk '/Type: group icon/ {g = 1} g && /Name: / {print; exit}' <<<"$rc" | grep -q 'Name: 128\.' ||
    fail "$exe: the group icon is not number 128"
}

check_program "$win64/src/restavo.exe" x86_64-w64-mingw32-objdump "PE32+ executable (GUI) x86-64" 2
check_program "$win64/src/restavo-cli.exe" x86_64-w64-mingw32-objdump "PE32+ executable (console) x86-64" 3
check_program "$win32/src/restavo.exe" i686-w64-mingw32-objdump "PE32 executable (GUI) Intel 80386" 2
check_program "$win32/src/restavo-cli.exe" i686-w64-mingw32-objdump "PE32 executable (console) Intel 80386" 3
check_resources "$win64/src/restavo.exe" x86_64-w64-mingw32-windres
check_resources "$win32/src/restavo.exe" i686-w64-mingw32-windres

if [ "$failures" -ne 0 ]; then
  echo "pe_check: $failures problem(s)" >&2
  exit 1
fi
echo "pe_check: both restavo.exe builds are GUI programs with their resources; no foreign DLLs"
