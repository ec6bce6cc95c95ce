// The field-by-field reader: the grammar of the hits file applied byte by
// byte, exact for every input. The record scan leaves every record it does
// not take to it.
#pragma once

#include "search/hit_record.h"
#include "search/hits_file.h"

namespace tunario {

// Reads the next six fields into `record`, field by field.
void ReadFields(HitsFile& file, HitRecord& record);

}  // namespace tunario
