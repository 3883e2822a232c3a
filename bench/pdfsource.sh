#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A page of another PDF as the background (a letterhead), against the tools a user would
# pick instead: qpdf --underlay and pdftk background / multibackground, side by side in
# one run, timed with farm-bench (A/B pairs, medians). Prints ratios, sizes and sharing.
#
#   bench/pdfsource.sh           # 5 runs each
#   RUNS=9 bench/pdfsource.sh
#   JOBS=4 bench/pdfsource.sh    # build with 4 jobs (all the cores otherwise)
#   BENCH_SOURCE=/some/tree BENCH_BUILD=/tmp/b BENCH_WORK=/tmp/w bench/pdfsource.sh
set -euo pipefail

HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=bench/common.sh
. "$HERE/common.sh"
WORK=${BENCH_WORK:-/tmp/pdfbg-bench-pdfsource}
RUNS=${RUNS:-5}
CHAPTERS=${CHAPTERS:-46} # about 320 pages, 1292 when repeated four times

for tool in qpdf pdftk farm-bench python3; do
  command -v "$tool" >/dev/null || { echo "missing: $tool" >&2; exit 1; }
done

bench_build_cli "${JOBS:-$(nproc)}"

mkdir -p "$WORK"
cd "$WORK"
rm -f farm-*.txt

say "building inputs in $WORK"
"$HELPER" text text.pdf 1000
"$HELPER" document doc.pdf "$CHAPTERS" >/dev/null
"$HELPER" repeat doc.pdf doc4.pdf 4
"$HELPER" letterhead letterhead.pdf 1
"$HELPER" letterhead stationery.pdf 3
# The letterhead page's own objects as qpdf writes them alone: the upper bound of what an
# import may add once (it also counts that file's catalog, page tree and xref).
qpdf --empty --pages letterhead.pdf 1 -- letterhead-alone.pdf

# pair NAME A B: farm-bench runs A and B in turn; the medians go to farm-NAME.txt.
pair() {
  local name=$1 a=$2 b=$3
  # shellcheck disable=SC2086
  farm-bench -n "$RUNS" --timeout 3000 --vs "$b" -- $a >"farm-$name.txt" 2>&1 || {
    echo "farm-bench failed for $name:" >&2
    cat "farm-$name.txt" >&2
    exit 1
  }
}

OURS="$CLI add text.pdf -o out-text-ours.pdf --pdf letterhead.pdf"
say "timing, $RUNS runs each, in pairs"
pair plain "$OURS" "qpdf text.pdf out-text-plain.pdf"
pair underlay "$OURS" "qpdf text.pdf --underlay letterhead.pdf --repeat=1 -- out-text-qpdf.pdf"
pair pdftk "$OURS" "pdftk text.pdf background letterhead.pdf output out-text-pdftk.pdf"
pair multi "$CLI add text.pdf -o out-text-repeatlast.pdf --pdf stationery.pdf --pdf-pages repeat-last" \
  "pdftk text.pdf multibackground stationery.pdf output out-text-pdftkmulti.pdf"

say "sizes, sharing and checks"
"$CLI" add text.pdf -o out-text-cycle.pdf --pdf stationery.pdf --pdf-pages cycle
qpdf doc4.pdf out-doc4-plain.pdf
"$CLI" add doc4.pdf -o out-doc4-ours.pdf --pdf letterhead.pdf
"$CLI" remove out-text-ours.pdf -o out-text-removed.pdf
: >checks.txt
for f in out-text-ours.pdf out-text-cycle.pdf out-text-repeatlast.pdf out-doc4-ours.pdf out-text-removed.pdf; do
  qpdf --check "$f" >/dev/null 2>&1 || echo "qpdf --check failed on $f" >>checks.txt
done
for f in doc4.pdf out-doc4-ours.pdf text.pdf out-text-ours.pdf; do
  echo "$f $("$HELPER" sharing "$f")" >>sharing.txt.new
done
mv sharing.txt.new sharing.txt
# Each stationery page once in the cycled output: one imported page form per source page.
forms=$(qpdf --qdf --object-streams=disable out-text-cycle.pdf - | grep -c '/Subtype /Form' || true)
echo "forms_cycle $forms" >>checks.txt

python3 - "$WORK" <<'EOF'
import os, re, sys
os.chdir(sys.argv[1])

