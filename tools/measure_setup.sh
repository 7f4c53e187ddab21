# Shared by the measuring tools: reads [GAME] [BARE_LOOP_SOURCE] [SECONDS]
# [RUNS] into game, bare_source, seconds and runs (the last two default to
# default_seconds and default_runs, set before this is sourced), then runs the
# calling script again inside its own Xvfb display. A tool whose runs must fit
# in something also sets max_seconds and max_seconds_why: a longer SECONDS is
# refused with that reason before any display starts.
game=$(realpath "${1:-build/korvell}")
bare_source=$(realpath "${2:-../shared/tools/bare-sdl-loop.cpp}")
seconds=${3:-$default_seconds}
runs=${4:-$default_runs}
[[ -x "$game" ]] || { echo "no game at $game" >&2; exit 2; }
[[ -f "$bare_source" ]] || { echo "no bare loop source at $bare_source" >&2; exit 2; }
[[ "$seconds" =~ ^[0-9]+$ && "$runs" =~ ^[0-9]+$ ]] || { echo "SECONDS and RUNS are whole numbers" >&2; exit 2; }
if [[ -n "${max_seconds:-}" ]] && ((seconds > max_seconds)); then
    echo "SECONDS is $seconds, at most $max_seconds: $max_seconds_why" >&2
    exit 2
fi

if [[ -z "${KORVELL_MEASURE_UNDER_XVFB:-}" ]]; then
    # An X server that does not start over between the programs, as the
    # end-to-end tests have it.
    source "$(dirname "${BASH_SOURCE[0]}")/../tests/e2e/waiting.bash"
    on_xvfb 1280x720x24 env KORVELL_MEASURE_UNDER_XVFB=1 bash "$0" "$game" "$bare_source" "$seconds" "$runs"
    exit
fi
