#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The ThreadSanitizer leg: builds the threaded tests (workers, command flows, background
# flows, the PDF core, the dialog's preview and apply) with TSan and runs each. Any report
# that scripts/tsan.supp does not cover fails the leg, as does a failing test; the report
# is printed and the whole log kept in BUILD/TEST.tsan.log. A report whose two accesses
# are both made inside Qt is Qt's own (scripts/tsan-reports.py) and is only counted.
#   scripts/tsan-leg.sh [BUILD_DIR]      (default build/tsan)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/tsan}
jobs=${PDFBG_JOBS:-$(nproc)}
tests=(tst_workers tst_commandflows tst_backgroundflows tst_pdfbackground tst_dialogpreviewapply)

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPDFBG_TSAN=ON >/dev/null
cmake --build "$build" -j"$jobs" --target "${tests[@]}" >/dev/null
# A report makes the program end with 66 once it is done; every report is printed.
export TSAN_OPTIONS="suppressions=$PWD/scripts/tsan.supp:halt_on_error=0:report_signal_unsafe=0:exitcode=66:second_deadlock_stack=1"
failed=0
for t in "${tests[@]}"; do
  log="$build/$t.tsan.log"
  status=0
  QT_QPA_PLATFORM=offscreen "$build/out/bin/$t" >"$log" 2>&1 || status=$?
  # 66 is TSan's: the reports are sorted below. Anything else is the test's own failure.
  [ "$status" -eq 0 ] || [ "$status" -eq 66 ] || { grep -E '^(FAIL!|Totals:)' "$log" || true; failed=1; }
  read -r ours qt < <(scripts/tsan-reports.py "$log" | head -1)
  if [ "$ours" -ne 0 ]; then
    scripts/tsan-reports.py "$log" | tail -n +2
    echo "tsan: $t: exit $status, $ours report(s) beyond scripts/tsan.supp (log: $log)"
    failed=1
  else
    echo "tsan: $t: exit $status, no report of ours ($qt inside Qt alone)"
  fi
done
[ "$failed" -eq 0 ] || { echo "tsan: FAILED"; exit 1; }
echo "tsan: every threaded test ran without a report"
