// Splits an arbitrary command line and checks what must hold for any line: the
// program path comes first, as given; no argument holds a zero byte or more bytes
// than the line; and, with single-byte characters, writing the arguments out
// again with quotes gives a line that splits into the very same arguments.
//
// Input layout: byte 0 bit 0 set = bytes 0x81 to 0xFE lead two-byte characters,
// as under a double-byte code page; the rest is the command line.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_checking.h"
#include "runtime/command_line.h"

namespace {

constexpr const char* program_path = "/usr/games/decrypt";

using fuzz_checking::check;

bool double_byte_lead(unsigned char byte) {
    return byte >= 0x81 && byte <= 0xFE;
}

// One argument as a quoted stretch: a quote inside becomes backslash-quote.
// Backslashes at the end go after the closing quote, where no quote follows
// them to turn them into one.
std::string quoted(const std::string& argument) {
    std::size_t body_end = argument.size();
    while (body_end > 0 && argument[body_end - 1] == '\\')
        --body_end;
    std::string text = "\"";
    for (std::size_t i = 0; i < body_end; ++i) {
        if (argument[i] == '"') text += '\\';
        text += argument[i];
    }
    text += '"';
    text.append(argument.size() - body_end, '\\');
    return text;
}

std::string command_line_of(const std::vector<std::string>& arguments) {
    std::string line = "decrypt";
    for (std::size_t i = 1; i < arguments.size(); ++i)
        line += ' ' + quoted(arguments[i]);
    return line;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const bool double_byte = (data[0] & 1) != 0;
    const std::string_view line(reinterpret_cast<const char*>(data + 1), size - 1);
    const std::vector<std::string> arguments =
        runtime::split_command_line(line, program_path, double_byte ? double_byte_lead : nullptr);

    check(!arguments.empty() && arguments[0] == program_path);
    std::size_t total = 0;
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        check(arguments[i].find('\0') == std::string::npos);
        total += arguments[i].size();
    }
    check(total <= line.size());
    if (double_byte) return 0;

    check(runtime::split_command_line(command_line_of(arguments), program_path) == arguments);
    return 0;
}
