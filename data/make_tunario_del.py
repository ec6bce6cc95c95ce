#!/usr/bin/env python3
"""tunario-from-csv: makes a tunario hits file from a CSV file.

Reads a CSV file as spreadsheets and Python's csv module write it and writes
the hits file tunario browses: one record a line, six comma-separated fields
ending in CR LF, text in code page 437. The file written is read back with
tunario's own grammar and compared record by record before it is kept.
"""

import argparse
import csv
import io
import os
import pathlib
import re
import sys
import tempfile

PROGRAM = "tunario-from-csv"

COLUMNS_HELP = """\
The CSV file's first line names its columns, in any order, in any case:

  kind    a (or album) for an album, s (or single) for a single
  date    the date of the first week at number one: YYYY-MM-DD, MM/DD/YYYY
          or MM/DD/YY; written as MM/DD/YY, whose last two digits tunario's
          year search takes for the year (so 2003 is found as 03)
  weeks   the weeks at number one, a whole number from 1 to 99
  title   the title
  artist  the artist
  label   the label; read and not used by tunario; this column may be left out

The file may be UTF-8, with or without a byte order mark, or UTF-16 with
one; fields may be separated by commas, semicolons or TABs (as the first line
is); a double quote inside a quoted field is written "", as spreadsheets do.
Blank lines are passed over. Characters that code page 437 lacks are
refused, except typographic quotes, dashes and the ellipsis, which are
written as ' " - and ... . A double quote that the hits file cannot hold
(in a text with a comma, or at a text's start) is written as ' .

Every problem is told as FILE:LINE: what is wrong and what to do, and then
nothing is written. An existing OUTPUT is replaced only with --force.

Example:
  tunario-from-csv my-hits.csv ~/hits/my-hits.del && tunario ~/hits/my-hits.del
"""

BLANK, TAB, LF, CR, NUL, QUOTE, COMMA, END_OF_DATA = b" \t\n\r\0\",\x1a"
REQUIRED = ("kind", "date", "weeks", "title", "artist")
OPTIONAL = ("label",)
KINDS = {"a": b"a", "album": b"a", "s": b"s", "single": b"s"}
# Characters code page 437 lacks that a spreadsheet's autocorrect puts in.
STAND_INS = {"\u2018": "'", "\u2019": "'", "\u201c": '"', "\u201d": '"', "\u2013": "-", "\u2014": "-",
             "\u2026": "..."}
MOST_PROBLEMS_TOLD = 20


class Problems(Exception):
    """Problems with the input, each a line FILE:LINE: what and what to do."""

    def __init__(self, lines):
        super().__init__("\n".join(lines))
        self.lines = lines


def decoded(source, data):
    """The text of the CSV file's bytes: UTF-16 with its byte order mark, else UTF-8 (a byte order mark dropped)."""
    encoding, name = ("utf-16", "UTF-16") if data.startswith((b"\xff\xfe", b"\xfe\xff")) else ("utf-8-sig", "UTF-8")
    try:
        return data.decode(encoding)
    except UnicodeDecodeError as error:
        line = data.count(b"\n", 0, error.start) + 1
        raise Problems([f"{source}:{line}: byte {data[error.start]:#04x} is not {name} text; save the CSV file "
                        "as UTF-8 (in a spreadsheet: CSV UTF-8) and run again"])


def separator_of(text):
    """The separator the first line uses most: comma, semicolon or TAB."""
    first = text.split("\n", 1)[0]
    return max(",;\t", key=first.count)


