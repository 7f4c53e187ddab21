#!/usr/bin/env bash
# The real program beside the least an SDL2 program must do to show a 320x200
# 8-bit page at 100 ticks a second (bare-sdl-loop.cpp: a palette conversion,
# a streaming texture and vsync), both on one Xvfb display at the same time.
# The game is taken to a two-player round on "plaine" (space, space, 2, 1) and
# left idle there; over the same SECONDS each process's CPU time (utime +
# stime, /proc/PID/stat) and resident memory (VmRSS) are read, and the game's
# figures given as multiples of the bare loop's. RUNS rounds of this, then the
# medians: the machine may be busy, so one run means little.
#
# Usage: tools/measure_against_bare_loop.sh [GAME] [BARE_LOOP_SOURCE] [SECONDS] [RUNS]
#   GAME              the game executable, with its KORVELL folder beside it (build/korvell)
#   BARE_LOOP_SOURCE  the reference loop's source (../shared/tools/bare-sdl-loop.cpp)
#   SECONDS, RUNS     30 and 3
set -euo pipefail

default_seconds=30 default_runs=3
source "$(dirname "$0")/measure_setup.sh"

work=$(mktemp -d)
game_pid="" bare_pid=""
stop() {
    [[ -n "$game_pid" ]] && kill "$game_pid" 2>/dev/null && wait "$game_pid" 2>/dev/null || true
    [[ -n "$bare_pid" ]] && kill "$bare_pid" 2>/dev/null && wait "$bare_pid" 2>/dev/null || true
    game_pid="" bare_pid=""
}
trap 'stop; rm -rf "$work"' EXIT

# The reference, built as its top comment says.
# shellcheck disable=SC2046
g++ -O2 -o "$work/bare-sdl-loop" "$bare_source" $(pkg-config --cflags --libs sdl2)

export SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=x11
ticks_per_second=$(getconf CLK_TCK)
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
rss_kb() { awk '/^VmRSS/ {print $2}' "/proc/$1/status"; }
window_of() { xdotool search --name "$1" 2>/dev/null | head -n 1; }
wait_for_window() {
    local name=$1 window=""
    for _ in $(seq 100); do
        window=$(window_of "$name") || true
        [[ -n "$window" ]] && { echo "$window"; return 0; }
        sleep 0.1
    done
    echo "no window named $name appeared" >&2
    return 1
}
press() {
    xdotool keydown "$1"
    sleep 0.1
    xdotool keyup "$1"
    sleep 0.6
}
median() { sort -g | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }

printf '%-4s %10s %10s %7s %10s %10s %7s\n' run "game cpu%" "bare cpu%" "cpu x" "game kB" "bare kB" "rss x"
for run in $(seq "$runs"); do
    "$game" >"$work/game.log" 2>&1 &
    game_pid=$!
    window=$(wait_for_window "^GRULM VANTH KORVELL\$")
    xdotool windowmove "$window" 40 40
    xdotool windowfocus "$window" 2>/dev/null || true
    sleep 0.5
    press space   # the splash
    press space   # the title
    press 2       # two players
    press 1       # "plaine"
    "$work/bare-sdl-loop" $((seconds + 10)) >"$work/bare.log" 2>&1 &
    bare_pid=$!
    xdotool windowmove "$(wait_for_window '^bare$')" 400 40
    sleep 2
    game_before=$(cpu_ticks "$game_pid") bare_before=$(cpu_ticks "$bare_pid")
    sleep "$seconds"
    game_after=$(cpu_ticks "$game_pid") bare_after=$(cpu_ticks "$bare_pid")
    game_rss=$(rss_kb "$game_pid") bare_rss=$(rss_kb "$bare_pid")
    stop
    awk -v r="$run" -v s="$seconds" -v t="$ticks_per_second" -v g=$((game_after - game_before)) -v b=$((bare_after - bare_before)) \
        -v gr="$game_rss" -v br="$bare_rss" 'BEGIN {
            gc = 100 * g / t / s; bc = 100 * b / t / s
            printf "%-4s %10.2f %10.2f %7.3f %10d %10d %7.3f\n", r, gc, bc, (b > 0 ? g / b : 0), gr, br, gr / br
        }' | tee -a "$work/runs"
done
echo "median over $runs runs of $seconds s: CPU $(awk '{print $4}' "$work/runs" | median)x, memory $(awk '{print $7}' "$work/runs" | median)x the bare loop"
