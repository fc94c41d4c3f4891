#pragma once

#include <cstdint>

namespace runtime {

// Reads a leading decimal integer the way the command line's numbers are read:
// six ASCII white-space bytes skipped, one optional sign, digits accumulated with
// silent 32-bit two's-complement wrap-around. Text without digits gives 0.
std::int32_t parse_int(const char* text);

}  // namespace runtime
