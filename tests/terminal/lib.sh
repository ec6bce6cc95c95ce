# The plumbing of the real-terminal tests, sourced by every tests/terminal/test_*.sh:
#     . "$(dirname "$0")/lib.sh" "$@"
# with the arguments <tunario binary> <source dir>. It gives the script:
#   $binary, $source_dir    the program and the source tree
#   $work                   a temporary directory, removed on every exit
#   tm ...                  tmux on a server of the script's own
#   start NAME DIR [CMD...] a session NAME with an 80 x 25 pane running CMD (the
#                           program by default) in directory DIR, as a job of its
#                           own; see `start` for the size and the output capture
#   plain, coloured, row_has, colours_at, wait_until, wait_for_row, wait_for_text,
#   keys, cursor, finished, status_of, expect_end, expect_report,
#   wait_for_capture_end, fail, finish
# Each pane's run leaves its records in $work/NAME.meta: before and after
# (`stty -a`), pid, status, stderr (the program's standard error), and the
# state of its directory at the start, which must be the same at the end.

set -u

for tool in tmux perl; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "FAIL: $tool is needed for the real-terminal tests and was not found" >&2
        exit 1
    fi
done
if [ $# -lt 2 ] || [ ! -x "$1" ] || [ ! -d "$2" ]; then
    echo "FAIL: usage: $0 <tunario binary> <source dir> (given: ${*:-nothing})" >&2
    exit 1
fi
binary=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
source_dir=$(cd "$2" && pwd)
lib_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

unset TMUX
# Rows are compared and cut in characters, and the program draws UTF-8.
export LC_ALL=C.UTF-8
# The terminal's 16 colours unless a test chooses the PC's.
unset COLORTERM TUNARIO_COLOURS
work=$(mktemp -d "${TMPDIR:-/tmp}/tunario-terminal.XXXXXX")
socket=$work/tmux.socket  # a server of its own, gone with the directory
tm() { tmux -S "$socket" -f /dev/null "$@"; }

started=()
cleanup() {
    tm kill-server >/dev/null 2>&1
    # A program that hangs or is stopped must not outlive the test. Only the
    # processes this script started, and only while they still run the binary.
    local name pid
    for name in "${started[@]}"; do
        pid=$(cat "$work/$name.meta/pid" 2>/dev/null) || continue
        if [ "$(readlink "/proc/$pid/exe" 2>/dev/null)" = "$binary" ]; then
            kill -KILL "$pid" 2>/dev/null
        fi
    done
    chmod -R u+rwx "$work" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# Ends the script: PASS, or the number of failed checks and status 1.
finish() {
    if [ "$failures" -ne 0 ]; then
        echo "$failures check(s) failed" >&2
        exit 1
    fi
    echo "PASS"
    exit 0
}

# start NAME DIR [CMD...]: a new session NAME whose pane runs CMD (default: the
# program) in DIR, as the terminal's foreground job (job_shell.pl), from a shell
# that records `stty -a` before and after it and its exit status.
# pane_size=COLSxROWS before the call sets another pane size (80x25 by default);
# pipe_to=FILE appends every byte the pane receives from its programs to FILE.
start() {
    local name=$1 dir=$2
    shift 2
    [ $# -gt 0 ] || set -- "$binary"
    local meta=$work/$name.meta size=${pane_size:-80x25}
    mkdir -p "$meta"
    tree_state "$dir" >"$meta/dir-state"
    printf '%s\n' "$dir" >"$meta/dir"
    {
        printf 'cd %q || exit 1\n' "$dir"
        # Wait until the test has attached everything it watches the pane with.
        printf 'while [ ! -e %q ]; do sleep 0.02; done\n' "$meta/go"
        printf 'stty -a > %q\n' "$meta/before"
        printf 'perl %q %q' "$lib_dir/job_shell.pl" "$meta"
        printf ' %q' "$@"
        printf ' 2> %q\n' "$meta/stderr"
        printf 'echo $? > %q\n' "$meta/status.tmp"
        printf 'stty -a > %q\n' "$meta/after"
        printf 'mv %q %q\n' "$meta/status.tmp" "$meta/status"
        printf 'exec sleep 3600\n'
    } >"$meta/run.sh"
    started+=("$name")
    tm new-session -d -s "$name" -x "${size%x*}" -y "${size#*x}" "bash --noprofile --norc '$meta/run.sh'"
    if [ -n "${pipe_to:-}" ]; then
        tm pipe-pane -o -t "$name" "cat >> '$pipe_to'"
    fi
    touch "$meta/go"
}

plain() { tm capture-pane -p -t "$1"; }
coloured() { tm capture-pane -p -e -t "$1"; }

# row_has NAME ROW TEXT: row ROW (1 to 25) of the pane holds TEXT.
row_has() { plain "$1" | sed -n "${2}p" | grep -qF -- "$3"; }

# wait_until 'COMMAND' [SECONDS]: polls COMMAND until it succeeds; false after
# SECONDS (20 by default), which is ample on a loaded machine. A script whose
# waits have failed for so long that CTest's timeout (120 s) nears gives up
# and exits, so that it still cleans up.
script_deadline=$((SECONDS + 100))
wait_until() {
    local deadline=$((SECONDS + ${2:-20}))
    while ! eval "$1"; do
        if [ "$SECONDS" -ge "$script_deadline" ]; then
            fail "out of time; the last wait was for: $1"
            finish
        fi
        [ "$SECONDS" -ge "$deadline" ] && return 1
        sleep 0.05
    done
}

# The conditions below are evaluated inside wait_until, whose own $1 is the
# condition: so they name the caller's arguments through locals.
wait_for_row() { local on=$1 row=$2 text=$3; wait_until 'row_has "$on" "$row" "$text"' "${4:-20}"; }
wait_for_text() { local on=$1 text=$2; wait_until 'plain "$on" | grep -qF -- "$text"' "${3:-20}"; }

# keys NAME KEY...: tmux key names (Enter, Up, C-c, BSpace) typed into the pane.
keys() { local name=$1; shift; tm send-keys -t "$name" "$@"; }
# type_text NAME TEXT: TEXT typed literally, character by character.
type_text() { tm send-keys -t "$1" -l -- "$2"; }

# cursor NAME: "column row visible" of the pane's cursor, 1-based; visible is 1 or 0.
cursor() { tm display -p -t "$1" '#{e|+:#{cursor_x},1} #{e|+:#{cursor_y},1} #{cursor_flag}'; }

program_pid() { cat "$work/$1.meta/pid"; }

# in_key_wait NAME: the program sleeps in poll, which it does only while it
# waits for a key. After "Hit any key to return to system" appears, the
# program first sleeps a moment and throws away the keys typed meanwhile, so
# a test sends its key only once this holds. Where the kernel does not show
# what a process sleeps in, a second's grace stands in for it.
in_key_wait() {
    local wchan
    wchan=$(cat "/proc/$(program_pid "$1")/wchan" 2>/dev/null) || return 1
    case $wchan in
    *poll*) return 0 ;;
    "" | 0) sleep 1; return 0 ;;
    esac
    return 1
}
wait_for_key_wait() {
    local on=$1
    wait_until 'in_key_wait "$on"' && return 0
    fail "$on: the program does not wait for a key ($2)"
    return 1
}
finished() { [ -f "$work/$1.meta/status" ]; }
status_of() { cat "$work/$1.meta/status"; }
# wait_for_end NAME [SECONDS]: until the program in NAME has ended.
wait_for_end() { local on=$1; wait_until 'finished "$on"' "${2:-20}"; }

# colours_at NAME ROW TEXT: "fg bg", the SGR colours in effect where TEXT
# begins on row ROW (at the end of the row when TEXT is empty), each an SGR
# number or, set in 24-bit colour, #RRGGBB; "absent" when
# TEXT is not there. capture-pane -e sends only colour changes, carried from
# row to row, so the rows above count too.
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
                    if ((v == 38 || v == 48) && p[i + 1] == 2) {
                        rgb = sprintf("#%02X%02X%02X", p[i + 2], p[i + 3], p[i + 4])
                        if (v == 38) fg = rgb; else bg = rgb
                        i += 4
                    }
                    else if (v == 0) { fg = 39; bg = 49 }
                    else if ((v >= 30 && v <= 37) || (v >= 90 && v <= 97) || v == 39) fg = v
                    else if ((v >= 40 && v <= 47) || v == 49) bg = v
                }
                prefix = substr(prefix, RSTART + RLENGTH)
            }
            if (NR == row) { print fg " " bg; exit }
        }'
}

