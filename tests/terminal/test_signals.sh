#!/usr/bin/env bash
# Signals from outside, at the menu and at a listing's pause (where the
# cursor shows): SIGTERM and SIGHUP end the program by the signal with the
# terminal given back; SIGTSTP stops it with the terminal given back, and
# after SIGCONT (as the shell's fg sends it) it takes the terminal again,
# repaints the whole screen and goes on. A terminal that goes away ends the
# program even when SIGHUP is ignored. (SIGTERM at the menu is in
# test_spine.sh.)
# Usage: test_signals.sh <tunario binary> <source dir>
. "$(dirname "$0")/lib.sh" "$@"

sample_dir "$work/db"

# to_pause NAME: an artist search for "beat", waiting at its first pause.
to_pause() {
    local name=$1
    keys "$name" Enter
    wait_for_row "$name" 19 "Artist" || { fail "$name: no artist prompt"; return 1; }
    type_text "$name" beat
    keys "$name" Enter
    wait_until '[ "$(cursor "$name")" = "47 24 1" ] && row_has "$name" 22 "Get Back"' && return 0
    fail "$name: no pause in the artist listing"
    show_screen "$name"
    return 1
}

# --- Ending signals: the status shows the signal; the terminal is given back. ---
for case in "HUP menu 129" "TERM pause 143" "HUP pause 129"; do
    read -r signal where status <<<"$case"
    name=$signal-$where
    start "$name" "$work/db"
    wait_for_menu "$name" "at start" || continue
    [ "$where" = pause ] && { to_pause "$name" || continue; }
    kill -"$signal" "$(program_pid "$name")"
    expect_end "$name" "$status" "SIG$signal at the $where"
done

# --- Stop and continue. ---
# stop_and_continue NAME WHAT: SIGTSTP; while stopped the terminal has the
# shell's settings and a visible cursor; then the pane is scribbled over and
# the program continued, which must repaint it all.
stop_and_continue() {
    local name=$1 meta=$work/$1.meta
    kill -TSTP "$(program_pid "$name")"
    if ! wait_until '[ -e "$meta/stopped" ]'; then
        fail "$name: SIGTSTP did not stop the program ($2)"
        return 1
    fi
    same_settings "$meta/before" "$meta/stopped-stty" || {
        fail "$name: stty -a while stopped differs from before the program ($2)"
        diff "$meta/before" "$meta/stopped-stty" >&2
    }
    [ "$(tm display -p -t "$name" '#{cursor_flag}')" = 1 ] || fail "$name: the cursor is hidden while stopped ($2)"
    printf '\033[0m\033[H\033[2Jscribbled while stopped' >"$(tm display -p -t "$name" '#{pane_tty}')"
    wait_for_row "$name" 1 "scribbled while stopped" || fail "$name: could not scribble on the pane"
    touch "$meta/resume"
}

start stop-menu "$work/db"
if wait_for_menu stop-menu "at start"; then
    stop_and_continue stop-menu "at the menu"
    wait_for_menu stop-menu "after SIGCONT at the menu"
    plain stop-menu | grep -qF "scribbled" && fail "stop-menu: the screen was not repainted whole"
    keys stop-menu Down
    wait_until '[ "$(colours_at stop-menu 13 "${menu_entries[1]}")" = "$bar_colours" ]' ||
        fail "stop-menu: Down did not move the bar after SIGCONT"
    keys stop-menu 5
    expect_end stop-menu 0 "Quit to DOS after a stop at the menu"
fi

start stop-pause "$work/db"
if wait_for_menu stop-pause "at start" && to_pause stop-pause; then
    page=$(coloured stop-pause)
    stop_and_continue stop-pause "at a pause"
    wait_until '[ "$(coloured stop-pause)" = "$page" ]' || fail "stop-pause: the page was not repainted as it was"
    wait_until '[ "$(cursor stop-pause)" = "47 24 1" ]' ||
        fail "stop-pause: the pause's cursor is at $(cursor stop-pause) after SIGCONT"
    keys stop-pause Enter
    wait_for_row stop-pause 3 "Abbey Road" || fail "stop-pause: the listing did not go on after SIGCONT"
    wait_for_row stop-pause 15 "Albums selected: 9  Singles: 22" || fail "stop-pause: no totals after SIGCONT"
    keys stop-pause Enter
    wait_for_menu stop-pause "after the listing" && keys stop-pause 5
    expect_end stop-pause 0 "Quit to DOS after a stop at a pause"
fi

# --- The terminal goes away (its pane is closed) while SIGHUP is ignored, as
# under nohup: reading the terminal fails, and the program must end rather
# than wait or spin for ever. ---
mkdir -p "$work/hangup"
start hangup "$work/hangup" sh -c 'trap "" HUP; exec "$0"' "$binary"
if wait_for_menu hangup "with SIGHUP ignored"; then
    pid=$(program_pid hangup)
    tm kill-pane -t hangup
    wait_until '[ ! -d "/proc/$pid" ] || grep -q "^State:.*Z" "/proc/$pid/status" 2>/dev/null' 10 ||
        fail "hangup: the program outlived its terminal by 10 s ($(grep State "/proc/$pid/status"))"
fi

finish
