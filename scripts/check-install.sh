#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs a build into a fresh prefix and checks what a package would ship: the programs,
# the host libraries, the plug-in with its catalogues, the desktop entry, the icon and the
# AppStream metadata, the manual pages and the command line's bash completion, where the
# build's layout (PDFBG_LAYOUT, written to BUILD_DIR/pdfbg-layout.sh) puts them.
# Then starts the installed editor offscreen on the sample, with nothing of the build
# tree on its library path, and checks that it found its plug-in and drew its window.
#   scripts/check-install.sh BUILD_DIR
set -euo pipefail
build=$(cd "${1:?usage: check-install.sh BUILD_DIR}" && pwd)
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT

passed=0
failed=0
check() { # check DESCRIPTION COMMAND...
  local what=$1; shift
  if "$@"; then passed=$((passed + 1)); else failed=$((failed + 1)); echo "FAIL: $what" >&2; fi
}

cmake --install "$build" --prefix "$prefix" >/dev/null
# pdfbg_libdir, pdfbg_plugindir, pdfbg_plugin_cataloguedir, pdfbg_cataloguedir
source "$build/pdfbg-layout.sh"
lib=$pdfbg_libdir

mui=$pdfbg_cataloguedir
expected=(
  bin/pdfeditor
  $lib/libkbase.so $lib/libkruntime.so $lib/libkshell.so $lib/libkdialogs.so $lib/libkpdfcore.so
  $lib/libkpdfrender.so $lib/libkpdfpixels.so
  $pdfbg_plugindir/libpdfbackground.so
  $pdfbg_plugin_cataloguedir/en/pdfbackground.qm
  $pdfbg_plugin_cataloguedir/de/pdfbackground.qm
  $mui/de/pdfeditor.qm
  $mui/de/kshell.qm $mui/de/kdialogs.qm $mui/de/kpdfcore.qm $mui/de/kpdfrender.qm
  $mui/en/pdf_pdfcore.qm $mui/de/pdf_pdfcore.qm
  $mui/en/norv_dguil.qm $mui/de/norv_dguil.qm
  $mui/en/norv_norvcomm.qm $mui/de/norv_norvcomm.qm
  share/applications/pdfeditor.desktop
  share/icons/hicolor/scalable/apps/pdfeditor.svg
  share/metainfo/org.pdfbackground.pdfeditor.metainfo.xml
)
# The command line is installed when it is built.
[ -x "$build/out/bin/pdfbackground" ] && expected+=(bin/pdfbackground $lib/libpdfbackground_batch.so)
command -v help2man >/dev/null && expected+=(share/man/man1/pdfeditor.1)
for file in "${expected[@]}"; do
  check "$file is installed" test -f "$prefix/$file"
done

# The installed binaries find the host libraries beside them, not in the build tree.
for binary in bin/pdfeditor $pdfbg_plugindir/libpdfbackground.so; do
  resolved=$(env -u LD_LIBRARY_PATH ldd "$prefix/$binary")
  check "$binary resolves every library" bash -c '! grep -q "not found" <<<"$1"' _ "$resolved"
  # ldd names the library as RUNPATH reached it ($ORIGIN/../lib/...): compared resolved.
  kruntime=$(sed -n 's/^[[:space:]]*libkruntime.so => \(.*\) (0x.*/\1/p' <<<"$resolved")
  check "$binary takes libkruntime.so from the prefix ($kruntime)" test "$(realpath -m "$kruntime")" = \
    "$(realpath "$prefix/$lib/libkruntime.so")"
  check "$binary does not point into the build tree" bash -c '! readelf -d "$1" | grep -q "$2"' _ "$prefix/$binary" "$build"
done

if command -v desktop-file-validate >/dev/null; then
  check "the desktop entry is valid" desktop-file-validate "$prefix/share/applications/pdfeditor.desktop"
fi
if command -v appstreamcli >/dev/null; then
  check "the AppStream metadata is valid" appstreamcli validate --no-net --pedantic \
    "$prefix/share/metainfo/org.pdfbackground.pdfeditor.metainfo.xml" >/dev/null
fi

# The installed editor, on its own: a host configuration of its own, no build paths.
status=0
env -u LD_LIBRARY_PATH QT_QPA_PLATFORM=offscreen PDFBG_HOST_CONFIG="$prefix/host.ini" \
  "$prefix/bin/pdfeditor" --screenshot "$prefix/shot.png" "$build/samples/sample.pdf" 2>"$prefix/editor.err" || status=$?