# expect_colours NAME ROW TEXT "FG BG" WHAT: checks the colours of TEXT.
expect_colours() {
    local got
    got=$(colours_at "$1" "$2" "$3")
    [ "$got" = "$4" ] || fail "$1: $5 is '$got', not '$4' (row $2, '$3')"
}

show_screen() {
    echo "--- screen of $1:" >&2
    plain "$1" >&2
    echo "---" >&2
}

# same_settings FILE1 FILE2: two `stty -a` outputs agree but for the size,
# which a test may have changed meanwhile.
same_settings() {
    [ -s "$1" ] && [ -s "$2" ] &&
        [ "$(sed 's/rows [0-9]*; columns [0-9]*;//' "$1")" = "$(sed 's/rows [0-9]*; columns [0-9]*;//' "$2")" ]
}

# keypad NAME: "cursor-keys keypad" modes of the pane, 1 for application mode.
keypad() { tm display -p -t "$1" '#{keypad_cursor_flag} #{keypad_flag}'; }

# expect_given_back NAME: after the program in NAME has ended, the terminal is
# as the shell had it: the same `stty -a`, the cursor visible, autowrap on,
# cursor keys and keypad in normal mode (tmux cannot restore saved modes, so
# these are the usual ones); the program
# wrote nothing to standard error, and nothing in its directory.
expect_given_back() {
    local meta=$work/$1.meta
    if ! same_settings "$meta/before" "$meta/after"; then
        fail "$1: stty -a differs after the program"
        diff "$meta/before" "$meta/after" >&2
    fi
    local visible wrap
    visible=$(tm display -p -t "$1" '#{cursor_flag}')
    [ "$visible" = 1 ] || fail "$1: the cursor is hidden after the program (cursor_flag=$visible)"
    wrap=$(tm display -p -t "$1" '#{wrap_flag}')
    [ "$wrap" = 1 ] || fail "$1: autowrap is off after the program (wrap_flag=$wrap)"
    [ "$(keypad "$1")" = "0 0" ] || fail "$1: cursor keys and keypad are left in application mode ($(keypad "$1"))"
    if [ -e "$meta/hint-expected" ]; then
        # After a failure of the hits file, one line that names it in full.
        local hint
        hint=$(cat "$meta/stderr")
        [[ $(wc -l <"$meta/stderr") = 1 && ($hint == "tunario: could not open the hits file /"*"; tunario --help "* ||
            $hint == "tunario: reading /"*" failed; tunario --check "*) ]] ||
            fail "$1: not the line naming the hits file on standard error: $(head -c 300 "$meta/stderr")"
    elif [ -s "$meta/stderr" ]; then
        fail "$1: the program wrote to standard error: $(head -c 300 "$meta/stderr")"
    fi
    if [ ! -e "$meta/dir-changed-by-test" ] &&
        [ "$(tree_state "$(cat "$meta/dir")")" != "$(cat "$meta/dir-state")" ]; then
        fail "$1: the program's directory changed"
        diff "$meta/dir-state" <(tree_state "$(cat "$meta/dir")") >&2
    fi
}

