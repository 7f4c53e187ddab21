#!/usr/bin/env bash
# Full screen and back in the real program under Xvfb, once with no window
# manager, once under a window manager that maximises every window (matchbox)
# and once under one that keeps every window as large as the screen and
# refuses the 320x200 of windowed mode (matchbox without title bars): through
# the display options, the page fills the screen at the largest whole scale
# that fits, centred, with black bars only around it; back in windowed mode it
# fills its window, at the size the X server reports for it, at the largest
# whole scale again, with nothing of the full-screen page left anywhere.
# Without a window manager that is a 320x200 window at 1:1.
# Usage: full_screen.sh <korvell> <korvell_replay>, from the build folder.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/waiting.bash"

game=$(realpath "$1")
replay=$(realpath "$2")

# One run per set-up, each on an X server of its own: SCREEN, then the window
# manager's command line ("none" for none).
if [[ -z "${KORVELL_E2E_SETUP:-}" ]]; then
    command -v matchbox-window-manager >/dev/null || { echo "FAIL: matchbox-window-manager is not installed (scripts/setup.sh installs it)" >&2; exit 1; }
    for setup in "1920x1080 none" "1280x1024 matchbox-window-manager" "1280x800 matchbox-window-manager -use_titlebar no"; do
        read -r screen wm <<<"$setup"
        echo "=== $screen, window manager: $wm"
        on_xvfb "${screen}x24" env KORVELL_E2E_SETUP="$setup" bash "$0" "$@"
    done
    echo "PASS"
    exit 0
fi
read -r screen wm <<<"$KORVELL_E2E_SETUP"
screen_width=${screen%x*}
screen_height=${screen#*x}
context="$screen, $wm"

work=$(mktemp -d)
log=$work/game.log
export SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=x11
wm_pid=""
cleanup() {
    [[ -n "$pid" ]] && kill "$pid" 2>/dev/null || true
    [[ -n "$wm_pid" ]] && kill "$wm_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# The pages the headless platform draws for the same keys.
first_references
reference options "boot" "press space" "press space" "press 3"
reference display "boot" "press space" "press space" "press 3" "press 1"

# fills PICTURE WIDTH HEIGHT REFERENCE: the picture (of a WIDTH x HEIGHT area)
# shows the reference page at the largest whole scale, centred, and nothing
# but black around it.
fills() {
    local picture=$1 width=$2 height=$3 reference=$4
    local scale=$((width / 320 < height / 200 ? width / 320 : height / 200))
    ((scale >= 1)) || scale=1
    local w=$((320 * scale)) h=$((200 * scale))
    local x=$(((width - w) / 2)) y=$(((height - h) / 2))
    convert "$picture" -crop "${w}x${h}+${x}+${y}" +repage -sample '320x200!' "$work/page.png"
    local differ
    differ=$(compare -metric AE "$work/page.png" "$reference" null: 2>&1 >/dev/null) || true
    [[ "$differ" == 0 ]] || { note="page at ${scale}:1, ${w}x${h}+${x}+${y}: $differ pixels differ"; return 1; }
    local around
    around=$(convert "$picture" -fill black -draw "rectangle $x,$y $((x + w - 1)),$((y + h - 1))" -format '%[fx:maxima]' info:)
    [[ "$around" == 0 ]] || { note="the bars around the page are not black"; return 1; }
}

window_size() { xwininfo -id "$window" | awk '/Width:/ {w = $2} /Height:/ {h = $2} END {print w, h}'; }
root_fills() {
    import -window root "$work/root.png" 2>/dev/null && fills "$work/root.png" "$screen_width" "$screen_height" "$work/$1.png"
}
window_fills() {
    local size
    size=$(window_size)
    import -window "$window" "$work/window.png" 2>/dev/null && fills "$work/window.png" ${size% *} ${size#* } "$work/$1.png"
}

# The window manager, once it has said on the root window that it runs.
wm_runs() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
if [[ "$wm" != none ]]; then
    $wm >/dev/null 2>&1 &  # unquoted: the command and its arguments
    wm_pid=$!
    poll "$stuck" wm_runs || fail "the window manager did not start"
fi
start_game

# The splash and the title, each left with a key once it shows, then the
# menu, windowed.
leave_splash window_fills
leave_title window_fills
poll "$stuck" window_fills menu || fail "the windowed menu: $note"
echo "ok: windowed menu ($(window_size))"

# Options, sound effects, full screen: the title picture over the whole screen.
press 3
poll "$stuck" window_fills options || fail "the windowed options: $note"
press 1
poll "$stuck" window_fills display || fail "the windowed display options: $note"
press 1
poll "$stuck" root_fills title || fail "full screen: $note"
echo "ok: full screen fills ${screen} at the largest whole scale"
press space
poll "$stuck" root_fills menu || fail "the menu in full screen: $note"

# Options, sound effects, windowed mode: the menu in its window again.
press 3
poll "$stuck" root_fills options || fail "the options in full screen: $note"
press 1
poll "$stuck" root_fills display || fail "the display options in full screen: $note"
press 2
poll "$stuck" window_fills menu || fail "back in windowed mode: $note"
if [[ "$wm" == none ]]; then
    [[ "$(window_size)" == "320 200" ]] || fail "back in windowed mode the window is $(window_size), not 320 200"
fi
echo "ok: windowed again ($(window_size))"
