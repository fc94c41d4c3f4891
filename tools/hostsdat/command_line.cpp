/*
 * Maps the argument list to one of the commands and returns its exit status. The first argument
 * picks the command, and the helpers start at index 1 to collect operands and options. A bad
 * command line is answered on the error stream with a message and the usage, before any command
 * function runs. Version and help requests are settled first, and their text goes to the normal
 * output with a success status.
 */
#include "tools/hostsdat/command_line.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include "tools/hostsdat/commands.h"

#ifndef HOSTSDAT_VERSION
#error "HOSTSDAT_VERSION comes from the project version"
#endif

namespace hostsdat {
namespace {

// Shared by help and by usage errors, so it stays short; the details belong in help_text, which is
// printed after it.
constexpr std::string_view usage_text =
    "Usage: hostsdat build SOURCE -o FILE\n"
    "       hostsdat list FILE\n"
    "       hostsdat check FILE\n"
    "       hostsdat show FILE CODE\n"
    "       hostsdat --help | --version\n";

// The limits quoted here are kept by code elsewhere, such as the counts 13 and 26 in
// count_is_unreadable, so a change there has to be repeated in this text.
constexpr std::string_view help_text =
    "Writes, reads and checks target directory files (hosts.dat).\n"
    "\n"
    "Commands:\n"
    "  build SOURCE -o FILE  turn a text source into a directory file; FILE is\n"
    "                        replaced only when the whole build succeeds\n"
    "  list FILE             every record (index, offset, code, four lines) and every\n"
    "                        problem, printed as a source that builds back to FILE\n"
    "  check FILE            exit 0 when FILE is well-formed, 1 with its problems\n"
    "  show FILE CODE        the target panel (screen rows 10 to 15) that the program\n"
    "                        draws for CODE\n"
    "\n"
    "Source format (UTF-8 text, one item a line):\n"
    "  # comment     lines starting with '#', and blank lines, are skipped\n"
    "  [CODE]        starts a target: exactly four characters between the brackets,\n"
    "                blanks allowed; ASCII letters match in either case; a code\n"
    "                outside printable ASCII gets a warning, as it cannot be typed\n"
    "  |text         one info line of the target: everything after the '|', leading\n"
    "                blanks kept; at most four lines, fewer are padded with blank lines\n"
    "Every character must exist in code page 437 and an info line holds at most 35.\n"
    "Glyphs that the directory cannot carry (the bytes 0x0A, 0x0D, 0x1A) are refused,\n"
    "as are control characters; at most 255 targets. For 13 or 26 targets a filler\n"
    "record that never matches is added, since those counts cannot be read.\n"
    "\n"
    "Exit status: 0 done, 1 errors in the source, problems in the directory or a file\n"
    "that cannot be read or written, 2 wrong usage.\n";

struct BuildArguments {
    std::string source;
    std::string output;
    std::string error;  // empty when the arguments make sense
};

// Returns the status as well as printing, so that callers can report and leave in one statement.
int usage_error(std::ostream& err, std::string_view message) {
    err << "hostsdat: " << message << '\n' << usage_text;
    return exit_usage;
}

// A lone "-" and an empty argument are operands. Since "--" counts as an option here, callers have
// to treat it separately.
bool is_option(std::string_view argument) {
    return argument.size() > 1 && argument[0] == '-';
}

// The search covers the command word too, so both "--help" and "build --help" work. It stops at
// the first "--", after which "-h" can be an ordinary operand such as a file name or a code.
bool asks_for_help(const std::vector<std::string>& arguments) {
    const auto end = std::find(arguments.begin(), arguments.end(), "--");
    return std::find_if(arguments.begin(), end,
                        [](const std::string& a) { return a == "--help" || a == "-h"; }) != end;
}

// SOURCE -o FILE in any order; "--" ends the options.
BuildArguments parse_build(const std::vector<std::string>& arguments) {
    BuildArguments parsed;
    std::vector<std::string> sources;
    bool has_output = false;
    bool options_ended = false;
    // Index 0 is the command itself. The loop ends at the first error, so the message names the
    // first bad argument.
    for (std::size_t i = 1; i < arguments.size() && parsed.error.empty(); ++i) {
        const std::string& argument = arguments[i];
        if (options_ended || !is_option(argument)) {
            sources.push_back(argument);
        } else if (argument == "--") {
            options_ended = true;
        } else if ((argument == "-o" || argument == "--output") && i + 1 < arguments.size()) {
            // The next argument is consumed whatever it looks like, so an output name may begin
            // with a dash. When the option is repeated, the last FILE wins.
            parsed.output = arguments[++i];
            has_output = true;
        } else if (argument == "-o" || argument == "--output") {
            // Reached only when the option is the last argument, because the branch before it
            // takes the case where a value follows.
            parsed.error = argument + " needs a FILE";
        } else {
            parsed.error = "unknown option " + argument;
        }
    }
    // Each check runs only while no error is set, so an earlier message is not overwritten.
    // Exactly one source must be there before sources.front() is used below.
    if (parsed.error.empty() && sources.size() != 1) parsed.error = "build takes one SOURCE";
    // A flag records that the option was given, rather than a test for an empty name, so an empty
    // FILE argument is not reported as a missing option.
    if (parsed.error.empty() && !has_output) parsed.error = "build needs -o FILE";
    if (parsed.error.empty()) parsed.source = sources.front();
    return parsed;
}

int run_build(const std::vector<std::string>& arguments, std::ostream& err) {
    const BuildArguments parsed = parse_build(arguments);
    if (!parsed.error.empty()) return usage_error(err, parsed.error);
    return build_command(parsed.source, parsed.output, err);
}

// The operands after the command, or nothing when there are not exactly `wanted`.
std::optional<std::vector<std::string>> operands(const std::vector<std::string>& arguments,
                                                 std::size_t wanted) {
    // For "show hosts.dat -- -ABC" this ends up holding "hosts.dat" and "-ABC": the first "--" is
    // dropped, and what follows it is taken literally, including a second "--".
    std::vector<std::string> found;
    bool options_ended = false;
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        if (!options_ended && arguments[i] == "--") {
            options_ended = true;
            continue;
        }
        // These commands have no options of their own, so one that appears before "--" gives the
        // same empty result as a wrong number of operands.
        if (!options_ended && is_option(arguments[i])) return std::nullopt;
        found.push_back(arguments[i]);
    }
    if (found.size() != wanted) return std::nullopt;
    return found;
}

}  // namespace

