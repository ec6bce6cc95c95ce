#include "reader/record_skip.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <type_traits>

#include "reader/block_shape.h"
#include "reader/scan_index.h"
#include "reader/text_match.h"
#include "reader/word_bits.h"

namespace tunario {

namespace {

static_assert(kHitsBufferPadding >= kBlock - 1, "the key tests read the next block, whose first byte is data");
static_assert(kLongestScannedRecord > kBlock + 1, "a record that starts in a block and ends in it is never too long");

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
// first of them ending field `phase`: every field ends at one separator
// (rule "Field ends" in ARCHITECTURE.md, as the rules named below).
template <typename Kernel>
inline std::array<std::uint64_t, 6> SortByField(std::uint64_t separators, unsigned phase) {
    std::array<std::uint64_t, 6> ending{};
    if constexpr (Kernel::kDeposits) {
        for (unsigned field = 0; field < 6; ++field)
            ending[field] = Kernel::Deposit(kOrdinals[phase][field], separators);
    } else {
        for (unsigned field = phase; separators != 0;
             separators &= separators - 1, field = field == 5 ? 0 : field + 1) {
            ending[field] |= LowestBit(separators);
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
        const std::uint64_t run = LowestRun(runs);
        std::uint64_t counted = digits & run;
        for (unsigned passed = (run & 1) != 0 ? digitsBefore : 0; passed < 4 && counted != 0; ++passed) {
            counted &= counted - 1;
        }
        fifth |= LowestBit(counted);
        runs &= ~run;
    }
    return fifth;
}

// The highest bit set of `bits`, not 0.
inline std::size_t HighestBit(std::uint64_t bits) { return 63 - static_cast<std::size_t>(std::countl_zero(bits)); }

// One block of the skip: its bytes, their masks, what they make of the
// fields, and which of its separators end which field of a record (by their
// count from the skip's first record). Each check below takes a block in
// two ways: as most blocks are, or, `kRare`, where NULs, 1Ahs or LFs outside
// quotes stand in it or a check carries something from the block before.
struct SkipBlock {
    const unsigned char* bytes;
    BlockMasks masks;
    BlockShape shape;
    std::array<std::uint64_t, 6> ending;
};

// Rule "Weeks". The weeks fields: blanks, then up to four digits, TABs, NULs
// and quotes, then blanks. The number is read from the first byte after the
// blanks to the next blank, and only blanks may follow it; with four digits at
// most it cannot overflow. NULs are dropped from it (rule "Dropped bytes"). A
// quote in it is ordinary, and the misplaced quotes leave only a first one,
// closed before the blanks: "12" reads as 0, as files with every field quoted
// have it. A weeks field with neither a digit nor a quote stops the skip: the
// record may be one of blanks, TABs, line ends and NULs alone, which the end
// test takes for the blank tail that ends the data (rule "Blank tail"). (The
// rules' table in ARCHITECTURE.md says how the scan and the field-by-field
// reader read weeks.)
template <typename Kernel>
class WeeksCheck {
public:
    explicit WeeksCheck(const unsigned char* skipStart) : skipStart_(skipStart) {}

    // 1 when it carries something from the block before, which makes the next block a rare one.
    std::uint64_t Carrying() const { return countingOn_; }

    // After `Trouble`: the first bytes of the block's numbers.
    std::uint64_t NumberStarts() const { return runStartsBefore_; }

    // After `Trouble`: the block's digits.
    std::uint64_t Digits() const { return digits_; }

    // The bytes of the block's weeks fields that stop the skip.
    template <bool kRare>
    std::uint64_t Trouble(const SkipBlock& block) {
        const BlockMasks& masks = block.masks;
        std::uint64_t weeks;
        borrow_ = SubtractWithBorrow(block.ending[1], FollowingBytes(block.ending[0], openBefore_), borrow_, weeks);
        openBefore_ = block.ending[0];
        const std::uint64_t number = weeks & ~block.shape.lineEnds & ~masks.blanks;
        const std::uint64_t afterNumber = FollowingBytes(number, numberBefore_);
        numberBefore_ = number;
        const std::uint64_t digits = digits_ = Kernel::Within(block.bytes, '0', '9');
        std::uint64_t trouble = number & ~(digits | masks.tabs | masks.quotes | masks.controls);
        // Blanks after a number's byte are carried to the byte after them,
        // which must not be a number's byte again.
        std::uint64_t afterGaps;
        gapCarry_ = AddWithCarry(afterNumber & masks.blanks, masks.blanks, gapCarry_, afterGaps);
        trouble |= afterGaps & number;
        // A digit or a quote is carried to the separator of its field.
        std::uint64_t holding;
        holdingCarry_ = AddWithCarry(weeks & (digits | masks.quotes), ~block.shape.separators, holdingCarry_, holding);
        trouble |= block.ending[1] & ~holding;
        // A fifth digit may overflow. With one run of number bytes per field,
        // a run's fifth byte is its start's fourth after; where NULs stand in
        // a number, its digits are counted up to its end rather than its
        // bytes.
        const std::uint64_t runStarts = number & ~afterNumber;
        const auto fifthBytes = [&] { return number & ((runStarts << 4) | (runStartsBefore_ >> 60)); };
        if constexpr (!kRare) {
            trouble |= fifthBytes();
        } else {
            const bool goesOn = (number & afterNumber & 1) != 0;
            const bool counting = (number & masks.controls) != 0 || (countingOn_ && goesOn);
            trouble |= counting ? FifthDigits(number, digits, goesOn ? DigitsBefore(skipStart_, block.bytes) : 0)
                                : fifthBytes();
            countingOn_ = counting && (number >> 63) != 0;
        }
        runStartsBefore_ = runStarts;
        return trouble;
    }

private:
    const unsigned char* skipStart_;
    std::uint64_t openBefore_ = 0;       // separators that end a date, in the block before
    bool borrow_ = false;                // a weeks field runs on from the block before
    std::uint64_t numberBefore_ = 0;     // the number bytes of the block before
    bool gapCarry_ = false;              // blanks after a number's byte run on
    bool holdingCarry_ = false;          // a weeks field that holds a digit or a quote runs on
    std::uint64_t runStartsBefore_ = 0;  // the first bytes of the numbers of the block before
    std::uint64_t digits_ = 0;           // the digits of the block
    bool countingOn_ = false;            // a number whose digits are counted runs on
};

// Rule "Text search" and rule "Year search". The searched fields: the key may
// start where its byte tests pass. Where the field holds NULs or LFs, which its
// value drops (rule "Dropped bytes"), the key's bytes may stand further apart
// than the tests take them: its first byte is tested, and its second on the
// first byte after it that is kept, where that is one of the next two (in files
// of two bytes a character, the next but one). Where dropped and kept bytes
// alternate from the first byte on, as in files of two bytes a character, the
// key's last byte is tested too, every other byte on, so that a key whose first
// letters begin many fields still passes them. A key that starts in the block
// before, in a field that runs on into this one, was tested there as if nothing
// were dropped, which stops the skip. The year search looks at the date, the
// field after the record before.
template <typename Kernel, RecordField kSearched>
class KeyCheck {
    static constexpr auto kField = static_cast<unsigned>(kSearched);
    static constexpr unsigned kFieldBefore = (kField + 5) % 6;

public:
    explicit KeyCheck(const KeyFilter& filter)
        : tests_{filter.tests[0], filter.tests[1], filter.tests[2]},
          firstByteOnly_{filter.tests[0], {}, {}},
          secondNext_{filter.tests[0], filter.tests[1], {}},
          secondOneOn_{filter.tests[0], {filter.tests[1].mask, filter.tests[1].value, 2}, {}},
          everyOther_{filter.tests[0],
                      {filter.tests[1].mask, filter.tests[1].value, 2},
                      {filter.tests[2].mask, filter.tests[2].value, 2 * filter.tests[2].offset}},
          lastByte_(filter.tests[2].offset >= 2 && 2 * filter.tests[2].offset < kBlock ? filter.tests[2].offset : 0) {}

    // 1 when it carries something from the block before, which makes the next block a rare one.
    std::uint64_t Carrying() const { return droppingBefore_; }

    // The bytes of the block's searched fields where the key may start.
    template <bool kRare>
    std::uint64_t Trouble(const SkipBlock& block) {
        std::uint64_t searched;
        const std::uint64_t starts = FollowingBytes(block.ending[kFieldBefore], openBefore_);
        borrow_ = SubtractWithBorrow(block.ending[kField], starts, borrow_, searched);
        openBefore_ = block.ending[kFieldBefore];
        std::uint64_t trouble = Kernel::Passing(block.bytes, tests_) & searched;
        if constexpr (kRare) {
            const std::uint64_t dropped = block.masks.controls | block.shape.strays;
            const bool dropping = (dropped & searched) != 0;
            if (dropping) {
                const std::uint64_t firsts = Kernel::Passing(block.bytes, firstByteOnly_) & searched;
                if (firsts != 0) trouble |= StartsAcrossDroppedBytes(block, dropped, firsts);
                trouble |= droppingBefore_ ? 0 : searched & ~starts & 1;
            }
            droppingBefore_ = dropping;
        }
        return trouble;
    }

private:
    // Of `firsts`, where the key's first byte passes, the bytes where the key
    // may start when the field drops the `dropped` bytes of the block. Of the
    // next block's bytes only NULs are known to be dropped and only bytes
    // other than NUL, LF and 1Ah to be kept (an LF is dropped outside quotes
    // only); further on nothing is known.
    std::uint64_t StartsAcrossDroppedBytes(const SkipBlock& block, std::uint64_t dropped, std::uint64_t firsts) const {
        const unsigned char* next = block.bytes + kBlock;
        const std::uint64_t droppedNext = Kernel::Equal(next, 0);
        const std::uint64_t keptNext = ~(droppedNext | Kernel::Equal(next, '\n') | Kernel::Equal(next, kEndOfData));
        // Bit p: byte p + 1, or bytes p + 1 and p + 2, may be dropped.
        const std::uint64_t nextDropped = (dropped >> 1) | (~keptNext << 63);
        const std::uint64_t nextTwoDropped = nextDropped & ((dropped >> 2) | (~keptNext << 62));
        std::uint64_t secondOneOn = firsts & nextDropped & ~nextTwoDropped & Kernel::Passing(block.bytes, secondOneOn_);
        const std::uint64_t lastByteFails =
            lastByte_ != 0 ? secondOneOn & ~Kernel::Passing(block.bytes, everyOther_) : 0;
        if (lastByteFails != 0) {
            // Bit q: byte q + 1 dropped and byte q + 2 kept, in this block and the next.
            const std::uint64_t pairs = ((dropped >> 1) | (droppedNext << 63)) & ((~dropped >> 2) | (keptNext << 62));
            const std::uint64_t pairsNext = (droppedNext >> 1) & (keptNext >> 2);
            // Bit q: byte q or q + 1 ends a field, in this block and the next,
            // whose separators are known where no quote stands in it or is
            // open at this block's end.
            const std::uint64_t separators = block.shape.separators;
            const std::uint64_t separatorsNext = (block.shape.inside >> 63) == 0 && Kernel::Equal(next, '"') == 0
                                                     ? Kernel::Equal(next, ',') | Kernel::Equal(next, '\r')
                                                     : 0;
            const std::uint64_t ending = separators | (separators >> 1) | (separatorsNext << 63);
            const std::uint64_t endingNext = separatorsNext | (separatorsNext >> 1);
            for (std::uint64_t starts = lastByteFails; starts != 0; starts &= starts - 1) {
                const auto start = static_cast<unsigned>(std::countr_zero(starts));
                if (AlternatesToTheEnd(Window(pairs, pairsNext, start), Window(ending, endingNext, start))) {
                    secondOneOn &= ~LowestBit(starts);
                }
            }
        }
        return firsts & (Kernel::Passing(block.bytes, secondNext_) | secondOneOn | nextTwoDropped);
    }

    // Bits `start` on of the 128 bits of `low` and `high`.
    static std::uint64_t Window(std::uint64_t low, std::uint64_t high, unsigned start) {
        return start == 0 ? low : (low >> start) | (high << (kBlock - start));
    }

    // Whether, from a key's first byte, dropped and kept bytes alternate up to
    // its last byte (bit 2k of `pairs`: its byte k is followed by a dropped
    // byte, then a kept one), so that its bytes stand every other byte; or up
    // to its field's end (bit 2k of `ending`: byte 2k or 2k + 1 ends the
    // field), before which it no longer fits.
    bool AlternatesToTheEnd(std::uint64_t pairs, std::uint64_t ending) const {
        constexpr std::uint64_t kEveryOtherBit = 0x5555555555555555;
        const std::uint64_t steps = kEveryOtherBit & BitsBelow(2 * lastByte_ - 1);
        const std::uint64_t broken = ~pairs & steps;
        const std::uint64_t ended = ending & steps;
        return broken == 0 || (ended != 0 && std::countr_zero(ended) <= std::countr_zero(broken));
    }

    // Copies the loop's stores cannot touch, so that the tests stay in registers.
    const ByteTest tests_[3];
    const ByteTest firstByteOnly_[3];
    const ByteTest secondNext_[3];
    const ByteTest secondOneOn_[3];
    const ByteTest everyOther_[3];  // the first, the second and the last byte, every other byte on
    // The key's last byte where it is its third or later and every other
    // byte on stands within the 64 bytes that a test reaches; otherwise 0.
    const std::size_t lastByte_;
    // Separators that end the field before the searched one, in the block
    // before; the skip starts at a record's first byte, where a date starts.
    std::uint64_t openBefore_ = kSearched == RecordField::Date ? std::uint64_t{1} << 63 : 0;
    bool borrow_ = false;          // a searched field runs on from the block before
    bool droppingBefore_ = false;  // the block before dropped bytes from a searched field
};

// Rule "Weeks search". The weeks search's test, in place of the key's: the
// weeks numbers that may read as a value of its range, each read from its first
// byte. Digits, TABs and NULs read as the number of the digits (NULs are
// dropped from a number, TABs passed over), ended by a comma, a blank or a CR;
// a quote before the first digit makes it 0, as files with every field quoted
// have it. Any other byte (an LF, which the number keeps; a quote after a
// digit), or the end of the data, leaves the record to the reading.
// `WeeksCheck` has already stopped the skip at any other shape of the weeks.
template <typename Kernel>
class RangeCheck {
public:
    RangeCheck(const KeyFilter& filter, const WeeksCheck<Kernel>& weeks, const unsigned char* dataEnd)
        : low_(filter.low), high_(filter.high), weeks_(weeks), dataEnd_(dataEnd), leading_(LeadingDigits()) {}

    std::uint64_t Carrying() const { return 0; }

    // The first bytes of the block's numbers whose value may be wanted; after
    // the weeks check of the same block.
    template <bool kRare>
    std::uint64_t Trouble(const SkipBlock& block) const {
        const unsigned char* const bytes = block.bytes;
        const std::uint64_t starts = weeks_.NumberStarts();
        if constexpr (kRare || !Kernel::kComparesCheaply) return ReadOneByOne(bytes, starts);
        // Where the block holds no NUL and no LF that a field drops, a number
        // that the other checks pass is digits and TABs, or quoted (read as
        // 0, which no range holds), and its value has at most four digits:
        // its first digit tells whether it may be wanted. Only the numbers
        // whose first digit a wanted value may have are read one by one. A
        // number's leading TABs are passed over, unless they run on into the
        // next block.
        const std::uint64_t tabs = block.masks.tabs;
        std::uint64_t afterTabs;
        const bool tabsRunOn = AddWithCarry(starts & tabs, tabs, false, afterTabs);
        const std::uint64_t firsts = (starts | afterTabs) & ~tabs;
        const std::uint64_t leading = Kernel::Equal(bytes, '0') | Kernel::Within(bytes, leading_.low, leading_.high);
        std::uint64_t toRead = firsts & ~block.masks.quotes & ~(weeks_.Digits() & ~leading);
        if (tabsRunOn) toRead |= std::uint64_t{1} << HighestBit(starts & tabs);
        return ReadOneByOne(bytes, toRead);
    }

private:
    // Bytes from `low` to `high`; 7Fh alone, which is no digit, for none.
    struct DigitRange {
        unsigned char low = 0x7F, high = 0x7F;
    };

    // The digits from 1 to 9 that begin a wanted value of up to four digits,
    // from the lowest to the highest of them (0 may begin any value).
    DigitRange LeadingDigits() const {
        DigitRange leading;
        for (int digit = 9; digit >= 1; --digit) {
            for (int first = digit, last = digit; first <= 9999; first *= 10, last = last * 10 + 9) {
                if (first > high_ || last < low_) continue;
                leading.low = static_cast<unsigned char>('0' + digit);
                if (leading.high == 0x7F) leading.high = leading.low;
            }
        }
        return leading;
    }

    // Of the numbers that start at `starts`, those whose value may be wanted.
    std::uint64_t ReadOneByOne(const unsigned char* bytes, std::uint64_t starts) const {
        std::uint64_t wanted = 0;
        for (; starts != 0; starts &= starts - 1) {
            if (MayBeWanted(bytes + std::countr_zero(starts))) wanted |= LowestBit(starts);
        }
        return wanted;
    }

    bool MayBeWanted(const unsigned char* number) const {
        // Most numbers are one or two digits and a comma: read without a
        // branch that the number of digits would make hard to foresee.
        if (dataEnd_ - number >= 3) [[likely]] {
            const auto digit = [](unsigned char byte) { return static_cast<unsigned char>(byte - '0') <= 9; };
            const auto ends = [](unsigned char byte) { return byte == ',' || byte == ' ' || byte == '\r'; };
            const bool one = digit(number[0]) && ends(number[1]);
            const bool two = digit(number[0]) && digit(number[1]) && ends(number[2]);
            if (one || two) {
                const int first = number[0] - '0';
                const int value = two ? first * 10 + (number[1] - '0') : first;
                return value >= low_ && value <= high_;
            }
        }
        return MayBeWantedByteByByte(number);
    }

    bool MayBeWantedByteByByte(const unsigned char* number) const {
        int value = 0;
        bool digits = false;
        for (; number != dataEnd_ && value <= 9999; ++number) {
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
        return number == dataEnd_ || value > 9999 || (value >= low_ && value <= high_);
    }

    int low_, high_;
    const WeeksCheck<Kernel>& weeks_;
    const unsigned char* dataEnd_;
    DigitRange leading_;  // the first digits, other than 0, of the wanted values
};

// The bytes that the grammar reads otherwise than the block's shape says: a
// 1Ah, which ends the data (rule "1Ah"); a misplaced quote (rule "Quotes");
// and a CR right after an LF that a field drops, which ends nothing
// (rule "CR after a dropped LF": the one exception to the LFs outside
// quotes, which are otherwise dropped and part nothing).
class StrayBytesCheck {
public:
    // 1 when it carries something from the block before, which makes the next block a rare one.
    std::uint64_t Carrying() const { return lineFeedAtEnd_; }

    template <typename Kernel, bool kRare>
    std::uint64_t Trouble(const SkipBlock& block) {
        std::uint64_t trouble = MisplacedQuotes(block.masks, block.shape);
        if constexpr (kRare) {
            trouble |= Kernel::Equal(block.bytes, kEndOfData);
            trouble |= block.masks.returns & ((block.shape.strays << 1) | std::uint64_t{lineFeedAtEnd_});
            lineFeedAtEnd_ = (block.shape.strays >> 63) != 0;
        }
        return trouble;
    }

private:
    bool lineFeedAtEnd_ = false;  // the block before ends in an LF that its field drops
};

// The record scan's blocks, from the file's position on, with what each block
// makes of the records. The skip goes on past the last record that ends in a
// block whose bytes all pass the checks; the first byte that does not stops
// it at the start of the record that holds it. Inlined into each kernel's
// function below, so that it is compiled with that kernel's instructions: a
// copy of its own, which the compiler may otherwise make of a function this
// large, would be compiled without them and call each of the kernel's steps
// out of line.
template <typename Kernel, RecordField kSearched>
[[gnu::always_inline]] inline void SkipWith(HitsFile& file, const KeyFilter& filter) {
    static_assert(kSearched == RecordField::Date || kSearched == RecordField::Weeks ||
                  kSearched == RecordField::Title || kSearched == RecordField::Artist);
    const unsigned char* const buffer = file.buffer.get();
    WeeksCheck<Kernel> weeks(buffer + file.position);
    using WantedCheck =
        std::conditional_t<kSearched == RecordField::Weeks, RangeCheck<Kernel>, KeyCheck<Kernel, kSearched>>;
    const auto wanted = [&] {
        if constexpr (kSearched == RecordField::Weeks) {
            return RangeCheck<Kernel>(filter, weeks, buffer + file.filled);
        } else {
            return KeyCheck<Kernel, kSearched>(filter);
        }
    };
    WantedCheck key = wanted();
    StrayBytesCheck strays;
    constexpr std::size_t kNoEnd = ~std::size_t{0};
    std::size_t lastEnd = kNoEnd;  // the separator that ends the last record passed
    ShapeCarries before;
    unsigned phase = 0;  // the field that the block's first separator ends
    // Whole blocks only, and the byte after them data too (an LF may belong
    // to a CR at a block's end).
    for (std::size_t base = file.position; base + kBlock < file.filled; base += kBlock) {
        SkipBlock block;
        block.bytes = buffer + base;
        block.masks = Kernel::Scan(block.bytes);
        block.shape = ShapeOf<Kernel>(block.masks, before);
        block.ending = SortByField<Kernel>(block.shape.separators, phase);
        // Longer records are left to the usual reading (rule "Field limit").
        // Only the first record that ends in a block can be too long: the
        // others start in it.
        if (base + kBlock + 1 - (lastEnd == kNoEnd ? file.position : lastEnd + 1) > kLongestScannedRecord)
            [[unlikely]] {
            const std::size_t recordStart = lastEnd == kNoEnd ? file.position : AfterSeparator(buffer, lastEnd);
            if (block.ending[5] == 0 ||
                AfterSeparator(buffer, base + static_cast<std::size_t>(std::countr_zero(block.ending[5]))) -
                        recordStart >
                    kLongestScannedRecord) {
                break;
            }
        }
        phase = (phase + static_cast<unsigned>(std::popcount(block.shape.separators))) % 6;

        std::uint64_t trouble;
        if ((block.masks.controls | block.shape.strays | weeks.Carrying() | key.Carrying() | strays.Carrying()) == 0)
            [[likely]] {
            trouble = weeks.template Trouble<false>(block);  // first: the range check reads its numbers
            trouble |= key.template Trouble<false>(block) | strays.template Trouble<Kernel, false>(block);
        } else {
            trouble = weeks.template Trouble<true>(block);
            trouble |= key.template Trouble<true>(block) | strays.template Trouble<Kernel, true>(block);
        }
        std::uint64_t recordEnds = block.ending[5];
        if (trouble != 0) recordEnds &= BitsBelow(static_cast<std::size_t>(std::countr_zero(trouble)));
        lastEnd = recordEnds != 0 ? base + HighestBit(recordEnds) : lastEnd;
        if (trouble != 0) break;
    }
    if (lastEnd != kNoEnd) file.position = AfterSeparator(buffer, lastEnd);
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
