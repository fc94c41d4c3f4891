#pragma once

#include <array>
#include <cstdint>

namespace console {

// The 16 colours of a PC text screen as 0xRRGGBB, by console colour index (bit 0
// blue, bit 1 green, bit 2 red, bit 3 intensity): what every picture and page of
// the program paints. Brown is the one colour that is not a plain mix of its bits.
inline constexpr std::array<std::uint32_t, 16> pc_palette{
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

}  // namespace console
