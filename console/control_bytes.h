#pragma once

#include <cstdint>

namespace console {

// The control bytes this program names: those the console acts on when writing
// text (bell, backspace, line feed, carriage return), the two a text-mode read of
// a file treats apart (carriage return, end of file), and the terminal's escape.
inline constexpr std::uint8_t nul = 0x00;
inline constexpr std::uint8_t bell = 0x07;
inline constexpr std::uint8_t backspace = 0x08;
inline constexpr std::uint8_t line_feed = 0x0A;
inline constexpr std::uint8_t carriage_return = 0x0D;
inline constexpr std::uint8_t end_of_file = 0x1A;  // Ctrl+Z
inline constexpr std::uint8_t escape = 0x1B;
inline constexpr std::uint8_t del = 0x7F;

}  // namespace console
