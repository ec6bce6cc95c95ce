#include "app/hits_file_check.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/export_scan.h"
#include "app/file_lines.h"
#include "console/failure.h"
#include "platform/cp437.h"
#include "reader/field_reader.h"
#include "reader/hits_file.h"

namespace tunario {

namespace {

constexpr int kFieldsPerRecord = 6;
constexpr RecordField kFields[kFieldsPerRecord] = {RecordField::Date,   RecordField::Weeks, RecordField::Title,
                                                   RecordField::Artist, RecordField::Kind,  RecordField::Extra};
constexpr std::string_view kFieldNames[kFieldsPerRecord] = {"date", "weeks", "title", "artist", "kind", "extra"};

// Shown values are cut to this many bytes.
constexpr std::size_t kShownValue = 40;

// A value as the user would recognise it: printable bytes as their glyphs,
// control bytes as \xHH, so that no byte of the file reaches the terminal raw.
std::string Shown(std::string_view value) {
    std::string shown = "\"";
    for (std::size_t i = 0; i < value.size() && i < kShownValue; ++i) {
        const auto byte = static_cast<unsigned char>(value[i]);
        if (byte < 0x20 || byte == 0x7F) {
            static constexpr char kHex[] = "0123456789ABCDEF";
            shown += "\\x";
            shown += kHex[byte >> 4];
            shown += kHex[byte & 15];
        } else {
            shown += Cp437Glyph(byte);
        }
    }
    if (value.size() > kShownValue) shown += "...";
    return shown + "\"";
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The raw text of a number field: up to its comma, blank or CR, without the
// LFs, TABs and NULs the number conversion passes over.
std::string NumberFieldText(std::string_view raw) {
    std::string text;
    for (char c : raw) {
        if (c == ',' || c == ' ' || c == '\r') break;
        if (c != '\n' && c != '\t' && c != '\0') text += c;
    }
    return text;
}

// Whole numbers from 1 to 99 in digits only: the values a weeks search can list.
bool IsWeeksSearchValue(std::string_view text) {
    std::size_t digits = 0;
    int value = 0;
    for (char c : text) {
        if (!IsDigit(c)) return false;
        value = value * 10 + (c - '0');
        if (value > 99) return false;
        ++digits;
    }
    return digits > 0 && value >= 1;
}

bool HasDigit(std::string_view text) {
    return std::any_of(text.begin(), text.end(), [](char c) { return IsDigit(c); });
}

// Whether `text` has the digits of `pattern` ('9') and its other bytes exactly.
bool HasShape(std::string_view text, std::string_view pattern) {
    if (text.size() != pattern.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (pattern[i] == '9' ? !IsDigit(text[i]) : text[i] != pattern[i]) return false;
    }
    return true;
}

// A date whose year is written in full and is 2000 or later: the year search
// takes its last two digits, and puts 19 before them.
bool EndsInYearFrom2000(std::string_view date) {
    if (date.size() < 4) return false;
    const std::string_view year = date.substr(date.size() - 4);
    if (!HasShape(year, "9999") || year < "2000") return false;
    return date.size() == 4 || !IsDigit(date[date.size() - 5]);
}

// A text in UTF-8 as a terminal shows it, where that is safe: no control
// characters, C1 included (U+0080 to U+009F, C2 80 to C2 9F).
bool ShowableUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x20 || byte == 0x7F) return false;
        if (byte == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) < 0xA0) return false;
    }
    return true;
}

// Lines that some fields share: a physical line, and the lines after it that
// its fields run on into (a quoted line end, an LF that ends no field).
struct LineGroup {
    std::uint64_t firstLine = 0;
    std::uint64_t lastLine = 0;
    int fields = 0;
};

// Kinds of finding, in the order they are told for one line; each is listed
// by line up to FileLines::kListedFindings. The first three are told once,
// for the whole file.
enum FindingKind {
    kByteOrderMark,
    kEncoding,
    kSeparator,
    kHeader,
    kLineFeed,
    kDoubledQuote,
    kShift,
    kDate,
    kIsoDate,
    kLateYear,
    kWeeks,
    kKind,
    kFindingKinds
};

// One thing the report tells, at the line it concerns.
struct Finding {
    std::uint64_t line;
    FindingKind kind;
    std::string text;
};