class Converter:
    def __init__(self, source):
        self.source = source
        self.problems = []
        self.notes = []

    def problem(self, line, text):
        self.problems.append(f"{self.source}:{line}: {text}")

    def note(self, line, text):
        self.notes.append(f"{self.source}:{line}: note: {text}")

    def records(self, text):
        """(date, weeks, title, artist, kind, label) per row, texts as code page 437 bytes."""
        rows = csv.reader(io.StringIO(text, newline=""), delimiter=separator_of(text), strict=True)
        header = None
        records = []
        try:
            for row in rows:
                line = rows.line_num
                if not any(cell.strip() for cell in row):
                    continue
                if header is None:
                    header = self.header(row, line)
                    if header is None:
                        return []
                    continue
                record = self.record(row, header, line)
                if record is not None:
                    records.append(record)
        except csv.Error as error:
            self.problem(rows.line_num, f"{error}; check the quotes on this line")
        if header is None and not self.problems:
            self.problem(1, "the file is empty; the first line must name the columns " + ",".join(REQUIRED + OPTIONAL))
        return records

    def header(self, row, line):
        names = [cell.strip().lower() for cell in row]
        missing = [name for name in REQUIRED if name not in names]
        if missing:
            self.problem(line, f"the first line names no column {', '.join(missing)}; it must name the columns "
                               f"{','.join(REQUIRED + OPTIONAL)} (in any order; label may be left out)")
            return None
        return {name: names.index(name) for name in REQUIRED + OPTIONAL if name in names}, len(names)

    def record(self, row, header, line):
        columns, width = header
        if len(row) != width:
            self.problem(line, f"{len(row)} fields where the first line names {width}; a text with the separator "
                               "in it must be enclosed in double quotes")
            return None
        value = {name: row[index].strip() for name, index in columns.items()}
        before = len(self.problems)
        kind = KINDS.get(value["kind"].lower())
        if kind is None:
            self.problem(line, f"kind {value['kind']!r} is neither a (album) nor s (single); write a or s")
        date = self.date(value["date"], line)
        weeks = self.weeks(value["weeks"], line)
        texts = [self.text(name, value.get(name, ""), line) for name in ("title", "artist", "label")]
        if len(self.problems) != before:
            return None
        title, artist, label = texts
        return date, weeks, title, artist, kind, label

    def date(self, text, line):
        """MM/DD/YY from YYYY-MM-DD, MM/DD/YYYY or MM/DD/YY."""
        iso = re.fullmatch(r"(\d{4})-(\d{1,2})-(\d{1,2})", text)
        us = re.fullmatch(r"(\d{1,2})/(\d{1,2})/(\d{2}|\d{4})", text)
        if iso:
            year, month, day = iso.groups()
        elif us:
            month, day, year = us.groups()
        else:
            what = "no date" if not text else f"date {text!r} is neither YYYY-MM-DD nor MM/DD/YYYY"
            self.problem(line, f"{what}; write the date as YYYY-MM-DD, for example 1983-02-26")
            return None
        if not (1 <= int(month) <= 12 and 1 <= int(day) <= 31):
            hint = " (day and month swapped?)" if 1 <= int(day) <= 12 and int(month) <= 31 else ""
            self.problem(line, f"date {text!r} has no month {int(month)} or day {int(day)}{hint}; "
                               "write the date as YYYY-MM-DD, for example 1983-02-26")
            return None
        if len(year) == 4 and year >= "2000":
            self.note(line, f"date {text!r} is written as {int(month):02}/{int(day):02}/{year[2:]}: tunario's year "
                            f"search finds it as {year[2:]}, not as {year}")
        return f"{int(month):02}/{int(day):02}/{year[-2:]}".encode("ascii")

    def weeks(self, text, line):
        if not re.fullmatch(r"\d+", text) or not 1 <= int(text) <= 99:
            what = "no weeks" if not text else f"weeks {text!r} is not a whole number from 1 to 99"
            self.problem(line, f"{what}; write the weeks at number one as a whole number from 1 to 99")
            return None
        return int(text)

    def text(self, name, value, line):
        for wide, narrow in STAND_INS.items():
            if wide in value:
                self.note(line, f"{name}: {wide} written as {narrow}")
                value = value.replace(wide, narrow)
        try:
            stored = value.encode("cp437")
        except UnicodeEncodeError as error:
            self.problem(line, f"{name} {value!r}: {value[error.start]!r} is not in code page 437, which tunario "
                               "shows; write it another way")
            return None
        if any(b in stored for b in (NUL, END_OF_DATA)):
            self.problem(line, f"{name} {value!r} holds a control character (NUL or Ctrl-Z); remove it")
            return None
        if QUOTE in stored and needs_quotes(stored):
            self.note(line, f"{name} {value!r}: the double quotes are written as ', since the hits file cannot "
                            "hold them in a text with a comma or at its start")
            stored = stored.replace(b'"', b"'")
        return stored


