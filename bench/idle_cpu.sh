#!/usr/bin/env bash
# Idle cost: CPU time the program uses over 20 s with nothing to do, against a
# bare Qt Quick window whose one text line changes every second as the
# program's scan countdown does, all under a virtual X server (Xvfb) without
# a GPU. The bare window is measured with Qt's default scene graph (OpenGL,
# drawn by Mesa on the processor) and with the software one, which the
# program picks by itself on such a machine; the program is measured as it
# starts and forced to OpenGL. Frames are counted where the OpenGL render
# loop reports them.
#   bash bench/idle_cpu.sh            (builds what it needs in build-bench)
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh --bench
cmake -S . -B build-bench -G Ninja -DVURNAL_BUILD_BENCH=ON -DVURNAL_BUILD_TESTS=OFF -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build-bench --parallel --target zenthrovak_orvinkast bench_bare_window >/dev/null

settle=${IDLE_SETTLE_S:-8}
span=${IDLE_SPAN_S:-20}
work=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null || true; rm -rf "$work"' EXIT
display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 1600x1000x24 -nolisten tcp >/dev/null 2>&1 &
sleep 1

ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }

measure() {  # name, command...
    local name=$1; shift
    local home="$work/$name"; mkdir -p "$home"
    HOME="$home" XDG_RUNTIME_DIR="$home" DISPLAY="$display" \
        QT_LOGGING_RULES="qt.scenegraph.time.renderloop=true" "$@" >"$home/out.log" 2>&1 &
    local pid=$!
    sleep "$settle"
    local t0 f0; t0=$(ticks "$pid"); f0=$(grep -c "frame rendered" "$home/out.log" || true)
    sleep "$span"
    local t1 f1; t1=$(ticks "$pid"); f1=$(grep -c "frame rendered" "$home/out.log" || true)
    kill "$pid"; wait "$pid" 2>/dev/null || true
    local hz; hz=$(getconf CLK_TCK)
    awk -v n="$name" -v d=$((t1 - t0)) -v hz="$hz" -v s="$span" -v f=$((f1 - f0)) \
        'BEGIN { printf "%-14s %6.2f %% of a core   %4d frames in %d s\n", n, 100 * d / hz / s, f, s }'
}

measure bare_window_gl build-bench/bench/bench_bare_window
measure bare_window_sw env QT_QUICK_BACKEND=software build-bench/bench/bench_bare_window
measure program build-bench/zenthrovak_orvinkast
measure program_gl env QSG_RHI_BACKEND=opengl build-bench/zenthrovak_orvinkast
