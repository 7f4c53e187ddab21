#!/usr/bin/env bash
# The real program without a display, and losing the one it had: each time it
# ends by itself, with a non-zero status and one line of its own saying why.
#   no DISPLAY, or one that cannot be reached: "cannot open a window: ...";
#   its window destroyed by another program (xdotool windowclose);
#   the X server gone while it runs.
# Usage: lost_display.sh <korvell> [...], from the build folder.
set -euo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/waiting.bash"
game=$(realpath "$1")
work=$(mktemp -d)
log=$work/log
xvfb=""
cleanup() {
    [[ -n "$pid" ]] && kill "$pid" 2>/dev/null || true
    [[ -n "$xvfb" ]] && kill "$xvfb" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
export SDL_AUDIODRIVER=dummy

# ends_with_one_line NAME TEXT: the game (started as $pid) ends with a
# non-zero status, having said exactly one line of its own, which holds TEXT.
ends_with_one_line() {
    local name=$1 text=$2 status
    ended_badly "$name"
    local own
    own=$(grep -c '^korvell: ' "$log" || true)
    ((own == 1)) || fail "$name: $own lines of its own instead of one"
    grep -q "^korvell: .*$text" "$log" || fail "$name: no line saying '$text'"
    echo "ok: $name (status $status): $(grep '^korvell: ' "$log")"
}

# --- no display -------------------------------------------------------------------------
env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$game" >"$log" 2>&1 &
pid=$!
ends_with_one_line "no DISPLAY" "cannot open a window: "

env -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER DISPLAY=:389 "$game" >"$log" 2>&1 &
pid=$!
ends_with_one_line "unreachable DISPLAY" "cannot open a window: "

env -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11 DISPLAY=:389 "$game" >"$log" 2>&1 &
pid=$!
ends_with_one_line "X asked for, none there" "cannot open a window: "

# --- a display that goes away ---------------------------------------------------------------
# takes_client: a client gets into the X server on $DISPLAY.
takes_client() { xdotool getdisplaygeometry >/dev/null 2>&1; }

# stop_xvfb: the X server ended, and waited for.
stop_xvfb() {
    kill "$xvfb"
    wait "$xvfb" 2>/dev/null || true
    xvfb=""
}

# shows_a_page: the game's window shows something other than black: the
# game is past its start and drawing.
shows_a_page() {
    import -window "$window" "$work/shot.png" 2>/dev/null &&
        [[ "$(convert "$work/shot.png" -format '%[fx:maxima]' info: 2>/dev/null)" != 0 ]]
}

# start_on_xvfb: a fresh X server and the game in a window on it, showing a page.
start_on_xvfb() {
    exec 7<> <(:)
    # -noreset: by default the server starts itself over when its last client
    # leaves (the probe below), and refuses connections while it does.
    Xvfb -displayfd 7 -screen 0 640x480x24 -nolisten tcp -noreset >/dev/null 2>&1 &
    xvfb=$!
    local number=""
    read -r -t "$stuck" number <&7 || fail "Xvfb did not start"
    exec 7>&-
    export DISPLAY=":$number"
    # The server has said it is ready; make sure a client really gets in
    # before the game is started on it.
    poll "$stuck" takes_client || fail "Xvfb on :$number takes no client"
    SDL_VIDEODRIVER=x11 "$game" >"$log" 2>&1 &
    pid=$!
    poll "$stuck" find_window || fail "the window did not open"
    poll "$stuck" shows_a_page || fail "the window showed no page"
}

start_on_xvfb
xdotool windowclose "$window"
ends_with_one_line "window destroyed" "the window is gone: "
stop_xvfb

start_on_xvfb
stop_xvfb
ends_with_one_line "X server gone" "the window is gone: "
