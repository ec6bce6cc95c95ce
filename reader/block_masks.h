// Bit masks of the bytes that shape a record, 64 bytes at a time: bit i of
// each mask tells about byte i of the block. Five kernels compute them: eight
// bytes at a time in a 64-bit word on any machine, sixteen at a time with
// SSE2 (every x86-64) or NEON (every aarch64), thirty-two at a time with AVX2
// and the whole block at once with AVX-512, the last two where the processor
// has them.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define TUNARIO_HAS_AVX2_KERNEL 1
#endif

#if defined(__SSE2__) || defined(TUNARIO_HAS_AVX2_KERNEL)
#include <immintrin.h>
#endif

#if defined(__aarch64__) && defined(__ARM_NEON) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
#define TUNARIO_HAS_NEON_KERNEL 1
#include <arm_neon.h>
#endif

namespace tunario {

struct BlockMasks {
    std::uint64_t quotes = 0;
    std::uint64_t commas = 0;
    std::uint64_t returns = 0;    // CR
    std::uint64_t lineFeeds = 0;  // LF
    std::uint64_t blanks = 0;
    std::uint64_t tabs = 0;
    std::uint64_t controls = 0;  // NUL, which the reader drops, and 1Ah, which ends the data
};

// A test of one byte of a text against one of a key, `offset` bytes on:
// passed when (byte & mask) == value. Mask and value 0 pass every byte.
struct ByteTest {
    unsigned char mask = 0;
    unsigned char value = 0;
    std::size_t offset = 0;  // below 64
};

// Bit i is set when an odd number of the bits 0 to i of `quotes` are set:
// from each opening quote up to, not including, its closing quote.
inline std::uint64_t PrefixXor(std::uint64_t quotes) {
    quotes ^= quotes << 1;
    quotes ^= quotes << 2;
    quotes ^= quotes << 4;
    quotes ^= quotes << 8;
    quotes ^= quotes << 16;
    quotes ^= quotes << 32;
    return quotes;
}

// Each byte of the block tested in a 64-bit word of eight, byte i of the
// block in bits 8i to 8i + 7 whatever the machine's byte order; a byte's
// answer is bit 7 of its byte of the word until the eight are gathered.
struct PortableKernel {
    static BlockMasks Scan(const unsigned char* block) {
        BlockMasks masks;
        for (unsigned k = 0; k < 8; ++k) {
            const std::uint64_t word = Word(block + 8 * k);
            const unsigned shift = 8 * k;
            masks.quotes |= Gather(ZeroBytes(word ^ Spread('"'))) << shift;
            masks.commas |= Gather(ZeroBytes(word ^ Spread(','))) << shift;
            masks.returns |= Gather(ZeroBytes(word ^ Spread('\r'))) << shift;
            masks.lineFeeds |= Gather(ZeroBytes(word ^ Spread('\n'))) << shift;
            masks.blanks |= Gather(ZeroBytes(word ^ Spread(' '))) << shift;
            masks.tabs |= Gather(ZeroBytes(word ^ Spread('\t'))) << shift;
            masks.controls |= Gather(ZeroBytes(word) | ZeroBytes(word ^ Spread(0x1A))) << shift;
        }
        return masks;
    }
    static std::uint64_t InsideQuotes(std::uint64_t quotes) { return PrefixXor(quotes); }
    static constexpr bool kCountsBits = false;  // no instruction for it everywhere
    static constexpr bool kDeposits = false;
    // Whether a few more comparisons of the whole block cost less than a
    // branch that goes wrong: with 32 or 64 bytes a comparison, not with 16
    // or 8, which take four or eight and their joining.
    static constexpr bool kComparesCheaply = false;

