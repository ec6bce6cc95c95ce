// What the bytes of one 64-byte block make of the fields: where the quotes
// hold, which bytes end fields, where fields start and what follows closing
// quotes. Worked out from the block's masks and what carries over from the
// block before, the same way for the scan index, which lists the fields, and
// for the record skip, which passes records over without listing them.
// The rules of the grammar named here are those of the table in
// ARCHITECTURE.md.
#pragma once

#include <cstdint>

#include "reader/block_masks.h"
#include "reader/shape_carries.h"
#include "reader/word_bits.h"

namespace tunario {

struct BlockShape {
    std::uint64_t inside;        // from each opening quote up to its closing quote
    std::uint64_t separators;    // commas and CRs outside quotes: each ends a field
    std::uint64_t lineEnds;      // the LFs of CR LF pairs, which belong to the separator
    std::uint64_t strays;        // other LFs outside quotes, which the field drops
    std::uint64_t starts;        // each field's first byte
    std::uint64_t firstBytes;    // each field's first byte other than a blank
    std::uint64_t closers;       // closing quotes
    std::uint64_t afterClosers;  // the first byte other than a blank after each closing quote
};

// Rule "Field ends": a comma or a CR outside quotes ends a field, and an LF
// right after that CR belongs to it; every quote is taken where the simple
// shapes put it (`MisplacedQuotes` finds where that may be wrong).
template <typename Kernel>
inline BlockShape ShapeOf(const BlockMasks& masks, ShapeCarries& before) {
    BlockShape shape;
    shape.inside = Kernel::InsideQuotes(masks.quotes) ^ before.inside;
    before.inside = static_cast<std::uint64_t>(static_cast<std::int64_t>(shape.inside) >> 63);
    const std::uint64_t returns = masks.returns & ~shape.inside;
    shape.separators = (masks.commas | masks.returns) & ~shape.inside;
    shape.lineEnds = masks.lineFeeds & FollowingBytes(returns, before.returns);
    shape.strays = masks.lineFeeds & ~shape.inside & ~shape.lineEnds;
    const std::uint64_t stops = shape.separators | shape.lineEnds;
    shape.starts = FollowingBytes(stops, before.stops) & ~shape.lineEnds;
    // Blank runs are carried to their ends by additions.
    before.blanksFromStart = AddWithCarry(shape.starts, masks.blanks, before.blanksFromStart, shape.firstBytes);
    shape.firstBytes &= ~masks.blanks;
    shape.closers = masks.quotes & ~shape.inside;
    before.blanksFromCloser = AddWithCarry(FollowingBytes(shape.closers, before.closers), masks.blanks,
                                           before.blanksFromCloser, shape.afterClosers);
    shape.afterClosers &= ~masks.blanks;
    before.returns = returns;
    before.stops = stops;
    before.closers = shape.closers;
    before.blanks = masks.blanks;
    return shape;
}

// Quotes that may make the grammar part the fields otherwise than the shape
// says (rule "Quotes"): a quote outside quotes other than a field's first
// byte after blanks (only that one opens a quoted text), and anything but
// blanks after a closing quote (it starts the next field).
inline std::uint64_t MisplacedQuotes(const BlockMasks& masks, const BlockShape& shape) {
    return (masks.quotes & shape.inside & ~shape.firstBytes) | (shape.afterClosers & ~shape.separators);
}

// The misplaced quotes, and the LFs that fields drop, as a CR right after
// one ends nothing (rule "CR after a dropped LF"). NULs and 1Ah are not
// among them: the kernels find those as controls.
inline std::uint64_t DoubtfulBytes(const BlockMasks& masks, const BlockShape& shape) {
    return shape.strays | MisplacedQuotes(masks, shape);
}

}  // namespace tunario
