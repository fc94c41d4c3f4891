// The terminal always comes back: the real program as the foreground job of a
// pseudo-terminal, hit by a seeded storm of keys, resizes, stops and
// continues, and ending signals, some of them while it is stopped, then closed
// by keys. After every run the terminal's settings are a fresh terminal's and
// its colours its own, and the program ended either normally or by a signal it
// was sent: never by a crash, and never left waiting.
//
// A failing run prints its seed and its schedule. To play it again:
//   DECRYPT_SOAK_SEED=<seed> build/tests/signal_storm_e2e_tests
// (DECRYPT_SOAK_RUNS=<n> with it plays that seed n times, since what goes wrong
// may depend on timing). DECRYPT_SOAK_RUNS=<n> alone plays n runs from a fresh
// seed without the time limit, for a long soak.

#include <gtest/gtest.h>
#include <signal.h>
#include <string.h>
#include <sys/wait.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "testing/pty/pty_harness.h"
#include "testing/support/directory_bytes.h"
#include "testing/support/temp_directory.h"
#include "tests/e2e/storm_schedule.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// About a hundred runs within two minutes on two processors, the sanitized
// build's included (bench/README.md has the times).
constexpr int default_runs = 100;
// On a slower or busier machine: no run starts after this unless a count was
// asked for; those under way finish.
constexpr auto time_budget = 90s;
// Most of a run is the program's own pauses, so runs overlap.
constexpr int parallel_runs = 3;
// At a key prompt Ctrl+Z is a key and no stop comes.
constexpr auto stop_wait = 300ms;
// A continue acts at once; a program still stopped after this has lost it.
constexpr auto continue_grace = 500ms;
constexpr auto closing_key_interval = 100ms;
// Far more than the three key reads and two one-second pauses of a closing.
constexpr auto closing_deadline = 30s;

std::optional<unsigned long> number_from_environment(const char* name) {
    const char* text = std::getenv(name);
    if (text == nullptr || *text == '\0') return std::nullopt;
    return std::strtoul(text, nullptr, 10);
}

std::string describe_status(int status) {
    if (WIFEXITED(status)) return "exit status " + std::to_string(WEXITSTATUS(status));
    if (WIFSIGNALED(status)) return std::string("killed by SIG") + sigabbrev_np(WTERMSIG(status));
    return "status " + std::to_string(status);
}

bool types_ctrl_c(const storm::Step& step) {
    return step.action == storm::Action::type_key &&
           storm::keys()[static_cast<std::size_t>(step.first)].bytes == "\x03";
}

// What a schedule allows the program to end by, and what may keep its colours
// from coming back on the screen.
struct Expectations {
    std::set<int> ending_signals;  // those sent, and SIGINT once Ctrl+C is typed
    // Typed Ctrl+C and Ctrl+Z make the terminal throw away the output its
    // reader has not taken yet. The terminal acts on them a moment after they
    // are typed, possibly after a signal sent later has made the program
    // restore the colours; a normal end comes long after the last of them.
    bool output_flushing_keys_typed = false;
};

Expectations expectations_of(const storm::Schedule& schedule) {
    Expectations expected;
    for (const storm::Step& step : schedule.steps) {
        if (step.action == storm::Action::end) expected.ending_signals.insert(step.first);
        if (types_ctrl_c(step)) expected.ending_signals.insert(SIGINT);
        if (types_ctrl_c(step) || step.action == storm::Action::stop_by_ctrl_z)
            expected.output_flushing_keys_typed = true;
    }
    return expected;
}

// One run: plays the schedule, closes the program, and says what went wrong.
class StormRun {
public:
    StormRun(const storm::Schedule& schedule, const std::filesystem::path& directory)
        : session_(child_options(schedule, directory)), expected_(expectations_of(schedule)) {
        for (const storm::Step& step : schedule.steps) {
            if (session_.exited()) break;
            play(step);
        }
        close();
        if (session_.exited()) check_outcome();
    }

    const std::string& problems() const { return problems_; }
    bool ended_by_signal() const { return WIFSIGNALED(session_.exit_status()); }

private:
    static pty_harness::ChildOptions child_options(const storm::Schedule& schedule,
                                                   const std::filesystem::path& directory) {
        pty_harness::ChildOptions child;
        child.arguments = schedule.arguments;
        child.working_directory = directory;
        child.pin_clock = true;  // the program's own choices the same on every replay
        child.environment = {{"DECRYPT_SPEED", schedule.speed}};
        // The leak checker stops the program with ptrace as it exits; a continue
        // sent then cancels that stop and both wait for each other for ever.
        // Leaks are the memory test's business.
        child.sanitizer_options = {"detect_leaks=0"};
        return child;
    }

    void play(const storm::Step& step) {
        switch (step.action) {
            case storm::Action::type_key:
                session_.send(storm::keys()[static_cast<std::size_t>(step.first)].bytes);
                break;
            case storm::Action::resize:
                session_.resize(step.first, step.second);
                break;
            case storm::Action::stop_by_ctrl_z:
                session_.send("\x1a");
                break;
            case storm::Action::stop_by_signal:
                send_while_not_reaped(SIGTSTP);
                break;
            case storm::Action::wait_for_stop:
                session_.wait_until([&] { return session_.exited() || session_.stopped_now(); },
                                    stop_wait);
                break;
            case storm::Action::continue_job:
            case storm::Action::end:
                send_while_not_reaped(step.action == storm::Action::end ? step.first : SIGCONT);
                break;
            case storm::Action::pause:
                session_.wait_until([&] { return session_.exited(); },
                                    std::chrono::milliseconds(step.first));
                break;
        }
    }

