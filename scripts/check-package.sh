#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Checks the Debian package as a user gets it:
#  1. scripts/package.sh on a clean clone of this repository (its committed HEAD) makes
#     dist/pdfbackground_<version>_<arch>.deb; lintian finds no error in it;
#  2. on a Debian 12 made by debootstrap (minbase: none of the build dependencies), in a
#     chroot of its own mount namespace, `apt-get install ./pdfbackground_….deb` installs
#     it; then pdfbackground --version, an add on a PDF made there (a colour without Qt
#     Gui, a PNG with transparency through the pixel library), pdfeditor drawing that
#     file offscreen (and the settings dialog, in German), man pdfeditor and man
#     pdfbackground, and the bash completion all work from the installed paths;
#  3. `apt-get purge pdfbackground` leaves no file behind: the file list after it is the
#     file list before the package was installed (its dependencies installed first).
# Needs root (debootstrap, chroot, mounts) and Debian's package mirror.
#   scripts/check-package.sh [--deb FILE.deb] [--keep DIR]
#     --deb     check this package instead of building one from a clean clone
#     --keep    leave the screenshots and logs in DIR
# PDFBG_PACKAGE_CACHE (default ~/.cache/pdfbackground-package) keeps the debootstrapped
# system and the downloaded packages between runs; PDFBG_DEBIAN_MIRROR picks the mirror.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
suite=bookworm
mirror=${PDFBG_DEBIAN_MIRROR:-http://deb.debian.org/debian}
cache=${PDFBG_PACKAGE_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/pdfbackground-package}
# What the user has besides the package: the manual reader and bash's completion.
base_packages=man-db,bash-completion
base_tarball=$cache/$suite-minbase-man-completion.tar

deb=
keep=
while [ $# -gt 0 ]; do
  case $1 in
    --deb) deb=$(realpath "$2"); shift 2 ;;
    --keep) keep=$(mkdir -p "$2" && cd "$2" && pwd); shift 2 ;;
    *) echo "usage: check-package.sh [--deb FILE.deb] [--keep DIR]" >&2; exit 2 ;;
  esac
done

if [ "$(id -u)" -ne 0 ]; then
  echo "check-package: needs root (debootstrap, chroot and mounts)" >&2
  exit 1
fi
for tool in debootstrap lintian unshare; do
  if ! command -v "$tool" >/dev/null; then
    echo "check-package: $tool not found (scripts/install-deps.sh installs it)" >&2
    exit 1
  fi
done

work=$(mktemp -d /tmp/pdfbg-check-package.XXXXXX)
# The chroot's mounts live in a namespace of their own and are gone when it ends, so the
# folder holds plain files only when it is removed.
trap 'rm -rf --one-file-system "$work"' EXIT

passed=0
failed=0
check() { # check DESCRIPTION COMMAND...
  local what=$1; shift
  if "$@"; then passed=$((passed + 1)); else failed=$((failed + 1)); echo "FAIL: $what" >&2; fi
}
started=$SECONDS
phase() { echo "== [$((SECONDS - started)) s] $*"; }

# --- 1. The package, from a clean clone ---------------------------------------------
if [ -z "$deb" ]; then
  phase "scripts/package.sh on a clean clone"
  git clone --quiet --no-hardlinks "$root" "$work/clone"
  status=0
  (cd "$work/clone" && scripts/package.sh) >"$work/package.log" 2>&1 || status=$?
  check "scripts/package.sh on a clean clone succeeds (status $status)" test "$status" -eq 0
  if [ "$status" -ne 0 ]; then
    tail -n 30 "$work/package.log" >&2
    echo "package: $passed passed, $failed failed"
    exit 1
  fi
  deb=$(ls "$work"/clone/dist/pdfbackground_*.deb)
  check "it wrote one package into dist/" test "$(wc -w <<<"$deb")" -eq 1
fi
version=$(dpkg-deb -f "$deb" Version)
echo "package: $deb (version $version)"

phase "lintian"
lintian --tag-display-limit 0 "$deb" >"$work/lintian.txt" 2>&1 || true
sed 's/^/lintian: /' "$work/lintian.txt"
check "lintian reports no error" bash -c '! grep -q "^E:" "$1"' _ "$work/lintian.txt"

# The metadata as shipped: AppStream and the desktop entry validate.
dpkg-deb -x "$deb" "$work/contents"
if command -v appstreamcli >/dev/null; then
  check "the shipped AppStream metadata validates" appstreamcli validate --no-net \
    "$work/contents/usr/share/metainfo/org.pdfbackground.pdfeditor.metainfo.xml"
