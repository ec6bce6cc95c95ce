#!/usr/bin/env bash
# The colours in a real terminal: the PC's own palette in 24-bit RGB where
# COLORTERM says the terminal takes it, or where TUNARIO_COLOURS=pc asks for
# it; the terminal's 16 ANSI colours where TUNARIO_COLOURS=terminal asks for
# them (and by default, as every other test shows).
# Usage: test_colours.sh <tunario binary> <source dir>
. "$(dirname "$0")/lib.sh" "$@"

pc_bar="#AA0000 #AAAAAA"    # red on light grey
pc_entry="#FFFFFF #AA0000"  # bright white on red

# expect_pc_menu NAME WHAT: the main screen in the PC's palette, the bar
# following Down, and "Quit to DOS" with the terminal given back.
expect_pc_menu() {
    local on=$1
    if ! wait_until 'row_has "$on" 16 "${menu_entries[4]}" && [ "$(colours_at "$on" 12 "${menu_entries[0]}")" = "$pc_bar" ]'; then
        fail "$on: no main screen with the bar in $pc_bar ($2): $(colours_at "$on" 12 "${menu_entries[0]}")"
        show_screen "$on"
        return
    fi
    expect_colours "$on" 1 "" "#FFFFFF #0000AA" "row 1 ($2)"
    expect_colours "$on" 13 "${menu_entries[1]}" "$pc_entry" "entry 2 ($2)"
    keys "$on" Down
    wait_until '[ "$(colours_at "$on" 13 "${menu_entries[1]}")" = "$pc_bar" ]' ||
        fail "$on: Down did not move the bar to entry 2 ($2)"
    expect_colours "$on" 12 "${menu_entries[0]}" "$pc_entry" "entry 1 after Down ($2)"
    keys "$on" 5
    expect_end "$on" 0 "Quit to DOS ($2)" && expect_colours "$on" 1 "" "#FFFFFF #AA0000" "row 1 after the quit ($2)"
}

mkdir -p "$work/db"
start truecolor "$work/db" env COLORTERM=truecolor "$binary"
expect_pc_menu truecolor "COLORTERM=truecolor"

start chosen "$work/db" env TUNARIO_COLOURS=pc "$binary"
expect_pc_menu chosen "TUNARIO_COLOURS=pc"

start ansi "$work/db" env COLORTERM=24bit TUNARIO_COLOURS=terminal "$binary"
if wait_for_menu ansi "with TUNARIO_COLOURS=terminal"; then
    expect_colours ansi 1 "" "97 44" "row 1 with TUNARIO_COLOURS=terminal"
    keys ansi 5
    expect_end ansi 0 "Quit to DOS with TUNARIO_COLOURS=terminal"
fi

finish
