#include "reader/scan_index.h"

#include <bit>
#include <cstring>

#include "reader/block_masks.h"
#include "reader/block_shape.h"
#include "reader/hits_file.h"

namespace tunario {

namespace {

static_assert(kHitsBufferPadding >= kBlock, "a block can be read from any byte of the data");

// Appends the positions of the set bits of `bits`, a block at `base`, to
// `out` at `count`. Blocks hold from none to a few dozen separators and a
// loop that ends after each of them costs a mispredicted branch per block,
// so eight positions are written every time (past the count where fewer
// are set; `out` has room for them) and the count moves on by the number
// of bits.
template <typename Kernel>
inline void Flatten(std::uint64_t bits, std::size_t base, std::uint32_t* out, unsigned& count) {
    if constexpr (Kernel::kCountsBits) {
        const auto total = static_cast<unsigned>(Kernel::CountBits(bits));
        std::uint32_t* at = out + count;
        do {
            for (int i = 0; i < 8; ++i) {
                at[i] = static_cast<std::uint32_t>(base + static_cast<std::size_t>(Kernel::TrailingZeros(bits)));
                bits &= bits - 1;
            }
            at += 8;
        } while (bits != 0);
        count += total;
    } else {
        for (; bits != 0; bits &= bits - 1) out[count++] = static_cast<std::uint32_t>(base + std::countr_zero(bits));
    }
}

// One block at `base`, of which the bits in `valid` are file data.
template <typename Kernel>
inline void IndexBlock(ShapeCarries& before, bool& markBefore, const unsigned char* buffer, std::size_t base,
                       std::uint64_t valid, ScanIndex& index, unsigned& count, unsigned& markedCount,
                       unsigned& trimsCount) {
    const BlockMasks masks = Kernel::Scan(buffer + base);
    const std::uint64_t blanksBefore = before.blanks;
    const BlockShape shape = ShapeOf<Kernel>(masks, before);
    // A field is marked for a closer look when it holds a NUL
    // (rule "Dropped bytes"), a 1Ah (rule "1Ah") or a byte that may part the
    // fields otherwise (rule "Quotes", rule "CR after a dropped LF"; all in
    // ARCHITECTURE.md). The marks are carried up to the field's separator by
    // an addition.
    const std::uint64_t marks = masks.controls | DoubtfulBytes(masks, shape);
    std::uint64_t carried;
    markBefore = AddWithCarry(marks, ~shape.separators, markBefore, carried);
    // Blanks and TABs to drop around a value (rule "A text's value"): at the
    // start of a field, and blanks right before a separator.
    const std::uint64_t trims = (((masks.blanks | masks.tabs) & shape.starts & ~(shape.separators | shape.lineEnds)) |
                                 (FollowingBytes(masks.blanks, blanksBefore) & shape.separators)) &
                                valid;

    const std::uint64_t kept = shape.separators & valid;
    Flatten<Kernel>(kept, base, index.ends, count);
    const std::uint64_t markedEnds = carried & kept;
    if (markedEnds != 0) Flatten<Kernel>(markedEnds, base, index.marked, markedCount);
    if (trims != 0) Flatten<Kernel>(trims, base, index.trims, trimsCount);
}

template <typename Kernel>
inline void ExtendWith(HitsFile& file, std::size_t blocks) {
    ScanIndex& index = file.scanIndex;
    // Keep the entries no record has taken, at the front. Fewer than six
    // separators are left (the index is extended only when a record wants
    // more), but any number of marks; the separators are moved eight at a
    // time, without a call.
    unsigned count = index.count - index.next;
    std::uint32_t left[8];
    std::memcpy(left, index.ends + index.next, sizeof left);
    std::memcpy(index.ends, left, sizeof left);
    unsigned markedCount = index.markedCount - index.markedNext;
    if (markedCount != 0) {
        std::memmove(index.marked, index.marked + index.markedNext, markedCount * sizeof index.marked[0]);
    }
    unsigned trimsCount = index.trimsCount - index.trimsNext;
    if (trimsCount != 0) std::memmove(index.trims, index.trims + index.trimsNext, trimsCount * sizeof index.trims[0]);

    ShapeCarries before = index.carries;
    bool markBefore = index.markBefore;
    const unsigned char* const buffer = file.buffer.get();
    std::size_t base = index.scanned;
    bool stopped = false;
    for (std::size_t block = 0; block < blocks && !stopped; ++block, base += kBlock) {
        const std::size_t left = file.filled > base ? file.filled - base : 0;
        stopped = left <= kBlock;  // the last block of the buffer's data
        if (left != 0) {
            const std::uint64_t valid = left >= kBlock ? ~std::uint64_t{0} : BitsBelow(left);
            IndexBlock<Kernel>(before, markBefore, buffer, base, valid, index, count, markedCount, trimsCount);
        }
    }
    index.scanned = base;
    index.stopped = stopped;
    index.next = 0;
    index.count = count;
    index.markedNext = 0;
    index.markedCount = markedCount;
    index.marked[markedCount] = ~std::uint32_t{0};
    index.trimsNext = 0;
    index.trimsCount = trimsCount;
    index.trims[trimsCount] = ~std::uint32_t{0};
    index.carries = before;
    index.markBefore = markBefore;
}

// Each kernel's batch is compiled as one function, its kernel inlined; the
// AVX2 one for that processor.
[[gnu::flatten]] void ExtendPortable(HitsFile& file, std::size_t blocks) { ExtendWith<PortableKernel>(file, blocks); }

#if defined(__SSE2__)
[[gnu::flatten]] void ExtendSse2(HitsFile& file, std::size_t blocks) { ExtendWith<Sse2Kernel>(file, blocks); }
#endif

#if defined(TUNARIO_HAS_AVX2_KERNEL)
[[gnu::target("avx2,pclmul,bmi,popcnt"), gnu::flatten]] void ExtendAvx2(HitsFile& file, std::size_t blocks) {
    ExtendWith<Avx2Kernel>(file, blocks);
}

[[gnu::target("avx512f,avx512bw,avx2,pclmul,bmi,popcnt"), gnu::flatten]] void ExtendAvx512(HitsFile& file,
                                                                                           std::size_t blocks) {
    ExtendWith<Avx512Kernel>(file, blocks);
}
#endif

#if defined(TUNARIO_HAS_NEON_KERNEL)
[[gnu::flatten]] void ExtendNeon(HitsFile& file, std::size_t blocks) { ExtendWith<NeonKernel>(file, blocks); }
#endif

ScanKernel gKernel = RunnableScanKernels().back();

}  // namespace

void RestartScanIndex(HitsFile& file) {
    ScanIndex& index = file.scanIndex;
    index.from = file.position;
    index.scanned = file.position;
    index.stopped = false;
    index.next = index.count = 0;
    index.markedNext = index.markedCount = 0;
    index.marked[0] = ~std::uint32_t{0};
    index.trimsNext = index.trimsCount = 0;
    index.trims[0] = ~std::uint32_t{0};
    index.carries = ShapeCarries{};  // the record's first field starts at its first byte
    index.markBefore = false;
}

void ExtendScanIndex(HitsFile& file, std::size_t blocks) {
    switch (gKernel) {
#if defined(TUNARIO_HAS_AVX2_KERNEL)
    case ScanKernel::kAvx2:
        return ExtendAvx2(file, blocks);
    case ScanKernel::kAvx512:
        return ExtendAvx512(file, blocks);
#endif
#if defined(__SSE2__)
    case ScanKernel::kSse2:
        return ExtendSse2(file, blocks);
#endif
#if defined(TUNARIO_HAS_NEON_KERNEL)
    case ScanKernel::kNeon:
        return ExtendNeon(file, blocks);
#endif
    default:
        return ExtendPortable(file, blocks);
    }
}

std::vector<ScanKernel> RunnableScanKernels() {
    std::vector<ScanKernel> kernels{ScanKernel::kPortable};
#if defined(__SSE2__)
    kernels.push_back(ScanKernel::kSse2);
#endif
#if defined(TUNARIO_HAS_AVX2_KERNEL)
    __builtin_cpu_init();  // may run before the library's own initialisation
    if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("bmi") &&
        __builtin_cpu_supports("popcnt")) {
        kernels.push_back(ScanKernel::kAvx2);
        if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("bmi2")) {
            kernels.push_back(ScanKernel::kAvx512);
        }
    }
#endif
#if defined(TUNARIO_HAS_NEON_KERNEL)
    kernels.push_back(ScanKernel::kNeon);
#endif
    return kernels;
}

void UseScanKernel(ScanKernel kernel) { gKernel = kernel; }

ScanKernel ScanKernelInUse() { return gKernel; }

const char* ScanKernelName(ScanKernel kernel) {
    switch (kernel) {
    case ScanKernel::kPortable:
        return "portable";
    case ScanKernel::kSse2:
        return "sse2";
    case ScanKernel::kAvx2:
        return "avx2";
    case ScanKernel::kAvx512:
        return "avx512";
    case ScanKernel::kNeon:
        return "neon";
    }
    return "?";
}

}  // namespace tunario
