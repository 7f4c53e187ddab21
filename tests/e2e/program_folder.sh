#!/usr/bin/env bash
# The game and the replay tool read their assets from their own folder, never
# from the current one, when started by a relative path from another folder
# that holds a planted KORVELL/menu/plok.gif (no picture at all):
#   from a folder of ordinary depth, the game shows its own splash (SDL's dummy
#   video driver saves each frame it shows) and the tool draws it too, neither
#   saying that a file cannot be loaded;
#   from a folder whose path is longer than the longest path the system names
#   (PATH_MAX), which no file can be opened by, each says so in one line of its
#   own and ends with a non-zero status, having read nothing.
# Usage: program_folder.sh <korvell> <korvell_replay>, from the build folder.
set -euo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/waiting.bash"
game=$(realpath "$1")
replay=$(realpath "$2")
assets=$(dirname "$game")/KORVELL
work=$(mktemp -d)
log=$work/log
cleanup() {
    [[ -n "$pid" ]] && kill "$pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
# Both asked for by name: no display and no sound card needed.
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy

# The splash page, as the tool draws it from the build folder.
printf '%s\n' "boot" "shot $work/splash.png" >"$work/splash.replay"
"$replay" "$work/splash.replay" >"$log" 2>&1 || fail "reference splash"

# --- the folders ------------------------------------------------------------------------------
# Built one 200-byte name at a time by relative steps, as no path over PATH_MAX
# can be given to mkdir or cd whole. The current folder of every start is 11
# names deep; beside the planted picture it holds a program folder of
# ordinary depth ("near"), and 10 names further down a folder over PATH_MAX.
name=$(printf 'k%.0s' {1..200})
descend() {
    local i
    for ((i = 0; i < $1; i++)); do
        mkdir "$name"
        cd "$name"
    done
}
# Hard links of the two programs and their asset tree, copies across file systems.
install_here() {
    local program
    for program in "$game" "$replay"; do
        ln "$program" . 2>/dev/null || cp "$program" .
    done
    cp -rl "$assets" . 2>/dev/null || { rm -rf KORVELL && cp -r "$assets" .; }
}
deep=""
for ((i = 0; i < 10; i++)); do deep+="$name/"; done

cd "$work"
descend 11
mkdir -p KORVELL/menu
echo "planted here: not a picture" >KORVELL/menu/plok.gif
mkdir near
(cd near && install_here)
(descend 10 && install_here)
path_max=$(getconf PATH_MAX /)
((${#PWD} + ${#deep} > path_max)) || fail "the deep folder is not over PATH_MAX ($path_max)"
((${#PWD} + 5 < path_max)) || fail "the near folder is over PATH_MAX ($path_max)"

# --- from a folder of ordinary depth ----------------------------------------------------------

# A frame the dummy driver saved that shows the splash.
splash_shown() {
    local frame
    for frame in SDL_window*.bmp; do
        [[ -f "$frame" ]] || continue
        [[ "$(compare -metric AE "$frame" "$work/splash.png" null: 2>&1)" == 0 ]] && return 0
    done
    return 1
}
SDL_VIDEO_DUMMY_SAVE_FRAMES=1 near/korvell >"$log" 2>&1 &
pid=$!
poll "$stuck" splash_shown || fail "near: the game never showed its splash"
# SDL takes a terminate signal as the window closing: the game ends by itself.
kill -TERM "$pid"
poll "$stuck" program_ended || fail "near: the game did not end on a terminate signal"
((status == 0)) || fail "near: the game ended with status $status"
! grep -q "cannot load" "$log" || fail "near: the game could not load a file"
rm -f SDL_window*.bmp
echo "ok: the game started from another folder shows its own splash"

printf '%s\n' "boot" "shot $work/near.png" >"$work/near.replay"
near/korvell_replay "$work/near.replay" >"$log" 2>&1 || fail "near: the tool failed"
! grep -q "cannot load" "$log" || fail "near: the tool could not load a file"
[[ "$(compare -metric AE "$work/near.png" "$work/splash.png" null: 2>&1)" == 0 ]] || fail "near: the tool drew another splash"
echo "ok: the tool started from another folder draws its own splash"

# --- from a folder over PATH_MAX --------------------------------------------------------------

# ends_with_one_line NAME PROGRAM ARGUMENTS...: the program ends with a
# non-zero status, having said exactly one line, that it cannot find its
# folder.
ends_with_one_line() {
    local name=$1 status
    shift
    "$@" >"$log" 2>&1 &
    pid=$!
    ended_badly "$name"
    # The program's own lines: a sanitizer build adds a warning of its own
    # ("==PID==...") about the same long name.
    local own
    own=$(grep -v '^==' "$log" || true)
    (($(grep -c . <<<"$own") == 1)) || fail "$name: $(grep -c . <<<"$own") lines instead of one"
    grep -q "^korvell[a-z_]*: cannot find the program's folder: " <<<"$own" || fail "$name: no line saying it cannot find its folder"
    ! ls SDL_window*.bmp >/dev/null 2>&1 || fail "$name: a frame was shown"
    echo "ok: $name (status $status): $own"
}
SDL_VIDEO_DUMMY_SAVE_FRAMES=1 ends_with_one_line "the game over PATH_MAX" "./${deep}korvell"
ends_with_one_line "the tool over PATH_MAX" "./${deep}korvell_replay" "$work/near.replay"
echo "PASS"
