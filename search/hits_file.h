// The reader of "tunario.del": comma-delimited text, six fields per record,
// read strictly from the first byte on, one record at a time. A 1Ah byte or
// the end of the file ends the data; every problem ends the program through
// `Fail`.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "search/hit_record.h"

namespace tunario {

// Bytes read from the file at a time.
inline constexpr std::size_t kHitsBufferSize = 256 * 1024;

// The byte that ends the data wherever it stands (Ctrl-Z).
inline constexpr unsigned char kEndOfData = 0x1A;

// The longest text a field may collect; a longer one ends the program with
// "Out of string space".
inline constexpr std::size_t kLongestFieldText = 32767;

struct HitsFile {
    HitsFile() = default;
    HitsFile(const HitsFile&) = delete;
    HitsFile& operator=(const HitsFile&) = delete;
    ~HitsFile();

    int fd = -1;                                // -1 while closed
    std::size_t bufferSize = kHitsBufferSize;   // taken by `Open`; tests make it tiny
    std::unique_ptr<unsigned char[]> buffer;    // held only while open; padded past bufferSize
    std::size_t position = 0;                   // the next byte to fetch; one back is the step-back
    std::size_t filled = 0;                     // bytes of `buffer` holding file data
    std::uint64_t bufferStart = 0;              // the offset in the file of buffer[0]
    bool endSeen = true;                        // the end flag; a closed file has no data
    std::string numberText;                     // the number field's collected bytes
};

// Closes the hits file if it is open.
void CloseAll(HitsFile& file);

// Opens "tunario.del" in the current directory for reading from its first byte.
void Open(HitsFile& file);

// Opens `name` in the same way ("tunario.del" is the program's only file).
void Open(HitsFile& file, const char* name);

// `AtEnd` when the buffer's next byte cannot settle it: at the end of the
// buffered data, or at a 1Ah byte.
bool AtEndPastBuffer(HitsFile& file);

// True when the data are exhausted; consumes nothing. A search asks this once
// per record, so the usual answer, a byte other than 1Ah waiting in the
// buffer, is given here without a call.
inline bool AtEnd(HitsFile& file) {
    if (file.position < file.filled && file.buffer[file.position] != kEndOfData) return false;
    return AtEndPastBuffer(file);
}

// Reads the next six fields into `record`.
void ReadRecord(HitsFile& file, HitRecord& record);

// The fields of a record, in file order.
enum class RecordField { Date, Weeks, Title, Artist, Kind, Extra };

// Reads the next field into its place in `record`, exactly as `ReadRecord`
// reads it there; six calls in file order read one record. For a caller that
// must know where each field stands in the file.
void ReadField(HitsFile& file, HitRecord& record, RecordField field);

// The offset in the file of the next byte a fetch would deliver: after a
// failure, where reading stopped; once the data have ended, where they ended
// (the file's size, or the offset of the 1Ah byte).
std::uint64_t ReadOffset(const HitsFile& file);

}  // namespace tunario
