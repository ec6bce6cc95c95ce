#!/usr/bin/env bash
# Ctrl+C in a real terminal: at the menu it is a key like any other (the
# terminal sends no signal), and in the line editor it is the break stop:
# "*Break*" after the typed text, the key wait, exit status 0 and the terminal
# given back. With standard input not the terminal, a failure report stands
# on the screen without the key wait, and what the shell writes next comes
# below it. ("Quit to DOS" and SIGTERM at the menu are in test_spine.sh.)
# Usage: test_ends.sh <tunario binary> <source dir>
. "$(dirname "$0")/lib.sh" "$@"

sample_dir "$work/db"
start brk "$work/db"
wait_for_menu brk "at start" || finish

# Ctrl+C, Ctrl+Z and Ctrl+\ at the menu raise no signal: the program neither
# ends nor stops, and the next key moves the bar.
keys brk C-c C-z 'C-\'
keys brk Down
wait_until '[ "$(colours_at brk 13 "${menu_entries[1]}")" = "$bar_colours" ]' ||
    fail "after Ctrl+C, Ctrl+Z and Ctrl+\\ at the menu, Down did not move the bar"
finished brk && fail "Ctrl+C, Ctrl+Z or Ctrl+\\ at the menu ended the program"

# The break stop at the title prompt, with the edit cursor moved back to the
# start of the text first, and a key typed right after Ctrl+C.
keys brk Enter
wait_for_row brk 19 "Enter a string for 'Title' search:" || fail "no title prompt"
type_text brk "love me"
wait_until '[ "$(cursor brk)" = "29 20 1" ]' || fail "the typed text did not leave the edit cursor at column 29"
keys brk Home
wait_until '[ "$(cursor brk)" = "22 20 1" ]' || fail "Home did not move the edit cursor to column 22"
keys brk C-c x
if wait_for_row brk 21 "Hit any key to return to system"; then
    row=$(plain brk | sed -n 20p)
    [ "${row:21:14}" = "love me*Break*" ] ||
        fail "row 20 does not show '*Break*' right after the typed text: '$row'"
    next_row=$(plain brk | sed -n 21p)
    [ "${next_row:0:31}" = "Hit any key to return to system" ] ||
        fail "the key wait does not start row 21: '$next_row'"
    # The key typed right after Ctrl+C was thrown away: the program still waits.
    if wait_for_key_wait brk "after the break"; then
        finished brk && fail "a key typed before the key wait ended it"
        keys brk Enter
        expect_end brk 0 "one key after the break"
    fi
else
    fail "no key wait after Ctrl+C at the title prompt"
    show_screen brk
fi

# --- Standard input from /dev/null, standard output the terminal, no hits
# file: the report, no key wait, and the shell's "PROMPT>" below the report. ---
mkdir -p "$work/no-input"
start no-input "$work/no-input" sh -c '"$0" </dev/null; status=$?; printf "PROMPT>"; exit $status' "$binary"
if wait_for_menu no-input "with standard input from /dev/null"; then
    keys no-input 1
    hint_expected no-input
    if expect_end no-input 0 "a failure with standard input from /dev/null"; then
        report_row=$(plain no-input | grep -nF "File not found in module TUNARIO  at address" | cut -d: -f1)
        prompt_row=$(plain no-input | grep -nF "PROMPT>" | cut -d: -f1)
        if [ -z "$report_row" ] || [ -z "$prompt_row" ] || [ "$prompt_row" -le "$report_row" ]; then
            fail "no-input: the shell's prompt is not below the report (report row '$report_row', prompt row '$prompt_row')"
            show_screen no-input
        fi
        plain no-input | grep -qF "Hit any key" && fail "no-input: a key wait without standard input from the terminal"
    fi
fi

finish
