#include "reader/record_skip.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>

#include "reader/block_shape.h"
#include "reader/scan_index.h"
#include "reader/text_match.h"
#include "reader/word_bits.h"

namespace tunario {

namespace {

constexpr std::size_t kBlock = 64;

// A record longer than this is left to the usual reading, which may fail it
// for a field over the length limit.
constexpr std::size_t kLongestSkippedRecord = 4096;

static_assert(kHitsBufferPadding >= kBlock - 1, "the key tests read up to 63 bytes past a block");

// Bits j of a word with j % 6 == `rest`.
constexpr std::uint64_t EverySixth(unsigned rest) {
    std::uint64_t bits = 0;
    for (unsigned j = rest; j < 64; j += 6) bits |= std::uint64_t{1} << j;
    return bits;
}

// kOrdinals[phase][field]: which of a block's separators (in order) end
// `field` of a record when the first of them ends field `phase`.
constexpr auto kOrdinals = [] {
    std::array<std::array<std::uint64_t, 6>, 6> ordinals{};
    for (unsigned phase = 0; phase < 6; ++phase) {
        for (unsigned field = 0; field < 6; ++field) ordinals[phase][field] = EverySixth((field + 6 - phase) % 6);
    }
    return ordinals;
}();

// A block's separators sorted by the field of a record that each ends, the
// first of them ending field `phase`.
template <typename Kernel>
inline std::array<std::uint64_t, 6> SortByField(std::uint64_t separators, unsigned phase) {
    std::array<std::uint64_t, 6> ending{};
    if constexpr (Kernel::kDeposits) {
        for (unsigned field = 0; field < 6; ++field)
            ending[field] = Kernel::Deposit(kOrdinals[phase][field], separators);
    } else {
        for (unsigned field = phase; separators != 0;
             separators &= separators - 1, field = field == 5 ? 0 : field + 1) {
            ending[field] |= separators & (~separators + 1);
        }
    }
    return ending;
}

// Whether `byte` may stand in a weeks number that the skip passes.
inline bool NumberByte(unsigned char byte) {
    return (byte >= '0' && byte <= '9') || byte == '\t' || byte == '"' || byte == '\0';
}

// The digits of the weeks number whose bytes run up to `at`, back to `from`
// at most.
inline unsigned DigitsBefore(const unsigned char* from, const unsigned char* at) {
    unsigned digits = 0;
    for (; at != from && NumberByte(at[-1]); --at) digits += at[-1] >= '0' && at[-1] <= '9';
    return digits;
}

// The fifth of the `digits` in each run of `number` bytes, where the run at
// bit 0 goes on from the block before with `digitsBefore` digits.
inline std::uint64_t FifthDigits(std::uint64_t number, std::uint64_t digits, unsigned digitsBefore) {
    std::uint64_t fifth = 0;
    for (std::uint64_t runs = number; runs != 0;) {
        const std::uint64_t run = runs & ~(runs + (runs & (~runs + 1)));
        std::uint64_t counted = digits & run;
        for (unsigned passed = (run & 1) != 0 ? digitsBefore : 0; passed < 4 && counted != 0; ++passed) {
            counted &= counted - 1;
        }
        fifth |= counted & (~counted + 1);
        runs &= ~run;
    }
    return fifth;
}

// Whether the weeks number whose bytes start at `number` may read as a value
// that `filter` wants. Its digits, TABs and NULs read as the number of its
// digits (NULs are dropped from a number, TABs passed over), ended by a
// comma, a blank or a CR; a quote before its first digit makes it 0. Any
// other byte, or the end of the data, leaves it to the reading.
inline bool MayMatch(const unsigned char* number, const unsigned char* end, const KeyFilter& filter) {
    int value = 0;
    bool digits = false;
    for (; number != end && value <= 9999; ++number) {
        const unsigned char byte = *number;
        if (byte >= '0' && byte <= '9') {
            value = value * 10 + (byte - '0');
            digits = true;
        } else if (byte == ',' || byte == ' ' || byte == '\r') {
            break;
        } else if (byte == '"' && !digits) {
            value = 0;
            break;
        } else if (byte != '\t' && byte != '\0') {
            return true;
        }
    }
    return number == end || value > 9999 || (value >= filter.low && value <= filter.high);
}

// The starts, among `starts`, of the weeks numbers that may read as a value
// that `filter` wants.
inline std::uint64_t NumbersThatMayMatch(const unsigned char* block, std::uint64_t starts, const unsigned char* end,
                                         const KeyFilter& filter) {
    std::uint64_t wanted = 0;
    for (; starts != 0; starts &= starts - 1) {
        if (MayMatch(block + std::countr_zero(starts), end, filter)) wanted |= starts & (~starts + 1);
    }
    return wanted;
}

// Where the record after the separator at `end` starts: after it and, for a
// CR, the LF after it.
inline std::size_t After(const unsigned char* buffer, std::size_t end) {
    return end + 1 + (buffer[end] == '\r' && buffer[end + 1] == '\n');
}

// The highest bit set of `bits`, not 0.
inline std::size_t HighestBit(std::uint64_t bits) { return 63 - static_cast<std::size_t>(std::countl_zero(bits)); }

// The record scan's blocks, from the file's position on, with what each block
// makes of the records: which of its separators end which field (by their
// count from the first record's start), the bytes of every weeks field and
// of every searched field. The skip goes on past the last record that ends
// in a block whose bytes all pass; the first byte that does not stops it at
// the start of the record that holds it.
template <typename Kernel, RecordField kSearched>
inline void SkipWith(HitsFile& file, const KeyFilter& filter) {
    static_assert(kSearched == RecordField::Date || kSearched == RecordField::Weeks ||
                  kSearched == RecordField::Title || kSearched == RecordField::Artist);
    constexpr auto searchedField = static_cast<unsigned>(kSearched);
    // The separator before the searched field: for the date, the end of the
    // record before.
    constexpr unsigned fieldBefore = (searchedField + 5) % 6;
    // A copy the loop's stores cannot touch, so that the tests stay in registers.
    const KeyFilter key = filter;
    // Where the searched field drops bytes: the key's first byte, with its
    // second right after it or one byte on.
    const ByteTest firstByteOnly[3] = {key.tests[0], {}, {}};
    const ByteTest secondNext[3] = {key.tests[0], key.tests[1], {}};
    const ByteTest secondOneOn[3] = {key.tests[0], {key.tests[1].mask, key.tests[1].value, 2}, {}};
    const unsigned char* const buffer = file.buffer.get();
    constexpr std::size_t kNoEnd = ~std::size_t{0};
    std::size_t lastEnd = kNoEnd;  // the separator that ends the last record passed
    ShapeCarries before;
    unsigned phase = 0;  // the field that the block's first separator ends
    // The first block starts a record, so a date starts at its first byte.
    std::uint64_t searchedOpenBefore = kSearched == RecordField::Date ? std::uint64_t{1} << 63 : 0;
    std::uint64_t weeksOpenBefore = 0, numberBefore = 0, runStartsBefore = 0;
    bool weeksBorrow = false, searchedBorrow = false, gapCarry = false;
    // What the rare bytes of the block before leave to this one.
    constexpr std::uint64_t kStrayAtEnd = 1, kCountingOn = 2, kDroppingBefore = 4;
    std::uint64_t rareBefore = 0;
    // Whole blocks only, and the byte after them data too (an LF may belong
    // to a CR at a block's end).
    for (std::size_t base = file.position; base + kBlock < file.filled; base += kBlock) {
        if (base - (lastEnd == kNoEnd ? file.position : lastEnd) > kLongestSkippedRecord) break;
        const unsigned char* const block = buffer + base;
        const BlockMasks masks = Kernel::Scan(block);
        const BlockShape shape = ShapeOf<Kernel>(masks, before);
        const std::array<std::uint64_t, 6> ending = SortByField<Kernel>(shape.separators, phase);
        phase = (phase + static_cast<unsigned>(std::popcount(shape.separators))) % 6;

        // The weeks fields: blanks, then up to four digits, TABs, NULs and
        // quotes, then blanks. The number is read from the first byte after
        // the blanks to the next blank, and only blanks may follow it; with
        // four digits at most it cannot overflow. NULs are dropped from it. A
        // quote in it is ordinary, and the misplaced quotes leave only a
        // first one, closed before the blanks: "12" reads as 0, as files with
        // every field quoted have it.
        std::uint64_t weeks;
        weeksBorrow = SubtractWithBorrow(ending[1], FollowingBytes(ending[0], weeksOpenBefore), weeksBorrow, weeks);
        weeksOpenBefore = ending[0];
        const std::uint64_t number = weeks & ~shape.lineEnds & ~masks.blanks;
        const std::uint64_t afterNumber = FollowingBytes(number, numberBefore);
        numberBefore = number;
        const std::uint64_t digits = Kernel::Digits(block);
        std::uint64_t trouble = number & ~(digits | masks.tabs | masks.quotes | masks.controls);
        // Blanks after a number's byte are carried to the byte after them,
        // which must not be a number's byte again.
        std::uint64_t afterGaps;
        gapCarry = AddWithCarry(afterNumber & masks.blanks, masks.blanks, gapCarry, afterGaps);
        trouble |= afterGaps & number;
        const std::uint64_t runStarts = number & ~afterNumber;

        trouble |= MisplacedQuotes(masks, shape);
        // The searched fields: the key may start where its byte tests pass.
        // The weeks search looks at the numbers instead, each from its start.
        std::uint64_t searched = 0, searchedStarts = 0;
        if constexpr (kSearched == RecordField::Weeks) {
            trouble |= NumbersThatMayMatch(block, runStarts, buffer + file.filled, key);
        } else {
            searchedStarts = FollowingBytes(ending[fieldBefore], searchedOpenBefore);
            searchedBorrow = SubtractWithBorrow(ending[searchedField], searchedStarts, searchedBorrow, searched);
            searchedOpenBefore = ending[fieldBefore];
            trouble |= Kernel::Passing(block, key.tests) & searched;
        }

        // With one run per field, a run's fifth byte is its start's fourth
        // after.
        const auto fifthBytes = [&] { return number & ((runStarts << 4) | (runStartsBefore >> 60)); };
        if ((masks.controls | shape.strays | rareBefore) == 0) [[likely]] {
            trouble |= fifthBytes();
        } else {
            // NULs, 1Ahs and LFs outside quotes, here or in the block before.
            // A 1Ah ends the data.
            trouble |= Kernel::Equal(block, kEndOfData);
            // An LF outside quotes is dropped from its field and parts
            // nothing, unless a CR follows it at once, which then ends
            // nothing.
            trouble |= masks.returns & ((shape.strays << 1) | (rareBefore & kStrayAtEnd));
            // Where NULs stand in a weeks number, its digits are counted up
            // to its end rather than its bytes.
            const bool goesOn = (number & afterNumber & 1) != 0;
            const bool counting = (number & masks.controls) != 0 || ((rareBefore & kCountingOn) != 0 && goesOn);
            trouble |= counting ? FifthDigits(number, digits, goesOn ? DigitsBefore(buffer + file.position, block) : 0)
                                : fifthBytes();
            // Where the searched field holds NULs or LFs, which its value
            // drops, the key's bytes may stand further apart than the tests
            // take them. Its first byte is tested, and its second on the
            // first byte after it that is kept, where that is one of the next
            // two (in files of two bytes a character, the next but one). A key
            // that starts in the block before, in a field that runs on into
            // this one, was tested there as if nothing were dropped.
            const std::uint64_t dropped = masks.controls | shape.strays;
            const bool dropping = (dropped & searched) != 0;
            if (dropping) {
                const std::uint64_t nextDropped = (dropped >> 1) | (std::uint64_t{1} << 63);  // unknown: dropped
                const std::uint64_t nextTwoDropped = nextDropped & ((dropped >> 2) | (std::uint64_t{3} << 62));
                const std::uint64_t keyStarts = Kernel::Passing(block, secondNext) |
                                                (nextDropped & ~nextTwoDropped & Kernel::Passing(block, secondOneOn)) |
                                                (nextTwoDropped & Kernel::Passing(block, firstByteOnly));
                trouble |=
                    (keyStarts & searched) | ((rareBefore & kDroppingBefore) != 0 ? 0 : searched & ~searchedStarts & 1);
            }
            rareBefore = (shape.strays >> 63) | (counting && (number >> 63) != 0 ? kCountingOn : 0) |
                         (dropping ? kDroppingBefore : 0);
        }
        runStartsBefore = runStarts;

        std::uint64_t recordEnds = ending[5];
        if (trouble != 0) recordEnds &= BitsBelow(static_cast<std::size_t>(std::countr_zero(trouble)));
        lastEnd = recordEnds != 0 ? base + HighestBit(recordEnds) : lastEnd;
        if (trouble != 0) break;
    }
    if (lastEnd != kNoEnd) file.position = After(buffer, lastEnd);
}

// Each kernel's skip is compiled as one function for each searched field,
// its kernel inlined; the AVX2 one for that processor.
template <typename Kernel>
[[gnu::always_inline]] inline void SkipFor(HitsFile& file, const KeyFilter& filter) {
    switch (filter.field) {
    case RecordField::Date:
        return SkipWith<Kernel, RecordField::Date>(file, filter);
    case RecordField::Weeks:
        return SkipWith<Kernel, RecordField::Weeks>(file, filter);
    case RecordField::Title:
        return SkipWith<Kernel, RecordField::Title>(file, filter);
    default:
        return SkipWith<Kernel, RecordField::Artist>(file, filter);
    }
}

[[gnu::flatten]] void SkipPortable(HitsFile& file, const KeyFilter& filter) { SkipFor<PortableKernel>(file, filter); }

#if defined(__SSE2__)
[[gnu::flatten]] void SkipSse2(HitsFile& file, const KeyFilter& filter) { SkipFor<Sse2Kernel>(file, filter); }
#endif

#if defined(TUNARIO_HAS_AVX2_KERNEL)
[[gnu::target("avx2,pclmul,bmi,bmi2,popcnt"), gnu::flatten]] void SkipAvx2(HitsFile& file, const KeyFilter& filter) {
    SkipFor<Avx2Kernel>(file, filter);
}

[[gnu::target("avx2,pclmul,bmi,popcnt"), gnu::flatten]] void SkipAvx2WithoutDeposit(HitsFile& file,
                                                                                    const KeyFilter& filter) {
    SkipFor<Avx2KernelWithoutDeposit>(file, filter);
}

// Whether PDEP is there and fast: not on AMD's processors before Zen 3.
const bool gFastDeposit = [] {
    __builtin_cpu_init();  // may run before the library's own initialisation
    return __builtin_cpu_supports("bmi2") && !__builtin_cpu_is("amdfam15h") && !__builtin_cpu_is("amdfam17h");
}();

[[gnu::target("avx512f,avx512bw,avx2,pclmul,bmi,bmi2,popcnt"), gnu::flatten]] void SkipAvx512(HitsFile& file,
                                                                                              const KeyFilter& filter) {
    SkipFor<Avx512Kernel>(file, filter);
}
#endif

#if defined(TUNARIO_HAS_NEON_KERNEL)
[[gnu::flatten]] void SkipNeon(HitsFile& file, const KeyFilter& filter) { SkipFor<NeonKernel>(file, filter); }
#endif

ByteTest KeyByteTest(std::string_view upperKey, std::size_t offset) {
    const FoldedByte folded = Folded(static_cast<unsigned char>(upperKey[offset]));
    return {folded.mask, folded.value, offset};
}

}  // namespace

KeyFilter FilterForWeeks(int low, int high) { return {RecordField::Weeks, {}, low, high}; }

KeyFilter FilterFor(RecordField field, std::string_view upperKey) {
    KeyFilter filter{field, {}};
    if (!upperKey.empty()) filter.tests[0] = KeyByteTest(upperKey, 0);
    if (upperKey.size() >= 2) filter.tests[1] = KeyByteTest(upperKey, 1);
    if (upperKey.size() >= 3) filter.tests[2] = KeyByteTest(upperKey, std::min<std::size_t>(upperKey.size() - 1, 63));
    return filter;
}

void SkipRecordsWithout(HitsFile& file, const KeyFilter& filter) {
    const ScanIndex& index = file.scanIndex;
    if (index.from == file.position && index.count - index.next >= 6) return;
    switch (ScanKernelInUse()) {
#if defined(TUNARIO_HAS_AVX2_KERNEL)
    case ScanKernel::kAvx2:
        return gFastDeposit ? SkipAvx2(file, filter) : SkipAvx2WithoutDeposit(file, filter);
    case ScanKernel::kAvx512:
        return SkipAvx512(file, filter);
#endif
#if defined(__SSE2__)
    case ScanKernel::kSse2:
        return SkipSse2(file, filter);
#endif
#if defined(TUNARIO_HAS_NEON_KERNEL)
    case ScanKernel::kNeon:
        return SkipNeon(file, filter);
#endif
    default:
        return SkipPortable(file, filter);
    }
}

}  // namespace tunario
