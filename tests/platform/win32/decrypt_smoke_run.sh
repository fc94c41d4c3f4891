#!/usr/bin/env bash
# A whole run of the Windows program in Wine's console, on an 80x25 tmux pane:
# the target panel, a key, the rain, a key, the HALTED panel, the closing key,
# then exit status 0 and the screen that closing key leaves: cleared after a
# key with a character, the panel kept after one without (a function key).
# Usage: decrypt_smoke_run.sh DECRYPT.exe SAMPLE_DIR CLOSING_KEY WINE_COMMAND...
# (CLOSING_KEY as tmux names it: q, F1, Up, ...)
set -euo pipefail

program=$1
sample=$2
closing_key=$3
shift 3
server=decrypt-smoke-$$
on_server() { tmux -L "$server" -f /dev/null "$@"; }
work=$(mktemp -d)
trap 'on_server kill-server 2>/dev/null || true; rm -rf "$work"' EXIT

screen() { on_server capture-pane -p -t smoke; }
fail() {
    echo "$1; the screen:"
    screen
    exit 1
}
# Polls the pane until CHECK succeeds on its text; Wine's start-up can be slow.
wait_until() {  # wait_until WHAT CHECK...
    local what=$1 deadline=$((SECONDS + 60))
    shift
    until screen | "$@"; do
        ((SECONDS < deadline)) || fail "no $what within 60 s"
        sleep 0.2
    done
}
many_digits() { [ "$(tr -cd 01 | wc -c)" -ge 300 ]; }
blank() { ! grep -q '[^[:space:]]'; }
# The exit status as the pane's shell saw it: tmux itself does not always
# collect it.
program_ended() { [ -s "$work/status" ]; }

# A lock chance of 10000 keeps the rain from ever completing, so the run halts.
# The pane stays after the program ends, to show the last screen and status.
# Wine shows the console's code page 437 cells in the pane's UTF-8.
on_server new-session -d -s smoke -x 80 -y 25 -c "$sample" -e LANG=C.UTF-8 \
    "$(printf '%q ' "$@" "$program" 10 11 14 10000 ORCA); echo \$? >$(printf '%q' "$work/status")" \
    \; set-option -t smoke remain-on-exit on
wait_until "target panel" grep -q "│    ORBITAL RELAY CONTROL ARRAY    │"
on_server send-keys -t smoke x
wait_until "rain" many_digits
on_server send-keys -t smoke x
wait_until "HALTED panel" grep -q "DECRYPTION HALTED"
on_server send-keys -t smoke "$closing_key"
wait_until "end of the program" program_ended
status=$(cat "$work/status")
[ "$status" = 0 ] || fail "the program ended with status $status"
if [ ${#closing_key} = 1 ]; then
    screen | grep -v '^Pane is dead' | blank || fail "$closing_key left the screen as it was"
else
    screen | grep -q "DECRYPTION HALTED" || fail "$closing_key cleared the screen"
fi
echo "target panel, rain, HALTED panel and closing key $closing_key: as expected"
