/*
 * Turns a text source into a directory file on disk. The bytes are read under a size limit and
 * parsed into targets and diagnostics; collision warnings are then merged in and everything is
 * printed in source order. An error stops the run before encoding, so the output is not touched,
 * while warnings let it go on. The parsed targets are then encoded in memory as one image, which
 * is handed over whole to replace the output.
 */
#include <algorithm>
#include <cstddef>

#include "tools/hostsdat/code_collisions.h"
#include "tools/hostsdat/commands.h"
#include "tools/hostsdat/cp437_text.h"
#include "tools/hostsdat/directory_image.h"
#include "tools/hostsdat/file_io.h"
#include "tools/hostsdat/source_parser.h"

namespace hostsdat {
namespace {

constexpr std::size_t source_size_limit = 16 * 1024 * 1024;

// The parser's targets go in as bare codes, so a position in the collision list is also a position
// in parsed.targets. Column 2 is the first character of the code, just after the opening bracket.
void add_collision_warnings(ParsedSource& parsed) {
    std::vector<std::string> codes;
    for (const SourceTarget& target : parsed.targets)
        codes.push_back(target.code);
    for (const CodeCollision& collision : find_code_collisions(codes)) {
        if (parsed.targets[collision.later].code.empty()) continue;  // already an error
        const SourceTarget& earlier = parsed.targets[collision.earlier];
        const SourceTarget& later = parsed.targets[collision.later];
        parsed.diagnostics.push_back(
            {Severity::warning, later.source_line, 2,
             "[" + field_to_utf8(later.code) + "] matches the same typed codes as [" +
                 field_to_utf8(earlier.code) + "] on line " + std::to_string(earlier.source_line) +
                 ": the program shows this later target's lines"});
    }
    // The collision warnings were appended after the parser's own messages, so sorting puts them
    // back among the lines they belong to. Stability keeps messages for the same line and column
    // in the order they were added.
    std::stable_sort(parsed.diagnostics.begin(), parsed.diagnostics.end(),
                     [](const Diagnostic& a, const Diagnostic& b) {
                         return a.line != b.line ? a.line < b.line : a.column < b.column;
                     });
}

// Every message, however many: a writer fixes them all from one run, and a
// count of the ones left out would not say where they are.
void report_diagnostics(const ParsedSource& parsed, const std::string& source, std::ostream& err) {
    for (const Diagnostic& d : parsed.diagnostics) {
        err << source << ':' << d.line << ':' << d.column << ": "
            << (d.severity == Severity::error ? "error: " : "warning: ") << d.message << '\n';
    }
}

// Call this only when filler_added is set: image.count already includes the filler, so one less is
// the number of real targets. With 13 targets the note names 0x0D and count 14.
void report_filler(const DirectoryImage& image, std::ostream& err) {
    const int targets = image.count - 1;
    err << "hostsdat: note: " << targets << " targets would make the count byte "
        << hex_byte(static_cast<std::uint8_t>(targets))
        << ", which the program cannot read as a count; added a filler record that never "
           "matches (count "
        << image.count << ")\n";
}

}  // namespace

int build_command(const std::string& source, const std::string& output, std::ostream& err) {
    const FileContent content = read_file(source, source_size_limit);
    if (!content.error.empty()) {
        err << "hostsdat: " << content.error << '\n';
        return exit_failure;
    }
    ParsedSource parsed = parse_directory_source(content.bytes);
    add_collision_warnings(parsed);
    report_diagnostics(parsed, source, err);
    // The test comes after the report, so the reader sees the causes first and then that the
    // output was not written.
    if (parsed.has_errors()) {
        err << "hostsdat: " << output << " not written\n";
        return exit_failure;
    }
    const DirectoryImage image = encode_directory(parsed.targets);
    if (image.filler_added) report_filler(image, err);
    // A value here is the failure text; an empty result means the file was replaced.
    if (const auto error = replace_file(output, image.bytes)) {
        err << "hostsdat: " << *error << '\n';
        return exit_failure;
    }
    return exit_success;
}

}  // namespace hostsdat