// The order of the tests matters: front() needs a non-empty list, and the version and help tests
// must come before the command names, or "--help" alone would be reported as an unknown command.
int run_hostsdat(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
    if (arguments.empty()) return usage_error(err, "a command is needed");
    const std::string& command = arguments.front();
    // Recognised only as the first argument, and ahead of help, so "--version --help" prints the
    // version.
    if (command == "--version") {
        out << "hostsdat " << HOSTSDAT_VERSION << '\n';
        return exit_success;
    }
    if (asks_for_help(arguments)) {
        out << usage_text << '\n' << help_text;
        return exit_success;
    }
    if (command == "build") return run_build(arguments, err);
    if (command == "list" || command == "check") {
        const auto files = operands(arguments, 1);
        if (!files) return usage_error(err, command + " takes one FILE");
        return command == "list" ? list_command(files->front(), out, err)
                                 : check_command(files->front(), out, err);
    }
    if (command == "show") {
        // A CODE with blanks must arrive as one argument, since operands counts arguments; one
        // that starts with a dash has to follow "--".
        const auto files = operands(arguments, 2);
        if (!files) return usage_error(err, "show takes a FILE and a CODE");
        return show_command((*files)[0], (*files)[1], out, err);
    }
    return usage_error(err, "unknown command " + command);
}

}  // namespace hostsdat
