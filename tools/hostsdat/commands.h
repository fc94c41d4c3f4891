#pragma once

#include <ostream>
#include <string>

namespace hostsdat {

enum ExitStatus : int { exit_success = 0, exit_failure = 1, exit_usage = 2 };

// Each command reports to `err` as "hostsdat: ..." and returns the exit status.
int build_command(const std::string& source, const std::string& output, std::ostream& err);
int list_command(const std::string& file, std::ostream& out, std::ostream& err);
int check_command(const std::string& file, std::ostream& out, std::ostream& err);
int show_command(const std::string& file, const std::string& code, std::ostream& out,
                 std::ostream& err);

}  // namespace hostsdat
