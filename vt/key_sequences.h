#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "console/key_event.h"

namespace vt {

// How a terminal's key sequence starts: ESC [ (CSI), ESC O (SS3), or ESC [ [, the
// Linux console's form for F1 to F5.
enum class SequenceIntroducer : std::uint8_t { csi, ss3, linux_function };

inline constexpr std::size_t max_sequence_parameters = 4;

// A complete sequence as read from the terminal, without private markers or
// intermediate bytes (no key sends those). Parameters left out are 0.
struct ControlSequence {
    SequenceIntroducer introducer = SequenceIntroducer::csi;
    std::array<std::uint16_t, max_sequence_parameters> parameters{};
    std::uint8_t parameter_count = 0;
    char final_byte = 0;
};

// The key press a sequence reports, modifiers included, or nothing for a sequence
// that is no key this program knows (mouse and focus reports, other terminals'
// extensions, malformed parameters).
std::optional<console::KeyEvent> key_of_sequence(const ControlSequence& sequence);

}  // namespace vt
