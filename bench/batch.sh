#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Benchmark of the command line at scale, against what a user would run instead:
#   - show beside qpdf --show-npages on the same file, --help's peak memory beside qpdf --version's;
#   - 200 files of 20 pages: add with --jobs N beside --jobs 1, a shell loop of qpdf --underlay,
#     a shell loop of pdftk background and parallel qpdf --underlay with the same N jobs;
#   - peak memory per job, and whether memory grows with the files.
# Prints medians, ratios and met/missed for each target.
#
#   bench/batch.sh                          # N = the cores, at most 8
#   BATCH_JOBS=4 BATCH_FILES=100 RUNS=3 bench/batch.sh
#   BENCH_BUILD=/tmp/b BENCH_WORK=/tmp/w bench/batch.sh   # bench/run.sh hands its own over
set -euo pipefail

HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=bench/common.sh
. "$HERE/common.sh"
WORK=${BENCH_WORK:-/tmp/pdfbg-bench}/batch
RUNS=${RUNS:-3}
FILES=${BATCH_FILES:-200}
PAGES=20
cores=$(nproc)
JOBS=${BATCH_JOBS:-$((cores < 8 ? cores : 8))}
COLOR=ff8800

bench_needs batch qpdf pdftk parallel farm-bench /usr/bin/time python3

say "building in $BUILD"
# A tree configured already (bench/run.sh's, or a developer's) keeps its settings.
[ -f "$BUILD/CMakeCache.txt" ] ||
  cmake -S "$SOURCE" -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPDFBG_BUILD_TESTS=OFF >/dev/null
cmake --build "$BUILD" -j"$JOBS" --target pdfbackground_cli pdfbg_bench >/dev/null
CLI=$BUILD/out/bin/pdfbackground
HELPER=$BUILD/out/bin/pdfbg_bench
export QT_QPA_PLATFORM=offscreen

