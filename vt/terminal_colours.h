#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "console/cell.h"

namespace vt {

// How the console's attributes reach a terminal, decided once from the number
// of colours its description gives: sixteen-colour SGR sequences where it has
// eight or more (the bright ones written directly, since an eight-colour
// entry's own setaf gets them wrong), nothing at all where it has fewer, and
// the start-up attribute always as the terminal's own default colours.
class TerminalColours {
public:
    explicit TerminalColours(int colours);

    bool in_colour() const { return in_colour_; }
    // The cell as the terminal can show it. Without colours every cell shows
    // in the terminal's one pair, and a glyph drawn in its own background
    // colour (the rain's black blocks on black), meant to be invisible, shows
    // as the blank it looks like in colour.
    console::Cell shown(console::Cell cell) const;
    std::uint8_t shown(std::uint8_t attribute) const;
    // The bytes that take the terminal from `from` (empty: unknown) to `to`:
    // only the half that changes when both are palette colours.
    std::string change(std::optional<std::uint8_t> from, std::uint8_t to) const;
    // Back to the terminal's own colours, as a shell expects them.
    std::string_view reset() const;

private:
    bool in_colour_;
    std::array<std::string, 256> from_unknown_{};
};

}  // namespace vt
