#!/usr/bin/env bash
# Peak memory of the program showing the events page with every one of the
# 1,000,000 events of the events benchmark's database, against the database
# file's size plus the peak of the program with an empty database. Both run
# under a virtual X server; the events page is opened with a click on its
# navigation button. The database's cards are given to nobody first, so that
# the page lists every event with no worker chosen (a choice of all workers
# would also build the reports table for them).
#   bash bench/events_memory.sh            (builds what it needs in build-bench)
#   BUILD_DIR=build-x bash bench/events_memory.sh   (a tree built already)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-}
if [ -z "$build" ]; then
    bash scripts/install-deps.sh --bench
    build=build-bench
    cmake -S . -B "$build" -G Ninja -DVURNAL_BUILD_BENCH=ON -DVURNAL_BUILD_TESTS=OFF -DCMAKE_BUILD_TYPE=Release >/dev/null
    cmake --build "$build" --parallel --target zenthrovak_orvinkast bench_events_page >/dev/null
fi
# The benchmark makes its database on its first run.
"$build/bench/bench_events_page" --benchmark_filter=BM_FloorMonth --benchmark_min_time=0.01 >/dev/null 2>&1
source_db="${TMPDIR:-/tmp}/vurnal_events_page_bench/events_1000000.db"

settle=${MEMORY_SETTLE_S:-40}
work=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null || true; [ -n "${KEEP_WORK:-}" ] || rm -rf "$work"' EXIT
display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 1600x1000x24 -nolisten tcp >/dev/null 2>&1 &
sleep 1

# The whole range, the typed scheme, nobody chosen; the other keys as a first start writes them.
settings() {
    printf '%s' '{"auto_update":false,"company_name":"","company_addr":"","company_tin":"","company_logo":"",' \
        '"count_break":false,"count_remote":false,"break_time":0,"window_maximized":false,' \
        '"window_width":1280,"window_height":900,"report_device_type":563,' \
        '"report_start_year":2000,"report_start_month":1,"report_start_day":1,' \
        '"report_end_year":2099,"report_end_month":12,"report_end_day":31,"report_selected_worker_ids":[]}'
}

measure() {  # name, database file or "", answers the peak in kB
    local name=$1 db=$2
    local home="$work/$name" folder="$work/$name/Documents/Zenthrovak"
    mkdir -p "$folder"
    settings >"$folder/settings.json"
    if [ -n "$db" ]; then
        cp "$db" "$folder/vurnal.db"
        sqlite3 "$folder/vurnal.db" "UPDATE cards SET worker_id = NULL"
    fi
    HOME="$home" XDG_RUNTIME_DIR="$home" DISPLAY="$display" "$build/zenthrovak_orvinkast" >"$home/out.log" 2>&1 &
    local pid=$!
    local window
    window=$(DISPLAY="$display" xdotool search --sync --onlyvisible --pid "$pid" --name Zenthrovak | head -1)
    sleep "$settle"
    if grep -q "Błąd uruchomienia" "$home/out.log"; then
        echo "the program did not start; see $home/out.log" >&2
        exit 1
    fi
    # The navigation's events button: 20..210 x 120..160 of the window.
    DISPLAY="$display" xdotool mousemove --window "$window" 115 140 click 1
    sleep 10
    [ -z "${SHOT_DIR:-}" ] || DISPLAY="$display" import -window "$window" "$SHOT_DIR/events-memory-$name.png"
    awk '/VmHWM/ {print $2}' "/proc/$pid/status"
    kill "$pid"; wait "$pid" 2>/dev/null || true
}

empty=$(measure empty "")
full=$(measure full "$source_db")
file=$(( $(stat -c %s "$source_db") / 1024 ))
awk -v e="$empty" -v f="$full" -v d="$file" 'BEGIN {
    printf "empty program %d MB, database file %d MB, program with the page showing every event %d MB\n", e / 1024, d / 1024, f / 1024
    printf "peak / (file + empty program) = %.2f\n", f / (d + e)
}'
