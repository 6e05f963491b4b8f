#!/usr/bin/env bash
# Builds wirekit and opens its window.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)"
if [[ -x build/platform/qt/wirekit ]]; then
  exec build/platform/qt/wirekit "$@"
fi
echo "wirekit: built; the desktop window is not part of this build yet (wirekit-cli is at build/cli/wirekit-cli)" >&2