    static std::uint64_t Equal(const unsigned char* block, unsigned char wanted) {
        std::uint64_t bits = 0;
        for (unsigned k = 0; k < 8; ++k) bits |= Gather(ZeroBytes(Word(block + 8 * k) ^ Spread(wanted))) << (8 * k);
        return bits;
    }
    // Bit i is set when low <= block[i] <= high, for low <= high <= 7Fh.
    static std::uint64_t Within(const unsigned char* block, unsigned char low, unsigned char high) {
        std::uint64_t bits = 0;
        for (unsigned k = 0; k < 8; ++k) bits |= Gather(WithinBytes(Word(block + 8 * k), low, high)) << (8 * k);
        return bits;
    }
    // Bit i is set when the bytes at i plus each test's offset pass the
    // three tests; reads up to block[63 + the largest offset].
    static std::uint64_t Passing(const unsigned char* block, const ByteTest (&tests)[3]) {
        std::uint64_t bits = 0;
        for (unsigned k = 0; k < 8; ++k) {
            std::uint64_t passed = kHighBits;
            for (const ByteTest& test : tests) {
                passed &= ZeroBytes((Word(block + test.offset + 8 * k) & Spread(test.mask)) ^ Spread(test.value));
            }
            bits |= Gather(passed) << (8 * k);
        }
        return bits;
    }

private:
    static constexpr std::uint64_t kHighBits = 0x8080808080808080;

    static constexpr std::uint64_t Spread(unsigned char byte) { return std::uint64_t{0x0101010101010101} * byte; }

    // Eight bytes from `at`, the first in the lowest bits.
    static std::uint64_t Word(const unsigned char* at) {
        std::uint64_t word;
        std::memcpy(&word, at, sizeof word);
        if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
        return word;
    }
    // Bit 7 of each byte set where that byte of `word` is 0. Each byte's low
    // seven bits plus 7Fh carry into its bit 7 unless they are all 0, never
    // into the next byte.
    static std::uint64_t ZeroBytes(std::uint64_t word) {
        return ~(((word & ~kHighBits) + ~kHighBits) | word) & kHighBits;
    }
    // Bit 7 of each byte set where that byte of `word` is from `low` to
    // `high` (at most 7Fh): its bit 7 clear and its low seven bits, which
    // added to 80h - low reach 80h and added to 7Fh - high stay below it;
    // neither sum carries into the next byte.
    static std::uint64_t WithinBytes(std::uint64_t word, unsigned char low, unsigned char high) {
        const std::uint64_t sevenBits = word & ~kHighBits;
        return (sevenBits + Spread(0x80 - low)) & ~(sevenBits + Spread(0x7F - high)) & ~word & kHighBits;
    }
    // Bit 7 of byte i moved to bit i. The multiplication puts each of them in
    // the top byte at its own place, and no two of its partial products meet.
    static std::uint64_t Gather(std::uint64_t highBits) { return ((highBits >> 7) * 0x0102040810204080) >> 56; }
};

#if defined(__SSE2__)

struct Sse2Kernel {
    static BlockMasks Scan(const unsigned char* block) {
        BlockMasks masks;
        for (int k = 0; k < 4; ++k) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block + 16 * k));
            const auto bits = [&](char byte) {
                const __m128i hits = _mm_cmpeq_epi8(bytes, _mm_set1_epi8(byte));
                return std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(hits))} << (16 * k);
            };
            masks.quotes |= bits('"');
            masks.commas |= bits(',');
            masks.returns |= bits('\r');
            masks.lineFeeds |= bits('\n');
            masks.blanks |= bits(' ');
            masks.tabs |= bits('\t');
            masks.controls |= bits(0) | bits(0x1A);
        }
        return masks;
    }
    static std::uint64_t InsideQuotes(std::uint64_t quotes) { return PrefixXor(quotes); }
    static constexpr bool kCountsBits = false;  // POPCNT came after SSE2
    static constexpr bool kDeposits = false;    // and PDEP later still
    static constexpr bool kComparesCheaply = false;

    static std::uint64_t Equal(const unsigned char* block, unsigned char wanted) {
        return Bits(block,
                    [&](__m128i bytes) { return _mm_cmpeq_epi8(bytes, _mm_set1_epi8(static_cast<char>(wanted))); });
    }
    static std::uint64_t Within(const unsigned char* block, unsigned char low, unsigned char high) {
        return Bits(block, [&](__m128i bytes) {
            // byte - low, taken without sign, is at most high - low exactly
            // when it is the smaller of the two.
            const __m128i offsets = _mm_sub_epi8(bytes, _mm_set1_epi8(static_cast<char>(low)));
            return _mm_cmpeq_epi8(_mm_min_epu8(offsets, _mm_set1_epi8(static_cast<char>(high - low))), offsets);
        });
    }
    static std::uint64_t Passing(const unsigned char* block, const ByteTest (&tests)[3]) {
        std::uint64_t bits = 0;
        for (int k = 0; k < 4; ++k) {
            __m128i passed = _mm_set1_epi8(-1);
            for (const ByteTest& test : tests) {
                const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block + 16 * k + test.offset));
                const __m128i masked = _mm_and_si128(bytes, _mm_set1_epi8(static_cast<char>(test.mask)));
                passed = _mm_and_si128(passed, _mm_cmpeq_epi8(masked, _mm_set1_epi8(static_cast<char>(test.value))));
            }
            bits |= std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(passed))} << (16 * k);
        }
        return bits;
    }

