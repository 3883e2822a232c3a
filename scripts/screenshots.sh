#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Makes the README's pictures: the editor (thumbnails, page field, zoom), its settings
# dialog and its print dialog, in English and in German, drawn by the editor itself
# (pdfeditor --screenshot) on the sample document the build draws, the editor's once
# with a background the command line put on it.
#   scripts/screenshots.sh [BUILD_DIR]     (default build/release, built when needed)
# For other checks (a real X server, another scale) the same pictures can be drawn
# elsewhere and differently:
#   SCREENSHOT_DIR=DIR           where the PNGs go (default docs)
#   QT_QPA_PLATFORM=xcb          a real display ($DISPLAY) instead of offscreen
#   QT_SCALE_FACTOR=1.25         passed on to the editor as Qt reads it
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
out=${SCREENSHOT_DIR:-docs}
platform=${QT_QPA_PLATFORM:-offscreen}

if [ ! -x "$build/out/bin/pdfeditor" ] || [ ! -x "$build/out/bin/pdfbackground" ]; then
  scripts/install-deps.sh
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$build" -j"$(nproc)"
fi
bin=$build/out/bin
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"

# A background from the command line: a soft blue wash under every page.
"$bin/pdfbackground" add "$build/samples/sample.pdf" -o "$work/with-background.pdf" \
  --color dce8f8 --opacity 100 >/dev/null

shoot() { # shoot LOCALE PNG [editor arguments...]
  local locale=$1 png=$2; shift 2
  # A configuration of its own for every picture: nothing of the user's (recent files,
  # a forced language, the window's remembered size and zoom) leaks in.
  mkdir -p "$work/$locale"
  printf '[Translation]\nLocale=%s\n' "$locale" >"$work/$locale/host.ini"
  rm -f "$work/$locale/window.ini"
  PDFBG_HOST_CONFIG="$work/$locale/host.ini" QT_QPA_PLATFORM=$platform LANGUAGE=${locale%_*} \
    "$bin/pdfeditor" --screenshot "$png" "$@" 2> >(grep -v 'propagateSizeHints\|raise()\|XDG_RUNTIME_DIR' >&2)
  echo "wrote $png"
}

for lang in en de; do
  locale=$([ "$lang" = de ] && echo de_DE || echo en_US)
  # The second page at its real size, its thumbnail marked, the page field saying "2 / 4".
  shoot "$locale" "$out/editor-$lang.png" --zoom 100 --page 2 "$work/with-background.pdf"
  shoot "$locale" "$out/dialog-$lang.png" --run AddBackGround_Insert "$build/samples/sample.pdf"
  shoot "$locale" "$out/print-$lang.png" --run printAction "$work/with-background.pdf"
done
