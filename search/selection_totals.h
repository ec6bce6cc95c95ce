// The numbers of albums and singles a listing has shown.
#pragma once

#include <cstdint>

namespace tunario {

struct SelectionTotals {
    std::int16_t albums = 0;
    std::int16_t singles = 0;
};

}  // namespace tunario
