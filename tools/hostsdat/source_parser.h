#pragma once

#include <string_view>
#include <vector>

#include "tools/hostsdat/diagnostic.h"
#include "tools/hostsdat/source_target.h"

namespace hostsdat {

struct ParsedSource {
    std::vector<SourceTarget> targets;
    std::vector<Diagnostic> diagnostics;  // in source order
    bool has_errors() const;
};

// Reads the text source of a directory (UTF-8):
//   # comment            lines starting with '#', and blank lines, are skipped
//   [CODE]               starts a target; exactly four characters, blanks allowed
//   |info line text      one info line: everything after the '|', leading blanks kept
// A target takes at most four info lines. A line may end in "\r\n"; a UTF-8 byte
// order mark at the start is skipped. Every fault is reported with its line and
// column, all those of one line too, and parsing goes on so that one run shows
// them all. Columns and lengths count characters as split_characters() gives
// them, so that a flag or a joined emoji is one character with one message.
ParsedSource parse_directory_source(std::string_view text);

// Whether a file handed over as a directory reads as this text format instead:
// tabs and line ends are its only control bytes, and its first line that is not
// blank is a comment, a code line or an info line. Meant for a file that is not a
// well-formed directory: a directory's count byte can be '#', '[' or '|' too.
bool looks_like_source_text(std::string_view bytes);

}  // namespace hostsdat
