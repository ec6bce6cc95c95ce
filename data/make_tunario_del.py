#!/usr/bin/env python3
"""Builds tunario.del, the hits database, from number-ones-1958-1999.csv.

Each CSV row becomes one line of six comma-separated fields ending in CR LF:
the date as MM/DD/YY, the weeks at number one, title, artist, kind ("a" or
"s") and the label. Text is code page 437. A field is quoted only when it
needs to be, since the format has no escape for a quote inside quotes: a
text with a comma can be quoted only if it holds no quote, and a text with a
quote stays unquoted as long as it does not begin with one.

The output is read back with the same grammar as the program's reader and
compared record by record; any difference, or any text the format cannot
hold, stops the script with an error and writes nothing.
"""

import argparse
import csv
import pathlib
import sys

HERE = pathlib.Path(__file__).resolve().parent
BLANK, TAB, LF, CR, NUL, QUOTE, COMMA, END_OF_DATA = b" \t\n\r\0\",\x1a"


class FormatError(Exception):
    pass


def cp437(text, where):
    """The text in code page 437; the ellipsis, which it lacks, as three dots."""
    try:
        return text.replace("\u2026", "...").encode("cp437")
    except UnicodeEncodeError as error:
        raise FormatError(f"{where}: {text!r} has no code page 437 form ({error.reason})")


def field(value, where):
    """The bytes that store the text `value` as a field of the file."""
    unquoted_ok = (
        not any(b in value for b in (COMMA, CR, LF, NUL, END_OF_DATA))
        and not value.startswith((b" ", b"\t", b'"'))
        and not value.endswith(b" ")
    )
    if unquoted_ok:
        return value
    if any(b in value for b in (QUOTE, NUL, END_OF_DATA)):
        raise FormatError(f"{where}: {value!r} cannot be stored in the file")
    return b'"' + value + b'"'


def date_field(iso_date, where):
    year, month, day = iso_date.split("-")
    if len(year) != 4 or len(month) != 2 or len(day) != 2:
        raise FormatError(f"{where}: date {iso_date!r} is not YYYY-MM-DD")
    return f"{month}/{day}/{year[2:]}".encode("ascii")


def records_from_csv(source):
    """(date, weeks, title, artist, kind, label) per row, texts as bytes."""
    records = []
    with open(source, newline="", encoding="utf-8") as stream:
        for line_number, row in enumerate(csv.DictReader(stream), start=2):
            where = f"{source}:{line_number}"
            weeks = int(row["weeks"])
            if not -32768 <= weeks <= 32767:
                raise FormatError(f"{where}: weeks {weeks} does not fit")
            if row["kind"] not in ("a", "s"):
                raise FormatError(f"{where}: kind {row['kind']!r} is neither a nor s")
            records.append((
                date_field(row["date"], where),
                weeks,
                cp437(row["title"], where),
                cp437(row["artist"], where),
                row["kind"].encode("ascii"),
                cp437(row["label"], where),
            ))
    return records


def file_bytes(records):
    """The file's bytes, and how many fields had to be quoted."""
    lines = []
    quoted = 0
    for number, (date, weeks, title, artist, kind, label) in enumerate(records, start=1):
        where = f"record {number}"
        texts = [(t, field(t, where)) for t in (date, title, artist, kind, label)]
        quoted += sum(stored != text for text, stored in texts)
        stored = [s for _, s in texts]
        lines.append(b",".join([stored[0], str(weeks).encode("ascii")] + stored[1:]) + b"\r\n")
    return b"".join(lines), quoted


class HitsReader:
    """The reader's grammar, byte by byte: a 1Ah byte or the end of the bytes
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
            raise FormatError("Input past end of file")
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
        """Weeks; this check takes only the plain integers that the script writes."""
        self.first_byte()
        self.step_back()
        collected, stop = self.collect_unquoted(number=True)
        if stop == "cr":
            self.finish_line()
        elif stop in ("blank", "end"):
            self.finish_after_value()
        digits = bytes(collected).translate(None, b" \t\n\r")
        if not digits.lstrip(b"-").isdigit():
            raise FormatError(f"weeks {bytes(collected)!r} is not a plain integer")
        if not -32768 <= int(digits) <= 32767:
            raise FormatError(f"weeks {int(digits)}: Overflow")
        return int(digits)

    def record(self):
        return (self.text(), self.number(), self.text(), self.text(), self.text(), self.text())


def read_back(data):
    reader = HitsReader(data)
    records = []
    while not reader.at_end():
        records.append(reader.record())
    return records


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--source", type=pathlib.Path, default=HERE / "number-ones-1958-1999.csv")
    parser.add_argument("--output", type=pathlib.Path, default=HERE / "tunario.del")
    arguments = parser.parse_args()
    try:
        records = records_from_csv(arguments.source)
        data, quoted = file_bytes(records)
        read = read_back(data)
        for number, (written, got) in enumerate(zip(records, read), start=1):
            if written != got:
                raise FormatError(f"record {number} reads back as {got!r}, not {written!r}")
        if len(read) != len(records):
            raise FormatError(f"{len(read)} records read back, {len(records)} written")
    except FormatError as error:
        sys.exit(f"make_tunario_del: {error}")
    arguments.output.write_bytes(data)
    print(f"{arguments.output}: {len(records)} records, {len(data)} bytes, "
          f"{quoted} quoted fields, all read back unchanged")


if __name__ == "__main__":
    main()
