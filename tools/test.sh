#!/usr/bin/env bash
# Installs what is missing, builds everything with warnings as errors and
# runs every test.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
bash "$here/tools/setup.sh"
cmake -S "$here" -B "$here/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DWARNINGS_AS_ERRORS=ON >/dev/null
cmake --build "$here/build" -j "$(nproc)"
ctest --test-dir "$here/build" -j "$(nproc)" --output-on-failure --timeout 120
