#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it. The address
# file ADRESSEN.db lives in the folder the program is started from.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
bash "$here/tools/setup.sh"
cmake -S "$here" -B "$here/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$here/build" --target adressen -j "$(nproc)"
exec "$here/build/shell/adressen" "$@"
