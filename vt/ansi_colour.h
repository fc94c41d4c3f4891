#pragma once

namespace vt {

// The console numbers the colour bits blue-green-red from bit 0, ANSI
// red-green-blue; the intensity bit means the same on both. For a colour
// index from 0 to 15.
constexpr int ansi_colour(int console_colour) {
    return (console_colour & 0x0A) | ((console_colour & 0x01) << 2) |
           ((console_colour & 0x04) >> 2);
}

}  // namespace vt
