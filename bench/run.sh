#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Benchmark of the command line and the preview against plain qpdf and the peers.
# Builds its own inputs, times every command RUNS times in alternation and prints
# medians, ratios to a plain qpdf rewrite, sizes, sharing and peak memory.
#
#   bench/run.sh                 # everything, 5 runs each
#   RUNS=9 bench/run.sh
#   BENCH_SOURCE=/some/tree BENCH_BUILD=/tmp/b BENCH_WORK=/tmp/w bench/run.sh
set -euo pipefail

HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=bench/common.sh
. "$HERE/common.sh"
WORK=${BENCH_WORK:-/tmp/pdfbg-bench}
RUNS=${RUNS:-5}
CHAPTERS=${CHAPTERS:-46}   # about 320 pages
COLOR=ff8800
OPACITY=60

# What it needs, from Debian, when it may install.
need=()
command -v qpdf >/dev/null || need+=(qpdf)
command -v pdftk >/dev/null || need+=(pdftk-java)
command -v pdftoppm >/dev/null || need+=(poppler-utils)
command -v img2pdf >/dev/null || need+=(img2pdf)
[ -x /usr/bin/time ] || need+=(time)
command -v python3 >/dev/null || need+=(python3)
if [ ${#need[@]} -gt 0 ]; then
  if [ "$(id -u)" = 0 ]; then
    say "installing ${need[*]}"
    DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${need[@]}" >&2
  else
    echo "missing: ${need[*]} (run as root to install them)" >&2
    exit 1
  fi
fi

bench_build_cli "${JOBS:-8}"

mkdir -p "$WORK"
cd "$WORK"
rm -f raw.txt errors.log

say "building inputs in $WORK"
"$HELPER" text text.pdf 1000
"$HELPER" document doc.pdf "$CHAPTERS" >/dev/null
"$HELPER" repeat doc.pdf doc4.pdf 4
"$HELPER" photo photo.jpg 3000 2000
"$HELPER" screenshot shot.png 1600 1000
# The peers are given the same background as a one-page A4 PDF.
"$HELPER" bgpage bg-color.pdf 595.276 841.89 "#$COLOR"
"$HELPER" bgpage bg-photo.pdf 595.276 841.89 photo.jpg
# The preview's page, and that page with the photo on it at full size.
qpdf --empty --pages doc.pdf 5 -- page.pdf
qpdf page.pdf --underlay bg-photo.pdf -- photopage.pdf
# The photo as the best lossless converter places it: its JPEG bytes on a page of their own.
img2pdf photo.jpg -o bg-img2pdf.pdf
INPUTS=(text doc doc4)

# measure NAME INPUT CMD...: one timed run; wall microseconds and peak KB to raw.txt.
measure() {
  local name=$1 input=$2
  shift 2
  local start end rc=0
  start=$(date +%s%N)
  /usr/bin/time -f %M -o mem.tmp "$@" >/dev/null 2>>errors.log || rc=$?
  end=$(date +%s%N)
  if [ "$rc" -ne 0 ]; then
    echo "$name on $input exited with $rc" >>errors.log
  fi
  echo "$input $name $(((end - start) / 1000)) $(tail -n1 mem.tmp) $rc" >>raw.txt
}

say "timing, $RUNS runs each, alternating"
for run in $(seq "$RUNS"); do
  for f in "${INPUTS[@]}"; do
    measure plain "$f" qpdf "$f.pdf" "out-$f-plain.pdf"
    # --repeat=1: the one underlay page goes under every page, not only the first.
    measure qpdf_underlay "$f" qpdf "$f.pdf" --underlay bg-color.pdf --repeat=1 -- "out-$f-qpdf.pdf"
    measure qpdf_underlay_photo "$f" qpdf "$f.pdf" --underlay bg-photo.pdf --repeat=1 -- "out-$f-qpdfphoto.pdf"
    measure qpdf_underlay_img2pdf "$f" qpdf "$f.pdf" --underlay bg-img2pdf.pdf --repeat=1 -- "out-$f-img2pdf.pdf"
    measure pdftk_background "$f" pdftk "$f.pdf" background bg-color.pdf output "out-$f-pdftk.pdf"
    measure pdftk_background_photo "$f" pdftk "$f.pdf" background bg-photo.pdf output "out-$f-pdftkphoto.pdf"
    measure add_color "$f" "$CLI" add "$f.pdf" -o "out-$f-color.pdf" --color "$COLOR" --opacity "$OPACITY"
    measure add_image "$f" "$CLI" add "$f.pdf" -o "out-$f-image.pdf" --image photo.jpg --opacity "$OPACITY"
    measure add_png "$f" "$CLI" add "$f.pdf" -o "out-$f-png.pdf" --image shot.png --opacity "$OPACITY"
    measure show "$f" "$CLI" show "out-$f-color.pdf"
    measure remove "$f" "$CLI" remove "out-$f-color.pdf" -o "out-$f-removed.pdf"
  done
  say "run $run of $RUNS done"
done

say "sharing and preview"
: >sharing.txt
for f in "${INPUTS[@]}"; do
  for v in "$f.pdf" "out-$f-plain.pdf" "out-$f-color.pdf" "out-$f-image.pdf" "out-$f-png.pdf" "out-$f-qpdf.pdf" \
           "out-$f-pdftk.pdf" "out-$f-removed.pdf"; do
    echo "$v $("$HELPER" sharing "$v")" >>sharing.txt
  done
done
"$HELPER" preview page.pdf photo.jpg photopage.pdf $((RUNS * 3)) >preview.txt

for f in "${INPUTS[@]}"; do
  qpdf --check "out-$f-color.pdf" >/dev/null 2>&1 || echo "qpdf --check failed on out-$f-color.pdf" >>errors.log
  qpdf --check "out-$f-removed.pdf" >/dev/null 2>&1 || echo "qpdf --check failed on out-$f-removed.pdf" >>errors.log
  for tag in image png; do
    qpdf --check "out-$f-$tag.pdf" >/dev/null 2>&1 || echo "qpdf --check failed on out-$f-$tag.pdf" >>errors.log
  done
  # The photo is in the output as the file's own bytes.
  python3 -c 'import sys; sys.exit(open(sys.argv[1], "rb").read() not in open(sys.argv[2], "rb").read())' \
    photo.jpg "out-$f-image.pdf" || echo "out-$f-image.pdf does not hold photo.jpg byte for byte" >>errors.log
done

python3 - "$WORK" <<'EOF'
import os, statistics, sys
work = sys.argv[1]
os.chdir(work)
times, mems, fails = {}, {}, {}
for line in open("raw.txt"):
    inp, name, us, kb, rc = line.split()
    times.setdefault((inp, name), []).append(int(us) / 1000.0)
    mems.setdefault((inp, name), []).append(int(kb))
    if rc != "0":
        fails[(inp, name)] = rc
med = {k: statistics.median(v) for k, v in times.items()}
mem = {k: statistics.median(v) for k, v in mems.items()}
sharing = {}
for line in open("sharing.txt"):
    parts = line.split()
    sharing[parts[0]] = dict(zip(parts[1::2], map(int, parts[2::2])))
preview = dict((l.split()[0], float(l.split()[1])) for l in open("preview.txt"))
size = lambda p: os.path.getsize(p)
photo_bytes = size("photo.jpg")
shot_bytes = size("shot.png")
inputs = ["text", "doc", "doc4"]
names = ["plain", "qpdf_underlay", "qpdf_underlay_photo", "qpdf_underlay_img2pdf", "pdftk_background",
         "pdftk_background_photo", "add_color", "add_image", "add_png", "show", "remove"]
outputs = {"plain": "plain", "qpdf_underlay": "qpdf", "qpdf_underlay_photo": "qpdfphoto",
           "qpdf_underlay_img2pdf": "img2pdf", "pdftk_background": "pdftk", "pdftk_background_photo": "pdftkphoto",
           "add_color": "color", "add_image": "image", "add_png": "png", "remove": "removed"}
verdict = lambda ok: "met" if ok else "MISSED"

print()
print("Inputs: " + ", ".join("%s.pdf %d pages %d bytes" % (f, sharing[f + ".pdf"]["pages"], size(f + ".pdf"))
                            for f in inputs) + ", photo.jpg 3000x2000 %d bytes, shot.png 1600x1000 %d bytes"
      % (photo_bytes, shot_bytes))
print("Median of %d runs, milliseconds (ratio to the plain qpdf rewrite); output bytes; peak RSS KB" %
      len(times[("text", "plain")]))
print("%-24s" % "command" + "".join("%-40s" % f for f in inputs))
for n in names:
    row = "%-24s" % n
    for f in inputs:
        t = med[(f, n)]
        out = "out-%s-%s.pdf" % (f, outputs[n]) if n in outputs else None
        cell = "%.0f (%.2fx) %s %d" % (t, t / med[(f, "plain")], ("%d" % size(out)) if out else "-", mem[(f, n)])
        if (f, n) in fails:
            cell += " rc=" + fails[(f, n)]
        row += "%-40s" % cell
    print(row)

print()
print("Targets")
rows = []
for f in inputs:
    pages = sharing[f + ".pdf"]["pages"]
    plain = med[(f, "plain")]
    r = med[(f, "add_color")] / plain
    rows.append(("add --color <= 1.2x rewrite (%s)" % f, "%.2fx" % r, verdict(r <= 1.2)))
    r = med[(f, "add_image")] / plain
    rows.append(("add --image <= 1.2x rewrite (%s)" % f, "%.2fx" % r, verdict(r <= 1.2)))
    peer = med[(f, "qpdf_underlay_img2pdf")]
    rows.append(("add --image <= qpdf --underlay of the img2pdf page (%s)" % f,
                 "%.0f ms vs %.0f ms (%.2fx)" % (med[(f, "add_image")], peer, med[(f, "add_image")] / peer),
                 verdict(med[(f, "add_image")] <= peer)))
    for peer in ("qpdf_underlay", "pdftk_background"):
        rows.append(("  peer %s (%s)" % (peer, f), "%.2fx" % (med[(f, peer)] / plain), "-"))
    r = med[(f, "show")] / plain
    rows.append(("show <= 0.25x rewrite (%s)" % f, "%.2fx" % r, verdict(r <= 0.25)))
    r = med[(f, "remove")] / plain
    rows.append(("remove <= 1.2x rewrite (%s)" % f, "%.2fx" % r, verdict(r <= 1.2)))
    d = (size("out-%s-removed.pdf" % f) - size("out-%s-plain.pdf" % f)) / size("out-%s-plain.pdf" % f)
    rows.append(("remove output within 1%% of rewrite (%s)" % f, "%+.2f%%" % (d * 100), verdict(abs(d) <= 0.01)))
    g = (size("out-%s-color.pdf" % f) - size("out-%s-plain.pdf" % f)) / pages
    rows.append(("growth colour <= 300 B/page (%s)" % f, "%.0f B/page" % g, verdict(g <= 300)))
    for tag, what, picture in (("image", "jpeg", photo_bytes), ("png", "png", shot_bytes)):
        gi = size("out-%s-%s.pdf" % (f, tag)) - size("out-%s-plain.pdf" % f)
        allowed = picture + 2048 + 60 * pages
        rows.append(("growth %s <= file + 2 KB + 60 B/page (%s)" % (what, f),
                     "%d B, allowed %d B (%+d B beyond the file)" % (gi, allowed, gi - picture),
                     verdict(gi <= allowed)))
    q = mem[(f, "plain")]
    m = mem[(f, "add_color")]
    rows.append(("peak mem colour <= 1.5x qpdf (%s)" % f, "%d KB vs qpdf %d KB (%.2fx)" % (m, q, m / q),
                 verdict(m <= 1.5 * q)))
    m = mem[(f, "add_image")]
    rows.append(("peak mem photo <= 1.5x qpdf (%s)" % f, "%d KB vs qpdf %d KB (%.2fx)" % (m, q, m / q),
                 verdict(m <= 1.5 * q)))
# Per-page cost with and without shared content.
for n in ("add_color", "remove"):
    per = {f: (med[(f, n)] - 0) / sharing[f + ".pdf"]["pages"] for f in ("doc", "doc4")}
    rel = {f: med[(f, n)] / med[(f, "plain")] for f in ("doc", "doc4")}
    rows.append(("%s cost per page flat, doc vs doc4" % n,
                 "%.3f vs %.3f ms/page; %.2fx vs %.2fx rewrite" % (per["doc"], per["doc4"], rel["doc"], rel["doc4"]),
                 verdict(per["doc4"] <= per["doc"] * 1.1)))
s_in = sharing["doc4.pdf"]
for tag, what in (("color", "ours --color"), ("image", "ours --image"), ("png", "ours --image png"),
                  ("qpdf", "qpdf --underlay"),
                  ("pdftk", "pdftk background")):
    s = sharing["out-doc4-%s.pdf" % tag]
    # Kept: the input's streams plus the few a background adds, not one per page.
    kept = s["streams"] <= s_in["streams"] + 4
    rows.append(("shared streams stay shared, %s (doc4)" % what,
                 "%d pages, %d distinct content streams (input %d)" % (s["pages"], s["streams"], s_in["streams"]),
                 verdict(kept) if tag in ("color", "image", "png") else ("kept" if kept else "un-shared")))
b = preview["preview_bare_render_ms"]
c = preview["preview_color_refresh_ms"]
rows.append(("preview refresh colour <= 1.3x bare render", "%.1f ms vs %.1f ms (%.2fx)" % (c, b, c / b),
             verdict(c <= 1.3 * b)))
fp = preview["preview_fullsize_photo_render_ms"]
p = preview["preview_photo_refresh_ms"]
rows.append(("preview refresh photo <= 0.5x full-size photo render", "%.1f ms vs %.1f ms (%.2fx)" % (p, fp, p / fp),
             verdict(p <= 0.5 * fp)))
w = max(len(r[0]) for r in rows)
for r in rows:
    print("%-*s  %-58s %s" % (w, r[0], r[1], r[2]))
if os.path.getsize("errors.log") if os.path.exists("errors.log") else 0:
    print()
    print("Messages (errors.log):")
    seen = set()
    for line in open("errors.log"):
        if line not in seen:
            seen.add(line)
            print("  " + line.rstrip())
EOF
BENCH_SOURCE="$SOURCE" BENCH_BUILD="$BUILD" BENCH_WORK="$WORK/pdfsource" RUNS="$RUNS" "$HERE/pdfsource.sh" # a PDF page as the background
BENCH_SOURCE="$SOURCE" BENCH_BUILD="$BUILD" BENCH_WORK="$WORK" RUNS=3 "$HERE/batch.sh"  # the command line at scale
