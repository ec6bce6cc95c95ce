// Fetching the hits file's bytes one at a time through its buffer: the
// primitive under the field-by-field reader and the end test.
#pragma once

#include "reader/hits_file.h"

namespace tunario {

inline constexpr int kEnd = -1;  // what a fetch gives at the end of the data

// Reads the next part of the file into the buffer; false at the end of the data.
bool Refill(HitsFile& file);

// The end flag is set at `position`: no byte is fetched again, not even the
// rest of the buffer after a 1Ah (rule "1Ah"). A 1Ah stays the next byte, so
// that `ReadOffset` tells where the data ended.
inline void SeeEnd(HitsFile& file) {
    file.endSeen = true;
    file.filled = file.position;
}

// One byte, or kEnd at the end of the data (rule "1Ah": a 1Ah byte is the end).
inline int Fetch(HitsFile& file) {
    if (file.position == file.filled && !Refill(file)) return kEnd;
    const unsigned char byte = file.buffer[file.position];
    if (byte == kEndOfData) {
        SeeEnd(file);
        return kEnd;
    }
    ++file.position;
    return byte;
}

// Delivers the byte last fetched once more. Only ever follows a fetch that
// delivered a byte, so that byte is still in the buffer.
inline void StepBack(HitsFile& file) { --file.position; }

}  // namespace tunario
