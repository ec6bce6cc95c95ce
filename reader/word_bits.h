// Steps on 64-bit words used as masks of the bytes of a block: bit i tells
// about byte i.
#pragma once

#include <cstddef>
#include <cstdint>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace tunario {

// The bytes of a block: one bit of a word each.
inline constexpr std::size_t kBlock = 64;

// Bits 0 to `count` - 1, `count` below 64.
inline std::uint64_t BitsBelow(std::size_t count) { return (std::uint64_t{1} << count) - 1; }

// The lowest set bit of `bits` (0 for none). Negating a word in two's
// complement (~bits + 1) flips every bit above its lowest set one and keeps
// that one, so the two share only it.
inline std::uint64_t LowestBit(std::uint64_t bits) { return bits & (~bits + 1); }

// The lowest run of consecutive set bits of `bits`. Adding the lowest set
// bit carries through that run, clearing it and setting the bit above; the
// bits of `bits` that the sum no longer has are the run.
inline std::uint64_t LowestRun(std::uint64_t bits) { return bits & ~(bits + LowestBit(bits)); }

// `a` + `b` + `carry`; whether it carries out of the top bit. (One add with
// carry on x86-64.) Adding a mask of run starts to a mask of runs carries
// each start to the end of its run, across words by the carry.
inline bool AddWithCarry(std::uint64_t a, std::uint64_t b, bool carry, std::uint64_t& sum) {
#if defined(__x86_64__)
    unsigned long long result;
    const bool out = _addcarry_u64(carry, a, b, &result) != 0;
    sum = result;
    return out;
#else
    std::uint64_t partial;
    const bool first = __builtin_add_overflow(a, b, &partial);
    const bool second = __builtin_add_overflow(partial, std::uint64_t{carry}, &sum);
    return first || second;
#endif
}

// `a` - `b` - `borrow`; whether it borrows past the top bit. (One subtract
// with borrow on x86-64.) With a bit in `b` at each interval's first byte and
// one in `a` after its last, the difference is the bytes of the intervals,
// an interval left open at the top borrowing into the next word.
inline bool SubtractWithBorrow(std::uint64_t a, std::uint64_t b, bool borrow, std::uint64_t& difference) {
#if defined(__x86_64__)
    unsigned long long result;
    const bool out = _subborrow_u64(borrow, a, b, &result) != 0;
    difference = result;
    return out;
#else
    std::uint64_t partial;
    const bool first = __builtin_sub_overflow(a, b, &partial);
    const bool second = __builtin_sub_overflow(partial, std::uint64_t{borrow}, &difference);
    return first || second;
#endif
}

// `bits` moved up by one, bit 63 of the word before coming in at bit 0.
inline std::uint64_t FollowingBytes(std::uint64_t bits, std::uint64_t before) { return (bits << 1) | (before >> 63); }

}  // namespace tunario
