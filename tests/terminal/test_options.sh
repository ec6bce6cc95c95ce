#!/usr/bin/env bash
# The command-line options answer on standard output and leave the terminal's
# modes as they were, in a terminal and with none at all; --check reports on
# a user's file by line and sets its exit status.
# Usage: test_options.sh <tunario binary> <source dir>
. "$(dirname "$0")/lib.sh" "$@"

# --- In a terminal: the text shows, the modes are untouched, status 0. ---
mkdir -p "$work/opts"
for option in --help -h; do
    start "help$option" "$work/opts" "$binary" "$option"
    if expect_end "help$option" 0 "$option"; then
        row_has "help$option" 1 "Usage: tunario [FILE]" || fail "$option: no usage line"
        plain "help$option" | grep -qF "or else tunario.del in the current" || fail "$option: the data file is not named"
    fi
done
start version "$work/opts" "$binary" -V
if expect_end version 0 "-V"; then
    row_has version 1 "tunario 1." || fail "-V: no version"
fi

# --- An unknown option: one line on standard error, status 2, the terminal
# untouched: nothing drawn, the modes as they were. ---
start unknown "$work/opts" "$binary" --colour
if wait_for_end unknown; then
    [ "$(status_of unknown)" = 2 ] || fail "--colour: exit status $(status_of unknown), not 2"
    [ "$(cat "$work/unknown.meta/stderr")" = "tunario: unknown option '--colour'; tunario --help tells how to start it." ] ||
        fail "--colour: standard error holds: $(cat "$work/unknown.meta/stderr")"
    [ -z "$(plain unknown | tr -d ' \n')" ] || fail "--colour: the screen was drawn on"
    same_settings "$work/unknown.meta/before" "$work/unknown.meta/after" || fail "--colour: stty -a differs"
else
    fail "--colour: the program did not end"
fi

# --- Installed under a prefix: the usage names the sample there, and the
# converter is installed beside the program. ---
build_dir=$(dirname "$binary")
if cmake --install "$build_dir" --prefix "$work/prefix" >/dev/null; then
    out=$("$work/prefix/bin/tunario" --help </dev/null)
    grep -qF "The sample database is $work/prefix/share/tunario/tunario.del;" <<<"$out" ||
        fail "--help of the installed program: $out"
    [ -f "$work/prefix/share/man/man1/tunario.1" ] || fail "the manual is not installed"
    "$work/prefix/bin/tunario-from-csv" --help </dev/null | grep -q "^  weeks " ||
        fail "the converter is not installed as tunario-from-csv, or its --help names no columns"
else
    fail "cmake --install into $work/prefix failed"
fi

# --- A file named on the command line, from another directory: browsed. ---
mkdir -p "$work/elsewhere"
start named "$work/elsewhere" "$binary" "$source_dir/data/tunario.del"
if wait_for_menu named "(the sample named as an argument)"; then
    keys named 1
    wait_for_row named 19 "Artist" && type_text named beatles && keys named Enter
    if wait_for_row named 3 "The Beatles"; then
        keys named Enter
        wait_for_text named "Albums selected:" && leave_listing named "the sample named as an argument"
    else
        fail "named: the sample named as an argument lists no Beatles"
        show_screen named
    fi
fi

# named_fails NAME FILE MESSAGE HINT: the program started on FILE ends the
# first search with the report MESSAGE, then writes HINT to standard error.
named_fails() {
    local name=$1 file=$2 message=$3 hint=$4
    start "$name" "$work/elsewhere" "$binary" "$file"
    wait_for_menu "$name" "($file)" || return
    keys "$name" 1
    if [ "$message" = "Input past end of file" ]; then
        wait_for_row "$name" 19 "Artist" && type_text "$name" z && keys "$name" Enter
    fi
    expect_report "$name" "$message" "$file as the argument"
    [ "$(cat "$work/$name.meta/stderr")" = "$hint" ] ||
        fail "$name: standard error holds: $(cat "$work/$name.meta/stderr")"
}
printf '08/04/58,2,Poor Little Fool,Ricky Nelson,s,Imperial\r\n08/11/58,2,Volare\r\n' >"$work/opts/cut.del"
named_fails missing "../opts/absent.del" "File not found" \
    "tunario: could not open the hits file $work/opts/absent.del; tunario --help tells how to name it."
named_fails no_directory "$work/no/such/dir.del" "Path not found" \
    "tunario: could not open the hits file $work/no/such/dir.del; tunario --help tells how to name it."
named_fails cut "../opts/cut.del" "Input past end of file" \
    "tunario: reading $work/opts/cut.del failed; tunario --check $work/opts/cut.del tells where and why."

# --- With no terminal at all: no controlling terminal, standard input empty. ---
for option in --help --version; do
    out=$(setsid -w "$binary" "$option" </dev/null 2>"$work/stderr") ||
        fail "$option without a terminal: exit status $?"
    [ -n "$out" ] || fail "$option without a terminal printed nothing"
    [ -s "$work/stderr" ] && fail "$option without a terminal wrote to standard error: $(cat "$work/stderr")"
done

# --- --check on the sample and on a file whose last record is cut short. ---
sample_dir "$work/sample"
out=$(cd "$work/sample" && setsid -w "$binary" --check </dev/null) || fail "--check on the sample: status $?"
grep -qF "Every search runs to its totals." <<<"$out" || fail "--check on the sample: $out"
before=$(tree_state "$work/opts")
out=$(setsid -w "$binary" --check "$work/opts/cut.del" </dev/null)
status=$?
[ "$status" = 2 ] || fail "--check on a cut record: status $status, not 2"
grep -qF 'line 2, field 4 (artist): every search stops here with "Input past end of file"' <<<"$out" ||
    fail "--check on a cut record: $out"
[ "$(tree_state "$work/opts")" = "$before" ] || fail "--check changed the directory"

finish
