#!/usr/bin/env bash
# The command-line options answer on standard output and leave the terminal's
# modes as they were, in a terminal and with none at all; --check reports on
# a user's file by line and sets its exit status.
# Usage: test_options.sh <tunario binary> <source dir>
. "$(dirname "$0")/lib.sh" "$@"

# --- In a terminal: the text shows, the modes are untouched, status 0. ---
mkdir -p "$work/opts"
start help "$work/opts" "$binary" --help
if expect_end help 0 "--help"; then
    row_has help 1 "Usage: tunario" || fail "--help: no usage line"
    plain help | grep -qF "tunario.del in the current directory" || fail "--help: the data file is not named"
    plain help | grep -qF "/share/tunario/tunario.del" || fail "--help: the installed sample is not named"
fi
start version "$work/opts" "$binary" --version
if expect_end version 0 "--version"; then
    row_has version 1 "tunario 1." || fail "--version: no version"
fi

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
printf '08/04/58,2,Poor Little Fool,Ricky Nelson,s,Imperial\r\n08/11/58,2,Volare\r\n' >"$work/opts/cut.del"
before=$(tree_state "$work/opts")
out=$(setsid -w "$binary" --check "$work/opts/cut.del" </dev/null)
status=$?
[ "$status" = 1 ] || fail "--check on a cut record: status $status, not 1"
grep -qF 'line 2, field 4 (artist): every search stops here with "Input past end of file"' <<<"$out" ||
    fail "--check on a cut record: $out"
[ "$(tree_state "$work/opts")" = "$before" ] || fail "--check changed the directory"

finish
