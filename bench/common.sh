# SPDX-License-Identifier: GPL-3.0-or-later
# shellcheck shell=bash
# Sourced by the command-line benchmarks: the defaults they share and the head that
# builds the command line and the benchmark's helper.
#
#   HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
#   . "$HERE/common.sh"
#   bench_build_cli "${JOBS:-8}"    # sets CLI and HELPER

SOURCE=${BENCH_SOURCE:-$(dirname "$HERE")}
BUILD=${BENCH_BUILD:-/tmp/pdfbg-bench-build}

say() { echo "== $*" >&2; }

# bench_build_cli JOBS: configures $BUILD from $SOURCE without the tests, builds the command
# line and the helper with JOBS jobs, and sets the environment both run in.
bench_build_cli() {
  say "building in $BUILD"
  cmake -S "$SOURCE" -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPDFBG_BUILD_TESTS=OFF >/dev/null
  cmake --build "$BUILD" -j"$1" --target pdfbackground_cli pdfbg_bench >/dev/null
  # shellcheck disable=SC2034 # read by the script that sources this
  CLI=$BUILD/out/bin/pdfbackground
  # shellcheck disable=SC2034
  HELPER=$BUILD/out/bin/pdfbg_bench
  export QT_QPA_PLATFORM=offscreen
  export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d)}
}

# bench_needs WHAT TOOL...: stops with a message naming the first tool that is missing.
bench_needs() {
  local what=$1 tool
  shift
  for tool in "$@"; do
    command -v "$tool" >/dev/null || { echo "$what bench needs $tool" >&2; exit 1; }
  done
}

# bench_fresh_work [FOLDER...]: empties $WORK, makes it and the folders named inside it, and
# goes there.
bench_fresh_work() {
  rm -rf "$WORK"
  mkdir -p "$WORK"
  cd "$WORK" || exit 1
  [ "$#" -eq 0 ] || mkdir -p "$@"
}