def needs_quotes(value):
    """Whether the text must be enclosed in double quotes to read back as it is."""
    return (any(b in value for b in (COMMA, CR, LF)) or value.startswith((b" ", b"\t", b'"'))
            or value.endswith(b" "))


def field(value):
    """The bytes that store the text `value` as a field of the file."""
    return b'"' + value + b'"' if needs_quotes(value) else value


def file_bytes(records):
    """The file's bytes, and how many fields had to be quoted."""
    lines = []
    quoted = 0
    for date, weeks, title, artist, kind, label in records:
        texts = (date, title, artist, kind, label)
        quoted += sum(needs_quotes(text) for text in texts)
        stored = [field(text) for text in texts]
        lines.append(b",".join([stored[0], str(weeks).encode("ascii")] + stored[1:]) + b"\r\n")
    return b"".join(lines), quoted


class ReadBackError(Exception):
    pass


class HitsReader:
    """tunario's grammar, byte by byte: a 1Ah byte or the end of the bytes
    ends the data, and one byte can be stepped back."""

    def __init__(self, data):
        self.data = data
        self.position = 0
        self.ended = False

    def fetch(self):
        if self.ended or self.position == len(self.data):
            self.ended = True
            return None
        byte = self.data[self.position]
        self.position += 1
        if byte == END_OF_DATA:
            self.ended = True
            return None
        return byte

    def step_back(self):
        self.position -= 1

    def at_end(self):
        if self.fetch() is None:
            return True
        self.step_back()
        return False

    def first_byte(self):
        byte = self.fetch()
        while byte == BLANK:
            byte = self.fetch()
        if byte is None:
            raise ReadBackError("Input past end of file")
        return byte

    def finish_line(self):
        byte = self.fetch()
        if byte not in (LF, None):
            self.step_back()

    def finish_after_value(self):
        byte = self.fetch()
        while byte == BLANK:
            byte = self.fetch()
        if byte == CR:
            self.finish_line()
        elif byte not in (COMMA, None):
            self.step_back()

    def collect_unquoted(self, number):
        """The bytes up to the terminator; LF kept only in a number."""
        collected = bytearray()
        after_line_feed = False
        while True:
            byte = self.fetch()
            if byte is None:
                return collected, "end"
            if byte == COMMA:
                return collected, "comma"
            if byte == BLANK and number:
                return collected, "blank"
            if byte == CR:
                if not after_line_feed:
                    return collected, "cr"
                after_line_feed = False
            elif byte == LF:
                if number:
                    collected.append(byte)
                after_line_feed = True
            else:
                after_line_feed = False
                if byte != NUL:
                    collected.append(byte)

    def text(self):
        if self.first_byte() == QUOTE:
            collected = bytearray()
            byte = self.fetch()
            while byte not in (QUOTE, None):
                if byte != NUL:
                    collected.append(byte)
                byte = self.fetch()
            self.finish_after_value()
            return bytes(collected)
        self.step_back()
        collected, stop = self.collect_unquoted(number=False)
        if stop == "cr":
            self.finish_line()
        value = bytes(collected).lstrip(b" \t\n")
        if value.startswith(b'"'):
            return value[1:].split(b'"', 1)[0]
        return value.rstrip(b" ")

    def number(self):
        """Weeks; this check takes only the plain integers that are written."""
        self.first_byte()
        self.step_back()
        collected, stop = self.collect_unquoted(number=True)
        if stop == "cr":
            self.finish_line()
        elif stop in ("blank", "end"):
            self.finish_after_value()
        digits = bytes(collected).translate(None, b" \t\n\r")
        if not digits.lstrip(b"-").isdigit():
            raise ReadBackError(f"weeks {bytes(collected)!r} is not a plain integer")
        return int(digits)

    def record(self):
        return (self.text(), self.number(), self.text(), self.text(), self.text(), self.text())


