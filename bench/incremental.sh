#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Benchmark of an incremental save in place against rewriting the file with qpdf: a scan of
# PAGES JPEG pages of about MB megabytes each (random noise, made at bench time; 300 x 3 MB
# by default, about 900 MB), `add --incremental --in-place` beside `qpdf IN OUT`, run in
# turn (A B A B ...) so that the ratio is taken pair by pair. Prints the medians, the
# median of the pair ratios, the bytes each add appended and met/missed for the target
# (the add costs at most 2 % of the rewrite).
#
#   bench/incremental.sh
#   RUNS=9 PAGES=100 MB=3 bench/incremental.sh
#   BENCH_BUILD=/tmp/b BENCH_WORK=/tmp/w bench/incremental.sh
set -euo pipefail

HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=bench/common.sh
. "$HERE/common.sh"
WORK=${BENCH_WORK:-/tmp/pdfbg-bench}/incremental
RUNS=${RUNS:-5}
PAGES=${PAGES:-300}
MB=${MB:-3}
TARGET=0.02

bench_needs incremental qpdf python3
bench_build_cli "${JOBS:-8}"

bench_fresh_work
say "making a scan of $PAGES pages of about $MB MB each"
"$HELPER" scanned scan.pdf "$PAGES" "$MB" 10
say "scan.pdf: $(du -h scan.pdf | cut -f1)"
# The file is read from the page cache in both commands, as a second run of either would.
cat scan.pdf >/dev/null

python3 - "$RUNS" "$CLI" "$TARGET" <<'PY'
import os, statistics, subprocess, sys, time

runs, cli, target = int(sys.argv[1]), sys.argv[2], float(sys.argv[3])
add = [cli, "add", "scan.pdf", "--color", "ffffee", "--opacity", "30", "--incremental", "--in-place"]
rewrite = ["qpdf", "scan.pdf", "rewritten.pdf"]

def timed(command):
    start = time.perf_counter()
    subprocess.run(command, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return time.perf_counter() - start

timed(add); timed(rewrite)  # warm-up, not counted
adds, rewrites, appended = [], [], []
for _ in range(runs):
    before = os.path.getsize("scan.pdf")
    adds.append(timed(add))
    appended.append(os.path.getsize("scan.pdf") - before)
    rewrites.append(timed(rewrite))
ratios = [a / r for a, r in zip(adds, rewrites)]
ratio = statistics.median(ratios)
print(f"add --incremental --in-place  median {statistics.median(adds):.3f} s  "
      f"(min {min(adds):.3f}, max {max(adds):.3f}), appended {statistics.median(appended):.0f} bytes a run")
print(f"qpdf scan.pdf rewritten.pdf   median {statistics.median(rewrites):.3f} s  "
      f"(min {min(rewrites):.3f}, max {max(rewrites):.3f})")
print(f"ratio add/qpdf, median of {runs} pairs: {ratio:.4f}  target <= {target}: "
      + ("met" if ratio <= target else "missed"))
PY
check=$(qpdf --check scan.pdf 2>&1 | tail -1)
say "qpdf --check of the updated scan: $check"
