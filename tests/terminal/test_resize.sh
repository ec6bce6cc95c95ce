#!/usr/bin/env bash
# A terminal smaller than 80 x 25: at start and in the middle of a listing the
# program shows its one-line notice and takes no keys (typed blind, they are
# dropped); once the terminal is large enough again it repaints the whole
# screen and goes on where it was.
# Usage: test_resize.sh <tunario binary> <source dir>
. "$(dirname "$0")/lib.sh" "$@"

notice="Please make the terminal at least 80 x 25"

# expect_notice NAME COLS ROWS WHAT: the notice alone on the screen.
expect_notice() {
    if ! wait_for_row "$1" 1 "$notice (it is $2 x $3)"; then
        fail "$1: no notice on a $2 x $3 terminal ($4)"
        show_screen "$1"
        return 1
    fi
    [ -z "$(plain "$1" | sed -n '2,$p' | tr -d ' \n')" ] || fail "$1: more than the notice on a small terminal ($4)"
}

# --- Too small at start: the notice; a key typed meanwhile is dropped (5
# would quit); grown to 80 x 25, the main screen. ---
mkdir -p "$work/small"
pane_size=70x20 start small "$work/small"
if expect_notice small 70 20 "at start"; then
    keys small 5
    tm resize-window -t small -x 80 -y 25
    if wait_for_menu small "after growing to 80 x 25"; then
        wait_for_key_wait small "after growing"
        finished small && fail "small: a key typed while the terminal was too small was acted on"
    fi
    keys small 5
    expect_end small 0 "Quit to DOS after growing"
fi

# --- Shrunk during a listing's pause, a key typed blind, then grown back:
# the same page, pause and cursor, and the listing goes on from there. ---
sample_dir "$work/db"
start listing "$work/db"
wait_for_menu listing "at start" || finish
keys listing Enter
wait_for_row listing 19 "Artist" || fail "no artist prompt"
type_text listing beat
keys listing Enter
if wait_until '[ "$(cursor listing)" = "47 24 1" ] && row_has listing 22 "Get Back"'; then
    page=$(coloured listing)
    tm resize-window -t listing -x 60 -y 20
    expect_notice listing 60 20 "during a listing"
    keys listing Enter
    tm resize-window -t listing -x 80 -y 25
    wait_until '[ "$(coloured listing)" = "$page" ]' || fail "the page was not repainted as it was"
    if wait_for_key_wait listing "after growing back"; then
        [ "$(coloured listing)" = "$page" ] || fail "Enter typed while the terminal was too small was acted on"
        [ "$(cursor listing)" = "47 24 1" ] || fail "the pause's cursor is at $(cursor listing) after the repaint"
    fi
    keys listing Enter
    wait_for_row listing 3 "Abbey Road" || fail "the listing did not go on after the repaint"
    wait_for_row listing 15 "Albums selected: 9  Singles: 22" || fail "no totals after the repaint"
    leave_listing listing "the listing"
else
    fail "no pause in the artist listing"
    show_screen listing
fi

finish
