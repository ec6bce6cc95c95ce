// The hits file's grammar read the plainest way: one byte at a time from
// bytes in memory, with no buffer and no scan, written apart from the
// program's reader so that the fuzz target can hold the reader to it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "console/failure.h"
#include "console/number_text.h"
#include "reader/hits_file.h"

namespace tunario::reference {

// What reading every record of a file comes to.
struct Outcome {
    std::vector<std::string> records;     // date|weeks|title|artist|kind|extra
    std::vector<std::uint64_t> offsets;   // after each record, then where the reading stopped
    int failure = 0;                      // the failure that ended the reading, or 0
    bool operator==(const Outcome&) const = default;
};

class Reader {
public:
    explicit Reader(std::string_view data) : data_(data) {}

    Outcome ReadAll() {
        Outcome outcome;
        try {
            while (!AtEnd()) {
                std::string line = TextField() + '|';
                line += std::to_string(NumberField()) + '|';
                line += TextField() + '|';
                line += TextField() + '|';
                line += TextField() + '|';
                line += TextField();
                outcome.records.push_back(line);
                outcome.offsets.push_back(position_);
            }
        } catch (const ProgramEnd& end) {
            outcome.failure = end.number;
        }
        outcome.offsets.push_back(position_);
        return outcome;
    }

private:
    static constexpr int kEnd = -1;

    // The end of the file and a 1Ah end the data; a 1Ah stays unread.
    int Fetch() {
        if (ended_) return kEnd;
        if (position_ == data_.size() || data_[position_] == '\x1A') {
            ended_ = true;
            return kEnd;
        }
        return static_cast<unsigned char>(data_[position_++]);
    }

    void StepBack() { --position_; }

    // True at the end of the data, and where only blanks, TABs, CRs, LFs and
    // NULs remain before it; those are then never read.
    bool AtEnd() {
        if (ended_) return true;
        std::size_t at = position_;
        while (at < data_.size() && std::string_view(" \t\r\n\0", 5).find(data_[at]) != std::string_view::npos) {
            ++at;
        }
        ended_ = at == data_.size() || data_[at] == '\x1A';
        return ended_;
    }

    // Adds the byte just fetched to a field's bytes; one more than the
    // longest text fails, with the reading stopped at that byte.
    void Add(std::string& collected, int byte) {
        if (collected.size() == kLongestFieldText) {
            StepBack();
            Fail(kOutOfStringSpace);
        }
        collected += static_cast<char>(byte);
    }

    int FirstByte() {
        int byte;
        do {
            byte = Fetch();
        } while (byte == ' ');
        if (byte == kEnd) Fail(kInputPastEndOfFile);
        return byte;
    }

    void FinishLine() {
        const int byte = Fetch();
        if (byte != '\n' && byte != kEnd) StepBack();
    }

    void FinishAfterValue() {
        int byte;
        do {
            byte = Fetch();
        } while (byte == ' ');
        if (byte == '\r') {
            FinishLine();
        } else if (byte != ',' && byte != kEnd) {
            StepBack();
        }
    }

    // The bytes of an unquoted field up to its terminator, with its line end
    // or the blanks after it dealt with.
    std::string Unquoted(bool number) {
        std::string collected;
        bool afterLineFeed = false;
        for (;;) {
            const int byte = Fetch();
            if (byte == kEnd || (number && byte == ' ')) {
                FinishAfterValue();
                return collected;
            }
            if (byte == ',') return collected;
            if (byte == '\r' && !afterLineFeed) {
                FinishLine();
                return collected;
            }
            if (byte == '\n') {
                if (number) Add(collected, byte);
                afterLineFeed = true;
            } else {
                if (byte != '\0' && byte != '\r') Add(collected, byte);
                afterLineFeed = false;
            }
        }
    }

    std::string TextField() {
        if (FirstByte() == '"') {
            std::string value;
            for (int byte = Fetch(); byte != kEnd && byte != '"'; byte = Fetch()) {
                if (byte != '\0') Add(value, byte);
            }
            FinishAfterValue();
            return value;
        }
        StepBack();
        const std::string collected = Unquoted(false);
        std::size_t start = 0;
        while (start < collected.size() && std::string_view(" \t\n").find(collected[start]) != std::string_view::npos) {
            ++start;
        }
        if (start < collected.size() && collected[start] == '"') {
            const std::size_t quote = collected.find('"', start + 1);
            return collected.substr(start + 1, quote == std::string::npos ? std::string::npos : quote - start - 1);
        }
        std::size_t end = collected.size();
        while (end > start && collected[end - 1] == ' ') --end;
        return collected.substr(start, end - start);
    }

    std::int16_t NumberField() {
        FirstByte();
        StepBack();
        return RoundToInteger(ParseNumber(Unquoted(true)));
    }

    std::string_view data_;
    std::size_t position_ = 0;
    bool ended_ = false;
};

}  // namespace tunario::reference
