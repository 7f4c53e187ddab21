#!/usr/bin/env bash
# The waiting helpers keep time under a locale whose decimal point is a comma
# (German here), where bash writes EPOCHREALTIME as 1700000000,123456: the
# clock reads whole microseconds that grow as time goes, a wait for something
# that comes is met, and a wait for something that never comes ends at its
# bound, failing.
# The locale is taken from the system when it is there, else made from the
# system's locale sources in a folder of the test's own; without either the
# test says so and passes, as nothing here can be checked.
# Usage: decimal_comma.sh (it takes and ignores the arguments the other
# end-to-end tests take).
set -euo pipefail
waiting=$(realpath "$(dirname "${BASH_SOURCE[0]}")/waiting.bash")
source "$waiting"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
comma_locale=$(locale -a 2>/dev/null | grep -i -m 1 '^de_DE\.utf-\?8$' || true)
if [[ -z "$comma_locale" ]]; then
    if localedef -i de_DE -f UTF-8 "$work/de_DE.UTF-8" >/dev/null 2>&1; then
        export LOCPATH=$work
        comma_locale=de_DE.UTF-8
    else
        echo "SKIP: no German locale here, and none can be made (the system's locale sources, package locales, are missing)"
        exit 0
    fi
fi

# under_locale COMMANDS: run by a shell started under the locale, as bash
# reads it as it starts, with the helpers; stopped after twice `stuck`
# (status 124).
under_locale() { timeout $((2 * stuck)) env LC_ALL="$comma_locale" bash -c "source '$waiting'; $1"; }
[[ "$(under_locale 'echo $EPOCHREALTIME')" == *,* ]] ||
    fail "under $comma_locale bash writes EPOCHREALTIME without a comma, so it tests nothing"

# The clock: digits only, and 0.3 s later at least 0.3 s more.
read -r before after < <(under_locale 'a=$(now); sleep 0.3; echo "$a $(now)"')
[[ "$before" =~ ^[0-9]+$ && "$after" =~ ^[0-9]+$ ]] ||
    fail "now gave \"$before\" and \"$after\", not whole microseconds"
((after - before >= 300000)) || fail "now went on $((after - before)) us over a sleep of 0.3 s"
echo "ok: now reads whole microseconds under $comma_locale"

# A wait for what comes half a second later is met.
under_locale "(sleep 0.5; touch '$work/ready') & poll $stuck test -e '$work/ready'" ||
    fail "poll $stuck did not see a file made half a second after it began"
echo "ok: a wait of $stuck s for a file made after half a second is met"

# A wait of one second for what never comes fails, after its second and long
# before it is stopped.
status=0 began=$(now)
under_locale 'poll 1 false' || status=$?
took=$(($(now) - began))
((status != 124)) || fail "poll 1 false was still waiting after $((2 * stuck)) s"
((status != 0)) || fail "poll 1 false succeeded"
((took >= 1000000)) || fail "poll 1 false gave up after $((took / 1000)) ms"
echo "ok: a wait of one second for nothing ends after it, failing"
echo "PASS"
