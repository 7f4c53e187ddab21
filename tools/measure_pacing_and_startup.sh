#!/usr/bin/env bash
# The real program's start-up and pacing, timed from outside through
# tools/timing_preload.c on an Xvfb display:
#  - start-up: from the program's start to its first page on the screen, RUNS
#    times, beside the bare SDL loop's start-up to its first page;
#  - pacing: the passes of the frame loop a second over SECONDS of an idle
#    two-player round on "plaine" (space, space, 2, 1).
#
# Usage: tools/measure_pacing_and_startup.sh [GAME] [BARE_LOOP_SOURCE] [SECONDS] [RUNS]
#   GAME              the game executable, with its KORVELL folder beside it (build/korvell)
#   BARE_LOOP_SOURCE  the reference loop's source (../shared/tools/bare-sdl-loop.cpp)
#   SECONDS, RUNS     60 and 5
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
default_seconds=60 default_runs=5
source "$(dirname "$0")/measure_setup.sh"

work=$(mktemp -d)
pid=""
trap '[[ -n "$pid" ]] && kill "$pid" 2>/dev/null; rm -rf "$work"' EXIT
gcc -O2 -shared -fPIC -o "$work/timing.so" "$here/timing_preload.c" -ldl
# shellcheck disable=SC2046
g++ -O2 -o "$work/bare-sdl-loop" "$bare_source" $(pkg-config --cflags --libs sdl2)
export SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=x11

median() { sort -g | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }
first_page_ms() { awk '/^first page after/ {print $4}' "$1"; }

for run in $(seq "$runs"); do
    KORVELL_TIMING_OUT="$work/game.$run" LD_PRELOAD="$work/timing.so" "$game" >/dev/null 2>&1 &
    pid=$!
    sleep 2
    kill "$pid"; wait "$pid" 2>/dev/null || true
    pid=""
    KORVELL_TIMING_OUT="$work/bare.$run" LD_PRELOAD="$work/timing.so" "$work/bare-sdl-loop" 2 >/dev/null 2>&1
    echo "start-up $run: game $(first_page_ms "$work/game.$run") ms, bare loop $(first_page_ms "$work/bare.$run") ms"
done
echo "start-up, median of $runs: game $(for r in $(seq "$runs"); do first_page_ms "$work/game.$r"; done | median) ms," \
     "bare loop $(for r in $(seq "$runs"); do first_page_ms "$work/bare.$r"; done | median) ms"

KORVELL_TIMING_OUT="$work/pacing" LD_PRELOAD="$work/timing.so" "$game" >/dev/null 2>&1 &
pid=$!
window=""
for _ in $(seq 100); do
    window=$(xdotool search --name '^GRULM VANTH KORVELL$' 2>/dev/null | head -n 1) || true
    [[ -n "$window" ]] && break
    sleep 0.1
done
[[ -n "$window" ]] || { echo "the game's window did not appear" >&2; exit 1; }
xdotool windowfocus "$window" 2>/dev/null || true
sleep 0.5
for key in space space 2 1; do
    xdotool keydown "$key"; sleep 0.1; xdotool keyup "$key"; sleep 0.6
done
sleep "$((seconds + 2))"
kill "$pid"; wait "$pid" 2>/dev/null || true
pid=""
echo "pacing: $(grep '^passes' "$work/pacing")"
