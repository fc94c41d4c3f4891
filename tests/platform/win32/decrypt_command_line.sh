#!/usr/bin/env bash
# decrypt.exe takes its arguments from the one command-line string, split by the
# program's own rules, and writes the missing-directory message to standard
# output byte for byte. Each case runs in a directory without hosts.dat and
# without a console: a command line that passes the argument checks shows as
# that message on standard output; one that fails them writes only to the
# (absent) console, so standard output stays empty.
# Usage: decrypt_command_line.sh DECRYPT.exe WINE_COMMAND...
set -euo pipefail

program=$1
shift
empty=$(mktemp -d)
trap 'rm -rf "$empty"' EXIT
message=$'Error: hosts.dat not found.\r\n'
failures=0

check() {  # check NAME EXPECTED ARGUMENTS...
    local name=$1 expected=$2 output status=0
    shift 2
    output=$(cd "$empty" && "${wine[@]}" "$program" "$@" </dev/null | od -An -c) || status=$?
    if [ "$output" != "$(printf '%s' "$expected" | od -An -c)" ] || [ "$status" != 0 ]; then
        echo "FAILED $name: status $status, standard output:$output"
        failures=$((failures + 1))
    else
        echo "ok $name"
    fi
}
wine=("$@")

check "five arguments pass" "$message" 1 2 3 4 ABCD
check "four arguments fail" "" 1 2 3 ABCD
check "six arguments fail" "" 1 2 3 4 ABCD X
check "a quoted code keeps its blank" "$message" 1 2 3 4 "AB C"
check "a blank too many makes the code five bytes" "" 1 2 3 4 "AB  C"
check "an empty argument counts" "$message" 1 2 "" 4 ABCD
check "an escaped quote is one byte" "$message" 1 2 3 4 'AB"C'
check "wildcards are not expanded" "$message" 1 2 3 4 '????'
# Wine passes this argument on as "AB \\" (quoted, the backslash doubled before
# the closing quote). The C runtime's rules would give back the four bytes
# typed; the program's own copy the first backslash and read the second with
# the quote as a quote byte: five bytes, so the code is refused.
check "a backslash before a quote quotes it" "" 1 2 3 4 'AB \'
[ "$failures" = 0 ]
