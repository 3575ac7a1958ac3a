#!/usr/bin/env bash
# Installs what building and testing need (only what is missing), builds
# everything and runs every test headless.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh --tests
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVURNAL_BUILD_TESTS=ON >/dev/null
cmake --build build --parallel
export QT_QPA_PLATFORM=offscreen
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$(mktemp -d)}"
ctest --test-dir build --output-on-failure --parallel "$(nproc)" --timeout 300
