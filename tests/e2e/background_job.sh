#!/usr/bin/env bash
# A job started in the background of a shell with job control stops when it
# first reaches for the terminal, and a plain kill must still end it there,
# leaving the terminal's settings as the shell had them. Runs the shell in a
# tmux pane, so the terminal and the job control are real.
# Usage: background_job.sh DECRYPT SAMPLE_DIRECTORY
set -euo pipefail
decrypt=$1 sample=$2

work=$(mktemp -d)
server=decrypt-job-$$
on_server() { tmux -L "$server" -f /dev/null "$@"; }
trap 'on_server kill-server 2>/dev/null || true; rm -rf "$work"' EXIT

quoted() { printf '%q' "$1"; }
# An interactive shell: only there do background jobs lose the terminal.
on_server new-session -d -x 80 -y 25 "bash --norc --noprofile -i"
on_server send-keys "cd $(quoted "$sample"); stty -g >$(quoted "$work/before");\
 $(quoted "$decrypt") 10 11 14 100 ORCA & job=\$!; sleep 1; kill %1; sleep 1;\
 { kill -0 \$job 2>/dev/null && echo running || echo ended; } >$(quoted "$work/state");\
 stty -g >$(quoted "$work/after");\
 tmux -L $server wait-for -S finished" Enter
timeout 30 tmux -L "$server" -f /dev/null wait-for finished 2>/dev/null || true

[ -s "$work/state" ] || { echo "the shell did not finish within 30 s"; exit 1; }
[ "$(cat "$work/state")" = ended ] || { echo "the job is still there a second after kill"; exit 1; }
cmp -s "$work/before" "$work/after" || { echo "the terminal's settings changed"; exit 1; }
echo "background job ended by kill, terminal settings unchanged"
