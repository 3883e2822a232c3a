#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the libFuzzer programs (clang, ASan + UBSan) and runs them for a bounded time.
#
#   fuzz/run.sh [seconds-per-target] [target ...]
#       The smoke run (CI): one program after the other, corpora inside the build tree.
#   fuzz/run.sh --campaign [seconds-per-target] [target ...]
#       A campaign: every program at once, each on a core of its own, at most
#       PDFBG_FUZZ_JOBS (default: the number of cores) at a time. The corpora persist
#       between campaigns in PDFBG_FUZZ_CORPUS (default
#       ${XDG_CACHE_HOME:-~/.cache}/pdfbackground-fuzz), so each one starts where the
#       last stopped. Default length: 1800 seconds per program.
#
# Both end with a table of executions, coverage (libFuzzer's cov: edges and ft:
# features), corpus size and findings of this run (inputs kept under <findings>/<target>/),
# and exit non-zero when any program found something.
set -uo pipefail
cd "$(dirname "$0")/.."

campaign=0
if [ "${1:-}" = --campaign ]; then
  campaign=1
  shift
fi
seconds=${1:-$([ $campaign = 1 ] && echo 1800 || echo 60)}
shift || true
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  # Every program the tree has, so that a new one joins without touching this list.
  mapfile -t targets < <(sed -n 's/^pdfbg_add_fuzzer(\(fuzz_[a-z_]*\).*/\1/p' fuzz/CMakeLists.txt)
fi
build=${PDFBG_FUZZ_BUILD:-build/fuzz}
jobs=${PDFBG_FUZZ_JOBS:-$(nproc)}
[ "$jobs" -ge 1 ] 2>/dev/null || { echo "fuzz: PDFBG_FUZZ_JOBS must be a positive number" >&2; exit 2; }

if ! command -v clang++ >/dev/null; then
  echo "fuzz: clang++ is needed (Debian: apt-get install clang libclang-rt-14-dev)" >&2
  exit 2
fi
cmake -S . -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DPDFBG_FUZZ=ON -DPDFBG_BUILD_TESTS=OFF >/dev/null || exit 2
cmake --build "$build" -j"$jobs" --target fuzzers >/dev/null || { echo "fuzz: build failed" >&2; exit 2; }
build=$(cd "$build" && pwd)
# The commit measured: the tree as it was built, before the programs run.
commit=$(git rev-parse --short HEAD 2>/dev/null)$(git diff --quiet HEAD -- 2>/dev/null || echo '+changes')

if [ $campaign = 1 ]; then
  store=${PDFBG_FUZZ_CORPUS:-${XDG_CACHE_HOME:-$HOME/.cache}/pdfbackground-fuzz}
else
  store=$build
fi
mkdir -p "$store/logs"
store=$(cd "$store" && pwd)

export QT_QPA_PLATFORM=offscreen
# Fast unwinding on malloc: the full one costs the fuzzers nine tenths of their speed.
export ASAN_OPTIONS="detect_leaks=1:allocator_may_return_null=1"
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

max_len() {
  case $1 in
    fuzz_pagetext) echo 200 ;;
    fuzz_docsettings|fuzz_clioptions) echo 4096 ;;
    *) echo 65536 ;;
  esac
}

# Findings of this run only: older ones of the same store stay where they are.
started=$(mktemp)
trap 'rm -f "$started"' EXIT

run_one() {
  local t=$1 corpus="$store/corpus/$1" findings="$store/findings/$1" log="$store/logs/$1.log"
  mkdir -p "$corpus" "$findings"
  # The program writes its own seeds into the corpus at start-up. Pinned to one core
  # (-jobs is not used): the campaign is one process per program.
  PDFBG_FUZZ_SEEDS="$corpus" "$build/fuzz/$t" -max_total_time="$seconds" -timeout=30 -rss_limit_mb=3072 \
    -max_len="$(max_len "$t")" -print_final_stats=1 -artifact_prefix="$findings/" "$corpus" >"$log" 2>&1
  echo $? >"$log.rc"
}

if [ $campaign = 1 ]; then
  echo "fuzz: campaign of ${#targets[@]} program(s), ${seconds}s each, $jobs at a time; corpora in $store"
  for t in "${targets[@]}"; do
    while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n; done
    run_one "$t" &
  done
  wait
else
  for t in "${targets[@]}"; do run_one "$t"; done
fi

# The last status line ("#N  DONE  cov: C ft: F corp: ...") holds the coverage reached.
field() { grep -oE "$2: *[0-9]+" "$1" | tail -1 | grep -oE '[0-9]+$'; }

status=0
echo "commit ${commit:-unknown}, ${seconds}s per program"
printf '%-18s %12s %8s %7s %8s %7s %8s %s\n' target executions exec/s cov ft corpus findings kinds
for t in "${targets[@]}"; do
  log="$store/logs/$t.log" findings="$store/findings/$t"
  rc=$(cat "$log.rc" 2>/dev/null || echo 2)
  execs=$(field "$log" 'stat::number_of_executed_units')
  rate=$(field "$log" 'stat::average_exec_per_sec')
  cov=$(grep -oE 'cov: [0-9]+' "$log" | tail -1 | grep -oE '[0-9]+')
  ft=$(grep -oE 'ft: [0-9]+' "$log" | tail -1 | grep -oE '[0-9]+')
  corpus=$(find "$store/corpus/$t" -type f | wc -l)
  new=$(find "$findings" -type f -newer "$started" \( -name 'crash-*' -o -name 'leak-*' -o -name 'timeout-*' -o -name 'oom-*' \))
  found=$(printf '%s' "$new" | grep -c . || true)
  kinds=$(printf '%s\n' "$new" | grep . | xargs -r -n1 basename | sed 's/-.*//' | sort | uniq -c | tr -s ' ' | tr '\n' ' ')
  printf '%-18s %12s %8s %7s %8s %7s %8s %s\n' "$t" "${execs:-?}" "${rate:-?}" "${cov:-?}" "${ft:-?}" "$corpus" "$found" "$kinds"
  if [ "$rc" -ne 0 ] || [ "$found" -ne 0 ]; then
    status=1
    grep -m1 -A3 -E 'FAULT|ERROR: (AddressSanitizer|LeakSanitizer|libFuzzer)|runtime error' "$log" | sed 's/^/    /'
    echo "    log: $log"
  fi
done
exit $status
