#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Benchmark of --pdf-pages cycle and repeat-last at scale: a target and a source of
# PAGES pages each (20,000 by default), every target page taking its own source page,
# timed against a plain rewrite of the target (qpdf in.pdf out.pdf), paired runs, with
# what the output adds beyond its two inputs per page. Targets: <= 2 x the plain
# rewrite's time, <= 60 bytes a page beyond the pages imported.
#
#   bench/cycle.sh
#   PAGES=5000 RUNS=5 bench/cycle.sh
set -euo pipefail

HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
. "$HERE/common.sh"
WORK=${BENCH_WORK:-/tmp/pdfbg-bench}/cycle
PAGES=${PAGES:-20000}
RUNS=${RUNS:-3}
for tool in qpdf farm-bench python3; do
  command -v "$tool" >/dev/null || { echo "cycle bench needs $tool" >&2; exit 1; }
done
bench_build_cli "${JOBS:-6}"

rm -rf "$WORK"
mkdir -p "$WORK"
cd "$WORK"
say "making a target and a source of $PAGES pages in $WORK"
python3 "$HERE/hostile.py" pages target.pdf "$PAGES" target
python3 "$HERE/hostile.py" pages source.pdf "$PAGES" source

: >figures.txt
for mapping in cycle repeat-last; do
  say "$mapping against a plain rewrite, $RUNS paired runs"
  log=$(mktemp)
  farm-bench -n "$RUNS" --warmup 1 --timeout 3000 --vs "qpdf target.pdf plain.pdf" -- \
    "$CLI" add target.pdf --pdf source.pdf --pdf-pages "$mapping" -o "out-$mapping.pdf" >"$log" 2>&1 ||
    { cat "$log" >&2; exit 1; }
  awk -v name="$mapping" -v size="$(stat -c %s "out-$mapping.pdf")" '
    $1 == "A" && $2 == "wall" { a = $4 } $1 == "B" && $2 == "wall" { b = $4 }
    $1 == "A/B" && $2 == "wall" { r = $4 } $1 == "A" && $2 == "peak" { p = $4 }
    END { print name, a, b, r, p, size }' "$log" >>figures.txt
  rm -f "$log"
done

python3 - "$PAGES" "$(stat -c %s target.pdf)" "$(stat -c %s source.pdf)" <<'PY'
import sys
pages, target, source = int(sys.argv[1]), int(sys.argv[2]), int(sys.argv[3])
print(f"\ncycle bench: {pages} pages, target {target} bytes, source {source} bytes (medians; ratio pair by pair)")
for line in open("figures.txt"):
    name, a, b, ratio, peak, size = line.split()
    added = (int(size) - target - source) / pages
    # Only the source pages the mapping uses are imported: all of them for cycle, all for repeat-last too.
    print(f"  {name:12} {float(a):7.2f} s  plain rewrite {float(b):6.2f} s  ratio {float(ratio):5.2f} "
          f"(target <= 2: {'met' if float(ratio) <= 2 else 'MISSED'})  peak {float(peak):6.1f} MiB  "
          f"output {int(size)} bytes, {added:6.0f} bytes a page beyond the inputs "
          f"(target <= 60: {'met' if added <= 60 else 'MISSED'})")
PY