check "the installed editor exits cleanly (status $status)" test "$status" -eq 0
check "the installed editor wrote its screenshot" test -s "$prefix/shot.png"
check "the installed editor found its plug-in" bash -c '! grep -i "plug-in" "$1"' _ "$prefix/editor.err"
if [ -x "$prefix/bin/pdfbackground" ]; then
  check "the installed command line answers --help" bash -c '"$1" --help >/dev/null' _ "$prefix/bin/pdfbackground"
  # The command line reads and writes only: the renderer stays out of its process. The
  # program starts on Qt Core alone and loads its batch library when there is work.
  cli_libs=$(env -u LD_LIBRARY_PATH ldd "$prefix/bin/pdfbackground" "$prefix/$lib/libpdfbackground_batch.so")
  check "the command line resolves every library" bash -c '! grep -q "not found" <<<"$1"' _ "$cli_libs"
  check "the command line links no renderer" bash -c '! grep -qE "libpoppler|libkpdfrender" <<<"$1"' _ "$cli_libs"
  check "the batch library links the PDF core" grep -q libkpdfcore.so <<<"$cli_libs"
  check "bin/pdfbackground starts without Qt Gui" bash -c '! env -u LD_LIBRARY_PATH ldd "$1" | grep -qE 'libQt[56]Gui'' _ \
    "$prefix/bin/pdfbackground"
  check "the installed command line finds its batch library" bash -c \
    'env -u LD_LIBRARY_PATH "$1" show "$2" 2>&1 | grep -q "no background"' _ "$prefix/bin/pdfbackground" \
    "$build/samples/sample.pdf"
  # A colour runs on qpdf and Qt Core alone; a PNG with transparency, which the core must
  # decode, loads the pixel library from the prefix (the core's RUNPATH), not the build tree.
  loaded() { env -u LD_LIBRARY_PATH LD_DEBUG=libs QT_QPA_PLATFORM=offscreen "$@" 2>&1 >/dev/null | grep 'calling init:'; }
  check "a colour added by the installed command line loads no Qt Gui" bash -c '! grep -qE "libQt[56]Gui" <<<"$1"' _ \
    "$(loaded "$prefix/bin/pdfbackground" add "$build/samples/sample.pdf" -o "$prefix/colour.pdf" --color ff8800)"
  "$(dirname "$0")/translucent-png.py" "$prefix/translucent.png"
  pixels=$(loaded "$prefix/bin/pdfbackground" add "$build/samples/sample.pdf" -o "$prefix/translucent.pdf" \
    --image "$prefix/translucent.png" | sed -n 's/.*calling init: \(.*libkpdfpixels\.so\)$/\1/p')
  check "a PNG with transparency is decoded by the installed pixel library (${pixels:-none loaded})" \
    test "$(realpath -m "${pixels:-none}")" = "$(realpath "$prefix/$lib/libkpdfpixels.so")"
  check "the installed command line placed the PNG" test -s "$prefix/translucent.pdf"
  if command -v help2man >/dev/null; then
    check "the command line's manual page is installed" test -s "$prefix/share/man/man1/pdfbackground.1"
    check "the manual page has the options" grep -q -- 'output\\-dir' "$prefix/share/man/man1/pdfbackground.1"
    check "the editor's manual page has its options" grep -q -- 'screenshot' "$prefix/share/man/man1/pdfeditor.1"
  fi
  completion=$prefix/share/bash-completion/completions/pdfbackground
  check "the bash completion is installed" test -f "$completion"
  if [ -f /usr/share/bash-completion/bash_completion ] && [ -f "$completion" ]; then
    # What the installed completion offers after the words given.
    complete_words() {
      env -u LD_LIBRARY_PATH bash -c 'source /usr/share/bash-completion/bash_completion; source "$1"; shift
        COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); COMP_LINE="$*"; COMP_POINT=${#COMP_LINE}
        _pdfbackground; printf "%s\n" "${COMPREPLY[@]}"' _ "$completion" "$prefix/bin/pdfbackground" "$@"
    }
    check "completion offers the commands" bash -c '[ "$(tr "\n" " " <<<"$1")" = "update " ]' _ "$(complete_words up)"
    check "completion offers the options" grep -qx -- --output-dir <<<"$(complete_words add x.pdf --output-d)"
    check "completion offers --incremental" grep -qx -- --incremental <<<"$(complete_words add x.pdf --incr)"
    check "completion offers an option's choices" bash -c '[ "$(tr "\n" " " <<<"$1")" = "top " ]' _ \
      "$(complete_words add x.pdf --valign t)"
  fi
fi

[ "$failed" -eq 0 ] || sed 's/^/editor: /' "$prefix/editor.err" >&2
echo "install: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
