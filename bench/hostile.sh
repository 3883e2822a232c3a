#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Benchmark of the command line on hostile structure: every case a small file (or a path
# that is no file) made here, run once under a generous time bound, with its peak memory
# (/usr/bin/time), its time, its message and whether its input is as it was. Targets for
# every case: peak <= 1 GB, <= 60 s, one clear line when refused, the input intact.
#
#   bench/hostile.sh
#   BENCH_BUILD=/tmp/b BENCH_WORK=/tmp/w bench/hostile.sh
set -euo pipefail

HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
. "$HERE/common.sh"
WORK=${BENCH_WORK:-/tmp/pdfbg-bench}/hostile
bench_needs hostile qpdf fix-qdf python3 /usr/bin/time timeout sha256sum
bench_build_cli "${JOBS:-6}"
MAKE="python3 $HERE/hostile.py"

bench_fresh_work out
say "making the inputs in $WORK"
"$HELPER" document simple.pdf 2 >/dev/null
$MAKE deep deep.pdf 21000
$MAKE content-bomb content-bomb.pdf 2
$MAKE picture-bomb picture-bomb.pdf 2
"$CLI" add simple.pdf --color ff0000 -o ours.pdf
qpdf --qdf --object-streams=disable ours.pdf ours.qdf
$MAKE long-background ours.qdf long.qdf 2
fix-qdf long.qdf >long-background.pdf
$MAKE pages pages20000.pdf 20000 page
list=$(python3 -c 'print(",".join(["1-20000"] * 10000))')
printf '{"pages": "%s"}' "$(python3 -c 'print(",".join(["1-20000"] * 100000))')" >pages.json
$MAKE png big.png 8192
for i in 1 2 3 4 5 6 7 8; do cp simple.pdf "job-$i.pdf"; done
mkfifo pipe.pdf
mkdir -p folder.pdf

# case NAME INPUT COMMAND...: runs COMMAND, keeps "NAME exit seconds peakKiB intact lines message".
: >figures.txt
case_() {
  local name=$1 input=$2 before after status
  shift 2
  before=$( [ -f "$input" ] && sha256sum <"$input" || echo none)
  status=0
  /usr/bin/time -f '%e %M' -o time.tmp timeout 120 "$@" >/dev/null 2>err.tmp || status=$?
  after=$( [ -f "$input" ] && sha256sum <"$input" || echo none)
  local intact=yes
  [ "$before" = "$after" ] || intact=no
  # timeout and time both write a line when killed; the last is time's.
  read -r seconds peak < <(tail -n1 time.tmp)
  # A wrong command line's message is followed by the hint to --help, which is no second message.
  local lines
  lines=$(grep -vc '^pdfbackground: try "' err.tmp || true)
  echo "$name $status $seconds $peak $intact $lines $(head -n1 err.tmp | cut -c1-110)" >>figures.txt
}

say "running each case once"
case_ deep-tree deep.pdf "$CLI" add deep.pdf --color ff0000 -o out/deep.pdf
case_ deep-tree-as-pdf deep.pdf "$CLI" add simple.pdf --pdf deep.pdf -o out/deep-pdf.pdf
case_ content-bomb-show content-bomb.pdf "$CLI" show content-bomb.pdf
case_ content-bomb-add content-bomb.pdf "$CLI" add content-bomb.pdf --color ff0000 -o out/cb.pdf
case_ content-bomb-as-pdf content-bomb.pdf "$CLI" add simple.pdf --pdf content-bomb.pdf -o out/cb-pdf.pdf
case_ picture-bomb-add picture-bomb.pdf "$CLI" add picture-bomb.pdf --color ff0000 -o out/pb.pdf
case_ picture-bomb-as-pdf picture-bomb.pdf "$CLI" add simple.pdf --pdf picture-bomb.pdf -o out/pb-pdf.pdf
case_ long-background-show long-background.pdf "$CLI" show long-background.pdf
case_ long-background-remove long-background.pdf "$CLI" remove long-background.pdf -o out/lb.pdf
case_ fifo-input pipe.pdf "$CLI" show pipe.pdf
case_ fifo-settings simple.pdf "$CLI" add simple.pdf --settings pipe.pdf -o out/fifo.pdf
case_ device-settings simple.pdf "$CLI" add simple.pdf --settings /dev/zero -o out/zero.pdf
case_ folder-input folder.pdf "$CLI" show folder.pdf
case_ page-list-10000x pages20000.pdf "$CLI" add pages20000.pdf --color ff8800 --pages "$list" -o out/list.pdf
case_ page-list-settings pages20000.pdf "$CLI" add pages20000.pdf --settings pages.json -o out/list2.pdf
case_ png-8192-8-jobs big.png "$CLI" add job-1.pdf job-2.pdf job-3.pdf job-4.pdf job-5.pdf job-6.pdf job-7.pdf \
  job-8.pdf --image big.png --jobs 8 --output-dir out/jobs

python3 - <<'PY'
rows = [line.split(" ", 6) for line in open("figures.txt")]
print("\nhostile bench: each case once (peak: whole process, /usr/bin/time)")
print(f"  {'case':24} {'exit':>4} {'s':>7} {'peak MiB':>9} {'input':>6}  verdict  message")
missed = 0
for name, status, seconds, peak, intact, lines, *message in rows:
    status, seconds, peak_mib = int(status), float(seconds), int(peak) / 1024
    clear = status == 0 or (int(lines) == 1 and message and message[0].strip())
    ok = peak_mib <= 1024 and seconds <= 60 and status not in (124, 137) and status < 128 and clear and intact == "yes"
    missed += not ok
    print(f"  {name:24} {status:4} {seconds:7.2f} {peak_mib:9.1f} {intact:>6}  {'met' if ok else 'MISSED':7}  "
          f"{(message[0].strip() if message else '')}")
print(f"  targets: peak <= 1 GB, <= 60 s, one line when refused, input intact: "
      f"{'met' if not missed else f'MISSED in {missed} case(s)'}")
PY