constexpr const char* kMoreOfKind[kFindingKinds] = {"",
                                                    "",
                                                    "",
                                                    "",
                                                    "lines that end in LF alone",
                                                    "quoted texts with \"\" inside",
                                                    "lines without 6 fields",
                                                    "dates without a two-digit year",
                                                    "dates in the form YYYY-MM-DD",
                                                    "dates with a year from 2000 on",
                                                    "weeks outside the whole numbers 1 to 99",
                                                    "kinds other than \"a\" and \"s\""};

std::string Counted(std::uint64_t count, const std::string& noun) {
    return std::to_string(count) + " " + noun + (count == 1 ? "" : "s");
}

std::string LineText(std::uint64_t line) { return "line " + std::to_string(line); }

class Checker {
public:
    explicit Checker(const char* name) : name_(name), lines_(name) {}

    int Run(std::FILE* out) {
        std::fprintf(out, "Checking %s with the reader every search uses.\n", name_);
        int failure = 0;
        try {
            Open(file_, name_);
            opened_ = true;
            while (!AtEnd(file_)) ReadOneRecord();
        } catch (const ProgramEnd& end) {
            failure = end.number;
        }
        // A failure cuts the last group short; the failure itself is reported.
        if (failure == 0) CloseGroup();
        const ExportScan scan = opened_ ? ScanExport(name_) : ExportScan();
        AddExportFindings(scan);
        lines_.LineOf(ReadOffset(file_));  // the line ends of the rest of the data
        // In UTF-16 every line end is split by a NUL; the encoding is the finding.
        if (!scan.utf16) {
            for (std::uint64_t line : lines_.FirstLineFeedOnlyLines()) {
                Add(kLineFeed, line,
                    LineText(line) + ": ends in LF alone, not CR LF, so a text field runs on into the next line.");
            }
            counts_[kLineFeed] = lines_.LineFeedOnlyCount();
        }

        std::stable_sort(findings_.begin(), findings_.end(), [](const Finding& a, const Finding& b) {
            return a.line != b.line ? a.line < b.line : a.kind < b.kind;
        });
        for (const Finding& finding : findings_) std::fprintf(out, "%s\n", finding.text.c_str());
        for (int kind = 0; kind < kFindingKinds; ++kind) {
            if (counts_[kind] > FileLines::kListedFindings) {
                std::fprintf(out, "... and %llu more %s.\n",
                             static_cast<unsigned long long>(counts_[kind] - FileLines::kListedFindings),
                             kMoreOfKind[kind]);
            }
        }
        std::fprintf(out, "%s: %s, %s.\n", Counted(records_, "record").c_str(), Counted(albums_, "album").c_str(),
                     Counted(singles_, "single").c_str());
        const std::string message(FailureMessage(failure));
        if (failure == 0 && findings_.empty()) {
            std::fprintf(out, "Every search runs to its totals.\n");
        } else if (failure == 0) {
            std::fprintf(out, "Every search runs to its totals, but the records above read otherwise than written.\n");
        } else if (!opened_) {
            std::fprintf(out, "Every search stops as it opens the file, with \"%s\".\n", message.c_str());
        } else {
            std::fprintf(out, "%s, field %d (%s): every search stops here with \"%s\", before its totals.\n",
                         LineText(fieldLines_[field_]).c_str(), field_ + 1, std::string(kFieldNames[field_]).c_str(),
                         message.c_str());
        }
        if (failure != 0) return kCheckStops;
        return findings_.empty() ? kCheckClean : kCheckFindings;
    }

private:
    void ReadOneRecord() {
        bool startsGroup = false;
        for (field_ = 0; field_ < kFieldsPerRecord; ++field_) {
            const std::uint64_t start = lines_.SkipBlanks(ReadOffset(file_));
            fieldLines_[field_] = LineOfFieldStart(start);
            ReadField(file_, record_, kFields[field_]);
            const std::uint64_t end = ReadOffset(file_);
            if (kFields[field_] != RecordField::Weeks && lines_.ByteAt(start) == '"') CheckQuotedEnd(start, end);
            if (kFields[field_] == RecordField::Weeks) {
                weeksText_ = NumberFieldText(lines_.Bytes(start, end, kShownValue + 1));
            }
            const bool newGroup = CountField(fieldLines_[field_], lines_.LineOf(end > start ? end - 1 : start));
            if (field_ == 0) startsGroup = newGroup;
        }
        Count(record_);
        if (records_ == 1 && IsHeader()) return;
        // The values of a record whose fields have shifted say nothing of
        // their own: the line that shifted them is reported instead.
        if (startsGroup && group_.fields == kFieldsPerRecord) CheckValues();
    }

