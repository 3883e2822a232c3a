#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Benchmark of printing to a PDF file: 43 pages (101-143) of a 615-page manual of text,
# tables and vector figures (made here with QPdfWriter), printed on A4 as the editor
# prints them. Prints the time (whole processes with farm-bench, medians, against
# pdftocairo -pdf of the same pages, as cairo-based viewers print) and the size of the
# printed file against the size of those pages taken out of the manual with qpdf.
# Targets: at most 2 s, at most 2x the size; no page printed as a picture.
#
#   bench/print.sh                      # RUNS=5
#   RUNS=9 PAGES=615 FIRST=101 LAST=143 bench/print.sh
set -euo pipefail

HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
SOURCE=${BENCH_SOURCE:-$(dirname "$HERE")}
BUILD=${BENCH_BUILD:-/tmp/pdfbg-print-bench-build}
WORK=${BENCH_WORK:-/tmp/pdfbg-print-bench}
RUNS=${RUNS:-5}
PAGES=${PAGES:-615}
FIRST=${FIRST:-101}
LAST=${LAST:-143}

say() { echo "== $*" >&2; }

say "building in $BUILD"
cmake -S "$SOURCE" -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPDFBG_BUILD_TESTS=OFF >/dev/null
cmake --build "$BUILD" -j8 --target printprobe >/dev/null
PROBE=$BUILD/out/bin/printprobe
export QT_QPA_PLATFORM=offscreen
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d)}

mkdir -p "$WORK"
cd "$WORK"
[ -f manual.pdf ] || "$PROBE" make manual.pdf "$PAGES"
qpdf manual.pdf --pages manual.pdf "$FIRST-$LAST" -- pages.pdf

say "pages $FIRST-$LAST of $PAGES printed to a PDF file: the editor vs pdftocairo -pdf"
farm-bench -n "$RUNS" --timeout 600 \
  --vs "pdftocairo -pdf -f $FIRST -l $LAST manual.pdf cairo.pdf" \
  -- "$PROBE" print manual.pdf "$FIRST" "$LAST" printed.pdf
"$PROBE" print manual.pdf "$FIRST" "$LAST" printed.pdf 2> >(grep -v 'propagateSizeHints\|XDG_RUNTIME_DIR' >&2)

qpdf --check printed.pdf >/dev/null
size() { stat -c %s "$1"; }
pages=$(size pages.pdf)
printed=$(size printed.pdf)
cairo=$(size cairo.pdf)
images=$(pdfimages -list printed.pdf | tail -n +3 | wc -l)
words=$(pdftotext -f 1 -l 1 printed.pdf - | wc -w)
echo "manual=$(size manual.pdf) pages_in_source=$pages printed=$printed pdftocairo=$cairo"
awk -v p="$printed" -v s="$pages" -v c="$cairo" \
  'BEGIN { printf "size ratio printed/source=%.2f pdftocairo/source=%.2f\n", p / s, c / s }'
echo "images in the printed file=$images words on its first page=$words"
