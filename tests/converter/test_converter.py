#!/usr/bin/env python3
"""tunario-from-csv as a user runs it: small CSV files, each with the whole of
what the converter says and the file it writes (or that it writes none).
Usage: test_converter.py <converter script>"""

import os
import pathlib
import subprocess
import sys
import tempfile
import unittest

CONVERTER = pathlib.Path(sys.argv[1]).resolve() if len(sys.argv) > 1 else None
HEADER = "kind,date,weeks,title,artist,label\r\n"
GOOD_ROW = "s,1958-08-04,2,Poor Little Fool,Ricky Nelson,Imperial\r\n"
GOOD_LINE = b"08/04/58,2,Poor Little Fool,Ricky Nelson,s,Imperial\r\n"


class ConverterTest(unittest.TestCase):
    def setUp(self):
        self.directory = tempfile.TemporaryDirectory()
        self.here = pathlib.Path(self.directory.name)

    def tearDown(self):
        self.directory.cleanup()

    def run_converter(self, source_bytes, *arguments, output="out.del"):
        (self.here / "in.csv").write_bytes(source_bytes)
        result = subprocess.run([sys.executable, str(CONVERTER), "in.csv", *([output] if output else []),
                                 *arguments], cwd=self.here, capture_output=True, text=True)
        self.assertNotIn("Traceback", result.stderr)
        return result

    def test_files_as_spreadsheets_and_python_write_them(self):
        cases = [
            ("a clean file", HEADER + GOOD_ROW, GOOD_LINE, ""),
            ("a byte order mark, LF line ends and columns in another order",
             "\ufeffTitle,Artist,Kind,Date,Weeks\n\"Bills, Bills, Bills\",Destiny's Child,S,07/17/1999,1\n",
             b'07/17/99,1,"Bills, Bills, Bills",Destiny\'s Child,s,\r\n', ""),
            ("semicolons, US dates with two digits, album and single spelled out",
             "kind;date;weeks;title;artist;label\r\nalbum;2/26/83;37;Thriller;Michael Jackson;Epic\r\n",
             b"02/26/83,37,Thriller,Michael Jackson,a,Epic\r\n", ""),
            ("TABs", "kind\tdate\tweeks\ttitle\tartist\tlabel\r\ns\t1958-08-04\t2\tPoor Little Fool\tRicky Nelson\tImperial\r\n",
             GOOD_LINE, ""),
            ("accents in code page 437, and a blank line passed over",
             HEADER + "\r\ns,1988-02-20,1,Seasons Change,Exposé,Arista\r\n",
             b"02/20/88,1,Seasons Change,Expos\x82,s,Arista\r\n", ""),
            ("a year from 2000 on is said to be found by its two last digits",
             HEADER + "s,2003-07-12,8,Crazy in Love,Beyoncé,Columbia\r\n",
             b"07/12/03,8,Crazy in Love,Beyonc\x82,s,Columbia\r\n",
             "in.csv:2: note: date '2003-07-12' is written as 07/12/03: tunario's year search finds it as 03, not "
             "as 2003\n"),
            ("doubled quotes: kept where the file holds them, else made ' and said so",
             HEADER + 's,07/12/1985,2,"Say ""Hi"", then","Dave ""Baby"" Cortez",\r\n'
                      's,1/2/99,3,"""Weird Al"" hits",X,Y\r\n',
             b"07/12/85,2,\"Say 'Hi', then\",Dave \"Baby\" Cortez,s,\r\n01/02/99,3,'Weird Al' hits,X,s,Y\r\n",
             "in.csv:2: note: title 'Say \"Hi\", then': the double quotes are written as ', since the hits file "
             "cannot hold them in a text with a comma or at its start\n"
             "in.csv:3: note: title '\"Weird Al\" hits': the double quotes are written as ', since the hits file "
             "cannot hold them in a text with a comma or at its start\n"),
            ("typographic characters code page 437 lacks", HEADER + "s,1999-01-30,2,\u2026Baby One More Time,Britney Spears,Jive\r\n",
             b"01/30/99,2,...Baby One More Time,Britney Spears,s,Jive\r\n",
             "in.csv:2: note: title: \u2026 written as ...\n"),
            ("UTF-16 with its byte order mark", (HEADER + GOOD_ROW).encode("utf-16"), GOOD_LINE, ""),
        ]
        for name, source, written, notes in cases:
            with self.subTest(name):
                source = source if isinstance(source, bytes) else source.encode("utf-8")
                result = self.run_converter(source, "--force")
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertEqual(result.stderr, notes)
                self.assertEqual((self.here / "out.del").read_bytes(), written)
                self.assertRegex(result.stdout, r"^out\.del: \d+ records?, \d+ bytes, \d+ quoted fields, all read "
                                                r"back unchanged\n$")

    def test_problems_are_told_by_line_and_nothing_is_written(self):
        nothing = "tunario-from-csv: nothing written\n"
        cases = [
            ("a missing column", "kind,date,title,artist\r\ns,1958-08-04,T,A\r\n",
             "in.csv:1: the first line names no column weeks; it must name the columns "
             "kind,date,weeks,title,artist,label (in any order; label may be left out)\n" + nothing),
            ("no header", GOOD_ROW,
             "in.csv:1: the first line names no column kind, date, weeks, title, artist; it must name the columns "
             "kind,date,weeks,title,artist,label (in any order; label may be left out)\n" + nothing),
            ("an empty file", "", "in.csv:1: the file is empty; the first line must name the columns "
                                  "kind,date,weeks,title,artist,label\n" + nothing),
            ("a short row", HEADER + "s,1958-08-04,2,Poor Little Fool\r\n",
             "in.csv:2: 4 fields where the first line names 6; a text with the separator in it must be enclosed in "
             "double quotes\n" + nothing),
            ("dates, weeks and kinds that cannot be written",
             HEADER + "s,,2.5,T,A,L\r\ns,25/12/2003,2,T,A,L\r\nq,July 4,0,T,A,L\r\n",
             "in.csv:2: no date; write the date as YYYY-MM-DD, for example 1983-02-26\n"
             "in.csv:2: weeks '2.5' is not a whole number from 1 to 99; write the weeks at number one as a whole "
             "number from 1 to 99\n"
             "in.csv:3: date '25/12/2003' has no month 25 or day 12 (day and month swapped?); write the date as "
             "YYYY-MM-DD, for example 1983-02-26\n"
             "in.csv:4: kind 'q' is neither a (album) nor s (single); write a or s\n"
             "in.csv:4: date 'July 4' is neither YYYY-MM-DD nor MM/DD/YYYY; write the date as YYYY-MM-DD, for "
             "example 1983-02-26\n"
             "in.csv:4: weeks '0' is not a whole number from 1 to 99; write the weeks at number one as a whole "
             "number from 1 to 99\n" + nothing),
            ("a character code page 437 lacks", HEADER + "s,1958-08-04,2,T,A\u2192B,L\r\n",
             "in.csv:2: artist 'A\u2192B': '\u2192' is not in code page 437, which tunario shows; write it another "
             "way\n" + nothing),
            ("a quote left open", HEADER + 's,1958-08-04,2,"Open,A,L\r\n',
             "in.csv:2: unexpected end of data; check the quotes on this line\n" + nothing),
        ]
        for name, source, told in cases:
            with self.subTest(name):
                result = self.run_converter(source.encode("utf-8"))
                self.assertEqual(result.returncode, 1)
                self.assertEqual(result.stderr, told)
                self.assertFalse((self.here / "out.del").exists())

    def test_files_it_cannot_read_or_write(self):
        (self.here / "in.csv").write_bytes(b"kind,date\r\ns,1958\x82\r\n")
        cases = [
            ("not UTF-8", ["in.csv", "out.del"],
             "in.csv:2: byte 0x82 is not UTF-8 text; save the CSV file as UTF-8 (in a spreadsheet: CSV UTF-8) "
             "and run again\n"),
            ("no source", ["absent.csv"], "absent.csv: does not exist; name the CSV file to read\n"),
            ("a directory as the source", [".", "out.del"], ".: is not a file; name the CSV file to read\n"),
        ]
        for name, arguments, told in cases:
            with self.subTest(name):
                result = subprocess.run([sys.executable, str(CONVERTER), *arguments], cwd=self.here,
                                        capture_output=True, text=True)
                self.assertEqual((result.returncode, result.stderr), (1, told))

        source = (HEADER + GOOD_ROW).encode()
        result = self.run_converter(source, output="no/such/dir/out.del")
        self.assertEqual((result.returncode, result.stderr),
                         (1, "no/such/dir/out.del: the directory no/such/dir does not exist; create it, or name "
                             "another output\n"))
        (self.here / "out.del").write_bytes(b"mine")
        result = self.run_converter(source)
        self.assertEqual((result.returncode, result.stderr),
                         (1, "out.del: the file exists; give --force to replace it, or name another output\n"))
        self.assertEqual((self.here / "out.del").read_bytes(), b"mine")
        result = self.run_converter(source, "--force")
        self.assertEqual(result.returncode, 0)
        self.assertEqual((self.here / "out.del").read_bytes(), GOOD_LINE)
        self.assertEqual(sorted(p.name for p in self.here.iterdir()), ["in.csv", "out.del"])

    def test_the_bundled_sample_is_made_from_its_csv_file(self):
        data = CONVERTER.parent
        result = subprocess.run([sys.executable, str(CONVERTER), str(data / "number-ones-1958-1999.csv"),
                                 str(self.here / "sample.del")], capture_output=True, text=True)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual((self.here / "sample.del").read_bytes(), (data / "tunario.del").read_bytes())

    def test_help_names_the_columns(self):
        result = subprocess.run([sys.executable, str(CONVERTER), "--help"], capture_output=True, text=True)
        self.assertEqual(result.returncode, 0)
        for column in ("kind", "date", "weeks", "title", "artist", "label"):
            self.assertRegex(result.stdout, rf"\n  {column} ")


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
