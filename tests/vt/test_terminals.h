#pragma once

#include "vt/capabilities.h"

namespace vt_test {

// Plain ANSI with UTF-8 glyphs.
inline vt::Capabilities utf8_ansi() {
    return vt::ansi_capabilities(true);
}

// Without UTF-8, a VT100's line-drawing set in G0 for the box glyphs.
inline vt::Capabilities with_line_drawing_set() {
    vt::Capabilities capabilities = vt::ansi_capabilities(false);
    capabilities.enter_alt_charset = "\x1b(0";
    capabilities.exit_alt_charset = "\x1b(B";
    capabilities.alt_charset_pairs = "``aaffggjjkkllmmnnqqttuuvvwwxx00";
    return capabilities;
}

}  // namespace vt_test
