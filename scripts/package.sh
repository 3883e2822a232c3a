#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package with debhelper (debian/): the Qt 6 release build in the system
# layout, written as dist/pdfbackground_<version>_<arch>.deb. The tree is copied to
# build/package/ first, so the source stays clean and dpkg-buildpackage's files stay there.
#   scripts/package.sh      # PDFBG_JOBS=N: N jobs (default: the cores);
#                           # PDFBG_PACKAGE_CMAKE_ARGS: more CMake options (-DPDFBG_QT_MAJOR=5)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

missing=()
for tool in dpkg-buildpackage dh dpkg-checkbuilddeps; do
  command -v "$tool" >/dev/null || missing+=("$tool")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "package: ${missing[*]} not found (apt-get install debhelper dpkg-dev, or scripts/install-deps.sh)" >&2
  exit 1
fi

# The package's version is the project's: debian/changelog must say the same.
project_version=$(sed -n 's/^project(pdfbackground VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
package_version=$(dpkg-parsechangelog -S Version)
if [ "$project_version" != "$package_version" ]; then
  echo "package: CMakeLists.txt says version $project_version, debian/changelog $package_version" >&2
  exit 1
fi

stage=$root/build/package
src=$stage/pdfbackground-$package_version
rm -rf "$stage"
mkdir -p "$src"
tar -C "$root" --exclude='./build*' --exclude=./dist --exclude=./.git -cf - . | tar -C "$src" -xf -

# PDFBG_PACKAGE_CMAKE_ARGS: more CMake options for the package's build (-DPDFBG_QT_MAJOR=5).
cmake_args=${PDFBG_PACKAGE_CMAKE_ARGS:-}
if command -v ccache >/dev/null; then
  cmake_args+=" -DCMAKE_CXX_COMPILER_LAUNCHER=ccache"
fi
jobs=${PDFBG_JOBS:-$(nproc)}
echo "== Building the package (dpkg-buildpackage, $jobs jobs; log: $stage/build.log)"
if ! (cd "$src" && PDFBG_PACKAGE_CMAKE_ARGS=$cmake_args DEB_BUILD_OPTIONS="parallel=$jobs noddebs" \
  dpkg-buildpackage -b -us -uc) >"$stage/build.log" 2>&1; then
  tail -n 40 "$stage/build.log" >&2
  echo "package: dpkg-buildpackage failed (the whole log: $stage/build.log)" >&2
  exit 1
fi

mkdir -p dist
rm -f dist/pdfbackground_*.deb
cp "$stage"/pdfbackground_"$package_version"_*.deb dist/
for deb in dist/pdfbackground_"$package_version"_*.deb; do
  echo "package: $deb"
done
