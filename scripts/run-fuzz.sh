#!/usr/bin/env bash
# Builds the fuzz harnesses (clang 16, libFuzzer, ASan and UBSan) in
# build-fuzz and runs each for SECONDS (default 5) on its seeds; a finding
# stops the script with the harness's output and the input in build-fuzz/findings.
#   run-fuzz.sh [SECONDS] [HARNESS...]
# FUZZ_OPT sets the optimisation (default -O1, fastest fuzzing); -O0 builds in
# about half the time, enough for a short check that every harness runs.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-5}"
opt="${FUZZ_OPT:--O1}"
shift || true
bash scripts/install-deps.sh --fuzz
cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVURNAL_BUILD_TESTS=OFF \
  -DVURNAL_BUILD_FUZZ=ON -DCMAKE_C_COMPILER=clang-16 -DCMAKE_CXX_COMPILER=clang++-16 \
  -DCMAKE_C_FLAGS_RELWITHDEBINFO="$opt -gline-tables-only" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="$opt -gline-tables-only" >/dev/null
cmake --build build-fuzz --target vurnal_fuzz --parallel
export QT_QPA_PLATFORM=offscreen
harnesses=("$@")
if [ ${#harnesses[@]} -eq 0 ]; then
  for f in build-fuzz/fuzz/fuzz_*; do [ -f "$f" ] && [ -x "$f" ] && harnesses+=("$(basename "$f")"); done
fi
mkdir -p build-fuzz/findings
for h in "${harnesses[@]}"; do
  corpus="build-fuzz/corpus/$h"
  mkdir -p "$corpus"
  echo "== $h: ${seconds} s"
  if ! "build-fuzz/fuzz/$h" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -artifact_prefix="build-fuzz/findings/$h-" "$corpus" "build-fuzz/fuzz/seeds/$h" \
      >"build-fuzz/findings/$h.log" 2>&1; then
    tail -n 60 "build-fuzz/findings/$h.log"
    echo "$h: finding, see build-fuzz/findings/" >&2
    exit 1
  fi
  grep -E "^(#[0-9]+: *)?Done|cov:" "build-fuzz/findings/$h.log" | tail -n 1
done
