#!/usr/bin/env bash
# The four searches on the sample database in a real terminal, each from the
# menu through its prompt, its listing with the pauses and its totals back to
# a fresh main screen; and a search without the hits file, which ends the
# program with the failure report and the key wait.
# Usage: test_searches.sh <tunario binary> <source dir>
. "$(dirname "$0")/lib.sh" "$@"

caption_colours="93 44"  # yellow on blue: caption, header, pauses, totals
album_colours="97 44"    # bright white on blue
single_colours="96 44"   # bright cyan on blue
pause_text="* Press Enter to continue *"
header_text="Type Weeks     Artist                 Title                             Date"

# A listing row of short fields as it stands on the screen: the kind label,
# the weeks right-aligned in columns 8 and 9, the artist from column 11, the
# title from column 31 and the date from column 71.
listing_row() { printf '%-7s%2d %-20s%-40s%s' "$1" "$2" "$3" "$4" "$5"; }

row_is() { [ "$(plain "$1" | sed -n "${2}p" | sed 's/ *$//')" = "$3" ]; }

# expect_row NAME ROW TEXT COLOURS WHAT: row ROW reads TEXT, in COLOURS.
expect_row() {
    row_is "$1" "$2" "$3" || fail "$1: $5: row $2 is '$(plain "$1" | sed -n "${2}p")', not '$3'"
    expect_colours "$1" "$2" "$3" "$4" "$5"
}

# at_pause NAME: the listing waits at its pause: the prompt on row 24 from
# column 20 and the cursor, visible, right after it.
at_pause() {
    [ "$(plain "$1" | sed -n 24p)" = "                   $pause_text" ] && [ "$(cursor "$1")" = "47 24 1" ]
}
wait_for_pause() {
    local on=$1
    wait_until 'at_pause "$on"' && return 0
    fail "$on: no pause $2"
    show_screen "$on"
    return 1
}

# expect_listing_top NAME CAPTION WHAT: the caption and the column header on
# rows 1 and 2, in yellow on blue.
expect_listing_top() {
    expect_row "$1" 1 "$2" "$caption_colours" "$3: the caption"
    expect_row "$1" 2 "$header_text" "$caption_colours" "$3: the column header"
}

# expect_totals NAME ROW ALBUMS SINGLES WHAT: the totals line on ROW and the
# last pause under it.
expect_totals() {
    expect_row "$1" "$2" "Albums selected: $3  Singles: $4" "$caption_colours" "$5: the totals"
    expect_colours "$1" 24 "$pause_text" "$caption_colours" "$5: the last pause"
}

# back_to_menu NAME WHAT: Enter at the last pause brings a freshly painted
# main screen, the bar on entry 1 and nothing of the prompt panel left.
back_to_menu() {
    keys "$1" Enter
    wait_for_menu "$1" "after $2" || return 1
    row_has "$1" 18 "▄▄▄▄▄▄▄▄" || fail "$1: row 18 is not the menu box's bottom after $2"
    [ -z "$(plain "$1" | sed -n 19,25p | tr -d ' \n')" ] || fail "$1: rows 19 to 25 are not blank after $2"
}

# --- All four searches, one after the other, in one run. ---
sample_dir "$work/db"
start run "$work/db"
wait_for_menu run "at start" || finish

# Artist "beat": 31 rows, so a pause after the first 20; albums and singles.
keys run Enter
wait_for_row run 19 "Enter a string for 'Artist' search:" || fail "no artist prompt"
[ "$(cursor run)" = "22 20 1" ] || fail "the artist prompt's cursor is at $(cursor run), not 22 20 visible"
type_text run beat
keys run Enter
if wait_for_pause run "in the artist listing"; then
    expect_listing_top run "Searching for BEAT" "artist, page 1"
    expect_row run 3 "$(listing_row Single 7 "The Beatles" "I Want To Hold Your Hand" 02/01/64)" "$single_colours" \
        "artist, the first row"
    expect_row run 16 "$(listing_row Album 15 "The Beatles" "Sgt. Pepper's Lonely Hearts Club Band" 07/01/67)" \
        "$album_colours" "artist, an album row"
    expect_row run 22 "$(listing_row Single 5 "The Beatles" "Get Back" 05/24/69)" "$single_colours" \
        "artist, the 20th row"
    [ -z "$(plain run | sed -n 23p | tr -d ' ')" ] || fail "row 23 is not blank at the first pause"
    keys run Enter
    wait_for_row run 3 "Abbey Road" || fail "Enter at the pause did not bring the next page"
    wait_for_pause run "after the artist totals"
    expect_listing_top run "Searching for BEAT" "artist, page 2"
    expect_row run 3 "$(listing_row Album 11 "The Beatles" "Abbey Road" 11/01/69)" "$album_colours" \
        "artist, page 2's first row"
    expect_row run 14 "$(listing_row Album 1 "The Beatles" "Anthology 3" 11/16/96)" "$album_colours" \
        "artist, the last row"
    expect_totals run 15 9 22 "artist"
    back_to_menu run "the artist search"