def read_back(data):
    reader = HitsReader(data)
    records = []
    while not reader.at_end():
        records.append(reader.record())
    return records


def check_read_back(records, data):
    """Every record reads back as it was written, or a ReadBackError (a fault of this program's)."""
    read = read_back(data)
    for number, (written, got) in enumerate(zip(records, read), start=1):
        if written != got:
            raise ReadBackError(f"record {number} reads back as {got!r}, not {written!r}")
    if len(read) != len(records):
        raise ReadBackError(f"{len(read)} records read back, {len(records)} written")


def write_new(output, data, force):
    """Writes `data` to `output` whole or not at all; an existing file only with `force`."""
    directory = output.parent
    if not directory.is_dir():
        raise Problems([f"{output}: the directory {directory} does not exist; create it, or name another output"])
    if output.is_dir():
        raise Problems([f"{output}: is a directory; name a file to write"])
    if output.exists() and not force:
        raise Problems([f"{output}: the file exists; give --force to replace it, or name another output"])
    handle, temporary = tempfile.mkstemp(dir=directory, prefix=".tunario-from-csv.")
    try:
        with os.fdopen(handle, "wb") as stream:
            stream.write(data)
        os.chmod(temporary, 0o644 & ~current_umask())
        os.replace(temporary, output)
    except BaseException:
        os.unlink(temporary)
        raise


def current_umask():
    mask = os.umask(0)
    os.umask(mask)
    return mask


def convert(source, output, force):
    """The notes on what was written otherwise than read, and the line that tells what was written."""
    if not source.is_file():
        what = "is not a file" if source.exists() else "does not exist"
        raise Problems([f"{source}: {what}; name the CSV file to read"])
    converter = Converter(source)
    records = converter.records(decoded(source, source.read_bytes()))
    if converter.problems:
        told = converter.problems[:MOST_PROBLEMS_TOLD]
        if len(converter.problems) > MOST_PROBLEMS_TOLD:
            told.append(f"{source}: and {len(converter.problems) - MOST_PROBLEMS_TOLD} more problems")
        raise Problems(told + [f"{PROGRAM}: nothing written"])
    data, quoted = file_bytes(records)
    check_read_back(records, data)
    write_new(output, data, force)
    return converter.notes, (f"{output}: {len(records)} records, {len(data)} bytes, {quoted} quoted fields, "
                             "all read back unchanged")


def main(arguments=None):
    parser = argparse.ArgumentParser(
        prog=PROGRAM, description=__doc__.split("\n", 2)[2].strip(), epilog=COLUMNS_HELP,
        formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("source", type=pathlib.Path, metavar="SOURCE.csv", help="the CSV file to read")
    parser.add_argument("output", type=pathlib.Path, metavar="OUTPUT", nargs="?", default=pathlib.Path("tunario.del"),
                        help="the hits file to write (default: tunario.del in the current directory)")
    parser.add_argument("--force", action="store_true", help="replace OUTPUT if it exists")
    options = parser.parse_args(arguments)
    try:
        notes, written = convert(options.source, options.output, options.force)
    except Problems as problems:
        print("\n".join(problems.lines), file=sys.stderr)
        return 1
    except ReadBackError as error:
        print(f"{PROGRAM}: the file made does not read back as written ({error}); nothing written. "
              "This is a fault of the converter's: please report it with the CSV file", file=sys.stderr)
        return 1
    except OSError as error:
        print(f"{PROGRAM}: {error.filename or ''}: {error.strerror}; nothing written", file=sys.stderr)
        return 1
    except KeyboardInterrupt:
        print(f"{PROGRAM}: interrupted; nothing written", file=sys.stderr)
        return 130
    for note in notes:
        print(note, file=sys.stderr)
    print(written)
    return 0


if __name__ == "__main__":
    sys.exit(main())