# wait_for_capture_end FILE: FILE, the capture of a pane (pipe_to), holds the
# program's last bytes: the end of what gives the terminal back. The capture
# is written by a process of its own, so it may lag behind the pane.
wait_for_capture_end() {
    local file=$1
    wait_until 'grep -qaF -- $'"'"'\e[?1036;7;25r'"'"' "$file"' && return 0
    fail "the capture $file lacks the program's last bytes"
    return 1
}

# hint_expected NAME: the program in NAME ends in a failure of the hits file,
# after which it names the file on standard error.
hint_expected() { touch "$work/$1.meta/hint-expected"; }

# dir_changed_by_test NAME: the test itself changes the directory of NAME, so
# its state at the end is not compared.
dir_changed_by_test() { touch "$work/$1.meta/dir-changed-by-test"; }

# expect_end NAME STATUS WHAT: waits for the program in NAME to end with
# STATUS and checks the terminal was given back; false when it did not end.
expect_end() {
    if ! wait_for_end "$1"; then
        fail "$1: the program did not end after $3"
        show_screen "$1"
        return 1
    fi
    [ "$(status_of "$1")" = "$2" ] || fail "$1: exit status after $3 is $(status_of "$1"), not $2"
    expect_given_back "$1"
}

# expect_report NAME MESSAGE WHAT: the failure report for MESSAGE stands on
# the screen, then an empty line and "Hit any key to return to system"; one
# key then ends the program with status 0, the terminal given back and one
# line on standard error that names the hits file.
expect_report() {
    local on=$1 message=$2 what=$3 wait_row report
    if ! wait_for_text "$on" "Hit any key to return to system"; then
        fail "$on: no key wait after $what"
        show_screen "$on"
        return 1
    fi
    wait_row=$(plain "$on" | grep -nF "Hit any key to return to system" | tail -n 1 | cut -d: -f1)
    report=$(plain "$on" | sed -n "$((wait_row - 2))p")
    if [[ $report != "$message in module TUNARIO  at address "[0-9A-F][0-9A-F][0-9A-F][0-9A-F]:[0-9A-F][0-9A-F][0-9A-F][0-9A-F]* ]]; then
        fail "$on: no report '$message' above the key wait after $what"
        show_screen "$on"
    fi
    [ -z "$(plain "$on" | sed -n "$((wait_row - 1))p" | tr -d ' ')" ] ||
        fail "$on: no empty line between the report and the key wait after $what"
    wait_for_key_wait "$on" "$what" || return 1
    hint_expected "$on"
    keys "$on" Enter
    expect_end "$on" 0 "a key after the report ($what)"
}

