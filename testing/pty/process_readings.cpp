/*
 * Reads a process's figures from its files under /proc, opened anew on each call, so nothing is
 * kept between calls. The state and the processor time both come from the text that
 * stat_fields_of() returns, while the other /proc readings parse a file of their own. When a file
 * cannot be read nothing is extracted, and the result is false, zero or empty rather than an
 * error.
 */
#include "testing/pty/process_readings.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace pty_harness {
namespace {

std::string proc_path(pid_t pid, const char* file) {
    return "/proc/" + std::to_string(pid) + "/" + file;
}

// The fields /proc records for a running (or not yet reaped) process after
// its command's closing parenthesis, from field 3 (the state) on; empty once
// it is gone, which may happen while it is being read.
std::string stat_fields_of(pid_t pid) {
    const std::string path = proc_path(pid, "stat");
    const int file = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (file < 0) return {};
    char bytes[1024];
    const ssize_t count = read(file, bytes, sizeof bytes);
    close(file);
    if (count <= 0) return {};
    const std::string text(bytes, static_cast<std::size_t>(count));
    // The command may itself contain spaces and parentheses, so the last one is sought: in "7 (a)
    // b) S 1" the fields still begin at S.
    const std::size_t after_name = text.rfind(')');
    return after_name == std::string::npos ? std::string() : text.substr(after_name + 1);
}

}  // namespace

bool stopped_now(pid_t pid) {
    std::istringstream fields(stat_fields_of(pid));
    char state = '?';
    fields >> state;
    return state == 'T';
}

// User time and system time are fields 14 and 15 of the stat line.
std::chrono::microseconds processor_time_of(pid_t pid) {
    std::istringstream fields(stat_fields_of(pid));
    std::string field;
    long long ticks = 0;
    for (int number = 3; number <= 15 && fields >> field; ++number)
        if (number >= 14) ticks += std::stoll(field);
    // Multiplied before dividing to keep fractions of a second: at 100 ticks per second, 7 ticks
    // give 70000 microseconds, where dividing first would give 0.
    return std::chrono::microseconds{ticks * 1'000'000 / sysconf(_SC_CLK_TCK)};
}

std::chrono::microseconds processor_time_of(const rusage& usage) {
    const auto microseconds = [](const timeval& time) {
        return std::chrono::seconds{time.tv_sec} + std::chrono::microseconds{time.tv_usec};
    };
    return microseconds(usage.ru_utime) + microseconds(usage.ru_stime);
}

std::chrono::nanoseconds scheduled_time_of(pid_t pid) {
    std::int64_t nanoseconds = 0;
    std::ifstream(proc_path(pid, "schedstat")) >> nanoseconds;
    return std::chrono::nanoseconds{nanoseconds};
}

std::optional<WriteCounts> write_counts_of(pid_t pid) {
    std::ifstream io(proc_path(pid, "io"));
    std::string name;
    std::int64_t value = 0;
    WriteCounts counts;
    bool found = false;
    // Extraction stops at white space, so each name keeps its colon. The syscw line alone decides
    // whether there is a result.
    while (io >> name >> value) {
        if (name == "syscw:") {
            counts.calls = value;
            found = true;
        }
        if (name == "wchar:") counts.bytes = value;
    }
    if (!found) return std::nullopt;
    return counts;
}

std::int64_t peak_resident_kb_of(pid_t pid) {
    std::ifstream status(proc_path(pid, "status"));
    for (std::string line; std::getline(status, line);)
        if (line.starts_with("VmHWM:")) return std::atoll(line.c_str() + 6);
    return 0;
}

}  // namespace pty_harness