private:
    template <typename Test>
    static std::uint64_t Bits(const unsigned char* block, Test test) {
        std::uint64_t bits = 0;
        for (int k = 0; k < 4; ++k) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block + 16 * k));
            bits |= std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(test(bytes)))} << (16 * k);
        }
        return bits;
    }
};

#endif

#if defined(TUNARIO_HAS_AVX2_KERNEL)

// Compiled for AVX2, carry-less multiplication, POPCNT and BMI (and BMI2
// for `Deposit`) whatever the build's target; run only where the processor
// has them.
struct Avx2Kernel {
    [[gnu::target("avx2")]] static BlockMasks Scan(const unsigned char* block) {
        const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(block));
        const __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(block + 32));
        BlockMasks masks;
        masks.quotes = Bits(low, high, '"');
        masks.commas = Bits(low, high, ',');
        masks.returns = Bits(low, high, '\r');
        masks.lineFeeds = Bits(low, high, '\n');
        masks.blanks = Bits(low, high, ' ');
        masks.tabs = Bits(low, high, '\t');
        masks.controls = Bits(low, high, 0) | Bits(low, high, 0x1A);
        return masks;
    }
    // The prefix XOR as one multiplication without carries by all ones.
    [[gnu::target("pclmul")]] static std::uint64_t InsideQuotes(std::uint64_t quotes) {
        const __m128i product =
            _mm_clmulepi64_si128(_mm_set_epi64x(0, static_cast<long long>(quotes)), _mm_set1_epi8(-1), 0);
        return static_cast<std::uint64_t>(_mm_cvtsi128_si64(product));
    }

    // Counting bits, and trailing zeros with 64 for none, as single
    // instructions without a branch.
    static constexpr bool kCountsBits = true;
    [[gnu::target("popcnt")]] static int CountBits(std::uint64_t bits) { return __builtin_popcountll(bits); }
    [[gnu::target("bmi")]] static int TrailingZeros(std::uint64_t bits) { return static_cast<int>(_tzcnt_u64(bits)); }

    // The bits of `pattern` put, in order, where `mask` has its bits: one
    // PDEP (run only where the processor has it as a fast instruction).
    static constexpr bool kDeposits = true;
    static constexpr bool kComparesCheaply = true;
    [[gnu::target("bmi2")]] static std::uint64_t Deposit(std::uint64_t pattern, std::uint64_t mask) {
        return _pdep_u64(pattern, mask);
    }

    [[gnu::target("avx2")]] static std::uint64_t Equal(const unsigned char* block, unsigned char wanted) {
        const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(block));
        const __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(block + 32));
        return Bits(low, high, static_cast<char>(wanted));
    }
    [[gnu::target("avx2")]] static std::uint64_t Within(const unsigned char* block, unsigned char low,
                                                        unsigned char high) {
        return Join(WithinBytes(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(block)), low, high),
                    WithinBytes(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(block + 32)), low, high));
    }
    [[gnu::target("avx2")]] static std::uint64_t Passing(const unsigned char* block, const ByteTest (&tests)[3]) {
        __m256i low = _mm256_set1_epi8(-1);
        __m256i high = low;
        for (const ByteTest& test : tests) {
            const __m256i mask = _mm256_set1_epi8(static_cast<char>(test.mask));
            const __m256i value = _mm256_set1_epi8(static_cast<char>(test.value));
            const unsigned char* const at = block + test.offset;
            const __m256i lowBytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
            const __m256i highBytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + 32));
            low = _mm256_and_si256(low, _mm256_cmpeq_epi8(_mm256_and_si256(lowBytes, mask), value));
            high = _mm256_and_si256(high, _mm256_cmpeq_epi8(_mm256_and_si256(highBytes, mask), value));
        }
        return Join(low, high);
    }

