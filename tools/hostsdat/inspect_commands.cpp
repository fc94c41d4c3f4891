#include <cstddef>

#include "tools/hostsdat/commands.h"
#include "tools/hostsdat/directory_inspection.h"
#include "tools/hostsdat/file_io.h"
#include "tools/hostsdat/report_output.h"

namespace hostsdat {
namespace {

// Far more than 255 records; anything larger is no directory worth listing.
constexpr std::size_t directory_size_limit = 1024 * 1024;

std::optional<DirectoryReport> inspect_file(const std::string& file, std::ostream& err) {
    const FileContent content = read_file(file, directory_size_limit);
    if (!content.error.empty()) {
        err << "hostsdat: " << content.error << '\n';
        return std::nullopt;
    }
    return inspect_directory(content.bytes);
}

}  // namespace

int list_command(const std::string& file, std::ostream& out, std::ostream& err) {
    const auto report = inspect_file(file, err);
    if (!report) return exit_failure;
    write_listing(out, *report, file);
    return exit_success;
}

int check_command(const std::string& file, std::ostream& out, std::ostream& err) {
    const auto report = inspect_file(file, err);
    if (!report) return exit_failure;
    write_check(out, *report, file);
    return report->well_formed() ? exit_success : exit_failure;
}

}  // namespace hostsdat
