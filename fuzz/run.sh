#!/usr/bin/env bash
# Builds the libFuzzer programs (clang, ASan + UBSan) and runs each for a bounded time.
#   fuzz/run.sh [seconds-per-target] [target ...]
# Prints the executions of each target and its findings (inputs kept under
# <build>/findings/<target>/); exits non-zero when any target found something.
set -uo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-60}
shift || true
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(fuzz_pagetext fuzz_docsettings fuzz_pdfcore fuzz_picture)
build=${PDFBG_FUZZ_BUILD:-build/fuzz}

if ! command -v clang++ >/dev/null; then
  echo "fuzz: clang++ is needed (Debian: apt-get install clang libclang-rt-14-dev)" >&2
  exit 2
fi
cmake -S . -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DPDFBG_FUZZ=ON -DPDFBG_BUILD_TESTS=OFF >/dev/null || exit 2
cmake --build "$build" -j"$(nproc)" --target fuzzers >/dev/null || { echo "fuzz: build failed" >&2; exit 2; }

export QT_QPA_PLATFORM=offscreen
# Fast unwinding on malloc: the full one costs the fuzzers nine tenths of their speed.
export ASAN_OPTIONS="detect_leaks=1:allocator_may_return_null=1"
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

max_len() {
  case $1 in
    fuzz_pagetext) echo 200 ;;
    fuzz_docsettings) echo 4096 ;;
    *) echo 65536 ;;
  esac
}

status=0
printf '%-18s %12s %8s %s\n' target executions findings "kinds"
for t in "${targets[@]}"; do
  corpus="$build/corpus/$t"
  findings="$build/findings/$t"
  mkdir -p "$corpus" "$findings"
  log="$build/$t.log"
  # The program writes its own seeds into the corpus at start-up.
  PDFBG_FUZZ_SEEDS="$corpus" "$build/fuzz/$t" -max_total_time="$seconds" -timeout=30 -rss_limit_mb=3072 \
    -max_len="$(max_len "$t")" -print_final_stats=1 -artifact_prefix="$findings/" "$corpus" >"$log" 2>&1
  rc=$?
  execs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' | tail -1)
  found=$(find "$findings" -type f \( -name 'crash-*' -o -name 'leak-*' -o -name 'timeout-*' -o -name 'oom-*' \) | wc -l)
  kinds=$(find "$findings" -type f -printf '%f\n' | sed 's/-.*//' | sort | uniq -c | tr -s ' ' | tr '\n' ' ')
  printf '%-18s %12s %8s %s\n' "$t" "${execs:-?}" "$found" "$kinds"
  if [ "$rc" -ne 0 ] || [ "$found" -ne 0 ]; then
    status=1
    grep -m1 -A3 -E 'FAULT|ERROR: (AddressSanitizer|LeakSanitizer|libFuzzer)|runtime error' "$log" | sed 's/^/    /'
    echo "    log: $log"
  fi
done
exit $status
