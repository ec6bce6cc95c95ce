#!/usr/bin/env bash
# The program in a real terminal: an 80 x 25 tmux pane, real arrow keys, the
# screen read back with its colours, and the terminal given back exactly as it
# was found, after "Quit to DOS" and after SIGTERM.
# Usage: test_spine.sh <tunario binary> <source dir>
. "$(dirname "$0")/lib.sh" "$@"

# --- The main screen, the bar on real arrow keys, and "Quit to DOS". ---
mkdir -p "$work/menu"
start menu "$work/menu"
size=$(tm display -p -t menu '#{pane_width}x#{pane_height}')
[ "$size" = 80x25 ] || fail "the pane is $size, not 80x25"
wait_for_menu menu "at start" || finish
for i in 0 1 2 3 4; do
    row_has menu $((12 + i)) "${menu_entries[$i]}" || fail "row $((12 + i)) lacks '${menu_entries[$i]}'"
done
expect_colours menu 1 "" "97 44" "row 1"
expect_colours menu 10 "Menu" "97 41" "the menu box"
expect_colours menu 13 "${menu_entries[1]}" "$entry_colours" "entry 2"
[ "$(tm display -p -t menu '#{cursor_flag}')" = 0 ] || fail "the cursor shows at the menu"

keys menu Down
wait_until '[ "$(colours_at menu 13 "${menu_entries[1]}")" = "$bar_colours" ]' ||
    fail "Down did not move the bar to entry 2: $(colours_at menu 13 "${menu_entries[1]}")"
expect_colours menu 12 "${menu_entries[0]}" "$entry_colours" "entry 1 after Down"
keys menu Down Down Up
wait_until '[ "$(colours_at menu 14 "${menu_entries[2]}")" = "$bar_colours" ]' ||
    fail "Down Down Up did not leave the bar on entry 3"
keys menu Up Up
wait_until '[ "$(colours_at menu 12 "${menu_entries[0]}")" = "$bar_colours" ]' ||
    fail "Up did not bring the bar back to entry 1"

keys menu 5
if expect_end menu 0 "Quit to DOS"; then
    expect_colours menu 1 "" "97 41" "row 1 after the quit"
    expect_colours menu 25 "" "97 41" "row 25 after the quit"
    plain menu | grep -qF "Vinylmark" && fail "the main screen is still there after the quit"
fi

# --- SIGTERM at the menu gives the terminal back and ends by the signal. ---
mkdir -p "$work/term"
start term "$work/term"
if wait_for_menu term "for the SIGTERM test"; then
    kill -TERM "$(program_pid term)"
    expect_end term 143 "SIGTERM (killed by it)"
fi

# --- Without a controlling terminal: one line on standard error, a failure status. ---
if command -v setsid >/dev/null 2>&1; then
    mkdir -p "$work/notty"
    (cd "$work/notty" && setsid -w "$binary" </dev/null >out 2>err)
    status=$?
    [ "$status" -ne 0 ] || fail "without a terminal the program ended with status 0"
    grep -qx "tunario: no controlling terminal" "$work/notty/err" ||
        fail "without a terminal the message was: $(cat "$work/notty/err")"
    [ ! -s "$work/notty/out" ] || fail "without a terminal the program wrote to standard output"
fi

finish
