#!/usr/bin/env bash
# Compiles the help pages into Restavo.chm with chmcmd (Free Pascal's CHM
# compiler, Debian package fp-utils). The pages are kept in UTF-8 and
# converted to code page 936 here, the charset they declare: the HTML Help
# viewer of older systems reads nothing else reliably.
# Usage: build-help.sh HELP_SOURCE_DIR OUTPUT_CHM
set -euo pipefail
source_dir=$(cd "${1:?usage: build-help.sh HELP_SOURCE_DIR OUTPUT_CHM}" && pwd)
output=${2:?usage: build-help.sh HELP_SOURCE_DIR OUTPUT_CHM}
command -v chmcmd >/dev/null || { echo "build-help: chmcmd is missing (tools/install-deps.sh installs fp-utils)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for file in "$source_dir"/*; do
  case $file in
    *.htm | *.hhc | *.hhp | *.css) iconv -f UTF-8 -t GBK "$file" >"$work/$(basename "$file")" ;;
    *) cp "$file" "$work/" ;;
  esac
done
(cd "$work" && chmcmd restavo.hhp >chmcmd.log 2>&1) || { cat "$work/chmcmd.log" >&2; exit 1; }
[ -s "$work/Restavo.chm" ] || { cat "$work/chmcmd.log" >&2; echo "build-help: no Restavo.chm" >&2; exit 1; }
mkdir -p "$(dirname "$output")"
mv "$work/Restavo.chm" "$output"
