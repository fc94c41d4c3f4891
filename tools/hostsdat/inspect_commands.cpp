#include <cstddef>
#include <optional>
#include <string>
#include <utility>

#include "tools/hostsdat/commands.h"
#include "tools/hostsdat/directory_inspection.h"
#include "tools/hostsdat/file_io.h"
#include "tools/hostsdat/report_output.h"
#include "tools/hostsdat/source_parser.h"

namespace hostsdat {
namespace {

// Far more than 255 records; anything larger is no directory worth listing.
constexpr std::size_t directory_size_limit = 1024 * 1024;

std::optional<std::string> read_directory_file(const std::string& file, std::ostream& err) {
    FileContent content = read_file(file, directory_size_limit);
    if (!content.error.empty()) {
        err << "hostsdat: " << content.error << '\n';
        return std::nullopt;
    }
    return std::move(content.bytes);
}

}  // namespace

int list_command(const std::string& file, std::ostream& out, std::ostream& err) {
    const auto bytes = read_directory_file(file, err);
    if (!bytes) return exit_failure;
    write_listing(out, inspect_directory(*bytes), file);
    return exit_success;
}

int check_command(const std::string& file, std::ostream& out, std::ostream& err) {
    const auto bytes = read_directory_file(file, err);
    if (!bytes) return exit_failure;
    const DirectoryReport report = inspect_directory(*bytes);
    // Read as a directory, a source gives a screenful of problems that all say
    // the one thing: this is the file a build starts from.
    if (!report.well_formed() && looks_like_source_text(*bytes)) {
        out << file << ": a text source, not a directory file; hostsdat build makes one from it\n";
        return exit_failure;
    }
    write_check(out, report, file);
    return report.well_formed() ? exit_success : exit_failure;
}

}  // namespace hostsdat
