#!/usr/bin/env bash
# Start-up time: from launch until the window is mapped on a virtual X server
# (Xvfb, no GPU), for the program and for a bare Qt Quick window, launched
# alternately, with the peak memory (VmHWM) of each run a few seconds after
# its window showed. The program is also run with Qt's software scene graph
# forced by hand, the least its own choice of scene graph can cost. Each kind
# runs once unmeasured first (the program then makes its database and
# settings, and the files reach the page cache); the program's later starts
# are ordinary ones.
#   taskset -c 6,7 bash bench/startup_time.sh          (builds what it needs in build-bench)
#   BUILD_DIR=build taskset -c 6,7 bash bench/startup_time.sh   (a tree configured with -DVURNAL_BUILD_BENCH=ON)
# STARTUP_RUNS (5) sets the measured runs of each kind.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-}
if [ -z "$build" ]; then
    bash scripts/install-deps.sh --bench
    build="build-bench"
    cmake -S . -B "$build" -G Ninja -DVURNAL_BUILD_BENCH=ON -DVURNAL_BUILD_TESTS=OFF -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
cmake --build "$build" --parallel --target zenthrovak_orvinkast bench_bare_window >/dev/null

runs=${STARTUP_RUNS:-5}
settle=${STARTUP_SETTLE_S:-3}
work=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null || true; rm -rf "$work"' EXIT
# A display number other measurements here are unlikely to take; Xvfb writes
# it once it accepts clients, and fails at once when it is taken.
for ((try = 0; ; try++)); do
    display=:$((400 + RANDOM % 500))
    Xvfb "$display" -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp -noreset 3>"$work/display" >/dev/null 2>&1 &
    xvfb=$!
    until [ -s "$work/display" ] || ! kill -0 "$xvfb" 2>/dev/null; do sleep 0.05; done
    [ -s "$work/display" ] && break
    if ((try == 5)); then echo "no virtual X server could be started" >&2; exit 1; fi
done

now_ms() { echo $(($(date +%s%N) / 1000000)); }

# One start: sets ms (launch to the window mapped), cpu (processor time used
# by then, all threads; less disturbed by other load than ms) and kb (peak
# memory).
start_once() {  # name, command...
    local name=$1; shift
    local home="$work/$name"; mkdir -p "$home"
    local t0; t0=$(now_ms)
    HOME="$home" XDG_RUNTIME_DIR="$home" DISPLAY="$display" "$@" >>"$home/out.log" 2>&1 &
    local pid=$!
    # xdotool's own --sync waits half a second between looks.
    until DISPLAY="$display" xdotool search --onlyvisible --pid "$pid" >/dev/null 2>&1; do
        if ! kill -0 "$pid" 2>/dev/null; then
            echo "$name ended before its window showed:" >&2
            tail -n 20 "$home/out.log" >&2
            exit 1
        fi
        sleep 0.005
    done
    ms=$(($(now_ms) - t0))
    cpu=$(awk -v hz="$(getconf CLK_TCK)" '{print int(($14 + $15) * 1000 / hz)}' "/proc/$pid/stat")
    sleep "$settle"
    kb=$(awk '/^VmHWM:/ {print $2}' "/proc/$pid/status")
    kill "$pid"; wait "$pid" 2>/dev/null || true
}

kinds=(program program_sw bare_window)
command_of() {
    case $1 in
        program) echo "$build/zenthrovak_orvinkast" ;;
        program_sw) echo "env QT_QUICK_BACKEND=software $build/zenthrovak_orvinkast" ;;
        bare_window) echo "$build/bench/bench_bare_window" ;;
    esac
}

for kind in "${kinds[@]}"; do
    # shellcheck disable=SC2046
    start_once "$kind" $(command_of "$kind")
done
for ((i = 1; i <= runs; i++)); do
    for kind in "${kinds[@]}"; do
        # shellcheck disable=SC2046
        start_once "$kind" $(command_of "$kind")
        printf '%-12s run %d  %5d ms  %5d ms processor  %7d kB peak\n' "$kind" "$i" "$ms" "$cpu" "$kb"
        echo "$kind $ms $kb $cpu" >>"$work/results"
    done
done

echo
# Median and range, mean processor time and peak memory of each kind; the program's median against the bare window's.
awk -v runs="$runs" '
    { ms[$1, ++n[$1]] = $2; kb[$1] = (kb[$1] > $3 ? kb[$1] : $3); cpu[$1] += $4 }
    function median(k,   i, j, t, a) {
        for (i = 1; i <= n[k]; i++) a[i] = ms[k, i]
        for (i = 1; i <= n[k]; i++) for (j = i + 1; j <= n[k]; j++) if (a[j] < a[i]) { t = a[i]; a[i] = a[j]; a[j] = t }
        lo[k] = a[1]; hi[k] = a[n[k]]
        return n[k] % 2 ? a[(n[k] + 1) / 2] : (a[n[k] / 2] + a[n[k] / 2 + 1]) / 2
    }
    END {
        split("program program_sw bare_window", kinds, " ")
        for (i = 1; i <= 3; i++) {
            k = kinds[i]; m[k] = median(k)
            printf "%-12s median %5d ms (%d-%d ms over %d runs)   processor %4d ms   peak %4.0f MB\n",
                   k, m[k], lo[k], hi[k], runs, cpu[k] / n[k], kb[k] / 1024
        }
        printf "program / bare_window: %.2f x\n", m["program"] / m["bare_window"]
    }' "$work/results"
