#!/usr/bin/env bash
# A terminal smaller than 80 x 25: at start and in the middle of a listing the
# program shows its notice (wrapped on a narrow terminal) and takes no keys (typed blind, they are
# dropped) but Ctrl+C, which ends it; once the terminal is large enough again it repaints the whole
# screen and goes on where it was.
# Usage: test_resize.sh <tunario binary> <source dir>
. "$(dirname "$0")/lib.sh" "$@"

notice="Please make the terminal at least 80 x 25"

# notice_text NAME: the screen's rows that hold text, joined by blanks.
notice_text() { plain "$1" | sed 's/ *$//' | grep -v '^$' | paste -sd ' '; }

# expect_notice NAME COLS ROWS WHAT: the notice, whole, alone on the screen
# from its first row (on as many rows as the width needs).
expect_notice() {
    local on=$1 want="$notice (it is $2 x $3) Ctrl+C ends tunario."
    if ! wait_until '[ "$(notice_text "$on")" = "$want" ] && [ -n "$(plain "$on" | head -n 1 | tr -d " ")" ]'; then
        fail "$1: the notice does not show whole and alone on a $2 x $3 terminal ($4)"
        show_screen "$1"
        return 1
    fi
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

# --- Ctrl+C at the notice: the program ends with status 0, the terminal
# given back with the notice still there and the cursor below it. ---
pane_size=80x24 start stop "$work/small"
if expect_notice stop 80 24 "in a terminal of 80 x 24"; then
    keys stop x C-c
    if expect_end stop 0 "Ctrl+C at the notice"; then
        row_has stop 1 "$notice" || fail "stop: the notice is gone after Ctrl+C"
        [ "$(cursor stop)" = "1 3 1" ] || fail "stop: the cursor is at $(cursor stop) after Ctrl+C, not below the notice"
    fi
fi

# --- A narrow terminal: the notice on two rows, none of it cut. ---
pane_size=40x20 start narrow "$work/small"
if expect_notice narrow 40 20 "40 columns wide"; then
    tm resize-window -t narrow -x 80 -y 25
    wait_for_menu narrow "after growing to 80 x 25" && keys narrow 5
    expect_end narrow 0 "Quit to DOS after growing"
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
