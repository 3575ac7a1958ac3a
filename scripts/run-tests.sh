#!/usr/bin/env bash
# Installs what building and testing need (only what is missing), builds
# everything and runs every test headless.
# The tests build in build-tests, optimised lightly and without debug
# information: it compiles and links in far less time than the program's
# build in build, which keeps its own flags.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh --tests
cmake -S . -B build-tests -G Ninja -DCMAKE_BUILD_TYPE=Release -DVURNAL_BUILD_TESTS=ON \
  -DCMAKE_C_FLAGS_RELEASE="-O1 -DNDEBUG" -DCMAKE_CXX_FLAGS_RELEASE="-O1 -DNDEBUG" >/dev/null
cmake --build build-tests --parallel
export QT_QPA_PLATFORM=offscreen
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$(mktemp -d)}"
ctest --test-dir build-tests --output-on-failure --parallel "$(nproc)" --timeout 300
