#pragma once

#include <cstdint>

#include "console/key_event.h"

namespace vt {

// The key press behind a 7-bit byte from a terminal, as a native console reports
// it on a US layout: the key that types the byte, Shift for the shifted legends,
// Ctrl for the control bytes, and the byte as the character (the Backspace key's
// 0x7F types 8, as the native Backspace does).
console::KeyEvent ascii_key_event(std::uint8_t byte);

}  // namespace vt