    // A first record on line 1 whose date and weeks hold no digit is the
    // names of the columns, which a spreadsheet writes first.
    bool IsHeader() {
        if (fieldLines_[0] != 1 || record_.date.empty() || HasDigit(record_.date) || HasDigit(weeksText_)) return false;
        std::string line = lines_.Bytes(0, UINT64_MAX, kShownValue + 1);
        line.erase(std::min(line.find_first_of("\r\n"), line.size()));
        Add(kHeader, 1,
            "line 1: a header row (" + Shown(line) +
                "), which every search lists as a record. Delete the line, or make the file with tunario-from-csv, "
                "which leaves it out.");
        return true;
    }

    // A quoted text ends at its next quote; when another quote follows that
    // one, the text was written with "" for a quote inside it, which the
    // format does not know.
    void CheckQuotedEnd(std::uint64_t start, std::uint64_t end) {
        std::uint64_t closing = start + 1;
        while (closing < end && lines_.ByteAt(closing) != '"') ++closing;
        if (closing >= end || lines_.ByteAt(closing + 1) != '"') return;
        const std::uint64_t line = lines_.LineOf(closing);
        if (line == lastDoubledQuoteLine_) return;  // one finding a line
        lastDoubledQuoteLine_ = line;
        Add(kDoubledQuote, line,
            LineText(line) +
                ": \"\" inside a quoted text, as spreadsheets and Python's csv write a double quote; the text ends "
                "at the first quote and the fields after it shift, since the format cannot hold a double quote inside "
                "quotes. Convert the file with tunario-from-csv, which writes it as ', or remove the quotes around a "
                "text that holds no comma.");
    }

    void AddExportFindings(const ExportScan& scan) {
        if (scan.byteOrderMark == ExportScan::ByteOrderMark::Utf8) {
            Add(kByteOrderMark, 1,
                "line 1: the file begins with a UTF-8 byte order mark (bytes EF BB BF), which every search reads as "
                "part of the first date. Save the file without it, or convert it with tunario-from-csv.");
        }
        if (scan.utf16) {
            Add(kEncoding, 1,
                "line 1: the file is in UTF-16, two bytes a character; the searches drop the NUL bytes, so plain "
                "letters read, but every other character reads as two others. Convert it to UTF-8 (iconv -f UTF-16 "
                "-t UTF-8) and then with tunario-from-csv.");
        }
        if (scan.utf8Lines > 0) {
            std::string shownAs;
            for (char c : scan.firstUtf8Word) shownAs += Cp437Glyph(static_cast<std::uint8_t>(c));
            const std::string example =
                ShowableUtf8(scan.firstUtf8Word)
                    ? "such as \"" + scan.firstUtf8Word + "\", which the program shows as \"" + shownAs + "\""
                    : "which the program shows as \"" + shownAs + "\"";
            Add(kEncoding, scan.firstUtf8Line,
                LineText(scan.firstUtf8Line) + ": text in UTF-8 (" + Counted(scan.utf8Lines, "line") + "), " + example +
                    " and a search typed with the same letters does not find. Convert the file with "
                    "tunario-from-csv, which writes code page 437.");
        }
        if (scan.separatorLines > 0) {
            const std::string separators = scan.separator == ';' ? "semicolons" : "TABs";
            Add(kSeparator, scan.firstSeparatorLine,
                LineText(scan.firstSeparatorLine) + ": fields separated by " + separators + ", not commas (" +
                    Counted(scan.separatorLines, "line") +
                    "), so each such line reads as one field. Export the file as CSV with commas, or convert it "
                    "with tunario-from-csv, which reads " +
                    separators + ".");
        }
    }

    // A field that meets the end of the data is placed on the last line.
    std::uint64_t LineOfFieldStart(std::uint64_t start) {
        const int byte = lines_.ByteAt(start);
        if ((byte < 0 || byte == kEndOfData) && start > 0) return lines_.LineOf(start - 1);
        return lines_.LineOf(start);
    }

    // Fields that start on a line another field has run on into belong to
    // that field's group of lines; a group should hold one record.
    // True when the field starts a group of its own.
    bool CountField(std::uint64_t firstLine, std::uint64_t lastLine) {
        if (group_.fields > 0 && firstLine <= group_.lastLine) {
            ++group_.fields;
            if (lastLine > group_.lastLine) group_.lastLine = lastLine;
            return false;
        }
        CloseGroup();
        group_ = {firstLine, lastLine, 1};
        return true;
    }

