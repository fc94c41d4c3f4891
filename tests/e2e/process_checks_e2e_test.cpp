// Whole runs of the real program watched from outside: its memory use under
// Valgrind (or, in a sanitizer build, under the leak checker built into it),
// and every file it opens or changes and every byte it writes, under strace.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <fcntl.h>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <ostream>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "e2e/pty_harness.h"
#include "support/temp_directory.h"

namespace {

using namespace std::chrono_literals;
using Arguments = std::vector<std::string>;
using e2e::ChildOptions;
using e2e::PtySession;

// Every digit after the warm-up locks its column: the rain completes on its own.
const Arguments completing_rain{"10", "11", "14", "1", "ABCD"};
// A tool between the harness and the program makes everything slower.
constexpr auto watched_run_deadline = 240s;

std::string file_text(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

class WatchedRun : public testing::Test {
protected:
    WatchedRun() { directory_.write_file("hosts.dat", std::string(1, '\0')); }

    ChildOptions run() const {
        ChildOptions child;
        child.working_directory = directory_.path();
        child.arguments = completing_rain;
        return child;
    }

    // The run started by `tool`, with `tool_arguments` before the program's own.
    ChildOptions watched_by(const std::string& tool, const Arguments& tool_arguments) const {
        ChildOptions child = run();
        child.arguments = tool_arguments;
        child.arguments.push_back(child.program);
        child.arguments.insert(child.arguments.end(), completing_rain.begin(),
                               completing_rain.end());
        child.program = tool;
        return child;
    }

    // Enter at the target panel, the rain runs to its end, a letter closes.
    static void play_complete_run(PtySession& session) {
        ASSERT_TRUE(session.wait_for_raw_input(watched_run_deadline)) << "no target panel read";
        session.send("\r");
        ASSERT_TRUE(session.wait_for_program_input(watched_run_deadline));
        ASSERT_TRUE(session.wait_for_raw_input(watched_run_deadline)) << "no closing read";
        session.send("q");
        ASSERT_TRUE(session.wait_for_exit(watched_run_deadline));
    }

    test_support::TempDirectory directory_;
};

// --- Memory: no leak, no invalid access over a complete run.

constexpr bool sanitized_build = DECRYPT_SANITIZED != 0;

// The address sanitizer's options from the environment, with one added.
std::pair<std::string, std::string> sanitizer_options_with(const std::string& option) {
    const char* current = std::getenv("ASAN_OPTIONS");
    return {"ASAN_OPTIONS",
            (current != nullptr && *current != '\0' ? std::string(current) + ":" : "") + option};
}

TEST_F(WatchedRun, CompleteRunLeaksNothingAndTouchesNoInvalidMemory) {
    ChildOptions child = run();
    const std::filesystem::path log = directory_.path() / "valgrind.log";
    if (sanitized_build) {
        // The program checks itself: its leak checker runs at exit and fails
        // the exit status on a leak, as the address checker does on a bad
        // access. Valgrind cannot run a program built so.
        child.environment = {sanitizer_options_with("detect_leaks=1")};
    } else {
        if (std::string(VALGRIND_PROGRAM).empty()) GTEST_SKIP() << "valgrind is not installed";
        child = watched_by(VALGRIND_PROGRAM, {"--error-exitcode=99", "--leak-check=full",
                                              "--errors-for-leak-kinds=definite,indirect,possible",
                                              "--show-leak-kinds=definite,indirect,possible",
                                              "--log-file=" + log.string()});
    }
    PtySession session(child);
    play_complete_run(session);
    ASSERT_TRUE(WIFEXITED(session.exit_status())) << "status " << session.exit_status();
    EXPECT_EQ(WEXITSTATUS(session.exit_status()), 0) << file_text(log);
    EXPECT_TRUE(e2e::same_settings(session.settings(), session.initial_settings()));
}

// --- Files: hosts.dat is opened read-only, nothing is created, changed or
// removed, and bytes go to the terminal and standard output only.

// One traced system call, as strace writes it: name, arguments, result.
struct SystemCall {
    std::string name;
    std::string arguments;
    long result = -1;
};

std::vector<SystemCall> read_trace(const std::filesystem::path& path) {
    // "1234 openat(AT_FDCWD, "hosts.dat", O_RDONLY) = 3"; signals and exits
    // have lines of their own, which do not match.
    static const std::regex call(R"(^(?:\d+ +)?([a-z0-9_]+)\((.*)\) += (-?\d+).*$)");
    std::vector<SystemCall> calls;
    std::ifstream trace(path);
    for (std::string line; std::getline(trace, line);) {
        std::smatch parts;
        if (std::regex_match(line, parts, call))
            calls.push_back({parts[1], parts[2], std::stol(parts[3])});
    }
    return calls;
}

// The quoted path of an open call: the first argument of open and creat, the
// second of openat.
std::string opened_path(const SystemCall& call) {
    const std::size_t start = call.arguments.find('"');
    const std::size_t end = call.arguments.find('"', start + 1);
    return start == std::string::npos || end == std::string::npos
               ? std::string()
               : call.arguments.substr(start + 1, end - start - 1);
}

bool has_flag(const SystemCall& call, const std::string& flag) {
    const std::regex whole_flag("(^|[ ,|])" + flag + "($|[ ,|])");
    return std::regex_search(call.arguments, whole_flag);
}

int first_argument(const SystemCall& call) {
    return std::atoi(call.arguments.c_str());
}

const std::set<std::string> changing_calls{
    "creat", "rename",  "renameat", "renameat2", "unlink", "unlinkat", "truncate", "ftruncate",
    "mkdir", "mkdirat", "rmdir",    "link",      "linkat", "symlink",  "symlinkat"};
const std::set<std::string> writing_calls{"write", "writev", "pwrite64", "pwritev", "pwritev2"};
const std::string traced_calls =
    "trace=open,openat,close,write,writev,pwrite64,pwritev,pwritev2,creat,rename,renameat,"
    "renameat2,unlink,unlinkat,truncate,ftruncate,mkdir,mkdirat,rmdir,link,linkat,symlink,"
    "symlinkat";

struct FileUse {
    std::vector<std::string> problems;
    int directory_opens = 0;  // successful read-only opens of hosts.dat
    int terminal_writes = 0;
    int writes = 0;
};

// Walks the trace, keeping track of which descriptor is the terminal.
FileUse file_use_of(const std::vector<SystemCall>& calls) {
    FileUse use;
    std::set<int> terminal_descriptors;
    for (const SystemCall& call : calls) {
        if (changing_calls.count(call.name) != 0) {
            use.problems.push_back(call.name + "(" + call.arguments + ")");
        } else if (call.name == "open" || call.name == "openat") {
            const std::string path = opened_path(call);
            const bool writable = has_flag(call, "O_WRONLY") || has_flag(call, "O_RDWR") ||
                                  has_flag(call, "O_CREAT") || has_flag(call, "O_TRUNC") ||
                                  has_flag(call, "O_APPEND");
            const bool terminal =
                path == "/dev/tty" && !has_flag(call, "O_CREAT") && !has_flag(call, "O_TRUNC");
            if (writable && !terminal) use.problems.push_back("opened for writing: " + path);
            if (path == "hosts.dat" && call.result >= 0 && has_flag(call, "O_RDONLY"))
                ++use.directory_opens;
            if (terminal && call.result >= 0) terminal_descriptors.insert(int(call.result));
        } else if (call.name == "close") {
            terminal_descriptors.erase(first_argument(call));
        } else if (writing_calls.count(call.name) != 0) {
            const int descriptor = first_argument(call);
            ++use.writes;
            if (terminal_descriptors.count(descriptor) != 0)
                ++use.terminal_writes;
            else if (descriptor != 1)
                use.problems.push_back(call.name + " to descriptor " + std::to_string(descriptor));
        }
    }
    return use;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

class FileAccess : public WatchedRun {
protected:
    void SetUp() override {
        if (std::string(STRACE_PROGRAM).empty()) GTEST_SKIP() << "strace is not installed";
    }

    ChildOptions traced() const {
        ChildOptions child = watched_by(STRACE_PROGRAM, {"-f", "-qq", "-o", trace_path().string(),
                                                         "-e", traced_calls, "-e", "signal=none"});
        // The leak checker stops the program's threads with ptrace, which a
        // traced program cannot do; the memory test runs it untraced.
        if (sanitized_build) child.environment = {sanitizer_options_with("detect_leaks=0")};
        return child;
    }
    std::filesystem::path trace_path() const { return directory_.path() / "trace"; }
};

TEST_F(FileAccess, CompleteRunReadsTheDirectoryAndWritesOnlyToTheTerminal) {
    PtySession session(traced());
    play_complete_run(session);
    ASSERT_TRUE(WIFEXITED(session.exit_status())) << "status " << session.exit_status();
    EXPECT_EQ(WEXITSTATUS(session.exit_status()), 0);

    const FileUse use = file_use_of(read_trace(trace_path()));
    EXPECT_TRUE(use.problems.empty()) << joined(use.problems);
    EXPECT_EQ(use.directory_opens, 1);
    EXPECT_GT(use.terminal_writes, 0) << "the trace shows no drawing at all";
}

TEST_F(FileAccess, WithoutATerminalNothingIsWrittenAnywhere) {
    ChildOptions child = traced();
    child.controlling_terminal = false;
    child.standard_output = e2e::StandardOutput::pipe;
    child.capture_standard_error = true;
    PtySession session(child);
    ASSERT_TRUE(session.wait_for_exit(watched_run_deadline));
    ASSERT_TRUE(WIFEXITED(session.exit_status())) << "status " << session.exit_status();
    EXPECT_EQ(WEXITSTATUS(session.exit_status()), 0);

    const FileUse use = file_use_of(read_trace(trace_path()));
    EXPECT_TRUE(use.problems.empty()) << joined(use.problems);
    EXPECT_EQ(use.directory_opens, 1);
    EXPECT_EQ(use.writes, 0);
    EXPECT_EQ(session.standard_output(), "");
    EXPECT_EQ(session.standard_error(), "");
    EXPECT_EQ(session.terminal_output(), "");
}

}  // namespace
