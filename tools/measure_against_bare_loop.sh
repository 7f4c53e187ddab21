#!/usr/bin/env bash
# The real program beside the least an SDL2 program must do to show a 320x200
# 8-bit page at 100 ticks a second (bare-sdl-loop.cpp: a palette conversion,
# a streaming texture and vsync), both on one Xvfb display at the same time,
# in two scenes:
#  - idle: a two-player round on "plaine" (space, space, 2, 1), left alone;
#  - fight: the same round with both players' keys held and changed every
#    0.4 s, round a fixed list of walks, jumps, crouches, rolls, guards and
#    attacks (player one I J K L and Space, player two the arrows and right
#    Shift), so the fighters walk into each other and trade blows. Both must
#    live through the longest run: the attack is only ever held with up or
#    down, never with a walk, so there is no flying neck chop (the one blow
#    that beheads), and each player attacks in two of the list's 30 steps,
#    each step shorter than any of those attacks (0.75 s or more), so one
#    attack a step: the 143 steps of 57 s (the list four times and 23 steps,
#    which hold one attack of each player) hold 9 attacks each, where 12
#    blows that land are a knock-out.
# Each key goes in once its page is on the screen (the splash, the title, the
# menu, the stage select, as the replay tool draws them headless), and before
# measuring, the game's window must show the round: the band of stage between
# the HUD and the fighters as the replay tool draws it for the same keys.
# Every wait for a page or a window is bounded, and fails saying what did not
# come. After the fight, a score must have moved: blows landed. After either
# scene the round must still be on: its timer, read off the HUD against the
# replay's pictures of each value as the measuring begins and as it ends, must
# have run down with the time measured (at least half as fast as the clock,
# as the game may lag on a busy machine), and not to 0. A time-up, or a fall
# and the next round, would have put another scene into the figures (the
# timer stands while a fighter lies dead, and starts again at 60 with the next
# round). 60.6 s after the round begins its timer is down to 0, and the
# measuring begins some seconds after the round does (at least 2), so SECONDS
# is at most 57. On a busy machine the steps between the round's showing and
# the measuring (the settling, the timer's reading) can take longer: a run whose round has too little time left for SECONDS, by the
# timer as the measuring is to begin, fails then, saying how long those steps
# took; one that the timer shows did not fit at the end says the same.
# Over the same SECONDS each process's CPU time (utime + stime,
# /proc/PID/stat) is read, and at their end its resident memory (VmRSS) and
# its peak resident memory (VmHWM, /proc/PID/status); the game's figures are
# also given as multiples of the bare loop's. The bare loop runs until it is
# ended once they are taken; a program that ended before fails the run, with
# its exit status and what it wrote. RUNS rounds of both scenes, then the
# medians: the machine may be busy, so one run means little. A run that fails
# is left out of the medians and the others go on; the tool then ends with a
# failure, naming it.
#
# Usage: tools/measure_against_bare_loop.sh [GAME] [BARE_LOOP_SOURCE] [SECONDS] [RUNS]
#   GAME              the game executable, with its KORVELL folder and
#                     korvell_replay beside it (build/korvell in this repository)
#   BARE_LOOP_SOURCE  the reference loop's source (../shared/tools/bare-sdl-loop.cpp
#                     beside this repository)
#   SECONDS, RUNS     30 and 3; SECONDS at most 57
set -euo pipefail

default_seconds=30 default_runs=3
settle_seconds=2
max_seconds=57
max_seconds_why="a two-player round's timer counts 60 down to 0, one unit every 101 passes (1.01 s), and the \
time is up as it runs out: it is down to 0 60.6 s after the round begins, and the measuring begins at least \
$settle_seconds s after the round shows, so a longer run would measure the time-up and the round that follows"
source "$(dirname "$0")/measure_setup.sh"
replay=$(dirname "$game")/korvell_replay
[[ -x "$replay" ]] || { echo "$tool: no replay tool at $replay (build it beside GAME)" >&2; exit 2; }

work=$(mktemp -d)
bare_pid="" held=""
# stop: lets go of the keys held and ends the game ($pid) and the bare loop.
stop() {
    # shellcheck disable=SC2086
    if [[ -n "$held" ]]; then xdotool keyup $held 2>/dev/null || true; fi
    [[ -n "$pid" ]] && kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null || true
    [[ -n "$bare_pid" ]] && kill "$bare_pid" 2>/dev/null && wait "$bare_pid" 2>/dev/null || true
    pid="" bare_pid="" held=""
}
failed=()
# The pictures are kept for a look when a run failed.
trap 'stop; [[ -f "$work/failed" ]] || rm -rf "$work"' EXIT

