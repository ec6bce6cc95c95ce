// The forms a user's tunario.del may take, for the benchmarks: the records of
// the bundled sample, each field taken from a random record, written out as
// shipped, with every text field quoted, with blanks or TABs after the
// commas, and so on. The same form always gives the same bytes.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "console/failure.h"
#include "reader/hits_file.h"

namespace tunario::bench {

struct Form {
    const char* name;
    const char* description;
};

inline constexpr Form kForms[] = {
    {"shipped", "as data/tunario.del: unquoted, quoted only where a comma stands"},
    {"quoted", "every text field quoted"},
    {"all-quoted", "every field quoted, the weeks too (which then read as 0)"},
    {"long-quoted", "quoted titles holding commas, lines of 130 to 300 bytes"},
    {"blanks", "a blank after each comma, titles and artists quoted"},
    {"spaced", "a blank before and after each comma, titles and artists quoted"},
    {"cr", "CR-only line ends"},
    {"tabs", "a TAB after each comma (and no quotes: after a TAB a quote is an ordinary byte)"},
    {"nuls", "lines padded with NULs to a multiple of 16 bytes"},
    {"long", "titles of 129 to 400 bytes"},
    {"eof", "as shipped, with a 1Ah after the last record"},
    {"quoted-crlf", "every title quoted, with a CR LF inside"},
    {"two-byte", "two bytes a character (UTF-16), without quotes: commas in texts made semicolons"},
};

inline bool IsForm(std::string_view name) {
    for (const Form& form : kForms) {
        if (name == form.name) return true;
    }
    return false;
}

// The fields of the sample's records, column by column, read with the
// program's own reader.
struct SampleColumns {
    std::vector<std::string> dates, weeks, titles, artists, kinds, extras;
};

inline SampleColumns ReadSample(const std::string& path) {
    SampleColumns columns;
    HitsFile file;
    try {
        Open(file, path.c_str());
        HitRecord record;
        while (!AtEnd(file)) {
            ReadRecord(file, record);
            columns.dates.push_back(record.date);
            columns.weeks.push_back(std::to_string(record.weeks));
            columns.titles.push_back(record.title);
            columns.artists.push_back(record.artist);
            columns.kinds.push_back(record.kind);
            columns.extras.push_back(record.extra);
        }
    } catch (const ProgramEnd& end) {
        std::fprintf(stderr, "cannot read the sample %s: %s\n", path.c_str(),
                     std::string(FailureMessage(end.number)).c_str());
        std::exit(1);
    }
    if (columns.dates.size() < 100) {
        std::fprintf(stderr, "the sample %s holds too few records\n", path.c_str());
        std::exit(1);
    }
    return columns;
}

// A small deterministic generator, so every run measures the same bytes.
struct Random {
    std::uint64_t state = 0x9E3779B97F4A7C15u;
    std::uint32_t Next(std::uint32_t bound) {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return static_cast<std::uint32_t>(state % bound);
    }
    const std::string& Pick(const std::vector<std::string>& column) {
        return column[Next(static_cast<std::uint32_t>(column.size()))];
    }
};

// A text between quotes; one holding a quote cannot be, and stays as it is.
inline std::string Quoted(const std::string& text) {
    if (text.find('"') != std::string::npos) return text;
    return '"' + text + '"';
}

// A text as the sample stores it: quoted only when it holds a comma.
inline std::string AsShipped(const std::string& text) {
    return text.find(',') == std::string::npos ? text : Quoted(text);
}

// Titles joined by `joint` until the text is at least `length` bytes long.
inline std::string LongTitle(Random& random, const SampleColumns& columns, std::size_t length, const char* joint) {
    std::string title = random.Pick(columns.titles);
    while (title.size() < length) title += joint + random.Pick(columns.titles);
    return title;
}

// One record in `form`, with its line end.
inline std::string FormRecord(std::string_view form, Random& random, const SampleColumns& columns) {
    const std::string& date = random.Pick(columns.dates);
    const std::string& weeks = random.Pick(columns.weeks);
    std::string title = random.Pick(columns.titles);
    const std::string& artist = random.Pick(columns.artists);
    const std::string& kind = random.Pick(columns.kinds);
    const std::string& extra = random.Pick(columns.extras);

    auto join = [](const std::vector<std::string>& fields, const char* separator, const char* lineEnd) {
        std::string line;
        for (std::size_t i = 0; i < fields.size(); ++i) {
            if (i > 0) line += separator;
            line += fields[i];
        }
        return line + lineEnd;
    };
    auto shipped = [&](const std::string& theTitle, const char* separator, const char* lineEnd) {
        return join({AsShipped(date), weeks, AsShipped(theTitle), AsShipped(artist), kind, AsShipped(extra)}, separator,
                    lineEnd);
    };

    if (form == "quoted") {
        return join({Quoted(date), weeks, Quoted(title), Quoted(artist), Quoted(kind), Quoted(extra)}, ",", "\r\n");
    }
    if (form == "all-quoted") {
        return join({Quoted(date), Quoted(weeks), Quoted(title), Quoted(artist), Quoted(kind), Quoted(extra)}, ",",
                    "\r\n");
    }
    if (form == "long-quoted") {
        const std::string rest = shipped("", ",", "\r\n");
        const std::size_t target = 130 + random.Next(171);  // 130 to 300 bytes
        const std::size_t room = target > rest.size() + 2 ? target - rest.size() - 2 : 1;
        std::string joined = LongTitle(random, columns, room, ", ");
        while (joined.find('"') != std::string::npos) joined = LongTitle(random, columns, room, ", ");
        joined.resize(room);
        while (joined.size() > 1 && (joined.back() == ' ' || joined.back() == ',')) joined.pop_back();
        return shipped('"' + joined + '"', ",", "\r\n");  // quoted here, so not again
    }
    if (form == "blanks") {
        return join({AsShipped(date), weeks, Quoted(title), Quoted(artist), kind, AsShipped(extra)}, ", ", "\r\n");
    }
    if (form == "spaced") {
        return join({AsShipped(date), weeks, Quoted(title), Quoted(artist), kind, AsShipped(extra)}, " , ", "\r\n");
    }
    if (form == "cr") return shipped(title, ",", "\r");
    auto unquoted = [](std::string text) {
        std::replace(text.begin(), text.end(), ',', ';');
        return text;
    };
    if (form == "tabs") {
        return join({unquoted(date), weeks, unquoted(title), unquoted(artist), kind, unquoted(extra)}, ",\t", "\r\n");
    }
    if (form == "two-byte") {
        std::string line;
        for (char byte :
             join({unquoted(date), weeks, unquoted(title), unquoted(artist), kind, unquoted(extra)}, ",", "\r\n")) {
            line += {byte, '\0'};
        }
        return line;
    }
    if (form == "nuls") {
        std::string line = shipped(title, ",", "");
        line.append(16 - (line.size() + 2) % 16, '\0');
        return line + "\r\n";
    }
    if (form == "long") {
        std::string joined = LongTitle(random, columns, 129 + random.Next(272), " / ");
        joined.resize(std::min<std::size_t>(joined.size(), 400));
        return shipped(joined, ",", "\r\n");
    }
    if (form == "quoted-crlf") {
        if (title.find('"') == std::string::npos) {
            std::size_t middle = title.find(' ', title.size() / 2);
            if (middle == std::string::npos) middle = title.size() / 2;
            title = '"' + title.substr(0, middle) + "\r\n" + title.substr(middle) + '"';
        }
        return shipped(title, ",", "\r\n");
    }
    return shipped(title, ",", "\r\n");  // "shipped" and "eof"
}

// About `bytes` bytes of whole records in `form`: a block of about 4 MiB of
// records, repeated, cut at a record's end; "eof" ends with a 1Ah. Returns the
// number of records written.
inline std::uint64_t WriteForm(std::FILE* out, std::string_view form, const SampleColumns& columns,
                               std::uint64_t bytes) {
    constexpr std::size_t kBlockBytes = 4 << 20;
    Random random;
    std::vector<std::string> block;
    std::size_t blockBytes = 0;
    while (blockBytes < kBlockBytes) {
        block.push_back(FormRecord(form, random, columns));
        blockBytes += block.back().size();
    }
    std::uint64_t written = 0;
    std::uint64_t records = 0;
    std::string chunk;
    while (written < bytes) {
        chunk.clear();
        for (const std::string& record : block) {
            if (written + chunk.size() >= bytes) break;
            chunk += record;
            ++records;
        }
        if (std::fwrite(chunk.data(), 1, chunk.size(), out) != chunk.size()) {
            std::perror("write");
            std::exit(1);
        }
        written += chunk.size();
    }
    if (form == "eof") std::fputc(kEndOfData, out);
    return records;
}

}  // namespace tunario::bench
