#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# A stand-in for the print system's lp command: keeps its arguments (one a line) and a
# copy of the file it was given in $FAKE_LP_DIR; with $FAKE_LP_REFUSE set it refuses the
# job, saying so on its error stream, as lp does for an unknown printer.
if [ -n "$FAKE_LP_REFUSE" ]; then
  echo "lp: $FAKE_LP_REFUSE" >&2
  exit 1
fi
printf '%s\n' "$@" >"$FAKE_LP_DIR/arguments"
for last in "$@"; do :; done
cp "$last" "$FAKE_LP_DIR/job.pdf"
echo "request id is office-1 (1 file(s))"
