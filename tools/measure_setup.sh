# Shared by the measuring tools: reads [GAME] [BARE_LOOP_SOURCE] [SECONDS]
# [RUNS] into game, bare_source, seconds and runs (the last two default to
# default_seconds and default_runs, set before this is sourced), then runs the
# calling script again inside its own Xvfb display.
game=$(realpath "${1:-build/korvell}")
bare_source=$(realpath "${2:-../shared/tools/bare-sdl-loop.cpp}")
seconds=${3:-$default_seconds}
runs=${4:-$default_runs}
[[ -x "$game" ]] || { echo "no game at $game" >&2; exit 2; }
[[ -f "$bare_source" ]] || { echo "no bare loop source at $bare_source" >&2; exit 2; }
[[ "$seconds" =~ ^[0-9]+$ && "$runs" =~ ^[0-9]+$ ]] || { echo "SECONDS and RUNS are whole numbers" >&2; exit 2; }

if [[ -z "${KORVELL_MEASURE_UNDER_XVFB:-}" ]]; then
    exec xvfb-run -a -s "-screen 0 1280x720x24" env KORVELL_MEASURE_UNDER_XVFB=1 bash "$0" "$game" "$bare_source" "$seconds" "$runs"
fi
