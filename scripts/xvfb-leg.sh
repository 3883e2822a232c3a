#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The editor's end-to-end tests on a real X server (Xvfb, Qt's xcb platform), once with a
# window manager alone and once with a compositing manager too, because some faults show
# only there: a translucent window without a compositing manager shows black where it is
# clear. Then the open settings dialog as the screen shows it, at scale 1.0 and 1.25, in
# English and German, under both; it must be drawn, and look the same under both outside
# its shadow. The pictures are left in BUILD/screenshots/xvfb for a person to look at.
#   scripts/xvfb-leg.sh [BUILD_DIR]      (default build/release, built already)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
bin=$build/out/bin
shots=$build/screenshots/xvfb
started=$SECONDS

for tool in Xvfb openbox xcompmgr xprop xdotool; do
  command -v "$tool" >/dev/null || { echo "xvfb-leg: $tool is missing (scripts/install-deps.sh)" >&2; exit 1; }
done
[ -x "$bin/tst_desktopframe" ] || { echo "xvfb-leg: build $build first" >&2; exit 1; }

work=$(mktemp -d)
pids=()
stop_x() {
  # Only the servers this script started, newest first.
  local i
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
    kill "${pids[$i]}" 2>/dev/null || true
    wait "${pids[$i]}" 2>/dev/null || true
  done
  pids=()
}
trap 'stop_x; rm -rf "$work"' EXIT
export XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 -p "$XDG_RUNTIME_DIR"
# A home of its own: the tests and the window managers write nothing into the real one.
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_DATA_HOME=$work/home/.local/share XDG_CACHE_HOME=$work/home/.cache
mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME"

# start_x MANAGERS: a new X server on a free display number, a window manager on it,
# and a compositing manager when MANAGERS is "composited".
start_x() {
  local fifo=$work/display.$1
  mkfifo "$fifo"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$fifo" >"$work/xvfb.$1.log" 2>&1 &
  pids+=($!)
  local display
  read -r -t 30 display <"$fifo" || { echo "xvfb-leg: Xvfb did not start" >&2; exit 1; }
  export DISPLAY=:$display
  openbox >"$work/openbox.$1.log" 2>&1 &
  pids+=($!)
  local tries=0
  until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; do
    ((++tries < 100)) || { echo "xvfb-leg: openbox did not start" >&2; exit 1; }
    sleep 0.1
  done
  if [ "$1" = composited ]; then
    xcompmgr >"$work/xcompmgr.log" 2>&1 &
    pids+=($!)
    # It takes the _NET_WM_CM_S0 selection at once; the dialog test reports what Qt sees.
    sleep 0.5
  fi
  echo "== Xvfb $DISPLAY, openbox${1/composited/ and xcompmgr}"
}

# run_test NAME [VAR=VALUE...]: one test program on the current display, with a fresh
# host configuration unless one is given.
run_test() {
  local name=$1; shift
  env QT_QPA_PLATFORM=xcb PDFBG_HOST_CONFIG="$work/host-$name.ini" "$@" \
    timeout 300 "$bin/$name" >"$work/$name.log" 2>&1 || {
    grep -v '^PASS\|^QWARN\|^QDEBUG' "$work/$name.log" >&2
    echo "xvfb-leg: $name failed on $DISPLAY" >&2
    return 1
  }
}

# The end-to-end tests of tests/e2e, each program the build made from a tst_*.cpp there.
e2e_tests() {
  local f name
  for f in tests/e2e/tst_*.cpp; do
    name=$(basename "$f" .cpp)
    [ "$name" != tst_desktopframe ] && [ -x "$bin/$name" ] && echo "$name"
  done
}

rm -rf "$shots"
mkdir -p "$shots"
failed=0
for managers in plain composited; do
  start_x "$managers"
  for t in $(e2e_tests); do
    run_test "$t" && echo "$t: passed" || failed=1
  done
  expect=$([ "$managers" = composited ] && echo yes || echo no)
  for scale in 1.0 1.25; do
    for lang in en de; do
      tag=$managers-$scale-$lang
      config=$work/host-$tag.ini
      printf '[Translation]\nLocale=%s\n[Style]\nDpiScale=%s\n' "$([ $lang = de ] && echo de_DE || echo en_US)" "$scale" >"$config"
      compare=
      [ "$managers" = composited ] && compare=$shots/dialog-plain-$scale-$lang-inner.png
      if run_test tst_desktopframe PDFBG_HOST_CONFIG="$config" PDFBG_SCREENSHOT_DIR="$shots" \
          PDFBG_SCREENSHOT_TAG="$tag" PDFBG_SCREENSHOT_COMPARE="$compare"; then
        # The leg checks what it means to: Qt saw the compositing manager, or none.
        if grep -q "translucent windows: $expect" "$work/tst_desktopframe.log"; then
          echo "dialog $tag: drawn${compare:+, the same as without a compositing manager}"
        else
          grep 'translucent windows' "$work/tst_desktopframe.log" >&2 || true
          echo "xvfb-leg: dialog $tag: expected translucent windows: $expect" >&2
          failed=1
        fi
      else
        failed=1
      fi
    done
  done
  stop_x
done
echo "xvfb-leg: screenshots in $shots; $((SECONDS - started)) s"
exit $failed