# leave_listing NAME WHAT: Enter at the last pause of the listing WHAT, then,
# back on the main screen, "Quit to DOS" and the end with status 0.
leave_listing() {
    keys "$1" Enter
    wait_for_menu "$1" "after $2" && keys "$1" 5
    expect_end "$1" 0 "Quit to DOS after $2"
}

# tree_state DIR: names, types, sizes, modes and modification times of
# everything under DIR, to show that the program wrote nothing there.
tree_state() { (cd "$1" && find . -printf '%p %y %s %m %T@\n' | LC_ALL=C sort); }

# The sample database in a directory of its own: DIR.
sample_dir() { mkdir -p "$1" && cp "$source_dir/data/tunario.del" "$1/"; }

# The main screen with the menu: title on row 4, the five entries on rows 12
# to 16, the bar on entry 1.
menu_entries=("1  Search Database for Artist" "2  Search Database for Title" "3  Show Hits by Year"
              "4  Show Hits by Weeks at #1" "5  Quit to DOS")
bar_colours="31 47"    # red on light grey
entry_colours="97 41"  # bright white on red
at_menu() {
    row_has "$1" 4 "Vinylmark #1 Hits Database" && row_has "$1" 16 "${menu_entries[4]}" &&
        [ "$(colours_at "$1" 12 "${menu_entries[0]}")" = "$bar_colours" ]
}
# wait_for_menu NAME WHAT: waits for the main screen; fails with WHAT if it does not come.
wait_for_menu() {
    local on=$1
    wait_until 'at_menu "$on"' && return 0
    fail "$1: the main screen did not appear $2"
    show_screen "$1"
    return 1
}