    void CloseGroup() {
        if (group_.fields == 0 || group_.fields == kFieldsPerRecord) return;
        const std::string fields = std::to_string(group_.fields) + (group_.fields == 1 ? " field" : " fields");
        if (group_.firstLine == group_.lastLine) {
            Add(kShift, group_.firstLine,
                LineText(group_.firstLine) + ": " + fields + ", not 6, so the fields after it shift to other places.");
        } else {
            Add(kShift, group_.firstLine,
                "lines " + std::to_string(group_.firstLine) + " to " + std::to_string(group_.lastLine) + ": " + fields +
                    ", not 6, so the fields after them shift to other places.");
        }
    }

    void Count(const HitRecord& record) {
        ++records_;
        if (record.kind == "a") ++albums_;
        if (record.kind == "s") ++singles_;
    }

    void CheckValues() {
        CheckDate(record_.date, fieldLines_[0]);
        CheckWeeks(fieldLines_[1]);
        if (record_.kind != "a" && record_.kind != "s") {
            Add(kKind, fieldLines_[4],
                LineText(fieldLines_[4]) + ", kind " + Shown(record_.kind) +
                    ": neither \"a\" (album) nor \"s\" (single), so it counts as neither.");
        }
    }

    void CheckDate(std::string_view date, std::uint64_t line) {
        const std::string where = LineText(line) + ", date " + Shown(date) + ": ";
        if (date.empty()) {
            Add(kDate, line, where + "empty, so a year search for 19 lists it, and no other.");
        } else if (date.size() < 2 || !IsDigit(date[date.size() - 2]) || !IsDigit(date.back())) {
            const std::string tail(date.substr(date.size() < 2 ? 0 : date.size() - 2));
            Add(kDate, line,
                where + "does not end in a two-digit year, so only a year search for " + Shown(tail) + " or " +
                    Shown("19" + tail) + " lists it.");
        } else if (HasShape(date, "9999-99-99") || HasShape(date, "9999/99/99")) {
            Add(kIsoDate, line,
                where + "the year search takes its last two characters, the day " + std::string(date.substr(8)) +
                    ", for the year. Write dates as MM/DD/YY, as tunario-from-csv does.");
        } else if (EndsInYearFrom2000(date)) {
            const std::string year(date.substr(date.size() - 4)), digits(date.substr(date.size() - 2));
            Add(kLateYear, line,
                where + "a year search finds it for " + digits + " (or 19" + digits + "), never for " + year +
                    ": it takes the last two digits for the year and puts 19 before them.");
        }
    }

    void CheckWeeks(std::uint64_t line) {
        if (IsWeeksSearchValue(weeksText_)) return;
        const std::string where = LineText(line) + ", weeks " + Shown(weeksText_) + ": ";
        const std::string value = std::to_string(record_.weeks);
        if (weeksText_.starts_with('&')) {
            const bool hexadecimal = weeksText_.size() > 1 && (weeksText_[1] == 'H' || weeksText_[1] == 'h');
            Add(kWeeks, line,
                where + "read as " + (hexadecimal ? "a hexadecimal" : "an octal") + " number, " + value +
                    ". Write it in decimal digits.");
        } else {
            Add(kWeeks, line, where + "not a whole number from 1 to 99; the searches read it as " + value + ".");
        }
    }

    // Notes a finding about `line`, while findings of its kind are listed.
    void Add(FindingKind kind, std::uint64_t line, std::string text) {
        if (counts_[kind]++ < FileLines::kListedFindings) findings_.push_back({line, kind, std::move(text)});
    }

    const char* name_;
    FileLines lines_;
    HitsFile file_;
    bool opened_ = false;
    HitRecord record_;
    int field_ = 0;
    std::uint64_t fieldLines_[kFieldsPerRecord] = {};
    std::string weeksText_;
    std::uint64_t lastDoubledQuoteLine_ = 0;
    LineGroup group_;
    std::vector<Finding> findings_;
    std::uint64_t counts_[kFindingKinds] = {};
    std::uint64_t records_ = 0, albums_ = 0, singles_ = 0;
};

}  // namespace

int CheckHitsFile(const char* name, std::FILE* out) { return Checker(name).Run(out); }

}  // namespace tunario
