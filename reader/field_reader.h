// The field-by-field reader: the grammar of the hits file applied byte by
// byte, exact for every input. The record scan leaves every record it does
// not take to it.
#pragma once

#include "reader/hit_record.h"
#include "reader/hits_file.h"

namespace tunario {

// Reads the next six fields into `record`, field by field.
void ReadFields(HitsFile& file, HitRecord& record);

// The fields of a record, in file order.
enum class RecordField { Date, Weeks, Title, Artist, Kind, Extra };

// Reads the next field into its place in `record`, exactly as `ReadFields`
// reads it there; six calls in file order read one record. For a caller that
// must know where each field stands in the file (`ReadOffset` between them).
void ReadField(HitsFile& file, HitRecord& record, RecordField field);

}  // namespace tunario
