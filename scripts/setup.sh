#!/usr/bin/env bash
# Installs every Debian package the build and the tests need, only when missing,
# and generates the zh_CN.UTF-8 locale the program is tested under.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  wine64 wine64-tools libwine-dev
  xvfb xauth x11-utils locales fonts-wqy-microhei
  libcurl4-openssl-dev libboost-regex-dev libboost-filesystem-dev libboost-system-dev
  libssl-dev libjsoncpp-dev libpugixml-dev libzip-dev libxlsxwriter-dev libgsf-1-dev
  libgtest-dev libgmock-dev zlib1g-dev libisal-dev
  libreoffice-calc-nogui gnumeric
  openssl python3 ca-certificates
  clang libclang-rt-dev
  chromium
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

SUDO=""
if [ "$(id -u)" != 0 ]; then SUDO="sudo"; fi

if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

if ! locale -a 2>/dev/null | grep -qi '^zh_CN\.utf-\?8$'; then
  echo "setup: generating zh_CN.UTF-8"
  if [ -f /etc/locale.gen ] && grep -q '^# *zh_CN.UTF-8' /etc/locale.gen; then
    $SUDO sed -i 's/^# *\(zh_CN.UTF-8 UTF-8\)/\1/' /etc/locale.gen
  elif ! grep -q '^zh_CN.UTF-8' /etc/locale.gen 2>/dev/null; then
    echo 'zh_CN.UTF-8 UTF-8' | $SUDO tee -a /etc/locale.gen >/dev/null
  fi
  $SUDO locale-gen >/dev/null
fi