fi
if command -v desktop-file-validate >/dev/null; then
  check "the shipped desktop entry validates" desktop-file-validate "$work/contents/usr/share/applications/pdfeditor.desktop"
fi
check "the copyright file is machine-readable" grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' \
  "$work/contents/usr/share/doc/pdfbackground/copyright"
check "the manual pages are compressed" test -s "$work/contents/usr/share/man/man1/pdfeditor.1.gz" -a \
  -s "$work/contents/usr/share/man/man1/pdfbackground.1.gz"

# --- 2. A Debian 12 without the build dependencies ----------------------------------
mkdir -p "$cache/archives/partial"
if [ ! -s "$base_tarball" ]; then
  phase "debootstrap $suite (once; kept as $base_tarball)"
  debootstrap --variant=minbase --include="$base_packages" "$suite" "$work/bootstrap" "$mirror" \
    >"$work/debootstrap.log" 2>&1 || { tail -n 20 "$work/debootstrap.log" >&2; exit 1; }
  rm -rf "$work/bootstrap/var/cache/apt/archives/"*.deb
  tar -C "$work/bootstrap" -cf "$base_tarball.new" . && mv "$base_tarball.new" "$base_tarball"
  rm -rf --one-file-system "$work/bootstrap"
fi
phase "unpacking the $suite system"
sysroot=$work/root
mkdir -p "$sysroot"
tar -C "$sysroot" -xf "$base_tarball"
cp /etc/resolv.conf "$sysroot/etc/resolv.conf" 2>/dev/null || true
echo "deb $mirror $suite main" >"$sysroot/etc/apt/sources.list"
cp "$deb" "$sysroot/tmp/"
deb_in_root=/tmp/$(basename "$deb")
# A PDF made there, by hand: one page of text, every offset counted.
cat >"$sysroot/tmp/make-pdf.sh" <<'EOF'
export LC_ALL=C
content='BT /F1 28 Tf 72 720 Td (A letter made in the chroot) Tj ET'
objects=(
  '<< /Type /Catalog /Pages 2 0 R >>'
  '<< /Type /Pages /Kids [3 0 R] /Count 1 >>'
  '<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 4 0 R /Resources << /Font << /F1 5 0 R >> >> >>'
  "<< /Length ${#content} >>
stream
$content
endstream"
  '<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>')
pdf=$'%PDF-1.4\n'
offsets=()
for i in "${!objects[@]}"; do
  offsets+=("${#pdf}")
  pdf+="$((i + 1)) 0 obj"$'\n'"${objects[$i]}"$'\nendobj\n'
