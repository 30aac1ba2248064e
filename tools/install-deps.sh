#!/usr/bin/env bash
# Installs, once, everything the build and the tests need on a Debian machine.
# Idempotent: packages already present are not fetched again. Needs root for apt-get.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  clang libclang-rt-dev
  googletest libgtest-dev
  mingw-w64 g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix
  wine wine64
  xvfb x11-utils xdotool imagemagick fonts-wqy-microhei fonts-wine
  locales
  mtools dosfstools ntfs-3g sleuthkit fdisk
  exfatprogs exfat-fuse
  unzip file time python3 bc strace
  fp-utils
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "install-deps: missing packages (${missing[*]}); run as root to install them" >&2
    exit 1
  fi
  echo "install-deps: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# The Windows tests run with ANSI code page 936, which Wine derives from LANG=zh_CN.UTF-8.
# (grep without -q reads to the end: an early exit would break locale's pipe)
if ! locale -a 2>/dev/null | grep -i '^zh_CN\.utf-\?8$' >/dev/null; then
  if [ "$(id -u)" -eq 0 ]; then
    sed -i 's/^# *\(zh_CN.UTF-8 UTF-8\)/\1/' /etc/locale.gen
    grep -q '^zh_CN.UTF-8 UTF-8' /etc/locale.gen || echo 'zh_CN.UTF-8 UTF-8' >> /etc/locale.gen
    locale-gen >/dev/null
  else
    echo "install-deps: locale zh_CN.UTF-8 missing; run as root to generate it" >&2
    exit 1
  fi
fi
