// Passing over the records that a search cannot want, without listing their
// fields: most records of a search are of this kind, and a record is passed
// once the scan of its blocks shows that it reads as the scan takes it, that
// nothing in it can end the reading, and that the searched field cannot hold
// what the search wants.
#pragma once

#include <string_view>

#include "reader/block_masks.h"
#include "reader/field_reader.h"
#include "reader/hits_file.h"

namespace tunario {

// What a search looks for. In a text field (the title or the artist, or the
// date for the year search), tests on its bytes: the key's first byte, its
// second, and its last (or the one 63 bytes on, for a longer key), each at
// its distance from the first, with the letters a to z folded; where they do
// not all pass, the key does not start. In the weeks, the range of values.
struct KeyFilter {
    RecordField field;  // Date, Weeks, Title or Artist
    ByteTest tests[3];
    int low = 1, high = 0;  // the weeks wanted, from 1 on: a number read as 0 is never wanted
};

KeyFilter FilterFor(RecordField field, std::string_view upperKey);

// The weeks search's filter for the values from `low` (1 or more) to `high`.
KeyFilter FilterForWeeks(int low, int high);

// Passes over the records from the file's position (a record's first byte)
// on that cannot be wanted (their `field` cannot hold the key, or their
// weeks read as a value outside the range) and that the field-by-field
// reader reads whole, without a failure, before the end of the data. Some
// of them the record scan declines (weeks such as 1<TAB>2 or
// holding NULs), which costs the skip nothing to vouch for. It stops at the
// first record it cannot vouch for, and at the last few of the buffer's
// data, which the reading then takes as usual (ARCHITECTURE.md, "The
// reader's three paths"). Passes nothing while the scan index holds the
// next record ready, so that where many records need a closer look the
// index is not built twice over.
void SkipRecordsWithout(HitsFile& file, const KeyFilter& filter);

}  // namespace tunario
