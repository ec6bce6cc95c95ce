// The record scan's index of the buffer: where the fields end, found a few
// 64-byte blocks at a time ahead of the records. In this grammar the fields
// follow one another without gaps and every field ends at one separator (a
// comma or a CR outside quotes), whichever record it belongs to, so the
// separators can be listed before anyone asks for a record; the scan then
// takes six of them per record. Fields that need more than cutting out of
// the buffer (blanks or TABs to drop) are listed as well, and fields whose
// bytes the grammar may read otherwise than the masks say (a misplaced
// quote, an LF that the field drops, a NUL, a 1Ah) are marked.
//
// Only the end of the buffer's data stops the index. Past a misplaced quote
// its separators may be wrong, but none of them is ever taken: the quote
// marks the field that holds it, the scan's closer look declines that record
// (ARCHITECTURE.md, "The reader's three paths"), the field-by-field reader
// reads it, and the index starts afresh at the next record, whose first
// byte stands outside quotes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "reader/shape_carries.h"
#include "reader/word_bits.h"

namespace tunario {

struct HitsFile;

struct ScanIndex {
    static constexpr std::size_t kNowhere = ~std::size_t{0};
    static constexpr std::size_t kBlocksAtOnce = 8;
    // Room for the entries a record has not taken yet, a batch of blocks
    // with a separator in every byte, the positions written past the last
    // (eight at a time), and the sentinel.
    static constexpr std::size_t kCapacity = 8 + kBlocksAtOnce * kBlock + 8 + 1;

    std::size_t from = kNowhere;         // where the next record starts; ends[next] is its first field's end
    std::size_t scanned = 0;             // the buffer is indexed up to here
    bool stopped = true;                 // nothing more can be indexed in this buffer
    std::uint32_t ends[kCapacity] = {};  // separators' positions in the buffer, ends[next] to ends[count - 1]
    unsigned next = 0;
    unsigned count = 0;
    std::uint32_t marked[kCapacity] = {};  // separators of fields marked for a closer look; then a sentinel
    unsigned markedNext = 0;
    unsigned markedCount = 0;
    std::uint32_t trims[kCapacity] = {};  // blanks and TABs that start a field, blanks that end one; a sentinel
    unsigned trimsNext = 0;
    unsigned trimsCount = 0;

    ShapeCarries carries;     // what carries over from one block to the next
    bool markBefore = false;  // a field marked for a closer look goes on
};

// Where the field after the separator at `end` of `buffer` starts: after
// it and, for a CR, after the LF that follows it (rule "Field ends" in
// ARCHITECTURE.md).
inline std::size_t AfterSeparator(const unsigned char* buffer, std::size_t end) {
    return end + 1 + (buffer[end] == '\r' && buffer[end + 1] == '\n');
}

// Starts the index afresh at the file's position: the next record's start.
void RestartScanIndex(HitsFile& file);

// The buffer has changed under the index: it starts afresh when next asked.
inline void ForgetScanIndex(ScanIndex& index) { index.from = ScanIndex::kNowhere; }

// Indexes the next `blocks` blocks of the buffer (at most kBlocksAtOnce),
// keeping the entries no record has taken yet; sets `stopped` at the end of
// the buffer's data. Called only when fewer than six separators are left.
void ExtendScanIndex(HitsFile& file, std::size_t blocks);

// The ways of computing the blocks' bit masks: eight bytes to a word, SSE2,
// AVX2, AVX-512 and NEON.
enum class ScanKernel { kPortable, kSse2, kAvx2, kAvx512, kNeon };

// The kernels this build and this processor can run; the last, the fastest,
// is the one used unless `UseScanKernel` says otherwise.
std::vector<ScanKernel> RunnableScanKernels();

// Makes the index use `kernel`, one of the runnable ones (tests and
// benchmarks compare them).
void UseScanKernel(ScanKernel kernel);

ScanKernel ScanKernelInUse();

const char* ScanKernelName(ScanKernel kernel);

}  // namespace tunario
