// Finding given bytes in memory, sixteen bytes at a time with SSE2 (every
// x86-64) and one at a time elsewhere.
#pragma once

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tunario {

// Bit i is set when block[i] is one of `Bytes`; reads block[0] to block[15].
template <unsigned char... Bytes>
inline unsigned MatchMask16(const unsigned char* block) {
#if defined(__SSE2__)
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block));
    __m128i hits = _mm_setzero_si128();
    ((hits = _mm_or_si128(hits, _mm_cmpeq_epi8(bytes, _mm_set1_epi8(static_cast<char>(Bytes))))), ...);
    return static_cast<unsigned>(_mm_movemask_epi8(hits));
#else
    unsigned mask = 0;
    for (unsigned i = 0; i < 16; ++i) {
        if (((block[i] == Bytes) || ...)) mask |= 1u << i;
    }
    return mask;
#endif
}

// Bit i is set when block[i] is a control byte (below 20h); reads block[0]
// to block[15].
inline unsigned ControlMask16(const unsigned char* block) {
#if defined(__SSE2__)
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block));
    // min(byte, 1Fh) == byte exactly when byte <= 1Fh.
    const __m128i hits = _mm_cmpeq_epi8(_mm_min_epu8(bytes, _mm_set1_epi8(0x1F)), bytes);
    return static_cast<unsigned>(_mm_movemask_epi8(hits));
#else
    unsigned mask = 0;
    for (unsigned i = 0; i < 16; ++i) {
        if (block[i] < 0x20) mask |= 1u << i;
    }
    return mask;
#endif
}

// The first byte in [from, to) that is one of `Bytes`, or `to`. Reads
// nothing outside [from, to).
template <unsigned char... Bytes>
inline const unsigned char* FindFirstOf(const unsigned char* from, const unsigned char* to) {
    while (to - from >= 16) {
        const unsigned mask = MatchMask16<Bytes...>(from);
        if (mask != 0) return from + __builtin_ctz(mask);
        from += 16;
    }
    while (from != to && ((*from != Bytes) && ...)) ++from;
    return from;
}

// The first byte in [from, to) that is none of `Bytes`, or `to`. Reads
// nothing outside [from, to).
template <unsigned char... Bytes>
inline const unsigned char* FindFirstNotOf(const unsigned char* from, const unsigned char* to) {
    while (to - from >= 16) {
        const unsigned mask = MatchMask16<Bytes...>(from);
        if (mask != 0xFFFF) return from + __builtin_ctz(~mask);
        from += 16;
    }
    while (from != to && ((*from == Bytes) || ...)) ++from;
    return from;
}

// The first byte in [from, to) that is not NUL, or `to`: a run of NULs is
// passed over sixteen bytes at a time. Reads nothing outside [from, to).
inline const unsigned char* SkipNuls(const unsigned char* from, const unsigned char* to) {
#if defined(__SSE2__)
    while (to - from >= 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
        const unsigned nuls = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_setzero_si128())));
        if (nuls != 0xFFFF) return from + __builtin_ctz(~nuls);
        from += 16;
    }
#endif
    while (from != to && *from == 0) ++from;
    return from;
}

}  // namespace tunario