fi

# Title "river", chosen with the bar: 4 rows, one of them two screen rows
# long (an artist of more than 20 characters), and no pause.
keys run Down
wait_until '[ "$(colours_at run 13 "${menu_entries[1]}")" = "$bar_colours" ]' || fail "Down did not reach entry 2"
keys run Enter
wait_for_row run 19 "Enter a string for 'Title' search:" || fail "no title prompt"
type_text run river
keys run Enter
if wait_for_pause run "after the title totals"; then
    expect_listing_top run "Searching for RIVER" "title"
    expect_row run 3 "$(listing_row Single 1 "Pat Boone" "Moody River" 06/19/61)" "$single_colours" "title, row 1"
    expect_row run 5 "$(printf '%30s%-40s%s' "" "Green River" 10/04/69)" "$album_colours" "title, a title pushed down"
    expect_row run 7 "$(listing_row Album 3 "Billy Joel" "River Of Dreams" 08/28/93)" "$album_colours" "title, row 4"
    expect_totals run 8 3 1 "title"
    back_to_menu run "the title search"
fi

# Year 1985, chosen with its digit: 38 rows, some of them two screen rows
# long, so more than one pause.
keys run 3
wait_for_row run 19 "Enter a year as 'YYYY' or 'YY':" || fail "no year prompt"
type_text run 1985
keys run Enter
if wait_for_pause run "in the year listing"; then
    expect_listing_top run "Searching for 1985" "year"
    expect_row run 3 "$(listing_row Single 2 Foreigner "I Want to Know What Love Is" 02/02/85)" "$single_colours" \
        "year, row 1"
    expect_row run 4 "$(listing_row Album 3 Madonna "Like A Virgin" 02/09/85)" "$album_colours" "year, row 2"
    pages=1
    while ! plain run | grep -qF "Albums selected:"; do
        top=$(plain run | sed -n 3p)
        keys run Enter
        wait_until '[ "$(plain run | sed -n 3p)" != "$top" ]' || { fail "the year listing is stuck"; break; }
        wait_for_pause run "in the year listing" || break
        pages=$((pages + 1))
        [ "$pages" -le 4 ] || { fail "the year listing has more than 4 pages"; break; }
    done
    [ "$pages" -ge 2 ] || fail "the year listing never paused before its totals"
    totals_row=$(plain run | grep -nF "Albums selected:" | cut -d: -f1)
    row_has run $((totals_row - 1)) "Say You, Say Me" || fail "the last year row is not above the totals"
    expect_totals run "$totals_row" 12 26 "year"
    back_to_menu run "the year search"
fi

# Weeks 13 through 16, typed as digit keys into the two range fields.
keys run 4
wait_for_row run 19 "Enter a range between 1 and 99:" || fail "no weeks prompt"
wait_for_row run 20 "░░" || fail "no placeholder in the first range field"
keys run 1 3 Enter
wait_until 'row_has run 20 " 13   ░░"' || fail "the first range field did not echo 13 and open the second"
keys run 1 6 Enter
if wait_for_pause run "after the weeks totals"; then
    expect_listing_top run "Searching for  13 through  16 weeks" "weeks"
    expect_row run 3 "$(listing_row Album 15 "The Beatles" "Sgt. Pepper's Lonely Hearts Club Band" 07/01/67)" \
        "$album_colours" "weeks, row 1"
    expect_row run 13 "$(listing_row Single 13 "Boyz II Men" "End of the Road" 08/15/92)" "$single_colours" \
        "weeks, the first single"
    expect_totals run 22 10 7 "weeks"
    back_to_menu run "the weeks search"
fi

keys run 5
expect_end run 0 "Quit to DOS after four searches"

# --- A search without the hits file: the report under the main screen. ---
mkdir -p "$work/empty"
start missing "$work/empty"
if wait_for_menu missing "without the hits file"; then
    keys missing 2
    if wait_for_row missing 20 "Hit any key to return to system"; then
        # The report starts on the row below the cursor that the menu left
        # (row 17), over the menu box's bottom border.
        row_has missing 18 "File not found in module TUNARIO  at address" || fail "the report is not on row 18"
        row_has missing 13 "${menu_entries[1]}" || fail "the main screen is gone under the report"
        plain missing | grep -qF "Enter a string" && fail "the prompt panel was drawn before the file was opened"
    fi
    expect_report missing "File not found" "a search without the hits file"
fi

finish
