#!/usr/bin/env bash
# Makes the README's pictures under docs/: the editor and its settings dialog, in English
# and in German, drawn offscreen by the editor itself (pdfeditor --screenshot) on the
# sample document the build draws, once with a background the command line put on it.
#   scripts/screenshots.sh [BUILD_DIR]     (default build/release, built when needed)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}

if [ ! -x "$build/out/bin/pdfeditor" ] || [ ! -x "$build/out/bin/pdfbackground" ]; then
  scripts/install-deps.sh
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$build" -j"$(nproc)"
fi
bin=$build/out/bin
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p docs

# A background from the command line: a soft blue wash under every page.
"$bin/pdfbackground" add "$build/samples/sample.pdf" -o "$work/with-background.pdf" \
  --color dce8f8 --opacity 100 >/dev/null

shoot() { # shoot LOCALE PNG [editor arguments...]
  local locale=$1 png=$2; shift 2
  printf '[Translation]\nLocale=%s\n' "$locale" >"$work/host-$locale.ini"
  # Nothing of the user's own configuration (recent files, forced language) leaks in.
  PDFBG_HOST_CONFIG="$work/host-$locale.ini" QT_QPA_PLATFORM=offscreen \
    "$bin/pdfeditor" --screenshot "$png" "$@" 2> >(grep -v 'propagateSizeHints\|raise()\|XDG_RUNTIME_DIR' >&2)
  echo "wrote $png"
}

for lang in en de; do
  locale=$([ "$lang" = de ] && echo de_DE || echo en_US)
  shoot "$locale" "docs/editor-$lang.png" --zoom page "$work/with-background.pdf"
  shoot "$locale" "docs/dialog-$lang.png" --run AddBackGround_Insert "$build/samples/sample.pdf"
done
