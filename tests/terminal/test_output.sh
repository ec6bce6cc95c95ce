#!/usr/bin/env bash
# What the program writes, and where: a hits file holding every byte 0 to 255
# in every field (escape sequences, OSC title strings, the C1 CSI byte,
# bells) must reach the terminal only as glyphs, between the program's own
# escape sequences; and a failure report follows standard output into a file
# or a closed pipe, the program then ending by itself.
# Usage: test_output.sh <tunario binary> <source dir>
. "$(dirname "$0")/lib.sh" "$@"

# --- Every byte in every field. ---
# Record 1 quotes its text fields, so they hold every byte but the quote and
# 1Ah (the end of the data); record 2 leaves them unquoted, holding every byte
# but the comma, CR and 1Ah; its weeks field is every byte that does not end
# a number field. Each text ends with terminal controls that would retitle
# the pane, clear it, switch to the alternate screen or reset the terminal if
# they got through. Record 3 is plain, so the listing has an album row too.
mkdir -p "$work/bytes"
perl -e '
    binmode STDOUT;
    my $attack = "\e]0;pwned\a\e]2;pwned\a\x9b2J\e[?1049h\ec\a";
    sub every_byte_but { my %but = map { $_ => 1 } @_; join "", map { chr } grep { !$but{$_} } 0 .. 255 }
    my $quoted = "\"" . every_byte_but(0x1a, 0x22) . $attack . "\"";
    my $bare = every_byte_but(0x1a, 0x2c, 0x0d) . $attack;
    my $weeks = "\e" . every_byte_but(0x1a, 0x2c, 0x0d, 0x20);
    print "$quoted,7,$quoted,$quoted,s,$quoted\r\n";
    print "$bare,$weeks,$bare,$bare,$bare,$bare\r\n";
    print "01/01/85,2,Plain Title,Pwned Plain,a,X\r\n";' >"$work/bytes/tunario.del"
pipe_to=$work/bytes.out start bytes "$work/bytes"
if wait_for_menu bytes "(every byte)"; then
    title_before=$(tm display -p -t bytes '#{pane_title}')
    keys bytes Enter
    wait_for_row bytes 19 "Artist" || fail "no artist prompt"
    type_text bytes pwned
    keys bytes Enter
    # The control bytes of the text screen (line ends, tabs, clears, cursor
    # moves) may bring pauses: Enter at each until the totals.
    for _ in 1 2 3 4 5 6; do
        wait_until '[ "$(cursor bytes)" = "47 24 1" ]' || break
        plain bytes | grep -qF "Albums selected:" && break
        top=$(plain bytes | sed -n 3p)
        keys bytes Enter
        wait_until '[ "$(plain bytes | sed -n 3p)" != "$top" ] || plain bytes | grep -qF "Albums selected:"'
    done
    if plain bytes | grep -qF "Albums selected: 1  Singles: 1"; then
        # The attack, as the glyphs of its bytes (← for ESC, ¢ for 9Bh, none
        # for the bell, which byte 7 sounds), may run on over a row's end.
        plain bytes | tr -d '\n' | grep -qF "←]0;pwned←]2;pwned¢2J←[?1049h←c" ||
            fail "the escape sequences of the data are not shown as glyphs"
        row_has bytes "$(plain bytes | grep -nF "Pwned Plain" | cut -d: -f1)" "Album   2 Pwned Plain" ||
            fail "the plain record is not listed"
        leave_listing bytes "the listing of every byte"
    else
        fail "the listing of every byte did not end with 1 album and 1 single"
        show_screen bytes
    fi
    [ "$(tm display -p -t bytes '#{pane_title}')" = "$title_before" ] ||
        fail "the pane title changed to '$(tm display -p -t bytes '#{pane_title}')'"

    # Every byte the pane received must be the program's own escape
    # sequences (modes, the keypad's, the questions to the terminal, colours,
    # cursor moves, the clear, the cursor shape),
    # CR, LF, the bell, or printable UTF-8 without C1 controls. The bells are
    # the data's byte 7, one each at most: 4 in each of the six printed fields.
    # The first bytes save the modes the program sets, the last restore them.
    wait_for_capture_end "$work/bytes.out"
    LC_ALL=C perl -e '
        local $/;
        binmode STDIN;
        my $out = <STDIN>;
        my $own = qr/\e\[(?:\?(?:1036|7|25|1)[hl]|\?1036;7;25[sr]|[0-9;]*[mHJ]|[024] q|6n|c)|\e[=>]|\eP\$q q\e\\/;
        my ($bells, $glyphs, @bad) = (0, 0);
        while ($out =~ /\G(?:($own)|(\a)|([\r\n\x20-\x7e])|([\xc2-\xdf][\x80-\xbf]|[\xe0-\xef][\x80-\xbf]{2}|[\xf0-\xf4][\x80-\xbf]{3})|(.))/gcs) {
            my $at = pos($out);
            if (defined $2) { $bells++ }
            elsif (defined $4) {
                my $char = $4;
                utf8::decode($char);
                if (ord($char) >= 0x80 && ord($char) <= 0x9f) { push @bad, sprintf "C1 control U+%04X at byte %d", ord $char, $at }
                else { $glyphs++ }
            } elsif (defined $5) {
                push @bad, sprintf "byte %02X at %d, before: %s", ord $5, $at - 1,
                    join " ", map { sprintf "%02X", ord } split //, substr($out, $at - 1, 12);
            }
        }
        push @bad, "$bells bells, more than the 24 bytes 7 printed" if $bells > 24;
        # The modes are saved before the program sets them, and restored last.
        push @bad, "the modes are not saved first" unless $out =~ /\A\e\[\?1036;7;25s\e\[\?1036h/;
        push @bad, "the modes are not restored last" unless $out =~ /\e\[\?1036;7;25r\z/;
        push @bad, "only $glyphs glyphs: the capture missed the screen" if $glyphs < 500;
        print STDERR "FAIL: output to the terminal: $_\n" for @bad[0 .. ($#bad < 9 ? $#bad : 9)];
        exit(@bad ? 1 : 0);' <"$work/bytes.out" || fail "foreign bytes reached the terminal"
fi

# --- Standard output into a file: the report goes there, no key wait. ---
mkdir -p "$work/to-file"
start to-file "$work/to-file" sh -c 'exec "$0" >"$1"' "$binary" "$work/to-file.meta/out"
if wait_for_menu to-file "(standard output in a file)"; then
    keys to-file 1
    hint_expected to-file
    expect_end to-file 0 "a failure with standard output in a file"
    report=$(cat "$work/to-file.meta/out"; echo .)  # the dot keeps the final line end
    report=${report%.}
    pattern=$'^\r\nFile not found in module TUNARIO  at address [0-9A-F]{4}:[0-9A-F]{4}\r\n$'
    [[ $report =~ $pattern ]] || fail "the file does not hold just the report: $(od -c "$work/to-file.meta/out" | head -5)"
    plain to-file | grep -qF "Hit any key" && fail "a key wait was shown with standard output in a file"
fi

# --- Standard output into a pipe nobody reads: no crash (no SIGPIPE), the
# program still ends by itself with status 0 and gives the terminal back. ---
mkdir -p "$work/closed-pipe"
start closed-pipe "$work/closed-pipe" bash -c '"$0" | true; exit "${PIPESTATUS[0]}"' "$binary"
if wait_for_menu closed-pipe "(standard output into a closed pipe)"; then
    keys closed-pipe 1
    hint_expected closed-pipe
    expect_end closed-pipe 0 "a failure with standard output into a closed pipe"
fi

finish
