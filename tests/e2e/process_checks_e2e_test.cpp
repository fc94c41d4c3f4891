// Whole runs of the real program watched from outside: its memory use under
// Valgrind (or, in a sanitizer build, under the leak checker built into it),
// and every file it opens or changes and every byte it writes, under strace.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <fcntl.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "testing/pty/pty_harness.h"
#include "testing/support/directory_bytes.h"
#include "testing/support/run_arguments.h"
#include "testing/support/temp_directory.h"

namespace {

using namespace std::chrono_literals;
using pty_harness::ChildOptions;
using pty_harness::PtySession;
using test_support::completing_rain;
// A tool between the harness and the program makes everything slower.
constexpr auto watched_run_deadline = 240s;

std::string file_text(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

class WatchedRun : public testing::Test {
protected:
    WatchedRun() { directory_.write_file("hosts.dat", test_support::directory(0, {})); }

    ChildOptions run() const {
        ChildOptions child;
        child.working_directory = directory_.path();
        child.arguments = completing_rain;
        return child;
    }

    // The run started by `tool`, with `tool_arguments` before the program's own.
    ChildOptions watched_by(const std::string& tool,
                            const test_support::Arguments& tool_arguments) const {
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

TEST_F(WatchedRun, CompleteRunLeaksNothingAndTouchesNoInvalidMemory) {
    ChildOptions child = run();
    const std::filesystem::path log = directory_.path() / "valgrind.log";
    if (sanitized_build) {
        // The program checks itself: its leak checker runs at exit and fails
        // the exit status on a leak, as the address checker does on a bad
        // access. Valgrind cannot run a program built so.
        child.sanitizer_options = {"detect_leaks=1"};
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
    EXPECT_TRUE(pty_harness::same_settings(session.settings(), session.initial_settings()));
}

// --- Files: hosts.dat is opened read-only, nothing is created, changed or
// removed, and bytes go to the terminal and standard output only.

// One traced system call, as strace writes it: name, arguments, result.
struct SystemCall {
    std::string name;
    std::string arguments;
    long result = -1;
};

// "1234 openat(AT_FDCWD, "hosts.dat", O_RDONLY) = 3"; signals and exits
// have lines of their own, which do not parse.
std::optional<SystemCall> parsed_call(const std::string& line) {
    std::size_t name_start = line.find_first_not_of("0123456789");
    if (name_start != 0) name_start = line.find_first_not_of(' ', name_start);
    const std::size_t open = line.find('(', name_start);
    const std::size_t equals = line.rfind(" = ");  // strace pads before it
    const std::size_t close =
        equals == std::string::npos ? equals : line.find_last_not_of(' ', equals);
    if (name_start == std::string::npos || open == std::string::npos ||
        close == std::string::npos || close < open || line[close] != ')')
        return std::nullopt;
    const std::string name = line.substr(name_start, open - name_start);
    if (name.empty() ||
        name.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789_") != std::string::npos)
        return std::nullopt;
    char* end = nullptr;
    const char* result = line.c_str() + equals + 3;
    const long value = std::strtol(result, &end, 10);
    if (end == result) return std::nullopt;
    return SystemCall{name, line.substr(open + 1, close - open - 1), value};
}

std::vector<SystemCall> read_trace(const std::filesystem::path& path) {
    std::vector<SystemCall> calls;
    std::ifstream trace(path);
    for (std::string line; std::getline(trace, line);)
        if (const std::optional<SystemCall> call = parsed_call(line)) calls.push_back(*call);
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
    const std::string& text = call.arguments;
    const auto separator = [](char c) { return c == ' ' || c == ',' || c == '|'; };
    for (std::size_t at = text.find(flag); at != std::string::npos; at = text.find(flag, at + 1)) {
        const std::size_t after = at + flag.size();
        if ((at == 0 || separator(text[at - 1])) &&
            (after == text.size() || separator(text[after])))
            return true;
    }
    return false;
}

int first_argument(const SystemCall& call) {
    return std::atoi(call.arguments.c_str());
}

const std::set<std::string> changing_calls{
    "creat", "rename",  "renameat", "renameat2", "unlink", "unlinkat", "truncate", "ftruncate",
    "mkdir", "mkdirat", "rmdir",    "link",      "linkat", "symlink",  "symlinkat"};
const std::set<std::string> writing_calls{"write", "writev", "pwrite64", "pwritev", "pwritev2"};
const std::string traced_calls =
    "trace=open,openat,close,pipe,pipe2,write,writev,pwrite64,pwritev,pwritev2,creat,rename,"
    "renameat,renameat2,unlink,unlinkat,truncate,ftruncate,mkdir,mkdirat,rmdir,link,linkat,"
    "symlink,symlinkat";

struct FileUse {
    std::vector<std::string> problems;
    int directory_opens = 0;  // successful read-only opens of hosts.dat
    int terminal_writes = 0;
    int standard_output_writes = 0;
    int standard_error_writes = 0;
};

// Walks the trace, keeping track of which descriptors are the terminal and
// which are pipes the program made for itself (the sanitizer runtime probes
// memory by writing into one; those bytes reach no file and no one else).
class FileUseTracker {
public:
    void add(const SystemCall& call) {
        if (changing_calls.count(call.name) != 0)
            use_.problems.push_back(call.name + "(" + call.arguments + ")");
        else if (call.name == "open" || call.name == "openat")
            add_open(call);
        else if (call.name == "pipe" || call.name == "pipe2")
            add_pipe(call);
        else if (call.name == "close")
            descriptors_.erase(first_argument(call));
        else if (writing_calls.count(call.name) != 0)
            add_write(call);
    }
    const FileUse& use() const { return use_; }

private:
    enum class Kind { terminal, own_pipe };

    void add_open(const SystemCall& call) {
        const std::string path = opened_path(call);
        const bool writable = has_flag(call, "O_WRONLY") || has_flag(call, "O_RDWR") ||
                              has_flag(call, "O_CREAT") || has_flag(call, "O_TRUNC") ||
                              has_flag(call, "O_APPEND");
        const bool terminal =
            path == "/dev/tty" && !has_flag(call, "O_CREAT") && !has_flag(call, "O_TRUNC");
        if (writable && !terminal) use_.problems.push_back("opened for writing: " + path);
        if (path == "hosts.dat" && call.result >= 0 && has_flag(call, "O_RDONLY"))
            ++use_.directory_opens;
        if (terminal && call.result >= 0) descriptors_[int(call.result)] = Kind::terminal;
    }
    // "pipe2([4, 5], 0)": both ends are the program's own.
    void add_pipe(const SystemCall& call) {
        int read_end = -1;
        int write_end = -1;
        if (call.result != 0 ||
            std::sscanf(call.arguments.c_str(), "[%d, %d]", &read_end, &write_end) != 2)
            return;
        descriptors_[read_end] = Kind::own_pipe;
        descriptors_[write_end] = Kind::own_pipe;
    }
    void add_write(const SystemCall& call) {
        const int descriptor = first_argument(call);
        const auto known = descriptors_.find(descriptor);
        if (known != descriptors_.end() && known->second == Kind::terminal)
            ++use_.terminal_writes;
        else if (known == descriptors_.end() && descriptor == 1)
            ++use_.standard_output_writes;
        else if (known == descriptors_.end() && descriptor == 2)
            ++use_.standard_error_writes;
        else if (known == descriptors_.end())
            use_.problems.push_back(call.name + "(" + call.arguments + ")");
    }

    FileUse use_;
    std::map<int, Kind> descriptors_;
};

FileUse file_use_of(const std::vector<SystemCall>& calls) {
    FileUseTracker tracker;
    for (const SystemCall& call : calls)
        tracker.add(call);
    return tracker.use();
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
        if (sanitized_build) child.sanitizer_options = {"detect_leaks=0"};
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
    EXPECT_EQ(use.standard_error_writes, 0);
}

TEST_F(FileAccess, WithoutATerminalNothingIsWrittenButTheNotice) {
    ChildOptions child = traced();
    child.controlling_terminal = false;
    child.standard_output = pty_harness::StandardOutput::pipe;
    child.capture_standard_error = true;
    PtySession session(child);
    ASSERT_TRUE(session.wait_for_exit(watched_run_deadline));
    ASSERT_TRUE(WIFEXITED(session.exit_status())) << "status " << session.exit_status();
    EXPECT_EQ(WEXITSTATUS(session.exit_status()), 0);

    const FileUse use = file_use_of(read_trace(trace_path()));
    EXPECT_TRUE(use.problems.empty()) << joined(use.problems);
    EXPECT_EQ(use.directory_opens, 1);
    EXPECT_EQ(use.terminal_writes, 0);
    EXPECT_EQ(use.standard_output_writes, 0);
    EXPECT_EQ(use.standard_error_writes, 1) << "the notice, in one write";
    EXPECT_EQ(session.standard_output(), "");
    EXPECT_EQ(session.standard_error(),
              "decrypt: no terminal to draw on (it draws on /dev/tty, and there is none)\n");
    EXPECT_EQ(session.terminal_output(), "");
}

}  // namespace
