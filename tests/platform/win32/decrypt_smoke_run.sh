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
source "$(dirname "$0")/../../../testing/tmux_pane.sh"

many_digits() { [ "$(tr -cd 01 | wc -c)" -ge 300 ]; }
blank() { ! grep -q '[^[:space:]]'; }

# A lock chance of 10000 keeps the rain from ever completing, so the run halts.
# Wine shows the console's code page 437 cells in the pane's UTF-8.
pane_start "$sample" "$@" "$program" 10 11 14 10000 ORCA
pane_wait_until "target panel" grep -q "│    ORBITAL RELAY CONTROL ARRAY    │"
pane_keys x
pane_wait_until "rain" many_digits
pane_keys x
pane_wait_until "HALTED panel" grep -q "DECRYPTION HALTED"
pane_keys "$closing_key"
pane_wait_for_end
[ "$pane_status" = 0 ] || pane_fail "the program ended with status $pane_status"
if [ ${#closing_key} = 1 ]; then
    pane_screen | blank || pane_fail "$closing_key left the screen as it was"
else
    pane_screen | grep -q "DECRYPTION HALTED" || pane_fail "$closing_key cleared the screen"
fi
echo "target panel, rain, HALTED panel and closing key $closing_key: as expected"