private:
    // byte - low, taken without sign, is at most high - low exactly when it
    // is the smaller of the two.
    [[gnu::target("avx2"), gnu::always_inline]] static __m256i WithinBytes(__m256i bytes, unsigned char low,
                                                                           unsigned char high) {
        const __m256i offsets = _mm256_sub_epi8(bytes, _mm256_set1_epi8(static_cast<char>(low)));
        return _mm256_cmpeq_epi8(_mm256_min_epu8(offsets, _mm256_set1_epi8(static_cast<char>(high - low))), offsets);
    }
    [[gnu::target("avx2"), gnu::always_inline]] static std::uint64_t Join(__m256i low, __m256i high) {
        const auto lowBits = static_cast<std::uint32_t>(_mm256_movemask_epi8(low));
        const auto highBits = static_cast<std::uint32_t>(_mm256_movemask_epi8(high));
        return std::uint64_t{lowBits} | std::uint64_t{highBits} << 32;
    }

    [[gnu::target("avx2"), gnu::always_inline]] static std::uint64_t Bits(__m256i low, __m256i high, char byte) {
        const __m256i wanted = _mm256_set1_epi8(byte);
        return Join(_mm256_cmpeq_epi8(low, wanted), _mm256_cmpeq_epi8(high, wanted));
    }
};

// The AVX2 kernel for processors whose PDEP is slow: AMD's before Zen 3 run
// it in microcode, dozens of times slower than a loop over the bits.
struct Avx2KernelWithoutDeposit : Avx2Kernel {
    static constexpr bool kDeposits = false;
};

// Compiled for AVX-512 (byte instructions) besides what the AVX2 kernel
// needs: each mask comes from one comparison of the whole block.
struct Avx512Kernel : Avx2Kernel {
    [[gnu::target("avx512f,avx512bw")]] static BlockMasks Scan(const unsigned char* block) {
        const __m512i bytes = _mm512_loadu_si512(block);
        BlockMasks masks;
        masks.quotes = Bits(bytes, '"');
        masks.commas = Bits(bytes, ',');
        masks.returns = Bits(bytes, '\r');
        masks.lineFeeds = Bits(bytes, '\n');
        masks.blanks = Bits(bytes, ' ');
        masks.tabs = Bits(bytes, '\t');
        masks.controls = Bits(bytes, 0) | Bits(bytes, 0x1A);
        return masks;
    }
    [[gnu::target("avx512f,avx512bw")]] static std::uint64_t Equal(const unsigned char* block, unsigned char wanted) {
        return Bits(_mm512_loadu_si512(block), static_cast<char>(wanted));
    }
    [[gnu::target("avx512f,avx512bw")]] static std::uint64_t Within(const unsigned char* block, unsigned char low,
                                                                    unsigned char high) {
        const __m512i offsets = _mm512_sub_epi8(_mm512_loadu_si512(block), _mm512_set1_epi8(static_cast<char>(low)));
        return _cvtmask64_u64(_mm512_cmple_epu8_mask(offsets, _mm512_set1_epi8(static_cast<char>(high - low))));
    }
    [[gnu::target("avx512f,avx512bw")]] static std::uint64_t Passing(const unsigned char* block,
                                                                     const ByteTest (&tests)[3]) {
        __mmask64 passed = _cvtu64_mask64(~std::uint64_t{0});
        for (const ByteTest& test : tests) {
            const __m512i bytes = _mm512_loadu_si512(block + test.offset);
            const __m512i masked = _mm512_and_si512(bytes, _mm512_set1_epi8(static_cast<char>(test.mask)));
            passed = _mm512_mask_cmpeq_epi8_mask(passed, masked, _mm512_set1_epi8(static_cast<char>(test.value)));
        }
        return _cvtmask64_u64(passed);
    }

private:
    [[gnu::target("avx512f,avx512bw"), gnu::always_inline]] static std::uint64_t Bits(__m512i bytes, char byte) {
        return _cvtmask64_u64(_mm512_cmpeq_epi8_mask(bytes, _mm512_set1_epi8(byte)));
    }
};

