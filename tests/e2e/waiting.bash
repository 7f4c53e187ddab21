# Sourced by the end-to-end tests: waiting for something the program does.

now() { echo "${EPOCHREALTIME/./}"; }  # microseconds

# poll SECONDS COMMAND...: runs the command until it succeeds; fails after SECONDS.
poll() {
    local until=$(($(now) + $1 * 1000000))
    shift
    until "$@"; do
        (($(now) < until)) || return 1
        sleep 0.05
    done
}

# ended_badly NAME SECONDS: waits for the program $pid to end and sets
# `status` to its exit status; fails NAME (through the script's `fail`) when
# it runs longer than SECONDS or ends with status 0.
ended_badly() {
    local name=$1 seconds=$2
    poll "$seconds" eval '! kill -0 "$pid" 2>/dev/null' || fail "$name: still running after $seconds s"
    status=0
    wait "$pid" || status=$?
    pid=""
    ((status != 0)) || fail "$name: ended with status 0"
}
