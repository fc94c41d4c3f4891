#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace runtime {

// Tells whether a byte opens a two-byte character under the active code page;
// code page 437 has none, so the default treats every byte alone.
using LeadBytePredicate = bool (*)(unsigned char);

// Splits a whole command line (program name first) into arguments by the quoting
// rules of a single-string command line. Element 0 of the result is
// `program_path`, the full path of the program file, never the name as typed.
std::vector<std::string> split_command_line(std::string_view command_line, std::string program_path,
                                            LeadBytePredicate is_lead_byte = nullptr);

}  // namespace runtime