    // A reaped process's number may already belong to another.
    void send_while_not_reaped(int signal_number) {
        if (!session_.exited()) session_.send_signal(signal_number);
    }

    // Every stop was followed by a continue; then a letter at a time until the
    // program ends.
    void close() {
        if (!session_.wait_until([&] { return !session_.stopped_now(); }, continue_grace)) {
            problems_ += "still stopped although every stop was followed by a continue\n";
            send_while_not_reaped(SIGCONT);
        }
        const auto until = Clock::now() + closing_deadline;
        while (!session_.exited() && Clock::now() < until) {
            session_.send("x");
            session_.wait_until([&] { return session_.exited(); }, closing_key_interval);
        }
        if (!session_.exited())
            problems_ += "still running " + std::to_string(closing_deadline.count()) +
                         " s after the closing keys began" +
                         (session_.stopped_now() ? ", stopped" : "") + "; killed\n";
        else if (!session_.wait_for_exit())
            problems_ += "ended, but its terminal output never did\n";
    }

    void check_outcome() {
        const int status = session_.exit_status();
        const bool normal_end = WIFEXITED(status) && WEXITSTATUS(status) == 0;
        const bool sent_signal =
            WIFSIGNALED(status) && expected_.ending_signals.count(WTERMSIG(status)) != 0;
        if (!normal_end && !sent_signal)
            problems_ += "ended with " + describe_status(status) +
                         ", neither normally nor by a signal it was sent\n";
        if (!pty_harness::same_settings(session_.settings(), session_.initial_settings()))
            problems_ += "the terminal's settings differ from a fresh terminal's (" +
                         describe_status(status) + ")\n";
        const bool colours_sure = normal_end || !expected_.output_flushing_keys_typed;
        if (colours_sure && !session_.pen_has_default_colours())
            problems_ +=
                "the terminal is left in the program's colours (" + describe_status(status) + ")\n";
    }

    pty_harness::PtySession session_;
    const Expectations expected_;
    std::string problems_;
};

struct Plan {
    std::vector<std::uint32_t> seeds;
    bool time_limited = true;
};

Plan plan_from_environment() {
    Plan plan;
    const std::optional<unsigned long> replayed = number_from_environment("DECRYPT_SOAK_SEED");
    const std::optional<unsigned long> runs = number_from_environment("DECRYPT_SOAK_RUNS");
    plan.time_limited = !replayed && !runs;
    const auto count = static_cast<std::size_t>(runs.value_or(replayed ? 1 : default_runs));
    const std::uint32_t first = replayed ? static_cast<std::uint32_t>(*replayed)
                                         : static_cast<std::uint32_t>(std::random_device{}());
    for (std::size_t run = 0; run < count; ++run)
        plan.seeds.push_back(replayed ? first : first + static_cast<std::uint32_t>(run));
    return plan;
}

TEST(SignalStorm, TerminalAlwaysComesBackAndTheProgramEndsAsItWasTold) {
    const Plan plan = plan_from_environment();
    test_support::TempDirectory directory;
    directory.write_file("hosts.dat", test_support::directory(0, {}));

    const auto started = Clock::now();
    std::atomic<std::size_t> next{0};
    std::atomic<std::size_t> played{0};
    std::atomic<std::size_t> ended_by_signal{0};
    std::mutex failures_lock;
    std::vector<std::string> failures;
    const auto worker = [&] {
        for (std::size_t index = next++; index < plan.seeds.size(); index = next++) {
            if (plan.time_limited && Clock::now() - started > time_budget) return;
            const storm::Schedule schedule = storm::make_schedule(plan.seeds[index]);
            const StormRun run(schedule, directory.path());
            ++played;
            if (run.ended_by_signal()) ++ended_by_signal;
            if (run.problems().empty()) continue;
            const std::lock_guard<std::mutex> lock(failures_lock);
            failures.push_back(run.problems() + storm::describe(schedule) +
                               "replay: DECRYPT_SOAK_SEED=" + std::to_string(schedule.seed) + "\n");
        }
    };
    std::vector<std::thread> workers;
    const auto worker_count = std::min(static_cast<std::size_t>(parallel_runs), plan.seeds.size());
    for (std::size_t count = 0; count < worker_count; ++count)
        workers.emplace_back(worker);
    for (std::thread& thread : workers)
        thread.join();

    const auto seconds =
        std::chrono::duration_cast<std::chrono::seconds>(Clock::now() - started).count();
    std::printf("%zu runs from seed %u in %lld s (%zu ended by a signal), %zu failed\n",
                played.load(), static_cast<unsigned>(plan.seeds.front()),
                static_cast<long long>(seconds), ended_by_signal.load(), failures.size());
    for (const std::string& failure : failures)
        ADD_FAILURE() << failure;
    EXPECT_GT(played.load(), 0u);
}

}  // namespace
