# Sourced by the end-to-end tests: an X server for the program, its window
# and the keys pressed in it, the pages the headless platform draws to compare
# with, waiting for something the program does, and failing with what the
# program wrote. A test sets `pid` to the program it started and `log` to the
# file its output goes to, and may set `context` to the set-up it runs in; one
# that starts the game or draws pages sets `game`, `replay` and `work` (the
# folder for its pictures). A check may leave in `note` what it found wrong.
# Sourcing it empties those names, so it is sourced before they are set (the
# measuring tools source it too).

pid="" log="" context="" status="" note="" game="" replay="" work=""

# A wait for the program or the X server gives up after this many seconds,
# which only a stuck run takes: a busy machine can take many times longer
# than an idle one to start the program, show a page or end it.
stuck=60

# now: the time in microseconds. Bash writes EPOCHREALTIME with the decimal
# point of the locale (a comma in many), so every character but the digits
# goes, whichever it is: the six places after the point are always there.
now() { echo "${EPOCHREALTIME//[!0-9]/}"; }

# on_xvfb SCREEN COMMAND...: runs the command on an X server of its own, of
# one screen of SCREEN (WIDTHxHEIGHTxDEPTH). -noreset: by default the server
# starts itself over whenever its last client leaves (the previous program, an
# xdotool call) and refuses connections while it does, and a program that
# starts then cannot open its window.
on_xvfb() {
    local screen=$1
    shift
    xvfb-run -a -s "-noreset -screen 0 $screen" "$@"
}

# fail MESSAGE...: ends the test, saying why, followed by what the program
# wrote.
fail() {
    echo "FAIL${context:+ ($context)}: $*" >&2
    if [[ -n "$log" && -s "$log" ]]; then
        echo "what the program wrote ($(basename "$log")):" >&2
        sed 's/^/    /' "$log" >&2
    fi
    exit 1
}

# program_ended: the program $pid has ended; its exit status is in `status`.
program_ended() {
    [[ -n "$pid" ]] && ! kill -0 "$pid" 2>/dev/null || return 1
    status=0
    wait "$pid" || status=$?
    pid=""
}

# poll SECONDS COMMAND...: runs the command until it succeeds; fails after
# SECONDS, or at once, saying so, when the program $pid has ended. When the
# program's end is itself what it waits for, it does not look a second time:
# the program could end between the two looks, failing the wait as it is met.
poll() {
    local until=$(($(now) + $1 * 1000000))
    shift
    until "$@"; do
        if [[ "$1" != program_ended ]] && program_ended; then
            echo "the program has ended, with status $status" >&2
            return 1
        fi
        (($(now) < until)) || return 1
        sleep 0.05
    done
}

# find_window: the program's window, found by its title, into `window`.
window=""
find_window() {
    window=$(xdotool search --name "^GRULM VANTH KORVELL\$" 2>/dev/null | head -n 1)
    [[ -n "$window" ]]
}

# start_game: the game started, its output in $log, and its window found and
# given the keyboard focus.
start_game() {
    "$game" >"$log" 2>&1 &
    pid=$!
    poll "$stuck" find_window || fail "the game's window did not appear within $stuck s"
    xdotool windowfocus --sync "$window" 2>/dev/null || xdotool windowfocus "$window"
}

# press KEY: one key press with a short hold, as a player's finger makes it.
press() {
    xdotool keydown "$1"
    sleep 0.1
    xdotool keyup "$1"
}

# reference NAME LINES...: the replay tool runs the game headless through the
# given script lines; its last page is saved as $work/NAME.png.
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

# first_references: the pages from start-up to the main menu: the splash, the
# title and the menu.
first_references() {
    reference splash "boot"
    reference title "boot" "press space"
    reference menu "boot" "press space" "press space"
}

# leave PAGE NEXT GONE SHOWS...: PAGE, or NEXT after it, is in the window,
# and a key leaves PAGE. The command SHOWS..., given a page's name, says
# whether the window shows that reference page. When NEXT is there already,
# PAGE went before its key came (GONE says how), and no key is pressed.
either() { "${@:3}" "$1" || "${@:3}" "$2"; }
leave() {
    local page=$1 next=$2 gone=$3
    shift 3
    poll "$stuck" either "$page" "$next" "$@" ||
        fail "neither the $page nor the $next appeared in the window within $stuck s${note:+: $note}"
    if "$@" "$page"; then
        echo "ok: $page"
        press space
    else
        echo "note: $gone"
    fi
}

# leave_splash SHOWS...: the splash lasts four seconds: a machine too slow to
# see it in time finds the title instead.
leave_splash() { leave splash title "the splash had gone before it was seen" "$@"; }
# leave_title SHOWS...: the splash may have ended by itself just before the
# key that was to end it came, which then left the title for the main menu.
leave_title() { leave title menu "the key for the splash met the title, which it left for the menu" "$@"; }

# ended_badly NAME: waits for the program $pid to end, its exit status in
# `status`; fails NAME when it is still running after `stuck` or ends with
# status 0.
ended_badly() {
    local name=$1
    poll "$stuck" program_ended || fail "$name: still running after $stuck s"
    ((status != 0)) || fail "$name: ended with status 0"
}
