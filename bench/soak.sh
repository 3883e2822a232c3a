#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The soak through the real editor and its real settings dialog: CYCLES times add (a
# colour, a picture or a page of a PDF, in turn), update, delete, undo and redo on a
# 300-page document, once offscreen and once on a real X server (Xvfb). Each run prints
# resident memory, open file handles, threads and the files in the core's working folder
# before, during and after; the figures should be flat after the warm-up, and no preview
# file may be left.
#
#   bench/soak.sh                 # 500 cycles, both platforms
#   CYCLES=50 PLATFORMS=offscreen bench/soak.sh
#   PDFBG_SOAK_REOPEN=100 bench/soak.sh   # the file opened again every 100 cycles: the undo
#                                         # history goes with the document, a leak stays
set -euo pipefail

HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
SOURCE=${BENCH_SOURCE:-$(dirname "$HERE")}
BUILD=${BENCH_BUILD:-/tmp/pdfbg-soak-build}
WORK=${BENCH_WORK:-/tmp/pdfbg-soak}
CYCLES=${CYCLES:-500}
PAGES=${PAGES:-300}
PLATFORMS=${PLATFORMS:-"offscreen xvfb"}

say() { echo "== $*" >&2; }

say "building in $BUILD"
# A tree configured already (BENCH_BUILD=build/release) keeps its settings, tests included.
if [ -f "$BUILD/CMakeCache.txt" ]; then
  cmake -S "$SOURCE" -B "$BUILD" >/dev/null
else
  cmake -S "$SOURCE" -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPDFBG_BUILD_TESTS=OFF >/dev/null
fi
cmake --build "$BUILD" -j8 --target pdfbg_soak pdfbg_bench >/dev/null
BIN=$BUILD/out/bin
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d)}

mkdir -p "$WORK"
cd "$WORK"
QT_QPA_PLATFORM=offscreen "$BIN/pdfbg_bench" text document.pdf "$PAGES"
QT_QPA_PLATFORM=offscreen "$BIN/pdfbg_bench" photo picture.jpg 640 480
QT_QPA_PLATFORM=offscreen "$BIN/pdfbg_bench" letterhead letterhead.pdf 2

status=0
for platform in $PLATFORMS; do
  cp document.pdf "soak-$platform.pdf"
  say "$platform: $CYCLES cycles on $PAGES pages"
  # The core's working folder is a fresh one under TMPDIR for each run.
  tmp=$(mktemp -d "$WORK/tmp-$platform-XXXXXX")
  case $platform in
    offscreen) run=(env QT_QPA_PLATFORM=offscreen TMPDIR="$tmp") ;;
    # With a window manager, as on a desktop: without one the server refuses focus to a
    # dialog not yet mapped, and Qt prints a BadMatch for it.
    xvfb) run=(env -u QT_QPA_PLATFORM TMPDIR="$tmp" xvfb-run -a -s "-screen 0 1280x1024x24"
               sh -c 'openbox >/dev/null 2>&1 & wm=$!; sleep 1; "$@"; rc=$?; kill $wm; exit $rc' sh) ;;
    *) echo "unknown platform $platform" >&2; exit 2 ;;
  esac
  "${run[@]}" "$BIN/pdfbg_soak" "$CYCLES" "soak-$platform.pdf" "$WORK/picture.jpg" "$WORK/letterhead.pdf" \
    | tee "soak-$platform.txt" || status=1
  left=$(find "$tmp" -mindepth 1 | wc -l)
  echo "# files left in TMPDIR after the run: $left"
  [ "$left" -eq 0 ] || { find "$tmp" -mindepth 1 | sed 's/^/#   /'; status=1; }
  rm -rf "$tmp"
done
exit $status