#endif

#if defined(TUNARIO_HAS_NEON_KERNEL)

// Sixteen bytes at a time with NEON, which every aarch64 processor has. NEON
// has no instruction that gathers one bit of each byte, as SSE2's movemask
// does: the comparisons' bytes are weighted by their place within eight and
// added up pairwise, four vectors into one word.
struct NeonKernel {
    static BlockMasks Scan(const unsigned char* block) {
        const Vectors bytes = Load(block);
        BlockMasks masks;
        masks.quotes = Bits(bytes, '"');
        masks.commas = Bits(bytes, ',');
        masks.returns = Bits(bytes, '\r');
        masks.lineFeeds = Bits(bytes, '\n');
        masks.blanks = Bits(bytes, ' ');
        masks.tabs = Bits(bytes, '\t');
        masks.controls = Bits(bytes, 0) | Bits(bytes, 0x1A);
        return masks;
    }
    // Carry-less multiplication is an extension not every aarch64 has.
    static std::uint64_t InsideQuotes(std::uint64_t quotes) { return PrefixXor(quotes); }

    // Counting bits (CNT) and trailing zeros (RBIT, CLZ; 64 for none)
    // without a branch.
    static constexpr bool kCountsBits = true;
    static int CountBits(std::uint64_t bits) { return std::popcount(bits); }
    static int TrailingZeros(std::uint64_t bits) { return std::countr_zero(bits); }
    static constexpr bool kDeposits = false;  // no PDEP
    static constexpr bool kComparesCheaply = false;

    static std::uint64_t Equal(const unsigned char* block, unsigned char wanted) { return Bits(Load(block), wanted); }
    static std::uint64_t Within(const unsigned char* block, unsigned char low, unsigned char high) {
        const Vectors bytes = Load(block);
        Vectors within;
        for (int k = 0; k < 4; ++k) {
            within.val[k] = vcleq_u8(vsubq_u8(bytes.val[k], vdupq_n_u8(low)), vdupq_n_u8(high - low));
        }
        return Join(within);
    }
    static std::uint64_t Passing(const unsigned char* block, const ByteTest (&tests)[3]) {
        Vectors passed;
        for (int k = 0; k < 4; ++k) passed.val[k] = vdupq_n_u8(0xFF);
        for (const ByteTest& test : tests) {
            const Vectors bytes = Load(block + test.offset);
            for (int k = 0; k < 4; ++k) {
                const uint8x16_t masked = vandq_u8(bytes.val[k], vdupq_n_u8(test.mask));
                passed.val[k] = vandq_u8(passed.val[k], vceqq_u8(masked, vdupq_n_u8(test.value)));
            }
        }
        return Join(passed);
    }

private:
    using Vectors = uint8x16x4_t;

    static Vectors Load(const unsigned char* at) {
        return {{vld1q_u8(at), vld1q_u8(at + 16), vld1q_u8(at + 32), vld1q_u8(at + 48)}};
    }
    // Bit i set where byte i of the four vectors is FFh (each byte is 0 or FFh).
    static std::uint64_t Join(const Vectors& bytes) {
        const uint8x16_t weights = {1, 2, 4, 8, 16, 32, 64, 128, 1, 2, 4, 8, 16, 32, 64, 128};
        const uint8x16_t first = vpaddq_u8(vandq_u8(bytes.val[0], weights), vandq_u8(bytes.val[1], weights));
        const uint8x16_t second = vpaddq_u8(vandq_u8(bytes.val[2], weights), vandq_u8(bytes.val[3], weights));
        const uint8x16_t quarters = vpaddq_u8(first, second);
        return vgetq_lane_u64(vreinterpretq_u64_u8(vpaddq_u8(quarters, quarters)), 0);
    }
    static std::uint64_t Bits(const Vectors& bytes, unsigned char byte) {
        const uint8x16_t wanted = vdupq_n_u8(byte);
        Vectors hits;
        for (int k = 0; k < 4; ++k) hits.val[k] = vceqq_u8(bytes.val[k], wanted);
        return Join(hits);
    }
};

#endif

}  // namespace tunario