bench_fresh_work in out
say "building $FILES inputs of $PAGES pages in $WORK"
"$HELPER" document doc.pdf 4 >/dev/null
qpdf --empty --pages doc.pdf 1-$PAGES -- page20.pdf
"$HELPER" bgpage bg-color.pdf 595.276 841.89 "#$COLOR"
for i in $(seq -w 1 "$FILES"); do cp page20.pdf "in/file-$i.pdf"; done
ls in/*.pdf >list.txt
"$CLI" add page20.pdf -o shown.pdf --color "$COLOR"

# Commands as one line each (farm-bench runs them with no shell: loops go through sh -c).
ours() { echo "$CLI add --files-from $WORK/list.txt --output-dir $WORK/out/ours$1 --color $COLOR --quiet --jobs $1"; }
qpdf_loop="sh -c 'for f in in/*.pdf; do qpdf \"\$f\" --underlay bg-color.pdf --repeat=1 -- out/qpdf-\${f#in/}; done'"
pdftk_loop="sh -c 'for f in in/*.pdf; do pdftk \"\$f\" background bg-color.pdf output out/pdftk-\${f#in/}; done'"
parallel_qpdf="parallel --will-cite -j $JOBS qpdf {} --underlay bg-color.pdf --repeat=1 -- out/parallel-{/} :::: list.txt"

# bench NAME RUNS A B: farm-bench A against B; keeps "NAME medianA medianB ratio peakA peakB".
bench() {
  local name=$1 runs=$2 a=$3 b=$4 log
  log=$(mktemp)
  local warmup=$((runs > 1 ? 1 : 0))
  eval "farm-bench -n $runs --warmup $warmup --timeout 3000 --vs \"\$b\" -- $a" >"$log" 2>&1 || { cat "$log" >&2; exit 1; }
  awk -v name="$name" '
    $1 == "A" && $2 == "wall" { a = $4 } $1 == "B" && $2 == "wall" { b = $4 }
    $1 == "A/B" && $2 == "wall" { r = $4 }
    $1 == "A" && $2 == "peak" { pa = $4 } $1 == "B" && $2 == "peak" { pb = $4 }
    END { print name, a, b, r, pa, pb }' "$log" >>figures.txt
  rm -f "$log"
}
: >figures.txt
load_before=$(cut -d' ' -f1 /proc/loadavg)

say "show and --help"
bench show 20 "$CLI show shown.pdf" "qpdf --show-npages shown.pdf"
# farm-bench cannot read a peak below its own; /usr/bin/time can.
peak() { /usr/bin/time -f %M -o peak.tmp "$@" >/dev/null 2>&1 || true; tail -n1 peak.tmp; }
help_peaks=() qpdf_peaks=()
for _ in 1 2 3 4 5; do
  help_peaks+=("$(peak "$CLI" --help)")
  qpdf_peaks+=("$(peak qpdf --version)")
done
median() { printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
echo "help_peak_kb $(median "${help_peaks[@]}") $(median "${qpdf_peaks[@]}")" >>figures.txt

say "$FILES files: $JOBS jobs against one job, $RUNS runs each"
bench jobs "$RUNS" "$(ours "$JOBS")" "$(ours 1)"
say "against a shell loop of qpdf --underlay"
bench qpdf_loop "$RUNS" "$(ours "$JOBS")" "$qpdf_loop"
say "against parallel qpdf --underlay with $JOBS jobs"
bench parallel_qpdf "$RUNS" "$(ours "$JOBS")" "$parallel_qpdf"
say "against a shell loop of pdftk background (one run: the JVM starts for every file)"
bench pdftk_loop 1 "$(ours "$JOBS")" "$pdftk_loop"

say "memory per job"
for n in 1 "$JOBS"; do
  echo "mem_jobs_$n $(peak $(ours "$n"))" >>figures.txt
done
head -n $((FILES / 4)) list.txt >quarter.txt
echo "mem_quarter $(peak "$CLI" add --files-from quarter.txt --output-dir out/quarter --color "$COLOR" --jobs "$JOBS")" >>figures.txt

python3 - "$JOBS" "$FILES" "$load_before" "$(cut -d' ' -f1 /proc/loadavg)" <<'PY'
import sys
jobs, files = int(sys.argv[1]), int(sys.argv[2])
f = {}
for line in open("figures.txt"):
    parts = line.split()
    f[parts[0]] = parts[1:]
def verdict(ok): return "met" if ok else "MISSED"
print(f"\nbatch bench: {files} files of 20 pages, {jobs} jobs (medians; ratios pair by pair); "
      f"load average {sys.argv[3]} before, {sys.argv[4]} after: other work on the machine slows the jobs' scaling")
s = f["show"]
print(f"  show            {float(s[0])*1000:7.1f} ms  qpdf --show-npages {float(s[1])*1000:6.1f} ms  ratio {float(s[2]):.2f}  (target <= 1.2: {verdict(float(s[2]) <= 1.2)})")
h = f["help_peak_kb"]
hr = int(h[0]) / int(h[1])
print(f"  --help peak     {int(h[0])/1024:7.1f} MiB qpdf --version      {int(h[1])/1024:6.1f} MiB ratio {hr:.2f}  (target <= 1.3: {verdict(hr <= 1.3)})")
j = f["jobs"]
t_n, t_1 = float(j[0]), float(j[1])
speedup = t_1 / t_n
print(f"  add, {jobs} jobs     {t_n:7.2f} s   one job {t_1:7.2f} s   rate {files/t_n:6.0f} files/s against {files/t_1:5.0f}: "
      f"{speedup:.2f}x = {speedup/jobs:.2f} x jobs  (target >= 0.7 x jobs: {verdict(speedup >= 0.7 * jobs)})")
for key, label in (("qpdf_loop", "shell loop of qpdf --underlay"), ("parallel_qpdf", f"parallel -j {jobs} qpdf --underlay"),
                   ("pdftk_loop", "shell loop of pdftk background")):
    r = f[key]
    print(f"  against {label:34s} {float(r[1]):7.2f} s  ours {float(r[0]):6.2f} s  ratio {float(r[2]):.3f}  (target < 1: {verdict(float(r[2]) < 1)})")
m1, mn, mq = int(f["mem_jobs_1"][0]), int(f[f"mem_jobs_{jobs}"][0]), int(f["mem_quarter"][0])
print(f"  peak memory: 1 job {m1/1024:.1f} MiB, {jobs} jobs {mn/1024:.1f} MiB "
      f"(per job beyond the first {(mn-m1)/1024/max(jobs-1,1):.1f} MiB); {files//4} files with {jobs} jobs {mq/1024:.1f} MiB "
      f"(grows with jobs, not files: {verdict(mn <= mq * 1.15 + 2048)})")
PY
