#pragma once

#include <cstdint>

namespace bench {

// Every global operator new in this program is counted (the replacement lives
// in allocation_counter.cpp), so a benchmark can tell whether a stretch of
// code touched the heap.
std::int64_t allocations_so_far();

}  // namespace bench
