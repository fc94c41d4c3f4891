#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace hostsdat {

struct PanelPreview {
    std::vector<std::string> rows;  // screen rows 10 to 15 as UTF-8, trailing blanks cut
    std::string error;              // empty when the directory could be opened
};

inline constexpr int first_panel_row = 10;
inline constexpr int last_panel_row = 15;

// Runs the program's own target panel for `code` (four code page 437 bytes) over
// the directory at `path` on an in-memory 80x25 console, read the way the program
// reads it, and returns the panel's rows as the screen shows them.
PanelPreview preview_target_panel(const std::filesystem::path& path, const std::string& code);

}  // namespace hostsdat
