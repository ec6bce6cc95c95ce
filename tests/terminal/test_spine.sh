#!/usr/bin/env bash
# The program in a real terminal: an 80 x 25 tmux pane, real arrow keys, the
# screen read back with its colours, and the terminal given back exactly as it
# was found, after "Quit to DOS" and after SIGTERM.
# Usage: test_spine.sh <tunario binary> <source dir>
set -u

if ! command -v tmux >/dev/null 2>&1; then
    echo "FAIL: tmux is needed for the real-terminal tests and was not found" >&2
    exit 1
fi
if [ $# -lt 1 ] || [ ! -x "$1" ]; then
    echo "FAIL: usage: $0 <tunario binary> <source dir> (no program at '${1:-}')" >&2
    exit 1
fi
binary=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")

unset TMUX
work=$(mktemp -d "${TMPDIR:-/tmp}/tunario-terminal.XXXXXX")
socket=$work/tmux.socket  # a server of its own, gone with the directory
tm() { tmux -S "$socket" -f /dev/null "$@"; }
cleanup() {
    tm kill-server >/dev/null 2>&1
    rm -rf "$work"
}
trap cleanup EXIT

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# Starts the program in session $1, in a directory of its own, from a shell
# that records the terminal settings before and after and the exit status.
start() {
    local dir=$work/$1
    mkdir -p "$dir"
    cat >"$dir/run.sh" <<SCRIPT
cd "$dir" || exit 1
stty -a > before
sh -c 'echo \$\$ > pid; exec "\$0"' "$binary"
echo \$? > status.tmp
stty -a > after
mv status.tmp status
exec sleep 3600
SCRIPT
    tm new-session -d -s "$1" -x 80 -y 25 "sh '$dir/run.sh'"
}

plain() { tm capture-pane -p -t "$1"; }
coloured() { tm capture-pane -p -e -t "$1"; }

# Waits up to $2 seconds (20 by default) until the command "$1" succeeds.
wait_until() {
    local deadline=$((SECONDS + ${2:-20}))
    while ! eval "$1"; do
        [ "$SECONDS" -ge "$deadline" ] && return 1
        sleep 0.1
    done
}

# "fg bg": the SGR colours in effect where text $3 begins on row $2 of session
# $1 (at the end of the row when $3 is empty); "absent" when the text is not
# there. capture-pane -e sends only colour changes, carried from row to row,
# so the rows above count too.
colours_at() {
    coloured "$1" | awk -v row="$2" -v text="$3" '
        BEGIN { fg = 39; bg = 49 }
        {
            cut = NR < row || text == "" ? length($0) + 1 : index($0, text)
            if (cut == 0) { print "absent"; exit }
            prefix = substr($0, 1, cut - 1)
            while (match(prefix, /\033\[[0-9;]*m/)) {
                n = split(substr(prefix, RSTART + 2, RLENGTH - 3), p, ";")
                if (n == 0) { fg = 39; bg = 49 }
                for (i = 1; i <= n; i++) {
                    v = p[i] + 0
                    if (v == 0) { fg = 39; bg = 49 }
                    else if ((v >= 30 && v <= 37) || (v >= 90 && v <= 97) || v == 39) fg = v
                    else if ((v >= 40 && v <= 47) || v == 49) bg = v
                }
                prefix = substr(prefix, RSTART + RLENGTH)
            }
            if (NR == row) { print fg " " bg; exit }
        }'
}

row_has() { plain "$1" | sed -n "${2}p" | grep -qF -- "$3"; }

show_screen() {
    echo "--- screen of $1:" >&2
    plain "$1" >&2
    echo "---" >&2
}

# The terminal as the shell had it: same settings, cursor visible.
expect_given_back() {
    local dir=$work/$1
    if ! cmp -s "$dir/before" "$dir/after"; then
        fail "$1: stty -a differs after the program"
        diff "$dir/before" "$dir/after" >&2
    fi
    local cursor
    cursor=$(tm display -p -t "$1" '#{cursor_flag}')
    [ "$cursor" = 1 ] || fail "$1: the cursor is hidden after the program (cursor_flag=$cursor)"
}

entries=("1  Search Database for Artist" "2  Search Database for Title" "3  Show Hits by Year"
         "4  Show Hits by Weeks at #1" "5  Quit to DOS")
bar="31 47"     # red on light grey
entry="97 41"   # bright white on red

# --- The main screen, the bar on real arrow keys, and "Quit to DOS". ---
start menu
size=$(tm display -p -t menu '#{pane_width}x#{pane_height}')
[ "$size" = 80x25 ] || fail "the pane is $size, not 80x25"
if ! wait_until 'row_has menu 4 "Vinylmark #1 Hits Database" && row_has menu 16 "${entries[4]}"'; then
    fail "the main screen did not appear"
    show_screen menu
    exit 1
fi
for i in 0 1 2 3 4; do
    row_has menu $((12 + i)) "${entries[$i]}" || fail "row $((12 + i)) lacks '${entries[$i]}'"
done
[ "$(colours_at menu 1 "")" = "97 44" ] || fail "row 1 is not blank blue: $(colours_at menu 1 "")"
[ "$(colours_at menu 10 "Menu")" = "97 41" ] || fail "the menu box is not red: $(colours_at menu 10 "Menu")"
[ "$(colours_at menu 12 "${entries[0]}")" = "$bar" ] || fail "entry 1 is not the bar: $(colours_at menu 12 "${entries[0]}")"
[ "$(colours_at menu 13 "${entries[1]}")" = "$entry" ] || fail "entry 2 is not plain: $(colours_at menu 13 "${entries[1]}")"
[ "$(tm display -p -t menu '#{cursor_flag}')" = 0 ] || fail "the cursor shows at the menu"

tm send-keys -t menu Down
wait_until '[ "$(colours_at menu 13 "${entries[1]}")" = "$bar" ]' ||
    fail "Down did not move the bar to entry 2: $(colours_at menu 13 "${entries[1]}")"
[ "$(colours_at menu 12 "${entries[0]}")" = "$entry" ] || fail "entry 1 kept the bar after Down"
tm send-keys -t menu Down Down Up
wait_until '[ "$(colours_at menu 14 "${entries[2]}")" = "$bar" ]' ||
    fail "Down Down Up did not leave the bar on entry 3"
tm send-keys -t menu Up Up
wait_until '[ "$(colours_at menu 12 "${entries[0]}")" = "$bar" ]' || fail "Up did not bring the bar back to entry 1"

tm send-keys -t menu 5
if ! wait_until '[ -f "$work/menu/status" ]'; then
    fail "the program did not end after 5"
    show_screen menu
else
    [ "$(cat "$work/menu/status")" = 0 ] || fail "exit status after Quit to DOS is $(cat "$work/menu/status")"
    [ "$(colours_at menu 1 "")" = "97 41" ] || fail "the screen is not red after the quit: $(colours_at menu 1 "")"
    [ "$(colours_at menu 25 "")" = "97 41" ] || fail "row 25 is not red after the quit"
    plain menu | grep -qF "Vinylmark" && fail "the main screen is still there after the quit"
    expect_given_back menu
fi

# --- SIGTERM at the menu gives the terminal back and ends by the signal. ---
start term
if ! wait_until 'row_has term 16 "${entries[4]}" && [ -s "$work/term/pid" ]'; then
    fail "the menu did not appear for the SIGTERM test"
    show_screen term
else
    kill -TERM "$(cat "$work/term/pid")"
    if ! wait_until '[ -f "$work/term/status" ]'; then
        fail "the program did not end on SIGTERM"
        show_screen term
    else
        [ "$(cat "$work/term/status")" = 143 ] ||
            fail "exit status after SIGTERM is $(cat "$work/term/status"), not 143 (killed by SIGTERM)"
        expect_given_back term
    fi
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

if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed" >&2
    exit 1
fi
echo "PASS"
