/*
 * Converts the typed code to code page 437, draws the panel for it and prints the rows. The code
 * is checked before the file is opened, so a bad code gives exit_usage even when the file is
 * missing too.
 */
#include <cstddef>
#include <optional>

#include "app/target_directory.h"
#include "runtime/utf8.h"
#include "tools/hostsdat/commands.h"
#include "tools/hostsdat/cp437_text.h"
#include "tools/hostsdat/panel_preview.h"

namespace hostsdat {
namespace {

// The code's bytes as the program would receive them: four code page 437 bytes.
std::optional<std::string> code_bytes(const std::string& typed) {
    std::string bytes;
    for (std::size_t offset = 0; offset < typed.size();) {
        const auto decoded = runtime::decode_utf8(typed, offset);
        if (!decoded) return std::nullopt;
        const auto byte = cp437_byte_for(decoded->code_point);
        if (!byte) return std::nullopt;
        bytes += static_cast<char>(*byte);
        offset += decoded->length;
    }
    // Counts converted bytes, not typed ones: "café" is five bytes of UTF-8 but four here, so it
    // passes.
    if (bytes.size() != app::TargetRecord::code_length) return std::nullopt;
    return bytes;
}

}  // namespace

int show_command(const std::string& file, const std::string& code, std::ostream& out,
                 std::ostream& err) {
    const auto bytes = code_bytes(code);
    if (!bytes) {
        err << "hostsdat: CODE must be four characters of code page 437\n";
        return exit_usage;
    }
    const PanelPreview preview = preview_target_panel(file, *bytes);
    if (!preview.error.empty()) {
        err << "hostsdat: " << preview.error << '\n';
        return exit_failure;
    }
    for (const std::string& row : preview.rows)
        out << row << '\n';
    // Success means the panel was drawn, whatever it shows for the code.
    return exit_success;
}

}  // namespace hostsdat
