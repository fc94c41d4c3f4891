#!/usr/bin/env bash
# hostsdat.exe as its C runtime sees it. Wine's msvcrt.dll names each mode,
# flag or argument it does not know ("err:msvcrt:... incorrect mode flag"),
# where a real Windows may refuse the call or quietly do something else. A
# build that writes a new directory, one that replaces it and a check that
# reads it back must succeed without one such message, and leave no file
# beside the source and the directory.
# Usage: hostsdat_runtime_errors.sh HOSTSDAT.exe WINE_COMMAND...
# The Wine command must let msvcrt's errors through (WINEDEBUG=-all,err+msvcrt).
set -euo pipefail

program=$1
shift
wine=("$@")
work=$(mktemp -d)
logs=$(mktemp -d)
trap 'rm -rf "$work" "$logs"' EXIT
failures=0

run() {  # run NAME ARGUMENTS...
    local name=$1 status=0
    shift
    (cd "$work" && "${wine[@]}" "$program" "$@" </dev/null >"$logs/out" 2>"$logs/err") ||
        status=$?
    if [ "$status" != 0 ] || grep -q 'err:msvcrt' "$logs/err"; then
        echo "FAILED $name: status $status, standard error:"
        cat "$logs/err"
        failures=$((failures + 1))
    else
        echo "ok $name"
    fi
}

printf '[ORCA]\r\n|ORBITAL RELAY CONTROL ARRAY\r\n' >"$work/hosts.txt"
run "a build writing a new directory" build hosts.txt -o hosts.dat
run "a build replacing it" build hosts.txt -o hosts.dat
run "a check reading it back" check hosts.dat

left=$(cd "$work" && ls -A | grep -vxE 'hosts\.(txt|dat)' || true)
if [ -n "$left" ]; then
    echo "FAILED the builds left files behind: $left"
    failures=$((failures + 1))
fi
[ "$failures" = 0 ]
