#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# How fast `pdfbackground show` starts and answers, beside `qpdf --show-npages` on the same
# file: one page, and 100,000 pages (made with qpdf --empty --pages) whose first page has
# the background. The two commands run in turn, A B A B ..., so that a machine whose speed
# drifts slows both alike; the figures are the medians and the median of the ratios pair
# by pair. Also counts the shared objects each program loads (LD_DEBUG=libs).
#
#   bench/startup.sh                     # 21 pairs on one page, 7 on 100,000 pages
#   RUNS=41 BIG_RUNS=11 bench/startup.sh
#   BENCH_BUILD=/tmp/b bench/startup.sh  # a build tree of its own (default /tmp/pdfbg-bench-build)
set -euo pipefail

HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
. "$HERE/common.sh"
WORK=${BENCH_WORK:-/tmp/pdfbg-bench}/startup
RUNS=${RUNS:-21}
BIG_RUNS=${BIG_RUNS:-7}
TARGET=1.5

bench_needs startup qpdf python3
bench_build_cli "${JOBS:-6}"

bench_fresh_work
say "building the inputs in $WORK"
"$HELPER" document doc.pdf 1 >/dev/null
qpdf --empty --pages doc.pdf 1 -- plain.pdf
"$CLI" add plain.pdf -o one.pdf --color ff8800
# 100 pages from one, then 100,000 from a thousand ranges of those (one argument each way).
qpdf --empty --pages one.pdf "$(python3 -c 'print(",".join(["1"] * 100))')" -- hundred.pdf
qpdf --empty --pages hundred.pdf "$(python3 -c 'print(",".join(["1-z"] * 1000))')" -- many.pdf
[ "$(qpdf --show-npages many.pdf)" = 100000 ] || { echo "many.pdf has not 100000 pages" >&2; exit 1; }
"$CLI" show many.pdf >/dev/null || { echo "no background found in many.pdf" >&2; exit 1; }

# The shared objects a run initialises, the program itself not counted.
objects() { LD_DEBUG=libs "$@" 2>&1 >/dev/null | grep -c 'calling init:' || true; }

python3 - "$CLI" "$RUNS" "$BIG_RUNS" "$TARGET" "$(objects "$CLI" show one.pdf)" "$(objects qpdf --show-npages one.pdf)" <<'PY'
import statistics, subprocess, sys, time

cli, runs, big_runs, target = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), float(sys.argv[4])
ours_objects, qpdf_objects = sys.argv[5], sys.argv[6]

def wall(command):
    start = time.perf_counter()
    done = subprocess.run(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    if done.returncode != 0:
        sys.exit(f"{' '.join(command)} ended with {done.returncode}")
    return time.perf_counter() - start

def paired(a, b, n):
    wall(a), wall(b)  # warm-up: files in the page cache, libraries mapped once
    ta, tb, ratios = [], [], []
    for _ in range(n):
        x, y = wall(a), wall(b)
        ta.append(x), tb.append(y), ratios.append(x / y)
    return statistics.median(ta), statistics.median(tb), statistics.median(ratios)

print(f"\nstartup bench: show against qpdf --show-npages (medians; ratio pair by pair)")
for name, path, n in (("1 page", "one.pdf", runs), ("100,000 pages", "many.pdf", big_runs)):
    a, b, r = paired([cli, "show", path], ["qpdf", "--show-npages", path], n)
    verdict = "met" if r <= target else "MISSED"
    print(f"  {name:14s} show {a*1000:8.1f} ms  qpdf {b*1000:8.1f} ms  ratio {r:5.2f}  "
          f"({n} pairs; target <= {target}: {verdict})")
print(f"  shared objects loaded by show on one page: {ours_objects}, by qpdf --show-npages: {qpdf_objects}")
PY
