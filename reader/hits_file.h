// The reader of "tunario.del": comma-delimited text, six fields per record,
// read strictly from the first byte on, one record at a time. A 1Ah byte or
// the end of the file ends the data, and so does a tail of nothing but
// blanks and line ends before them; every problem ends the program through
// `Fail`.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "reader/hit_record.h"
#include "reader/scan_index.h"

namespace tunario {

// Bytes read from the file at a time.
inline constexpr std::size_t kHitsBufferSize = 64 * 1024;

// The byte that ends the data wherever it stands (Ctrl-Z).
inline constexpr unsigned char kEndOfData = 0x1A;

// The longest text a field may collect; a longer one ends the program with
// "Out of string space" (rule "Field limit" in ARCHITECTURE.md). (A fuzz
// build makes it small, so that the failure is reached with short inputs.)
#if defined(TUNARIO_LONGEST_FIELD_TEXT)
inline constexpr std::size_t kLongestFieldText = TUNARIO_LONGEST_FIELD_TEXT;
#else
inline constexpr std::size_t kLongestFieldText = 32767;
#endif

// The longest record, from its first byte to the end of its line end, that
// the record scan reads and the record skip passes; a longer one goes to the
// field-by-field reader. No field of a record this short reaches the field
// limit, and a scan that comes to nothing never costs more than a few dozen
// blocks.
inline constexpr std::size_t kLongestScannedRecord = kLongestFieldText < 4096 ? kLongestFieldText : 4096;

// The buffer is this much longer than the file data it holds: the record
// scan reads up to this many bytes from any position before the end of the
// data, in whole blocks and without a bounds check. The bytes past the data
// are never taken for data.
inline constexpr std::size_t kHitsBufferPadding = 64;

struct HitsFile {
    HitsFile() = default;
    HitsFile(const HitsFile&) = delete;
    HitsFile& operator=(const HitsFile&) = delete;
    ~HitsFile();

    int fd = -1;                               // -1 while closed
    std::size_t bufferSize = kHitsBufferSize;  // taken by `Open`; tests make it tiny
    std::unique_ptr<unsigned char[]> buffer;   // bufferSize + kHitsBufferPadding bytes, only while open
    std::size_t position = 0;                  // the next byte to fetch; one back is the step-back
    std::size_t filled = 0;                    // bytes of `buffer` holding file data
    std::uint64_t bufferStart = 0;             // the offset in the file of buffer[0]
    std::uint64_t dataAhead = 0;               // the end test found a byte of data at this offset
    bool endSeen = true;                       // the end flag; a closed file has no data
    std::string numberText;                    // the number field's collected bytes
    ScanIndex scanIndex;                       // the record scan's index of the buffer
    std::string cleanTexts[5];                 // the record scan's texts that held bytes the grammar drops
};

// Closes the hits file if it is open.
void CloseAll(HitsFile& file);

// Opens "tunario.del" in the current directory for reading from its first byte.
void Open(HitsFile& file);

// Opens `name` in the same way ("tunario.del" is the program's only file).
void Open(HitsFile& file, const char* name);

// The end test where the next byte does not settle it: no byte left in the
// buffer, or a blank, TAB, CR, LF, NUL or other control byte next. (Only
// `AtEnd` calls it; it is declared here for `AtEnd` to be inline.)
bool AtEndLookingAhead(HitsFile& file);

// True when the data are exhausted: at the end of the file, at a 1Ah byte,
// or where nothing but blanks, TABs, CRs, LFs and NULs remain before either
// (an editor's blank lines after the last record: rule "Blank tail" in
// ARCHITECTURE.md); then the end flag is set.
// Consumes nothing. A search asks this once per record, so the usual answer,
// a byte above the blank waiting in the buffer, is given here without a call.
inline bool AtEnd(HitsFile& file) {
    if (file.position < file.filled && file.buffer[file.position] > ' ') return false;
    return AtEndLookingAhead(file);
}

// Reads the next six fields into `record`.
void ReadRecord(HitsFile& file, HitRecord& record);

// The offset in the file of the next byte a fetch would deliver: after a
// failure, where reading stopped; once the data have ended, where they ended
// (the file's size, the offset of the 1Ah byte, or where a blank tail begins).
std::uint64_t ReadOffset(const HitsFile& file);

}  // namespace tunario
