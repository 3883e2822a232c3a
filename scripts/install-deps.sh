#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Makes sure the Debian packages the build, the editor and the tests need are present:
# Qt 6 (the default build) and Qt 5 (the second build the tests run on).
# As root it installs what is missing; otherwise it names the command to run.
set -euo pipefail

packages=(
  cmake g++ make pkg-config binutils
  qt6-base-dev qt6-tools-dev qt6-tools-dev-tools qt6-l10n-tools qt6-svg-dev libqt6svg6
  libpoppler-qt6-dev qt6-translations-l10n libxcb1-dev
  qtbase5-dev qtbase5-dev-tools libqt5svg5-dev qttools5-dev qttools5-dev-tools
  libqpdf-dev libpoppler-qt5-dev
  qpdf poppler-utils qttranslations5-l10n
  clang libclang-rt-14-dev libjpeg-dev
  mupdf-tools ghostscript
  xvfb xcompmgr openbox x11-utils xauth libqt5x11extras5-dev xdotool
  parallel help2man bash-completion clang-format
  libnss3-tools
  debhelper dpkg-dev lintian appstream desktop-file-utils debootstrap
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

if [ "$(id -u)" -ne 0 ]; then
  echo "Missing Debian packages: ${missing[*]}" >&2
  echo "Install them with: sudo apt-get install ${missing[*]}" >&2
  exit 1
fi

echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
