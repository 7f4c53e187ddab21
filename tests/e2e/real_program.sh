#!/usr/bin/env bash
# The real program in a real X window (Xvfb), played with real key presses
# (xdotool), its window photographed (ImageMagick's import) and compared with
# the pages that the headless platform draws for the same keys (the replay
# tool). Usage: real_program.sh <korvell> <korvell_replay>, from the build
# folder, which holds the KORVELL asset tree.
#
# What it checks, in one run and a second short one:
#   the splash and then the title picture fill the window (the title unless
#   the splash ended by itself as its key came, which then left the title);
#   the main menu's rows are on the screen;
#   2 and then 1 on the stage select start a two-player round on "plaine";
#   Escape goes back to the menu;
#   7 and then a key end the program with exit status 0;
#   closing the window in the middle of a round ends the program (how long it
#   took is said).
# Every wait is for what the window shows or the program does, and gives up
# only after `stuck` (waiting.bash), which only a stuck run takes.
#
# The window is closed as a window manager's close button closes it: with the
# WM_DELETE_WINDOW message (close_window.py). xdotool's windowclose would
# destroy the window under the program instead, and windowkill kills it.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/waiting.bash"

if [[ -z "${KORVELL_E2E_UNDER_XVFB:-}" ]]; then
    on_xvfb 640x480x24 env KORVELL_E2E_UNDER_XVFB=1 bash "$0" "$@"
    exit
fi

game=$(realpath "$1")
replay=$(realpath "$2")
here=$(cd "$(dirname "$0")" && pwd)
# KORVELL_E2E_KEEP=DIR keeps every screenshot and reference page in DIR.
if [[ -n "${KORVELL_E2E_KEEP:-}" ]]; then
    work=$KORVELL_E2E_KEEP
    mkdir -p "$work"
else
    work=$(mktemp -d)
fi
export SDL_AUDIODRIVER=dummy
# The window must open on the X server started above, whatever video driver
# the calling environment asks for (headless set-ups often set "dummy").
export SDL_VIDEODRIVER=x11
# The interpreter itself, not a version manager's shim, which can take a second to start.
python=$(python3 -c 'import sys; print(sys.executable)')

cleanup() {
    if [[ -n "$pid" ]] && kill -0 "$pid" 2>/dev/null; then kill "$pid" 2>/dev/null || true; fi
    [[ -n "${KORVELL_E2E_KEEP:-}" ]] || rm -rf "$work"
}
trap cleanup EXIT

step() { echo "--- $*"; }

# --- the window --------------------------------------------------------------------------------

# shot NAME: the window's picture, brought to the page's 320x200 pixels.
shot() {
    import -window "$window" "$work/$1-window.png" 2>/dev/null || return 1
    convert "$work/$1-window.png" -sample '320x200!' "$work/$1.png"
}

# differing A B [GEOMETRY]: how many pixels of the region differ between two pictures.
differing() {
    local region=${3:+[$3]}
    local out
    out=$(compare -metric AE "$1$region" "$2$region" null: 2>&1 >/dev/null) || true
    [[ "$out" =~ ^[0-9]+$ ]] || {
        echo "compare $1 $2: $out" >&2
        echo 999999
        return
    }
    echo "$out"
}

# shows NAME REFERENCE [GEOMETRY]: the window shows the reference page (in the region).
shows() {
    shot "$1" && (($(differing "$work/$1.png" "$work/$2.png" "${3:-}") == 0))
}

# expect_page NAME REFERENCE [GEOMETRY]: waits until the window shows it.
expect_page() {
    poll "$stuck" shows "$1" "$2" "${3:-}" ||
        fail "$1: the window does not show the page $2 after $stuck s ($(differing "$work/$1.png" "$work/$2.png" "${3:-}") pixels differ${3:+ in $3})"
    echo "ok: $1"
}

# shows_page RUN PAGE: the window shows the reference page, its shot named PAGE-RUN.
shows_page() { shows "$2-$1" "$2"; }

# play RUN: the game started, its output in game-RUN.log, and its splash and
# title left.
play() {
    log=$work/game-$1.log
    start_game
    leave_splash shows_page "$1"
    leave_title shows_page "$1"
}

# Regions: the menu's row block (rows 14 to 22, columns 8 to 33), the fight
# page's band of stage between the HUD and the fighters (rows 7 to 11), and
# the bottom text row.
menu_rows=208x72+56+104
stage_band=320x40+0+48
bottom_row=320x8+0+192

# --- references --------------------------------------------------------------------------------

step "drawing the reference pages headless"
first_references
reference stages "boot" "press space" "press space" "press 2"
reference plaine "boot" "press space" "press space" "press 2" "press 1" "run 1"
reference menu-again "boot" "press space" "press space" "press 2" "press 1" "run 1" "press esc" "run 1"
reference goodbye "boot" "press space" "press space" "press 7"

# --- one whole run: title, menu, a two-player round, back, and the exit ------------------------

step "the program from start-up to its exit item"
play run
expect_page menu-window menu "$menu_rows"
expect_page menu-whole menu
press 2
expect_page stages-window stages "$menu_rows"
press 1
# The stage picture is drawn once at the round set-up; the HUD counts the
# time above it and the fighters walk in below: the band between stays.
expect_page plaine-window plaine "$stage_band"
press Escape
expect_page menu-again-window menu-again
press 7
expect_page goodbye-window goodbye "$bottom_row"
press space
poll "$stuck" program_ended || fail "the program did not end after the exit item and a key"
((status == 0)) || fail "the program ended with status $status after the exit item"
echo "ok: exit item and a key end the program with status 0"

# --- closing the window in the middle of a round -------------------------------------------------

step "closing the window mid-game"
play close
expect_page menu-close menu "$menu_rows"
press 2
press 1
expect_page plaine-close plaine "$stage_band"
sleep 0.5
# The helper returns once the message has gone out; the time counts from there.
"$python" "$here/close_window.py" "$window"
closed_at=$(now)
poll "$stuck" program_ended || fail "the program still runs $stuck s after its window was closed"
echo "ok: closing the window ended the program after $((($(now) - closed_at) / 1000)) ms (status $status)"

echo "PASS"
