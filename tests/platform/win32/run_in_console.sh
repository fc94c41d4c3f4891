#!/usr/bin/env bash
# Runs a Windows program under Wine in a console of 80x25 cells, then prints what
# it wrote to standard output and exits with its status. Wine gives a program a
# console only when it starts on a terminal, and takes the console's size from
# the terminal on standard error, so the program runs in a tmux pane of that
# size with only standard output going to a log.
# Usage: run_in_console.sh WINE_COMMAND... PROGRAM.exe [ARGUMENTS...]
set -euo pipefail

work=$(mktemp -d)
server=decrypt-console-$$
on_server() { tmux -L "$server" -f /dev/null "$@"; }
trap 'on_server kill-server 2>/dev/null || true; rm -rf "$work"' EXIT

log=$(printf '%q' "$work/log")
status=$(printf '%q' "$work/status")
on_server new-session -d -x 80 -y 25 \
    "$(printf '%q ' "$@") >$log; echo \$? >$status; tmux -L $server wait-for -S finished"
# Returns at once when the program has finished (and its server gone) already.
timeout 240 tmux -L "$server" -f /dev/null wait-for finished 2>/dev/null || true
cat "$work/log"
[ -s "$work/status" ] || { echo "the program did not finish within 240 s"; exit 1; }
exit "$(cat "$work/status")"
