#!/usr/bin/env bash
# A whole run of the Windows program in Wine's console, on an 80x25 tmux pane:
# the target panel, a key, the rain, a key, the HALTED panel, the closing key,
# then a cleared screen and exit status 0.
# Usage: decrypt_smoke_run.sh DECRYPT.exe SAMPLE_DIR WINE_COMMAND...
set -euo pipefail

program=$1
sample=$2
shift 2
server=decrypt-smoke-$$
on_server() { tmux -L "$server" -f /dev/null "$@"; }
trap 'on_server kill-server 2>/dev/null || true' EXIT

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
# The pane's end status, once tmux has collected it (it can see the end first).
end_status() { on_server display-message -p -t smoke '#{pane_dead_status}#{pane_dead_signal}'; }
program_ended() { [ -n "$(end_status)" ]; }

# A lock chance of 10000 keeps the rain from ever completing, so the run halts.
# The pane stays after the program ends, to show the last screen and status.
# Wine shows the console's code page 437 cells in the pane's UTF-8.
on_server new-session -d -s smoke -x 80 -y 25 -c "$sample" -e LANG=C.UTF-8 \
    "$(printf '%q ' "$@" "$program" 10 11 14 10000 ORCA)" \; set-option -t smoke remain-on-exit on
wait_until "target panel" grep -q "│    ORBITAL RELAY CONTROL ARRAY    │"
on_server send-keys -t smoke x
wait_until "rain" many_digits
on_server send-keys -t smoke x
wait_until "HALTED panel" grep -q "DECRYPTION HALTED"
on_server send-keys -t smoke q
wait_until "end of the program" program_ended
status=$(on_server display-message -p -t smoke '#{pane_dead_status}')
[ "$status" = 0 ] || fail "the program ended with status '$status' ('$(end_status)')"
screen | grep -v '^Pane is dead' | blank || fail "the closing key left the screen as it was"
echo "target panel, rain, HALTED panel and closing key: as expected"
