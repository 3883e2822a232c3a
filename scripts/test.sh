#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the whole tree and runs the test suite: an optimised Qt 6 build (then its end-to-end
# tests on a real X server: the Xvfb leg runs on Qt 6 only), an optimised Qt 5 build (the
# whole suite, offscreen), and a Qt 6 build with AddressSanitizer and UndefinedBehaviorSanitizer
# (the sanitizer leg runs on Qt 6 only). Then a ThreadSanitizer build (Qt 6) of the threaded tests, and
# a short smoke run of each fuzz program (fuzz/run.sh runs them longer).
# After the Qt 6 release build, the Debian package is made and tried on a Debian 12 of its
# own (scripts/check-package.sh).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh

echo "== Formatting"
scripts/check-format.sh

jobs=$(nproc)
run_suite() {
  local dir=$1; shift
  cmake -S . -B "$dir" "$@" >/dev/null
  cmake --build "$dir" -j"$jobs"
  (cd "$dir" && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$jobs")
}

echo "== Release build and tests, Qt 6"
run_suite build/release -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPDFBG_QT_MAJOR=6

echo "== Xvfb leg (Qt 6): the end-to-end tests on a real X server, without and with a compositing manager"
scripts/xvfb-leg.sh build/release

echo "== Debian package: made from a clean clone, installed on a Debian 12 without the build dependencies"
scripts/check-package.sh

echo "== Release build and tests, Qt 5"
run_suite build/release-qt5 -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPDFBG_QT_MAJOR=5

echo "== AddressSanitizer + UndefinedBehaviorSanitizer build and tests, Qt 6"
# Full stacks on malloc so that the suppressions can name the library a leak comes from.
export ASAN_OPTIONS="detect_leaks=1:fast_unwind_on_malloc=0:strict_init_order=1"
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
run_suite build/asan -DCMAKE_BUILD_TYPE=Debug -DPDFBG_SANITIZE=ON -DPDFBG_QT_MAJOR=6

echo "== ThreadSanitizer build of the threaded tests: any report beyond scripts/tsan.supp fails"
unset ASAN_OPTIONS LSAN_OPTIONS UBSAN_OPTIONS
PDFBG_JOBS=$jobs scripts/tsan-leg.sh build/tsan

echo "== Fuzz smoke run (a few seconds per program)"
if command -v clang++ >/dev/null; then
  PDFBG_FUZZ_BUILD=build/fuzz fuzz/run.sh 5
else
  echo "fuzz: skipped, clang++ is not installed (apt-get install clang libclang-rt-14-dev)"
fi