def medians(name):
    out = {}
    for line in open("farm-%s.txt" % name):
        m = re.match(r"^(A|B|A/B) (wall|cpu) s?\s+([\d.]+)\s+([\d.]+)\s+([\d.]+)", line)
        if m:
            out[(m.group(1), m.group(2))] = float(m.group(4))
        m = re.match(r"^(A|B) peak MiB\s+([\d.]+)\s+([\d.]+)", line)
        if m:
            out[(m.group(1), "peak")] = float(m.group(3))
    return out

size = os.path.getsize
verdict = lambda ok: "met" if ok else "MISSED"
sharing = {}
for line in open("sharing.txt"):
    parts = line.split()
    sharing[parts[0]] = dict(zip(parts[1::2], map(int, parts[2::2])))
checks = dict(l.split(None, 1) for l in open("checks.txt") if l.startswith("forms_"))
problems = [l.rstrip() for l in open("checks.txt") if not l.startswith("forms_")]

pages = sharing["text.pdf"]["pages"]
rows = []
print()
print("Letterhead (text in an embedded font, a vector logo, a small picture) under text.pdf, %d pages;" % pages)
print("farm-bench, %s pairs each; medians of wall seconds, A/B the median of the pairs' ratios" % os.environ.get("RUNS", "5"))
for name, peer in (("plain", "qpdf rewrite"), ("underlay", "qpdf --underlay"), ("pdftk", "pdftk background"),
                   ("multi", "pdftk multibackground")):
    m = medians(name)
    ours = "add --pdf" if name != "multi" else "add --pdf-pages repeat-last (3-page stationery)"
    print("  %-50s %.3f s  vs %-22s %.3f s  A/B %.2fx   peak %.0f vs %.0f MiB" %
          (ours, m[("A", "wall")], peer, m[("B", "wall")], m[("A/B", "wall")], m[("A", "peak")], m[("B", "peak")]))
    if name == "plain":
        rows.append(("add --pdf <= 1.2x plain qpdf rewrite (text)", "%.2fx" % m[("A/B", "wall")],
                     verdict(m[("A/B", "wall")] <= 1.2)))
    elif name in ("underlay", "pdftk"):
        rows.append(("add --pdf faster than %s (text)" % peer, "%.2fx" % m[("A/B", "wall")],
                     verdict(m[("A/B", "wall")] < 1.0)))

own = size("letterhead-alone.pdf")
growth = size("out-text-ours.pdf") - size("out-text-plain.pdf")
allowed = own + 60 * pages
rows.append(("growth <= letterhead's own objects + 60 B/page (text)",
             "%d B, allowed %d B (%d + 60 x %d); %.1f B/page beyond the letterhead" %
             (growth, allowed, own, pages, (growth - own) / pages), verdict(growth <= allowed)))
d = (size("out-text-removed.pdf") - size("out-text-plain.pdf")) / size("out-text-plain.pdf")
rows.append(("remove back to within 1% of the rewrite (text)", "%+.2f%%" % (d * 100), verdict(abs(d) <= 0.01)))
s_in, s_out = sharing["doc4.pdf"], sharing["out-doc4-ours.pdf"]
rows.append(("shared streams stay shared (doc4, %d pages)" % s_out["pages"],
             "%d distinct content streams (input %d)" % (s_out["streams"], s_in["streams"]),
             verdict(s_out["streams"] <= s_in["streams"] + 4)))
rows.append(("each stationery page imported once (cycle, 3 pages)",
             "%s form XObjects (3 pages + 3 background forms)" % checks["forms_cycle"].strip(),
             verdict(int(checks["forms_cycle"]) == 6)))
print()
print("Sizes, bytes: text.pdf %d; qpdf rewrite %d; ours %d; qpdf --underlay %d; pdftk background %d" %
      (size("text.pdf"), size("out-text-plain.pdf"), size("out-text-ours.pdf"), size("out-text-qpdf.pdf"),
       size("out-text-pdftk.pdf")))
print("Multi-page (3-page stationery): ours cycle %d, ours repeat-last %d, pdftk multibackground %d" %
      (size("out-text-cycle.pdf"), size("out-text-repeatlast.pdf"), size("out-text-pdftkmulti.pdf")))
print()
print("Targets")
w = max(len(r[0]) for r in rows)
for r in rows:
    print("%-*s  %-70s %s" % (w, r[0], r[1], r[2]))
for p in problems:
    print("  " + p)
EOF
