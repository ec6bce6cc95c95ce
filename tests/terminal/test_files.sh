#!/usr/bin/env bash
# The hits file as the program may really find it: not a regular file, not
# readable, absurdly long, all NULs, cut short or removed while a search reads
# it. Each case ends in its failure report (or, when the data are still there,
# the normal totals), without a crash or a hang, with the terminal given back
# and nothing written to the directory.
# Usage: test_files.sh <tunario binary> <source dir>
. "$(dirname "$0")/lib.sh" "$@"

# refused_at_open NAME WHAT [CMD...]: the program (or CMD) in $work/NAME,
# prepared by the caller; choosing the artist search ends it with "Path/File
# access error" before the prompt panel is drawn.
refused_at_open() {
    local name=$1 what=$2
    shift 2
    start "$name" "$work/$name" "$@"
    wait_for_menu "$name" "($what)" || return
    keys "$name" 1
    expect_report "$name" "Path/File access error" "$what"
    plain "$name" | grep -qF "Enter a string" && fail "$name: the prompt was drawn before the open failed ($what)"
}

# fails_while_reading NAME MESSAGE WHAT: the program in $work/NAME; an artist
# search for "z" ends it with MESSAGE.
fails_while_reading() {
    local name=$1 message=$2 what=$3
    start "$name" "$work/$name"
    wait_for_menu "$name" "($what)" || return
    keys "$name" 1
    wait_for_row "$name" 19 "Artist" || { fail "$name: no artist prompt ($what)"; return; }
    type_text "$name" z
    keys "$name" Enter
    expect_report "$name" "$message" "$what"
}

# --- Not a regular file, or not readable: refused at the open. A FIFO with
# no writer must not block the open; /dev/zero must not be read for ever. ---
mkdir -p "$work/directory/tunario.del"
mkdir -p "$work/fifo" && mkfifo "$work/fifo/tunario.del"
mkdir -p "$work/device" && ln -s /dev/zero "$work/device/tunario.del"
for kind in directory fifo device; do
    refused_at_open "$kind" "tunario.del as a $kind"
done

mkdir -p "$work/unreadable"
cp "$source_dir/data/tunario.del" "$work/unreadable/" && chmod 000 "$work/unreadable/tunario.del"
if [ "$(id -u)" != 0 ]; then
    refused_at_open unreadable "an unreadable tunario.del"
elif command -v setpriv >/dev/null 2>&1; then
    # root reads any file: run as nobody, who must be able to reach the directory.
    chmod 711 "$work"
    refused_at_open unreadable "an unreadable tunario.del" \
        setpriv --reuid=65534 --regid=65534 --clear-groups "$binary"
else
    echo "SKIP: unreadable tunario.del: running as root without setpriv to drop privileges"
fi

# --- A field far beyond the longest text, on a 2 GB line: "Out of string
# space" as soon as the field passes 32,767 bytes. ---
mkdir -p "$work/long"
{ printf '01/01/99,1,Title,'; head -c 100000 /dev/zero | tr '\0' 'Z'; } >"$work/long/tunario.del"
truncate -s 2G "$work/long/tunario.del"
fails_while_reading long "Out of string space" "a 100,000-byte artist on a 2 GB line"

# --- 2 GB of NULs (a sparse file): nothing but NULs, so the data have ended
# before a record begins, and the listing ends at its totals once the end
# test has looked through all of it. On the 2-core build machine that takes
# about as long as dd takes to read the same file: nearly all of it is the
# kernel filling the page cache with zeros. 30 s is the bound for "no hang". ---
mkdir -p "$work/nuls"
truncate -s 2G "$work/nuls/tunario.del"
begun=$SECONDS
start nuls "$work/nuls"
if wait_for_menu nuls "(2 GB of NULs)"; then
    keys nuls 1
    wait_for_row nuls 19 "Artist" && type_text nuls z && keys nuls Enter
    if wait_for_text nuls "Albums selected: 0  Singles: 0" 30; then
        echo "2 GB of NULs read to the end in $((SECONDS - begun)) s or less"
        leave_listing nuls "2 GB of NULs"
    else
        fail "2 GB of NULs: no totals within 30 s"
        show_screen nuls
    fi
fi
rm -f "$work/nuls/tunario.del" "$work/long/tunario.del"

# --- A big file changed while a search has paused in its listing: 25
# matching records, then 8 MB of others, then one more match. ---
big_file() {
    mkdir -p "$1"
    perl -e '
        binmode STDOUT;
        printf "01/01/99,1,Zz Title %02d,Zzmatch Artist,s,X\r\n", $_ for 1 .. 25;
        print "01/01/99,1,Filler Title,Filler Artist,s,X\r\n" x 200000;
        print "01/01/99,1,Zz Last,Zzmatch Artist,s,X\r\n";' >"$1/tunario.del"
}
# at_first_pause NAME: an artist search for "zzmatch" paused after its first 20 rows.
at_first_pause() {
    local name=$1
    start "$name" "$work/$name"
    wait_for_menu "$name" "(big file)" || return 1
    keys "$name" 1
    wait_for_row "$name" 19 "Artist" || { fail "$name: no artist prompt"; return 1; }
    type_text "$name" zzmatch
    keys "$name" Enter
    if ! wait_until '[ "$(cursor "$name")" = "47 24 1" ] && row_has "$name" 22 "Zz Title 20"'; then
        fail "$name: no pause after the first 20 rows"
        show_screen "$name"
        return 1
    fi
}

# Cut in the middle of a record far beyond what the reader has buffered: the
# rest of the page comes, then the end of the data inside that record.
big_file "$work/cut"
if at_first_pause cut; then
    matches=$(head -n 25 "$work/cut/tunario.del" | wc -c)
    record=$(sed -n 26p "$work/cut/tunario.del" | wc -c)
    truncate -s $((matches + 100000 * record + 20)) "$work/cut/tunario.del"
    dir_changed_by_test cut
    keys cut Enter
    wait_for_row cut 3 "Zz Title 21" || fail "cut: the listing did not go on after the file was cut"
    row_has cut 7 "Zz Title 25" || fail "cut: the rows read before the cut are not all listed"
    plain cut | grep -qF "Zz Last" && fail "cut: a record after the cut was listed"
    expect_report cut "Input past end of file" "a file cut short during the listing"
    [ "$(ls -A "$work/cut")" = tunario.del ] || fail "cut: the directory holds $(ls -A "$work/cut")"
fi

# Removed: the open file still holds every record, so the listing ends normally.
big_file "$work/removed"
if at_first_pause removed; then
    rm "$work/removed/tunario.del"
    dir_changed_by_test removed
    keys removed Enter
    if wait_for_text removed "Albums selected:"; then
        row_has removed 8 "Zz Last" || fail "removed: the last record is not listed after the removal"
        row_has removed 9 "Albums selected: 0  Singles: 26" || fail "removed: wrong totals: $(plain removed | sed -n 9p)"
        leave_listing removed "the listing of a removed file"
    else
        fail "removed: the listing did not end after the file was removed"
        show_screen removed
    fi
    [ -z "$(ls -A "$work/removed")" ] || fail "removed: the directory holds $(ls -A "$work/removed")"
fi

finish
