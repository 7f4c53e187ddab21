# Shared by the measuring tools: reads [GAME] [BARE_LOOP_SOURCE] [SECONDS]
# [RUNS] into game, bare_source, seconds and runs (the last two default to
# default_seconds and default_runs, set before this is sourced; the first two
# to build/korvell in this repository and ../shared/tools/bare-sdl-loop.cpp
# beside it, found from the tools' own folder, whatever folder the tool is
# started from), then runs the calling script again inside its own Xvfb
# display. A missing game or source ends the tool with one line of its own. A tool whose runs must fit
# in something also sets max_seconds and max_seconds_why: a longer SECONDS is
# refused with that reason before any display starts.
# The end-to-end tests' helpers come with it (the clock, bounded waits, keys,
# the game's window): sourced first, as they empty the names they use.
source "$(dirname "${BASH_SOURCE[0]}")/../tests/e2e/waiting.bash"
# The figures are written and read back (awk, sort) with a decimal point,
# whatever the caller's locale writes numbers with.
export LC_ALL=C
tool=$(basename "$0")
repository=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
game=$(realpath -m "${1:-$repository/build/korvell}")
bare_source=$(realpath -m "${2:-$repository/../shared/tools/bare-sdl-loop.cpp}")
seconds=${3:-$default_seconds}
runs=${4:-$default_runs}
[[ -x "$game" ]] || { echo "$tool: no game at $game (build it, or give GAME)" >&2; exit 2; }
[[ -f "$bare_source" ]] || { echo "$tool: no bare loop source at $bare_source (give BARE_LOOP_SOURCE)" >&2; exit 2; }
[[ "$seconds" =~ ^[0-9]+$ && "$runs" =~ ^[0-9]+$ ]] || { echo "$tool: SECONDS and RUNS are whole numbers" >&2; exit 2; }
if [[ -n "${max_seconds:-}" ]] && ((seconds > max_seconds)); then
    echo "$tool: SECONDS is $seconds, at most $max_seconds: $max_seconds_why" >&2
    exit 2
fi

if [[ -z "${KORVELL_MEASURE_UNDER_XVFB:-}" ]]; then
    # An X server that does not start over between the programs, as the
    # end-to-end tests have it.
    on_xvfb 1280x720x24 env KORVELL_MEASURE_UNDER_XVFB=1 bash "$0" "$game" "$bare_source" "$seconds" "$runs"
    exit
fi
export SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=x11

# build_bare_loop OUT: the reference loop, built as its top comment says.
build_bare_loop() {
    # shellcheck disable=SC2046
    g++ -O2 -o "$1" "$bare_source" $(pkg-config --cflags --libs sdl2)
}
# The time the bare loop is told to run: it is ended once measured, and this
# only keeps it from outliving a tool that was itself killed.
bare_loop_seconds=3600

median() { sort -g | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }
