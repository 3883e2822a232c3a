#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Benchmark of the editor's viewer against pdftoppm, on the 1000-page text document:
#  - page view and thumbnails: pages drawn through the editor's render queue at the
#    resolution the view uses at 100 % (96 dpi) and the thumbnails use (an A4 page into
#    112 x 148 px), against pdftoppm at the same resolution; whole processes side by
#    side with farm-bench (medians and the ratio), and the probe's own per-page figure;
#  - scrolling: the editor window scrolled from the first page to the last and back,
#    thumbnails shown, with the longest time the user-interface thread kept its event
#    loop waiting (the target is 50 ms at most);
#  - opening long documents: the editor from its start until page 1 is drawn, and its
#    peak memory until then, at 10,000 and 100,000 pages (targets at 100,000: 1 s and
#    600 MB), beside pdftoppm and mutool drawing page 1 of the same file; 200,000 pages
#    must open. Then, once, the time until the page tree read behind page 1 is done and
#    every page size known, with the longest wait of the event loop meanwhile. The files
#    repeat a 4-page QPdfWriter document (qpdf --empty --pages).
#
#   bench/viewer.sh                   # RUNS=5 each
#   RUNS=9 PAGES=200 bench/viewer.sh
#   ONLY=open bench/viewer.sh         # the opening of long documents alone
set -euo pipefail

HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
SOURCE=${BENCH_SOURCE:-$(dirname "$HERE")}
BUILD=${BENCH_BUILD:-/tmp/pdfbg-viewer-bench-build}
WORK=${BENCH_WORK:-/tmp/pdfbg-viewer-bench}
RUNS=${RUNS:-5}
PAGES=${PAGES:-100}          # pages drawn in each timed run of the page view
VIEW_DPI=96                  # 100 % on a 96 dpi screen, the view's actual size
THUMB_DPI=12.66              # 72 * min(112 / 595, 148 / 842): an A4 page in a thumbnail

say() { echo "== $*" >&2; }

say "building in $BUILD"
cmake -S "$SOURCE" -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPDFBG_BUILD_TESTS=OFF >/dev/null
cmake --build "$BUILD" -j"${JOBS:-6}" --target viewerprobe pdfbg_bench >/dev/null
PROBE=$BUILD/out/bin/viewerprobe
export QT_QPA_PLATFORM=offscreen
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d)}

mkdir -p "$WORK/out"
cd "$WORK"
[ -f text.pdf ] || "$BUILD/out/bin/pdfbg_bench" text text.pdf 1000

compare() { # compare NAME PAGES DPI
  local name=$1 pages=$2 dpi=$3
  say "$name: $pages pages at $dpi dpi, the editor's render queue vs pdftoppm"
  farm-bench -n "$RUNS" --timeout 600 \
    --vs "pdftoppm -r $dpi -f 1 -l $pages text.pdf out/p" \
    -- "$PROBE" render text.pdf "$pages" "$dpi"
  "$PROBE" render text.pdf "$pages" "$dpi" 2>/dev/null
  local start end
  start=$(date +%s%N)
  pdftoppm -r "$dpi" -f 1 -l "$pages" text.pdf out/p
  end=$(date +%s%N)
  echo "pdftoppm pages=$pages dpi=$dpi total_ms=$(( (end - start) / 1000000 ))"
  rm -f out/p*
}

# The median of the NAME=value figures a command prints, over RUNS runs.
median_of() { # median_of NAME COMMAND...
  local name=$1
  shift
  for _ in $(seq "$RUNS"); do "$@" 2>/dev/null; done |
    grep -o "$name=[0-9.]*" | cut -d= -f2 | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'
}

make_long() { # make_long PAGES: open-PAGES.pdf, the 4-page seed repeated
  [ -f seed.pdf ] || "$BUILD/out/bin/pdfbg_bench" text seed.pdf 4
  if [ ! -f "open-$1.pdf" ]; then
    # shellcheck disable=SC2046 # one argument per copy
    qpdf --empty --pages $(yes seed.pdf | head -n $(($1 / 4))) -- "open-$1.pdf"
  fi
}

open_long() { # open_long PAGES
  local pages=$1 file=open-$1.pdf
  make_long "$pages"
  say "opening $pages pages: the editor until page 1 is drawn, against pdftoppm page 1"
  farm-bench -n "$RUNS" --timeout 900 --vs "pdftoppm -r $VIEW_DPI -f 1 -l 1 $file out/p" -- "$PROBE" open "$file"
  say "opening $pages pages: the editor until page 1 is drawn, against mutool draw page 1"
  farm-bench -n "$RUNS" --timeout 900 --vs "mutool draw -q -r $VIEW_DPI -o out/m.png $file 1" -- "$PROBE" open "$file"
  echo "editor pages=$pages first_page_ms=$(median_of first_page_ms "$PROBE" open "$file")" \
    "peak_rss_mib=$(median_of peak_rss_mib "$PROBE" open "$file") (medians of $RUNS, from inside)"
  "$PROBE" ready "$file" 2>/dev/null | grep -v first_page_ms
  rm -f out/p* out/m.png
}

if [ "${ONLY:-}" != open ]; then
  compare "page view at 100 %" "$PAGES" "$VIEW_DPI"
  compare "thumbnails" 1000 "$THUMB_DPI"

  say "scrolling through 1000 pages and back, thumbnails shown"
  "$PROBE" scroll text.pdf 2> >(grep -v 'propagateSizeHints\|XDG_RUNTIME_DIR' >&2)
fi

open_long 10000
open_long 100000
say "200000 pages must open"
make_long 200000
"$PROBE" open open-200000.pdf 2>/dev/null