done
xref=${#pdf}
pdf+="xref"$'\n'"0 $((${#objects[@]} + 1))"$'\n'"0000000000 65535 f "$'\n'
for offset in "${offsets[@]}"; do pdf+=$(printf '%010d 00000 n ' "$offset")$'\n'; done
pdf+="trailer"$'\n'"<< /Size $((${#objects[@]} + 1)) /Root 1 0 R >>"$'\n'"startxref"$'\n'"$xref"$'\n%%EOF\n'
printf '%s' "$pdf" >"$1"
EOF

# A PNG with transparency, which the core must decode (with the pixel library).
"$root/scripts/translucent-png.py" "$sysroot/tmp/translucent.png"

# Everything in the system but what changes by itself (apt's lists and cache, dpkg's own
# records, logs, the scratch folders), one path a line.
cat >"$sysroot/tmp/file-list.sh" <<'EOF'
find / -xdev \( -path /proc -o -path /sys -o -path /dev -o -path /run -o -path /tmp -o -path /var/tmp \
  -o -path /var/cache/apt -o -path /var/lib/apt -o -path /var/lib/dpkg -o -path /var/log \
  -o -path /var/cache/debconf -o -path /var/cache/man -o -path /root \) -prune -o -print | LC_ALL=C sort
EOF

# The steps inside the chroot, in a mount namespace of its own: /proc, a tmpfs for
# /dev/shm and the package cache bound in vanish with the namespace.
cat >"$work/inside.sh" <<'EOF'
set -euo pipefail
sysroot=$1 archives=$2 deb=$3 version=$4 out=$5
mount -t proc proc "$sysroot/proc"
mount -t tmpfs tmpfs "$sysroot/dev/shm" 2>/dev/null || { mkdir -p "$sysroot/dev/shm"; mount -t tmpfs tmpfs "$sysroot/dev/shm"; }
mount --bind "$archives" "$sysroot/var/cache/apt/archives"
in_root() { chroot "$sysroot" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/tmp/user LANG=C.UTF-8 \
  DEBIAN_FRONTEND=noninteractive "$@"; }
result() { echo "$1 $2" >>"$out/results"; } # result pass|fail DESCRIPTION
expect() { local what=$1; shift; if "$@"; then result pass "$what"; else result fail "$what"; fi; }
mkdir -p "$sysroot/tmp/user"

echo "== apt-get update"
in_root apt-get update -qq >"$out/apt-update.log" 2>&1
build_deps=(cmake g++ pkg-config qt6-base-dev qt6-tools-dev libqpdf-dev libpoppler-qt6-dev debhelper)
present=$(in_root dpkg-query -W -f='${Package} ${Status}\n' "${build_deps[@]}" 2>/dev/null | grep ' installed$' || true)
expect "none of the build dependencies is installed (${present:-none})" test -z "$present"

# Its dependencies first, as apt would bring them, so that the file lists before and
# after tell what the package itself leaves.
echo "== the package's dependencies"
deps=$(in_root apt-get install -s --no-install-recommends "$deb" | sed -n 's/^Inst \([^ ]*\) .*/\1/p' | grep -vx pdfbackground)
in_root apt-get install -y -qq --no-install-recommends $deps >"$out/apt-deps.log" 2>&1
in_root bash /tmp/file-list.sh >"$out/files-before"

echo "== apt-get install $deb"
status=0
in_root apt-get install -y --no-install-recommends "$deb" >"$out/apt-install.log" 2>&1 || status=$?
expect "apt-get install ./$(basename "$deb") succeeds (status $status)" test "$status" -eq 0
if [ "$status" -ne 0 ]; then tail -n 20 "$out/apt-install.log" >&2; exit 0; fi
in_root dpkg -L pdfbackground >"$out/package-files"

echo "== the installed programs"
expect "pdfbackground --version names $version" bash -c '[ "$1" = "pdfbackground $2" ]' _ \
  "$(in_root pdfbackground --version 2>&1)" "$version"
expect "pdfbackground is /usr/bin/pdfbackground" bash -c '[ "$1" = /usr/bin/pdfbackground ]' _ \
  "$(in_root bash -c 'command -v pdfbackground')"
in_root bash /tmp/make-pdf.sh /tmp/user/letter.pdf
status=0
in_root pdfbackground show /tmp/user/letter.pdf >/dev/null 2>&1 || status=$?
expect "the PDF made there is read and has no background yet (show: status $status, 1 expected)" test "$status" -eq 1
status=0
in_root pdfbackground add /tmp/user/letter.pdf -o /tmp/user/with-background.pdf --color ff8800 --opacity 60 \
  >"$out/add.log" 2>&1 || status=$?
expect "pdfbackground add on it succeeds (status $status)" test "$status" -eq 0
shown=$(in_root pdfbackground show /tmp/user/with-background.pdf 2>&1 || true)
echo "$shown" >"$out/show.json"
expect "show reads the colour back" grep -qi 'ff8800' <<<"$shown"
expect "show reads the opacity back" grep -q '"opacity": *60' <<<"$shown"
# The pixel library ships beside the core, which finds it once installed: a colour is added
# on qpdf and Qt Core alone, a PNG with transparency loads the pixel library and Qt Gui.
expect "the pixel library is shipped" grep -qE '^/usr/lib/[^/]+/pdfbackground/libkpdfpixels\.so$' "$out/package-files"
loaded=$(in_root env LD_DEBUG=libs pdfbackground add /tmp/user/letter.pdf -o /tmp/user/colour.pdf --color 336699 \
  2>&1 >/dev/null | grep 'calling init:' || true)
expect "a colour add loads no Qt Gui" bash -c '[ -n "$1" ] && ! grep -qE "libQt[56]Gui" <<<"$1"' _ "$loaded"
status=0
loaded=$(in_root env LD_DEBUG=libs pdfbackground add /tmp/user/letter.pdf -o /tmp/user/translucent.pdf \
  --image /tmp/translucent.png 2>&1 >/dev/null) || status=$?
expect "a PNG with transparency is added (status $status)" test "$status" -eq 0
expect "the installed pixel library decodes it" grep -qE \
  'calling init: /usr/lib/[^ ]+/pdfbackground/libkpdfpixels\.so$' <<<"$loaded"

status=0
in_root env QT_QPA_PLATFORM=offscreen pdfeditor --screenshot /tmp/user/editor.png /tmp/user/with-background.pdf \
  >"$out/editor.log" 2>&1 || status=$?
expect "pdfeditor draws the file offscreen (status $status)" test "$status" -eq 0
expect "pdfeditor found its plug-in" bash -c '! grep -qi "plug-in" "$1"' _ "$out/editor.log"
cp "$sysroot/tmp/user/editor.png" "$out/editor.png" 2>/dev/null || true
expect "pdfeditor wrote a PNG screenshot" bash -c '[ "$(head -c 4 "$1" | od -An -c | tr -d " ")" = "211PNG" ]' _ "$out/editor.png"
# The settings dialog of the plug-in, in German: its catalogues from /usr/share/pdfbackground.
mkdir -p "$sysroot/tmp/user/.config/pdfeditor"
printf '[Translation]\nLocale=de_DE\n' >"$sysroot/tmp/user/.config/pdfeditor/host.ini"
status=0
in_root env QT_QPA_PLATFORM=offscreen pdfeditor --screenshot /tmp/user/dialog-de.png --run AddBackGround_Insert \
  /tmp/user/letter.pdf >"$out/dialog.log" 2>&1 || status=$?
expect "pdfeditor opens the settings dialog (status $status)" test "$status" -eq 0
cp "$sysroot/tmp/user/dialog-de.png" "$out/dialog-de.png" 2>/dev/null || true
expect "the dialog's screenshot was written" test -s "$out/dialog-de.png"
expect "the plug-in's German catalogue is where the editor looks" grep -qx \
  "/usr/share/pdfbackground/mui/de/pdfbackground.qm" "$out/package-files"

man_page() { in_root env MANPAGER=cat MANWIDTH=100 man "$1" 2>/dev/null; }
expect "man pdfeditor shows its options" grep -q -- '--screenshot' <<<"$(man_page pdfeditor)"
expect "man pdfbackground shows its options" grep -q -- '--output-dir' <<<"$(man_page pdfbackground)"
# What the completion offers after the words given, loaded the way bash loads it.
complete_words() {
  in_root bash -c 'source /usr/share/bash-completion/bash_completion
    _completion_loader pdfbackground
    func=$(complete -p pdfbackground | sed -n "s/.*-F \([^ ]*\) .*/\1/p")
    COMP_WORDS=(pdfbackground "$@"); COMP_CWORD=$#; COMP_LINE="${COMP_WORDS[*]}"; COMP_POINT=${#COMP_LINE}
    "$func" pdfbackground "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD-1]}"
    printf "%s\n" "${COMPREPLY[@]}"' _ "$@"
}
expect "bash completes the command update" bash -c '[ "$(tr "\n" " " <<<"$1")" = "update " ]' _ "$(complete_words up)"
expect "bash completes the option --output-dir" grep -qx -- --output-dir <<<"$(complete_words add x.pdf --output-d)"

echo "== apt-get purge pdfbackground"
status=0
in_root apt-get purge -y pdfbackground >"$out/apt-purge.log" 2>&1 || status=$?
expect "apt-get purge pdfbackground succeeds (status $status)" test "$status" -eq 0
in_root bash /tmp/file-list.sh >"$out/files-after"
diff "$out/files-before" "$out/files-after" >"$out/files-left" || true
expect "the purge leaves no file behind ($(grep -c '^[<>]' "$out/files-left" || true) paths differ)" \
  test ! -s "$out/files-left"
EOF

phase "in the chroot"
mkdir -p "$work/out"
touch "$work/out/results"
status=0
unshare --mount --propagation private bash "$work/inside.sh" "$sysroot" "$cache/archives" "$deb_in_root" \
  "$version" "$work/out" 2>&1 | sed 's/^/chroot: /' || status=$?
check "the steps in the chroot ran to their end (status $status)" test "$status" -eq 0
while read -r outcome what; do
  if [ "$outcome" = pass ]; then passed=$((passed + 1)); else failed=$((failed + 1)); echo "FAIL: $what" >&2; fi
done <"$work/out/results"
if [ -s "$work/out/files-left" ]; then
  echo "left behind or gone after the purge:" >&2
  head -n 40 "$work/out/files-left" >&2
fi
if [ -n "$keep" ]; then
  cp -r "$work/out/." "$keep/"
  cp "$work/lintian.txt" "$keep/"
  [ -f "$work/package.log" ] && cp "$work/package.log" "$keep/"
  echo "check-package: screenshots and logs in $keep"
fi
phase "done"
echo "package: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
