// What the shape of one block of the hits file hands on to the next
// (block_shape.h), in a header of its own for the scan index to hold.
#pragma once

#include <cstdint>

namespace tunario {

// What carries over from one block to the next: whether the block before
// ended inside quotes (all ones if so), some of its masks (their bit 63 is
// its last byte), and the carries of additions.
struct ShapeCarries {
    std::uint64_t inside = 0;
    std::uint64_t returns = 0;                     // separating CRs
    std::uint64_t stops = std::uint64_t{1} << 63;  // bytes that end a field; the first field starts at the first byte
    std::uint64_t closers = 0;                     // closing quotes
    std::uint64_t blanks = 0;
    bool blanksFromStart = false;   // a run of blanks from a field's start goes on
    bool blanksFromCloser = false;  // a run of blanks after a closing quote goes on
};

}  // namespace tunario