build_bare_loop "$work/bare-sdl-loop"

# The pages from start-up to the round, drawn headless for the same keys: the
# splash, the title, the menu and the stage select; then the round's first
# page, and the page as the round's timer shows each of its values, 60 down
# to 0.
first_references
reference stages "boot" "press space" "press space" "press 2"
{
    printf '%s\n' boot "press space" "press space" "press 2" "press 1" "run 1" "shot $work/round.png"
    for value in $(seq 60 -1 0); do printf '%s\n' "until roundTimer $value" "shot $work/timer-$value.png"; done
} >"$work/round.replay"
"$replay" "$work/round.replay" >"$work/replay.log" 2>&1 || fail "replay of the round: $(cat "$work/replay.log")"
# Regions of the page: all of it; the stage between the HUD and the fighters
# (rows 7 to 11), drawn once at the round set-up; the two score fields and
# the timer between them (row 6).
whole_page=320x200+0+0
stage_band=320x40+0+48
scores=(40x8+96+40 40x8+184+40)
timer_field=24x8+152+40
# The round's timer goes down by one every 1.01 s, in microseconds.
timer_step_us=1010000

ticks_per_second=$(getconf CLK_TCK)
# gone WHAT PROCESS [OUTPUT]: fails: the program ended before its figures
# were taken; its exit status, and what it wrote (the game's own output comes
# with every failure).
gone() {
    local what=$1 process=$2 output=${3:-} code=0
    wait "$process" 2>/dev/null || code=$?
    [[ "$process" == "$pid" ]] && pid=""
    [[ "$process" == "$bare_pid" ]] && bare_pid=""
    fail "$what ended before its figures were taken, with status $code${output:+; it wrote: $(paste -sd ' ' "$output")}"
}
# cpu_ticks PROCESS: its CPU time so far (utime + stime, /proc/PID/stat), in
# clock ticks; fails when it has ended (its entry gone, or a zombie's).
cpu_ticks() { awk '$3 != "Z" {print $14 + $15; found = 1} END {exit !found}' "/proc/$1/stat" 2>/dev/null; }
# memory_kb PROCESS FIELD: a field of /proc/PID/status (VmRSS, VmHWM), in kB;
# fails when it has ended (a zombie has none).
memory_kb() { awk -v field="$2:" '$1 == field {print $2; found = 1} END {exit !found}' "/proc/$1/status" 2>/dev/null; }
bare_window=""
find_bare_window() {
    bare_window=$(xdotool search --name '^bare$' 2>/dev/null | head -n 1)
    [[ -n "$bare_window" ]]
}

# shot NAME: the game window's picture, brought to the page's 320x200 pixels.
shot() {
    import -window "$window" "$work/$1-window.png" 2>/dev/null &&
        convert "$work/$1-window.png" -sample '320x200!' "$work/$1.png"
}
# differing NAME REGION [REFERENCE]: how many pixels of the region differ from
# the reference picture (the round's first page).
differing() {
    local out
    out=$(compare -metric AE "$work/$1.png[$2]" "$work/${3:-round}.png[$2]" null: 2>&1 >/dev/null) || true
    [[ "$out" =~ ^[0-9]+$ ]] && echo "$out" || echo 64000
}
# shows PAGE: the window shows the reference page.
shows() { shot screen && (($(differing screen "$whole_page" "$1") == 0)); }
round_on_screen() { shot screen && (($(differing screen "$stage_band") == 0)); }
# timer_in NAME: the value the round's timer shows in a shot, or nothing when
# it cannot be read.
timer_in() {
    local value
    for value in $(seq 60 -1 0); do
        if (($(differing "$1" "$timer_field" "timer-$value") == 0)); then
            echo "$value"
            return 0
        fi
    done
}
scores_moved_in() { (($(differing "$1" "${scores[0]}") + $(differing "$1" "${scores[1]}") > 0)); }
seconds_of() { awk -v us="$1" 'BEGIN {printf "%.1f", us / 1e6}'; }

