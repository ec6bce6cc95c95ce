// Reading only the wanted records gives the same records, the same views of
// the unwanted ones and the same failure as reading every record.
#include <gtest/gtest.h>

#include "console/failure.h"
#include "reader/read_record_if.h"
#include "tests/support/record_line.h"
#include "tests/support/temp_directory.h"

namespace tunario {
namespace {

using testing::RecordLine;
using testing::TempDirectory;

TEST(ReadRecordIfTest, StoresOnlyWantedRecordsAndFailsAlike) {
    TempDirectory directory;
    // The fifth record has only four fields. Reading it runs out of input, so the loop can only
    // end by that failure.
    directory.Write("tunario.del",
                    "08/04/58,2,Poor Little Fool,Ricky Nelson,s,Imperial\r\n"
                    "11/30/63,3,\"Hold, Your Hand\",The Beatles,s,Capitol\r\n"  // quoted: read field by field
                    "02/26/83,37,Thriller,Michael Jackson,a,\r\n"
                    "12/01/85,3,Beat It,Beat Street,a,\r\n"
                    "01/01/99,4,Cut Short,Beat Nobody\r\n");
    HitsFile file;
    Open(file);
    HitRecord record;
    std::vector<std::string> seen, stored;
    try {
        while (!AtEnd(file)) {
            std::string view;
            // The predicate sees every record, wanted or not. The captured view therefore fills
            // `seen` for all four whole records, while `record` is read only when the predicate
            // says yes.
            const bool wanted = ReadRecordIf(file, record, [&](const RecordView& r) {
                view = RecordLine(r);
                // "The Beatles" and "Beat Street" contain "Beat". The cut record with "Beat
                // Nobody" fails before its view is ever given.
                return r.artist.find("Beat") != std::string_view::npos;
            });
            seen.push_back(view);
            // `record` holds a new value only when the record is wanted, so it is copied only
            // then.
            if (wanted) stored.push_back(RecordLine(record));
        }
        FAIL() << "the cut record did not fail";
    } catch (const ProgramEnd& end) {
        EXPECT_EQ(end.number, kInputPastEndOfFile);
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"08/04/58|2|Poor Little Fool|Ricky Nelson|s|Imperial",
                                              "11/30/63|3|Hold, Your Hand|The Beatles|s|Capitol",
                                              "02/26/83|37|Thriller|Michael Jackson|a|",
                                              "12/01/85|3|Beat It|Beat Street|a|"}));
    EXPECT_EQ(stored, (std::vector<std::string>{"11/30/63|3|Hold, Your Hand|The Beatles|s|Capitol",
                                                "12/01/85|3|Beat It|Beat Street|a|"}));
}

}  // namespace
}  // namespace tunario
