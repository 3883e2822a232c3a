#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the editor and opens it on the sample PDF the build makes (or on the files given).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh

cmake -S . -B build/release -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build/release -j"$(nproc)"

if [ $# -eq 0 ]; then
  set -- build/release/samples/sample.pdf
fi
exec build/release/out/bin/pdfeditor "$@"