# The fight's hands: player one's keys, then player two's, for one step each,
# round and round, each player's attack key written last. Player two faces
# left: Left walks it in. Player one's attacks: the head butt (up and
# forward) and the leg chop (down); player two's: the kick (down and forward)
# and the neck chop (up).
fight_steps=(
    "l:Left" "l:Left" "l:Left" "i l space:" ":Left" "i:Up" "k:Down" "l:Left" ":Down Left Shift_R" "j:Right"
    "k j:Down Right" "i j:Up Right" "i l:Up Left" "k l:Down Left" "j:Right" "l:Up" "k:Down Right" "i j:Left"
    "k l:Up Left" "l:Left" "i:Down" "k j:Up Right" "j:Right" "l:Left" "l:Left" "k space:" ":Left"
    ":Up Shift_R" "j:Right" "k j:Down Right"
)
step_seconds=0.4
# hold KEYS: lets go of the keys held, last pressed first, and presses these
# in order ("" for none), all in one call without a pause between the keys:
# the game never reads a player's attack key without the direction keys it
# was written with, nor a step's keys half pressed.
hold() {
    local released=() pressed=() calls=() key
    for key in $held; do released=("$key" "${released[@]}"); done
    read -r -a pressed <<<"$1"
    if ((${#released[@]})); then calls+=(keyup --delay 0 "${released[@]}"); fi
    if ((${#pressed[@]})); then calls+=(keydown --delay 0 "${pressed[@]}"); fi
    if ((${#calls[@]})); then xdotool "${calls[@]}"; fi
    held=$1
}
# fight_for SECONDS: both players at the keys until the time is up.
fight_for() {
    local until=$(($(now) + $1 * 1000000)) step=0 keys
    while (($(now) < until)); do
        keys=${fight_steps[step++ % ${#fight_steps[@]}]}
        hold "${keys%%:*} ${keys#*:}"
        sleep "$step_seconds"
    done
    hold ""
}

# measure SCENE RUN: one run of a scene, its line appended to $work/SCENE.
# Every wait before the measuring is bounded, and each page is waited for
# before its key, as the first page comes late on a busy machine.
measure() {
    local scene=$1 run=$2
    context="$scene, run $run"
    log=$work/game.log
    # The bare loop first, so that its start is not among the steps between
    # the round's showing and the measuring. It runs until it is ended, once
    # its figures are taken.
    "$work/bare-sdl-loop" "$bare_loop_seconds" >"$work/bare.log" 2>&1 &
    bare_pid=$!
    poll 10 find_bare_window || fail "the bare loop's window did not appear within 10 s ($(paste -sd ' ' "$work/bare.log"))"
    xdotool windowmove "$bare_window" 400 40
    start_game   # which has the keyboard from now on
    xdotool windowmove "$window" 40 40
    # Their lines on what they saw are for the tests: the table is the output here.
    leave_splash shows >/dev/null
    leave_title shows >/dev/null
    poll 5 shows menu || fail "the menu is not on the screen"
    press 2
    poll 5 shows stages || fail "the stage select is not on the screen"
    press 1
    poll 10 round_on_screen || fail "the round is not on the screen" \
        "($(differing screen "$stage_band") pixels of the stage differ from the replay's; pictures in $work)"
    local round_seen
    round_seen=$(now)
    sleep "$settle_seconds"

    # The round's timer as the measuring begins: showing V, the round's time
    # is up more than (V - 1) steps and at most V steps later.
    shot start || fail "the game's window cannot be photographed"
    local shot_at timer_before
    shot_at=$(now)
    timer_before=$(timer_in start)
    [[ -n "$timer_before" ]] || fail "the round's timer cannot be read off the screen (pictures in $work)"
    local start game_before bare_before
    start=$(now)
    local setup_us=$((start - round_seen)) left_us=$((timer_before * timer_step_us - (start - shot_at)))
    if ((left_us <= seconds * 1000000)); then
        fail "the round's time is up at most $(seconds_of "$left_us") s after the measuring would begin," \
            "before its $seconds s end: the round's timer showed $timer_before, and the steps since the round showed ($settle_seconds s" \
            "of settling, the timer's reading) took $(seconds_of "$setup_us") s (pictures in $work)"
    fi
    game_before=$(cpu_ticks "$pid") || gone "the game" "$pid"
    bare_before=$(cpu_ticks "$bare_pid") || gone "the bare loop" "$bare_pid" "$work/bare.log"
    if [[ "$scene" == fight ]]; then fight_for "$seconds"; else sleep "$seconds"; fi
    local game_after bare_after elapsed game_rss game_hwm bare_rss bare_hwm
    game_after=$(cpu_ticks "$pid") || gone "the game" "$pid"
    bare_after=$(cpu_ticks "$bare_pid") || gone "the bare loop" "$bare_pid" "$work/bare.log"
    elapsed=$(($(now) - start))
    # The screen as the measuring ended, read once the programs are ended.
    local end_shot_us=$(($(now) - start))
    shot end || fail "the game's window cannot be photographed at the end"
    game_rss=$(memory_kb "$pid" VmRSS) && game_hwm=$(memory_kb "$pid" VmHWM) || gone "the game" "$pid"
    bare_rss=$(memory_kb "$bare_pid" VmRSS) && bare_hwm=$(memory_kb "$bare_pid" VmHWM) ||
        gone "the bare loop" "$bare_pid" "$work/bare.log"
    stop

    # After the fight a score has moved: blows landed.
    if [[ "$scene" == fight ]] && ! scores_moved_in end; then
        fail "no score moved, so no blow landed: the keys did not reach the game (pictures in $work)"
    fi
    # The round is still on: its timer has run down with the time, and not to 0.
    local timer_after
    timer_after=$(timer_in end)
    if [[ -z "$timer_after" ]]; then
        fail "the round's timer cannot be read off the screen at the end (pictures in $work)"
    elif ((timer_after == 0)); then
        fail "the round's time was up as the measuring ended, its timer at 0: it showed $timer_before as the" \
            "measuring began, $(seconds_of "$setup_us") s after the round showed, which left the round at most" \
            "$(seconds_of "$left_us") s; the measuring took $(seconds_of "$elapsed") s, and the screen was read" \
            "$(seconds_of "$end_shot_us") s after its start (pictures in $work)"
    elif ((timer_before - timer_after < seconds / 2)); then
        fail "the round's timer went from $timer_before to $timer_after in the $seconds s measured: the game ran at" \
            "under half its pace, or a fighter fell and the next round began (pictures in $work)"
    fi
    awk -v s="$scene" -v r="$run" -v e="$elapsed" -v t="$ticks_per_second" \
        -v g=$((game_after - game_before)) -v b=$((bare_after - bare_before)) \
        -v gr="$game_rss" -v gh="$game_hwm" -v br="$bare_rss" -v bh="$bare_hwm" 'BEGIN {
            gc = 100 * g / t / (e / 1e6); bc = 100 * b / t / (e / 1e6)
            printf "%-6s %3s %9.2f %9.2f %6.3f %9d %9d %9d %9d %6.3f %6.3f\n",
                   s, r, gc, bc, (b > 0 ? g / b : 0), gr, gh, br, bh, gr / br, gh / bh
        }' | tee -a "$work/$scene"
}

printf '%-6s %3s %9s %9s %6s %9s %9s %9s %9s %6s %6s\n' scene run "game cpu%" "bare cpu%" "cpu x" \
    "game RSS" "game HWM" "bare RSS" "bare HWM" "RSS x" "HWM x"
for run in $(seq "$runs"); do
    for scene in idle fight; do
        # Each run in a shell of its own, which a failure ends, its programs
        # stopped; its screen is kept as screen-SCENE-RUN.png.
        rm -f "$work/screen.png" "$work/end.png"
        set +e
        (set -e; trap stop EXIT; measure "$scene" "$run")
        status=$?
        set -e
        if ((status != 0)); then
            failed+=("$scene, run $run")
            touch "$work/failed"
            cp "$work/screen.png" "$work/screen-$scene-$run.png" 2>/dev/null || true
            cp "$work/end.png" "$work/end-$scene-$run.png" 2>/dev/null || true
        fi
    done
done
echo "medians of the runs of $seconds s that finished (memory in kB):"
column() { awk -v c="$2" '{print $c}' "$work/$1" | median; }
for scene in idle fight; do
    if [[ ! -s "$work/$scene" ]]; then
        echo "  $scene: no run finished"
        continue
    fi
    printf '  %-6s %s of %s runs: game CPU %s%% (%sx the bare loop), RSS %s (%sx), peak %s (%sx); bare loop CPU %s%%, RSS %s, peak %s\n' \
        "$scene" "$(wc -l <"$work/$scene")" "$runs" "$(column "$scene" 3)" "$(column "$scene" 5)" "$(column "$scene" 6)" \
        "$(column "$scene" 10)" "$(column "$scene" 7)" "$(column "$scene" 11)" "$(column "$scene" 4)" "$(column "$scene" 8)" \
        "$(column "$scene" 9)"
done
if ((${#failed[@]})); then
    echo "failed: $(printf '%s; ' "${failed[@]}" | sed 's/; $//') (pictures in $work)" >&2
    exit 1
fi
