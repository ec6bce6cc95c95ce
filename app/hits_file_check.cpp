#include "app/hits_file_check.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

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

// Lines that some fields share: a physical line, and the lines after it that
// its fields run on into (a quoted line end, an LF that ends no field).
struct LineGroup {
    std::uint64_t firstLine = 0;
    std::uint64_t lastLine = 0;
    int fields = 0;
};

// One thing the report tells, at the line it concerns.
// Kinds of finding, in the order they are told for one line; each is listed
// by line up to FileLines::kListedFindings.
enum FindingKind { kLineFeed, kShift, kDate, kWeeks, kKind, kFindingKinds };

struct Finding {
    std::uint64_t line;
    FindingKind kind;
    std::string text;
};

constexpr const char* kMoreOfKind[kFindingKinds] = {
    "lines that end in LF alone", "lines without 6 fields", "dates without a two-digit year",
    "weeks outside the whole numbers 1 to 99", "kinds other than \"a\" and \"s\""};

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
        lines_.LineOf(ReadOffset(file_));  // the line ends of the rest of the data
        for (std::uint64_t line : lines_.FirstLineFeedOnlyLines()) {
            Add(kLineFeed, line,
                LineText(line) + ": ends in LF alone, not CR LF, so a text field runs on into the next line.");
        }
        counts_[kLineFeed] = lines_.LineFeedOnlyCount();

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
        if (failure == 0) {
            std::fprintf(out, "Every search runs to its totals.\n");
        } else if (!opened_) {
            std::fprintf(out, "Every search stops as it opens the file, with \"%s\".\n", message.c_str());
        } else {
            std::fprintf(out, "%s, field %d (%s): every search stops here with \"%s\", before its totals.\n",
                         LineText(fieldLines_[field_]).c_str(), field_ + 1, std::string(kFieldNames[field_]).c_str(),
                         message.c_str());
        }
        return failure == 0 ? 0 : 1;
    }

private:
    void ReadOneRecord() {
        bool startsGroup = false;
        for (field_ = 0; field_ < kFieldsPerRecord; ++field_) {
            const std::uint64_t start = lines_.SkipBlanks(ReadOffset(file_));
            fieldLines_[field_] = LineOfFieldStart(start);
            ReadField(file_, record_, kFields[field_]);
            const std::uint64_t end = ReadOffset(file_);
            if (kFields[field_] == RecordField::Weeks) {
                weeksText_ = NumberFieldText(lines_.Bytes(start, end, kShownValue + 1));
            }
            const bool newGroup = CountField(fieldLines_[field_], lines_.LineOf(end > start ? end - 1 : start));
            if (field_ == 0) startsGroup = newGroup;
        }
        Count(record_);
        // The values of a record whose fields have shifted say nothing of
        // their own: the line that shifted them is reported instead.
        if (startsGroup && group_.fields == kFieldsPerRecord) CheckValues();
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
        const std::string_view date = record_.date;
        if (date.size() < 2 || !IsDigit(date[date.size() - 2]) || !IsDigit(date.back())) {
            Add(kDate, fieldLines_[0],
                LineText(fieldLines_[0]) + ", date " + Shown(date) +
                    ": does not end in a two-digit year, so the year search never lists it.");
        }
        if (!IsWeeksSearchValue(weeksText_)) {
            Add(kWeeks, fieldLines_[1],
                LineText(fieldLines_[1]) + ", weeks " + Shown(weeksText_) +
                    ": not a whole number from 1 to 99; the searches read it as " + std::to_string(record_.weeks) +
                    ".");
        }
        if (record_.kind != "a" && record_.kind != "s") {
            Add(kKind, fieldLines_[4],
                LineText(fieldLines_[4]) + ", kind " + Shown(record_.kind) +
                    ": neither \"a\" (album) nor \"s\" (single), so it counts as neither.");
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
    LineGroup group_;
    std::vector<Finding> findings_;
    std::uint64_t counts_[kFindingKinds] = {};
    std::uint64_t records_ = 0, albums_ = 0, singles_ = 0;
};

}  // namespace

int CheckHitsFile(const char* name, std::FILE* out) { return Checker(name).Run(out); }

}  // namespace tunario
