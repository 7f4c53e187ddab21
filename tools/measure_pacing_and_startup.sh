#!/usr/bin/env bash
# The real program's start-up and pacing, timed from outside through
# tools/timing_preload.c on an Xvfb display:
#  - start-up: from the program's start to its first page on the screen, RUNS
#    times, beside the bare SDL loop's start-up to its first page;
#  - pacing: the passes of the frame loop a second over SECONDS of an idle
#    two-player round on "plaine" (space, space, 2, 1).
# Each program is ended once its first page is shown, which it is given
# first_page_seconds to show; a program that shows none in that time, or
# ends before its figure is taken, fails the tool, which then gives no figures.
#
# Usage: tools/measure_pacing_and_startup.sh [GAME] [BARE_LOOP_SOURCE] [SECONDS] [RUNS]
#   GAME              the game executable, with its KORVELL folder beside it
#                     (build/korvell in this repository)
#   BARE_LOOP_SOURCE  the reference loop's source (../shared/tools/bare-sdl-loop.cpp
#                     beside this repository)
#   SECONDS, RUNS     60 and 5
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
default_seconds=60 default_runs=5
first_page_seconds=30
source "$(dirname "$0")/measure_setup.sh"

work=$(mktemp -d)
stop() {
    if [[ -n "$pid" ]]; then
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
        pid=""
    fi
}
trap 'stop; rm -rf "$work"' EXIT
gcc -O2 -shared -fPIC -o "$work/timing.so" "$here/timing_preload.c" -ldl
build_bare_loop "$work/bare-sdl-loop"

# timed NAME PROGRAM...: the program started in the background with the
# preload, which writes its figures to $work/NAME, its output in
# $work/NAME.log; its process in `pid`, its log in `log`.
timed() {
    local name=$1
    shift
    log=$work/$name.log
    KORVELL_TIMING_OUT="$work/$name" LD_PRELOAD="$work/timing.so" "$@" >"$log" 2>&1 &
    pid=$!
}
# figure NAME PATTERN: the line of $work/NAME that the preload wrote
# starting with PATTERN, into `line`; fails while there is none (before the
# figure is known, or while the preload writes the file anew).
line=""
figure() { line=$(grep "^$2" "$work/$1" 2>/dev/null) || return 1; }
# start_up NAME WHAT PROGRAM...: the program's start-up in ms, into `ms`, read
# as soon as its first page is shown; then it is ended. WHAT names it in a
# failure.
ms=""
start_up() {
    local name=$1 what=$2
    shift 2
    timed "$name" "$@"
    poll "$first_page_seconds" figure "$name" "first page after" ||
        fail "$what showed no page (given $first_page_seconds s from its start)"
    stop
    ms=$(awk '{print $4}' <<<"$line")
}

game_ms=() bare_ms=()
for run in $(seq "$runs"); do
    context="start-up $run"
    start_up "game.$run" "the game" "$game"
    game_ms+=("$ms")
    start_up "bare.$run" "the bare loop" "$work/bare-sdl-loop" "$bare_loop_seconds"
    bare_ms+=("$ms")
    echo "start-up $run: game ${game_ms[-1]} ms, bare loop ${bare_ms[-1]} ms"
done
context=""
echo "start-up, median of $runs: game $(printf '%s\n' "${game_ms[@]}" | median) ms," \
     "bare loop $(printf '%s\n' "${bare_ms[@]}" | median) ms"

context="pacing"
timed pacing "$game"
poll "$first_page_seconds" figure pacing "first page after" ||
    fail "the game showed no page (given $first_page_seconds s from its start)"
poll 10 find_window || fail "the game showed a page but no window named as it is within 10 s"
xdotool windowfocus "$window" 2>/dev/null || true
sleep 0.5
for key in space space 2 1; do
    press "$key"
    sleep 0.6
done
sleep "$((seconds + 2))"
program_ended && fail "the game ended during the run, with status $status"
# The preload writes its figures once a second.
poll 3 figure pacing passes || fail "the game's passes were not counted"
stop
echo "pacing: $line"
