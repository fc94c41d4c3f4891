# shellcheck shell=bash
# What the scripts that play a whole run in a terminal share: the program in
# an 80x25 tmux pane on a server of the script's own, its screen read as text,
# waits on that screen with a deadline, and the exit status as the pane's
# shell saw it (tmux itself does not always collect it). Source this file; it
# makes a scratch folder, $pane_work, and sets an EXIT trap that ends the
# server and removes the folder.
#   pane_start DIRECTORY COMMAND...     start COMMAND in DIRECTORY, in a UTF-8 locale
#   pane_screen                         print the pane's text
#   pane_keys KEY...                    type keys, as tmux names them (x, Enter, F1, Up)
#   pane_wait_until WHAT CHECK...       poll until CHECK succeeds on the pane's text, for at
#                                       most $pane_patience seconds (60 unless set)
#   pane_wait_for_end                   wait until the program has ended; sets pane_status
#   pane_fail MESSAGE                   name the failure, show the screen, exit 1
#   pane_stop                           end the server, for another pane_start

pane_server=decrypt-pane-$$
pane_work=$(mktemp -d)
pane_on_server() { tmux -L "$pane_server" -f /dev/null "$@"; }
trap 'pane_on_server kill-server 2>/dev/null || true; rm -rf "$pane_work"' EXIT

# The pane stays after the program ends, to show the last screen. Its shell
# lingers a moment after the status: tmux may not yet have read the last
# lines the program wrote (a notice it gives on its way out), and once the
# pane's terminal has no process left Linux drops what is unread.
pane_start() {  # pane_start DIRECTORY COMMAND...
    local directory=$1
    shift
    pane_on_server new-session -d -s run -x 80 -y 25 -c "$directory" -e LANG=C.UTF-8 \
        "$(printf '%q ' "$@"); echo \$? >$(printf '%q' "$pane_work/status"); sleep 2" \
        \; set-option -t run remain-on-exit on
}

pane_screen() { pane_on_server capture-pane -p -t run | grep -v '^Pane is dead'; }
pane_keys() { pane_on_server send-keys -t run "$@"; }

pane_fail() {
    echo "$1; the screen:"
    pane_screen
    exit 1
}

# Wine's start-up, or a loaded machine, can be slow.
pane_wait_until() {  # pane_wait_until WHAT CHECK...
    local what=$1 patience=${pane_patience:-60}
    local deadline=$((SECONDS + patience))
    shift
    until pane_screen | "$@"; do
        ((SECONDS < deadline)) || pane_fail "no $what within $patience s"
        sleep 0.2
    done
}

pane_wait_for_end() {
    local deadline=$((SECONDS + 60))
    until [ -s "$pane_work/status" ]; do
        ((SECONDS < deadline)) || pane_fail "the program did not end within 60 s"
        sleep 0.2
    done
    # shellcheck disable=SC2034  # for the script that sources this file
    pane_status=$(cat "$pane_work/status")
}

pane_stop() {
    pane_on_server kill-server 2>/dev/null || true
    rm -f "$pane_work/status"
}
