// Bit masks of the bytes that shape a record, 64 bytes at a time: bit i of
// each mask tells about byte i of the block. Four kernels compute them: byte
// by byte on any machine, sixteen bytes at a time with SSE2 (every x86-64),
// thirty-two at a time with AVX2 and the whole block at once with AVX-512,
// the last two where the processor has them.
#pragma once

#include <cstddef>
#include <cstdint>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define TUNARIO_HAS_AVX2_KERNEL 1
#endif

#if defined(__SSE2__) || defined(TUNARIO_HAS_AVX2_KERNEL)
#include <immintrin.h>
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

struct PortableKernel {
    static BlockMasks Scan(const unsigned char* block) {
        BlockMasks masks;
        for (unsigned i = 0; i < 64; ++i) {
            const unsigned char byte = block[i];
            masks.quotes |= std::uint64_t{byte == '"'} << i;
            masks.commas |= std::uint64_t{byte == ','} << i;
            masks.returns |= std::uint64_t{byte == '\r'} << i;
            masks.lineFeeds |= std::uint64_t{byte == '\n'} << i;
            masks.blanks |= std::uint64_t{byte == ' '} << i;
            masks.tabs |= std::uint64_t{byte == '\t'} << i;
            masks.controls |= std::uint64_t{byte == 0 || byte == 0x1A} << i;
        }
        return masks;
    }
    static std::uint64_t InsideQuotes(std::uint64_t quotes) { return PrefixXor(quotes); }
    static constexpr bool kCountsBits = false;  // no instruction for it everywhere
    static constexpr bool kDeposits = false;

    static std::uint64_t Equal(const unsigned char* block, unsigned char wanted) {
        std::uint64_t bits = 0;
        for (unsigned i = 0; i < 64; ++i) bits |= std::uint64_t{block[i] == wanted} << i;
        return bits;
    }
    static std::uint64_t Digits(const unsigned char* block) {
        std::uint64_t bits = 0;
        for (unsigned i = 0; i < 64; ++i) bits |= std::uint64_t{block[i] - unsigned{'0'} < 10} << i;
        return bits;
    }
    // Bit i is set when the bytes at i plus each test's offset pass the
    // three tests; reads up to block[63 + the largest offset].
    static std::uint64_t Passing(const unsigned char* block, const ByteTest (&tests)[3]) {
        std::uint64_t bits = 0;
        for (unsigned i = 0; i < 64; ++i) {
            bool passed = true;
            for (const ByteTest& test : tests) passed = passed && (block[i + test.offset] & test.mask) == test.value;
            bits |= std::uint64_t{passed} << i;
        }
        return bits;
    }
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

    static std::uint64_t Equal(const unsigned char* block, unsigned char wanted) {
        return Bits(block,
                    [&](__m128i bytes) { return _mm_cmpeq_epi8(bytes, _mm_set1_epi8(static_cast<char>(wanted))); });
    }
    static std::uint64_t Digits(const unsigned char* block) {
        return Bits(block, [](__m128i bytes) {
            // Signed comparisons: bytes from 80h are below '0'.
            return _mm_and_si128(_mm_cmpgt_epi8(bytes, _mm_set1_epi8('0' - 1)),
                                 _mm_cmpgt_epi8(_mm_set1_epi8('9' + 1), bytes));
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
    [[gnu::target("bmi2")]] static std::uint64_t Deposit(std::uint64_t pattern, std::uint64_t mask) {
        return _pdep_u64(pattern, mask);
    }

    [[gnu::target("avx2")]] static std::uint64_t Equal(const unsigned char* block, unsigned char wanted) {
        const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(block));
        const __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(block + 32));
        return Bits(low, high, static_cast<char>(wanted));
    }
    [[gnu::target("avx2")]] static std::uint64_t Digits(const unsigned char* block) {
        return Join(DigitBytes(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(block))),
                    DigitBytes(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(block + 32))));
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
    [[gnu::target("avx2"), gnu::always_inline]] static __m256i DigitBytes(__m256i bytes) {
        // Signed comparisons: bytes from 80h are below '0'.
        return _mm256_and_si256(_mm256_cmpgt_epi8(bytes, _mm256_set1_epi8('0' - 1)),
                                _mm256_cmpgt_epi8(_mm256_set1_epi8('9' + 1), bytes));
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
    [[gnu::target("avx512f,avx512bw")]] static std::uint64_t Digits(const unsigned char* block) {
        const __m512i offsets = _mm512_sub_epi8(_mm512_loadu_si512(block), _mm512_set1_epi8('0'));
        return _cvtmask64_u64(_mm512_cmplt_epu8_mask(offsets, _mm512_set1_epi8(10)));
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

}  // namespace tunario
