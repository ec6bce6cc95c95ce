#!/usr/bin/env bash
# Keys as a real terminal sends them, at the title prompt's line editor, with
# the cursor keys and the keypad in application mode (where every emulator
# sends Ins, Del and Ctrl+End as the key decoder knows them):
# Alt+Enter, Alt+Tab and Alt+Esc do nothing (they are not Esc and another
# key); an arrow key whose sequence a slow link splits after its Escape is
# still the arrow key; strings such as a terminal's reports (OSC, DCS) are
# swallowed, not typed. A paste of refused keys rings the bell once, not once
# a key.
# Usage: test_keys.sh <tunario binary> <source dir>
. "$(dirname "$0")/lib.sh" "$@"

sample_dir "$work/db"
start keys "$work/db"
wait_for_menu keys "at start" || finish
keys keys 2
wait_for_row keys 19 "Enter a string for 'Title' search:" || { fail "no title prompt"; finish; }
[ "$(keypad keys)" = "1 1" ] || fail "cursor keys and keypad are not in application mode ($(keypad keys))"

# line_is TEXT COLUMN: the edit line on row 20 holds TEXT from column 22 and
# the edit cursor stands in COLUMN.
line_is() {
    local row
    row=$(plain keys | sed -n 20p)
    row=${row:21:20}
    [ "${row%"${row##*[! ]}"}" = "$1" ] && [ "$(cursor keys)" = "$2 20 1" ]
}
expect_line() {
    local text=$1 column=$2
    wait_until 'line_is "$text" "$column"' && return 0
    fail "$3: the edit line is not '$text' with the cursor in column $column"
    show_screen keys
    return 1
}

type_text keys abc
expect_line abc 25 "typing abc"

# --- Alt+Enter, Alt+Tab and Alt+Esc: ESC and the key in one write each. ---
for key in M-Enter M-Tab M-Escape; do
    keys keys "$key"
done
type_text keys d
expect_line abcd 26 "Alt+Enter, Alt+Tab, Alt+Esc and d"

# --- Left, with the rest of its sequence 40 ms after the Escape, as over a
# slow link: tmux's own timer sends it, so no shell start-up comes between. ---
tm send-keys -t keys Escape \; run-shell -d 0.04 -C "send-keys -t keys -l '[D'"
expect_line abcd 25 "Left split after its Escape"

# --- A title report (OSC, ended by BEL) and a settings report (DCS, ended
# by ESC \\) as the terminal would send them; then x, which overwrites d. ---
type_text keys $'\e]0;title\a'
type_text keys $'\eP1$r0m\e\\'
type_text keys x
expect_line abcx 26 "an OSC and a DCS string, then x"

# --- Home, Ins, y and Del make abcx ybcx; Ctrl+End leaves y. ---
keys keys Home IC y DC
expect_line ybcx 23 "Home, Ins, y and Del"
keys keys C-End
expect_line y 23 "Ctrl+End"

# --- An 8 KB terminal string (a clipboard OSC 52) is swallowed whole, then x. ---
type_text keys $'\e]52;c;'"$(printf 'Q%.0s' {1..8192})"$'\a'
type_text keys x
expect_line yx 24 "an 8 KB OSC 52, then x"

# Esc erases the line; Enter on the empty line goes back to the menu.
keys keys Escape
expect_line "" 22 "Esc"
keys keys Enter
wait_for_menu keys "after an empty answer" && keys keys 5
expect_end keys 0 "Quit to DOS"

# --- 300 Up arrows at the artist prompt, and 2000 letters pasted into the
# week range field: each is refused, and the bells of them all ring as one,
# or a few where the paste comes in parts. ---
pipe_to=$work/bells.out start bells "$work/db"
wait_for_menu bells "at start" || finish
keys bells 1
wait_for_row bells 19 "Artist" || { fail "no artist prompt"; finish; }
keys bells $(printf 'Up %.0s' {1..300}) Enter
wait_for_menu bells "after 300 Up arrows at the artist prompt" || finish
keys bells 4
wait_for_row bells 20 "░░" || { fail "no week range field"; finish; }
type_text bells "$(printf 'x%.0s' {1..2000})"
keys bells 1 3 Enter
wait_for_row bells 20 "13" || fail "the week range field did not take 13 after the paste"
keys bells 1 6 Enter
wait_until 'plain bells | grep -qF "Albums selected:"' || fail "no totals of the weeks search"
leave_listing bells "the weeks search"
wait_for_capture_end "$work/bells.out"
bells=$(tr -cd '\a' <"$work/bells.out" | wc -c)
[ "$bells" -ge 1 ] && [ "$bells" -le 10 ] || fail "2000 refused keys rang the bell $bells times"

finish
