# Sourced by the shell tests that make several checks: a scratch folder, $work,
# removed on exit; fail, which says what failed and counts it, so that every
# check still runs; and checks_passed, which ends the test by that count.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}
checks_passed() {
    [ "$failures" -eq 0 ] && return 0
    echo "$failures check(s) failed" >&2
    return 1
}
