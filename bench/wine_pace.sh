#!/usr/bin/env bash
# The rain's length on the Windows console under Wine beside the native
# program's on a terminal: each program in an 80x25 tmux pane of its own, in
# turn, with the clock pinned to the same second so that both play the same
# rain. A run is timed from the key at the target panel to the DONE panel on
# the pane, less the second's pause before the rain, at lock chances 100 and
# 1000, at the standard pace and as fast as possible (DECRYPT_SPEED=max).
# Prints the median of RUNS runs of each, and whether the two programs'
# DONE panels read the same.
#   bench/wine_pace.sh LINUX_DECRYPT WINDOWS_DECRYPT_EXE SAMPLE_DIR [RUNS]
# Wine runs in a prefix of the bench's own beside the Windows program,
# made on first use (bench/README.md says why).
set -euo pipefail

linux=$(realpath "${1:?usage: bench/wine_pace.sh LINUX_DECRYPT WINDOWS_DECRYPT_EXE SAMPLE_DIR [RUNS]}")
windows=$(realpath "${2:?a Windows decrypt.exe}")
sample=$(realpath "${3:?the sample directory, holding hosts.dat}")
runs=${4:-3}
# shellcheck source=testing/tmux_pane.sh
source "$(dirname "$0")/../testing/tmux_pane.sh"

faketime_library=$(find /usr/lib -path '*faketime/libfaketime.so.1' -print -quit)
[ -n "$faketime_library" ] || { echo "libfaketime is missing (the faketime package)" >&2; exit 1; }
# Frozen at 2020-01-01 00:00:00 UTC, the tests' and benchmarks' second; the
# pace reads the monotonic clock, which runs on.
pinned=(LD_PRELOAD="$faketime_library" FAKETIME_FMT=%s FAKETIME=1577836800
        FAKETIME_DONT_FAKE_MONOTONIC=1)

# Wine rebuilds a prefix whose recorded update time is older than its own
# setup files, and records the time it sees: under a pinned clock, 2020, so
# every run would rebuild it (many seconds). The bench's prefix is made with
# the real clock and then told never to update; its server is started with
# the real clock too, so that only the program's own process reads 2020.
WINEPREFIX=$(dirname "$windows")/wine-bench-prefix
export WINEPREFIX WINEDEBUG=-all
if [ ! -f "$WINEPREFIX/system.reg" ]; then
    echo "making Wine's prefix for the bench in $WINEPREFIX"
    wineboot --init >/dev/null 2>&1
    wineserver --wait
fi
echo disable >"$WINEPREFIX/.update-timestamp"
wineserver --persistent
trap 'wineserver --kill 2>/dev/null || true; pane_on_server kill-server 2>/dev/null || true; rm -rf "$pane_work"' EXIT

now() { date +%s.%N; }
done_panel() { grep -q "DECRYPT DONE"; }

# One run: prints the seconds from the key to the DONE panel less the pause,
# and leaves the last screen in $pane_work/done.
time_run() {  # time_run SPEED CHANCE COMMAND...
    local speed=$1 chance=$2 started
    shift 2
    pane_start "$sample" env "${pinned[@]}" DECRYPT_SPEED="$speed" "$@" 10 11 14 "$chance" ORCA
    pane_wait_until "target panel" grep -q "ORBITAL RELAY CONTROL ARRAY"
    started=$(now)
    pane_keys x
    local deadline=$((SECONDS + 120))
    until pane_screen 2>/dev/null | done_panel; do
        ((SECONDS < deadline)) || pane_fail "no DONE panel within 120 s"
        sleep 0.01
    done
    awk -v end="$(now)" -v start="$started" 'BEGIN { printf "%.3f\n", end - start - 1 }'
    # Wine's console host brings the pane up to date a little behind the
    # program: the panel is compared once the pane stays still.
    pane_screen >"$pane_work/done"
    until sleep 0.2; pane_screen | cmp -s - "$pane_work/done"; do
        pane_screen >"$pane_work/done"
    done
    pane_keys q
    pane_wait_for_end
    pane_stop
}

median() { sort -n | awk '{ v[NR] = $1 } END { printf "%.3f", NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# A tmux server of its own for each run: a new one on the socket of one just
# ended can find it still going away.
runs_made=0
# shellcheck disable=SC2034  # the server tmux_pane.sh's functions talk to
next_server() { pane_server=decrypt-wine-pace-$$-$((++runs_made)); }

declare -A seconds
for chance in 100 1000; do
    for speed in 1 max; do
        linux_times=() wine_times=()
        for ((run = 1; run <= runs; run++)); do
            next_server
            linux_times+=("$(time_run "$speed" "$chance" "$linux")")
            cp "$pane_work/done" "$pane_work/linux_done"
            next_server
            wine_times+=("$(time_run "$speed" "$chance" wine "$windows")")
            diff "$pane_work/linux_done" "$pane_work/done" >"$pane_work/difference" || {
                echo "chance $chance, speed $speed: the DONE panels differ (Linux <, Wine >)"
                cat "$pane_work/difference"
            }
        done
        seconds[linux,$chance,$speed]=$(printf '%s\n' "${linux_times[@]}" | median)
        seconds[wine,$chance,$speed]=$(printf '%s\n' "${wine_times[@]}" | median)
    done
done

printf '\nkey at the target panel to the DONE panel, less the 1 s pause: median of %s runs\n' "$runs"
# As fast as possible the native rain is over within a few of the screen's
# polls, so a ratio to it would measure the polling: each program's run as
# fast as possible is compared with its own at the standard pace instead.
printf '%-7s %28s %12s %24s\n' "" "standard pace" "" "DECRYPT_SPEED=max"
printf '%-7s %9s %9s %10s %12s %9s %14s\n' chance Linux Wine Wine/Linux Linux Wine "Wine max/std"
for chance in 100 1000; do
    awk -v chance="$chance" -v linux="${seconds[linux,$chance,1]}" -v wine="${seconds[wine,$chance,1]}" \
        -v linux_max="${seconds[linux,$chance,max]}" -v wine_max="${seconds[wine,$chance,max]}" \
        'BEGIN { printf "%-7s %8.3fs %8.3fs %10.2f %11.3fs %8.3fs %14.2f\n",
                 chance, linux, wine, wine / linux, linux_max, wine_max, wine_max / wine }'
done
