#!/usr/bin/env bash
# Installs what the program needs (only what is missing), builds the program
# alone and starts it. Needs a desktop session (X11 or Wayland).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVURNAL_BUILD_TESTS=OFF >/dev/null
cmake --build build --parallel --target zenthrovak_orvinkast
exec ./build/zenthrovak_orvinkast "$@"
