#!/usr/bin/env bash
# The real program in a real X window (Xvfb), played with real key presses
# (xdotool), its window photographed (ImageMagick's import) and compared with
# the pages that the headless platform draws for the same keys (the replay
# tool). Usage: real_program.sh <korvell> <korvell_replay>, from the build
# folder, which holds the KORVELL asset tree.
#
# What it checks, in one run and a second short one:
#   the splash and then the title picture fill the window;
#   the main menu's rows are on the screen;
#   2 and then 1 on the stage select start a two-player round on "plaine";
#   Escape goes back to the menu;
#   7 and then a key end the program with exit status 0;
#   closing the window in the middle of a round ends the program within a second.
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

# --- the headless pages to compare with ------------------------------------------------------

# reference NAME LINES...: the replay tool runs the game headless through the
# given script lines; its last page is saved as NAME.png.
reference() {
    local name=$1
    shift
    {
        printf '%s\n' "$@"
        echo "shot $work/$name.png"
    } >"$work/$name.replay"
    "$replay" "$work/$name.replay" >"$work/$name.log" 2>&1 || fail "replay of $name: $(cat "$work/$name.log")"
    [[ -f "$work/$name.png" ]] || fail "replay of $name wrote no picture"
}

# --- the window --------------------------------------------------------------------------------

# Keyboard focus to the game's window: there is no window manager to give it.
focus_window() {
    xdotool windowfocus --sync "$window" 2>/dev/null || xdotool windowfocus "$window"
}

# press KEY: one key press with a short hold, as a player's finger makes it.
press() {
    xdotool keydown "$1"
    sleep 0.1
    xdotool keyup "$1"
}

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

# expect_page NAME REFERENCE [GEOMETRY] [SECONDS]: waits until the window shows it.
expect_page() {
    poll "${4:-5}" shows "$1" "$2" "${3:-}" ||
        fail "$1: the window does not show the page $2 ($(differing "$work/$1.png" "$work/$2.png" "${3:-}") pixels differ${3:+ in $3})"
    echo "ok: $1"
}

# exits_within SECONDS: the game's process has ended within that time; its status in $status.
exits_within() { poll "$1" program_ended; }

# start_game NAME: the game started, its output in game-NAME.log, and its window found.
start_game() {
    log=$work/game-$1.log
    "$game" >"$log" 2>&1 &
    pid=$!
    poll 10 find_window || fail "the game's window did not appear"
    focus_window
}

# leave_splash NAME: the splash is on the screen, and a key ends it. It lasts
# four seconds: a machine too slow to see it in time finds the title instead.
splash_or_title() { shows "splash-$1" splash || shows "title-$1" title; }
leave_splash() {
    poll 8 splash_or_title "$1" || fail "neither the splash nor the title appeared"
    if shows "splash-$1" splash; then
        echo "ok: splash-$1"
        press space
    else
        echo "note: the splash had gone before it was seen"
    fi
}

# Regions: the menu's row block (rows 14 to 22, columns 8 to 33), the fight
# page's band of stage between the HUD and the fighters (rows 7 to 11), and
# the bottom text row.
menu_rows=208x72+56+104
stage_band=320x40+0+48
bottom_row=320x8+0+192

# --- references --------------------------------------------------------------------------------

step "drawing the reference pages headless"
reference splash "boot"
reference title "boot" "press space"
reference menu "boot" "press space" "press space"
reference stages "boot" "press space" "press space" "press 2"
reference plaine "boot" "press space" "press space" "press 2" "press 1" "run 1"
reference menu-again "boot" "press space" "press space" "press 2" "press 1" "run 1" "press esc" "run 1"
reference goodbye "boot" "press space" "press space" "press 7"

# --- one whole run: title, menu, a two-player round, back, and the exit ------------------------

step "the program from start-up to its exit item"
start_game run
leave_splash run
expect_page title-window title
press space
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
exits_within 3 || fail "the program did not end after the exit item and a key"
((status == 0)) || fail "the program ended with status $status after the exit item"
echo "ok: exit item and a key end the program with status 0"

# --- closing the window in the middle of a round -------------------------------------------------

step "closing the window mid-game"
start_game close
leave_splash close
expect_page title-close title
press space
expect_page menu-close menu "$menu_rows"
press 2
press 1
expect_page plaine-close plaine "$stage_band"
sleep 0.5
# The helper returns once the message has gone out; the second counts from there.
"$python" "$here/close_window.py" "$window"
closed_at=$(now)
exits_within 1 || fail "the program still runs one second after its window was closed"
echo "ok: closing the window ended the program after $((($(now) - closed_at) / 1000)) ms (status $status)"

echo "PASS"
