// The real program on a pseudo-terminal whose reader (libvterm, as in the
// end-to-end tests) drains the output as fast as it can: start-up time, the
// time from a key to the HALTED panel, peak memory, and whole runs at three
// lock chances with their steps, printed digits, bytes and write calls.
#include <sys/types.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "bench/rain_simulation.h"
#include "testing/pty/process_readings.h"
#include "testing/pty/pty_harness.h"
#include "testing/support/pinned_clock.h"
#include "testing/support/run_arguments.h"

namespace {

using Clock = std::chrono::steady_clock;
using Milliseconds = std::chrono::duration<double, std::milli>;
using namespace std::chrono_literals;

// Where the harness pins the clock: the run's seed.
constexpr std::uint32_t pinned_seed = test_support::pinned_second;
constexpr auto start_up_pause = 1s;
constexpr auto run_deadline = 300s;
const std::string any_key = "x";

struct Settings {
    std::string sample_directory = DECRYPT_SAMPLE_DIRECTORY;
    int runs = 20;
    int whole_runs = 3;
    bool paced_only = false;
};

Settings parse_settings(int argc, char** argv) {
    Settings settings;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string name = argv[i];
        if (name == "--sample") settings.sample_directory = argv[i + 1];
        if (name == "--runs") settings.runs = std::max(1, std::atoi(argv[i + 1]));
        if (name == "--whole-runs") settings.whole_runs = std::max(1, std::atoi(argv[i + 1]));
        if (name == "--only") settings.paced_only = std::string(argv[i + 1]) == "paced";
    }
    return settings;
}

enum class Pace { standard, max };

pty_harness::ChildOptions run_options(const Settings& settings, int lock_chance, bool pin_clock,
                              Pace pace = Pace::max) {
    pty_harness::ChildOptions options;
    options.arguments = test_support::example_run(lock_chance);
    options.working_directory = settings.sample_directory;
    options.pin_clock = pin_clock;
    if (pace == Pace::standard) options.environment = {{"DECRYPT_SPEED", ""}};  // unset
    return options;
}

bool glyph_at(const pty_harness::PtySession& session, int column, int row, char32_t glyph) {
    return session.cell(column, row).glyph == glyph;
}

// Each panel's bottom-right corner is the last glyph it draws, and nothing
// else on the screen ever shows that glyph there.
bool target_panel_drawn(const pty_harness::PtySession& session) {
    return glyph_at(session, 60, 15, U'┘') && session.in_raw_input();
}
bool halted_panel_drawn(const pty_harness::PtySession& session) {
    return glyph_at(session, 55, 14, U'┘') && glyph_at(session, 29, 14, U'└');
}
bool done_panel_drawn(const pty_harness::PtySession& session) {
    return glyph_at(session, 55, 18, U'┘') && glyph_at(session, 29, 18, U'└');
}

// The kernel's account of a running process: time on a processor, write
// calls, and its peak resident memory since exec (which the fork's copy of
// this program does not count in, unlike the children's rusage).
struct ProcessCounts {
    std::int64_t processor_ns = 0;
    std::int64_t write_calls = 0;
    std::int64_t written_bytes = 0;
    std::int64_t peak_resident_kb = 0;
};

ProcessCounts counts_of(pid_t pid) {
    ProcessCounts counts;
    counts.processor_ns = pty_harness::scheduled_time_of(pid).count();
    const pty_harness::WriteCounts writes = pty_harness::write_counts_of(pid).value_or(pty_harness::WriteCounts{});
    counts.write_calls = writes.calls;
    counts.written_bytes = writes.bytes;
    counts.peak_resident_kb = pty_harness::peak_resident_kb_of(pid);
    return counts;
}

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "pty_bench: %s\n", what);
    std::exit(1);
}

void require(bool condition, const char* what) {
    if (!condition) fail(what);
}

// Waits for a screen the run must reach; when it does not come, shows what the
// terminal holds instead.
void await_screen(pty_harness::PtySession& session, const std::function<bool()>& reached,
                  const char* what) {
    if (session.wait_until(reached, run_deadline)) return;
    for (int row = 1; row <= 25; ++row)
        std::fprintf(stderr, "|%s|\n", session.row_text(row).c_str());
    fail(what);
}

// Percentile by nearest rank: with 20 samples p50 is the 10th and p99 the 20th.
double percentile(std::vector<double> samples, double fraction) {
    std::sort(samples.begin(), samples.end());
    const auto rank = static_cast<std::size_t>(
        std::max(1.0, std::ceil(fraction * static_cast<double>(samples.size()))));
    return samples[rank - 1];
}

double median(const std::vector<double>& samples) {
    return percentile(samples, 0.5);
}

// Closes a program waiting at its closing read(s) and waits for its end.
void close_and_reap(pty_harness::PtySession& session) {
    for (int key = 0; key < 2 && !session.exited(); ++key) {
        session.send(any_key);
        session.wait_until([&] { return session.exited(); }, 2s);
    }
    require(session.wait_for_exit(run_deadline), "the program did not end");
}

struct StartUp {
    double wall_ms = 0;
    double processor_ms = 0;
};

// From just before the fork to the target panel's last glyph read back, less
// the one-second pause before the panel; and the processor time until then
// (which includes the harness's own work in the child between fork and exec).
StartUp start_up(const Settings& settings) {
    const Clock::time_point start = Clock::now();
    pty_harness::PtySession session(run_options(settings, 1000, false));
    await_screen(
        session, [&] { return target_panel_drawn(session); }, "no target panel");
    const Milliseconds elapsed = Clock::now() - start;
    const ProcessCounts counts = counts_of(session.pid());
    session.send(std::string(1, '\x1b'));  // leaves the rain at once when it starts
    close_and_reap(session);
    return {elapsed.count() - Milliseconds(start_up_pause).count(),
            static_cast<double>(counts.processor_ns) / 1e6};
}

// The processor time of the same harness starting a program that does
// nothing: what any start costs on this machine before the program's own code
// runs. (Its wall time says little: the harness sees an exit only at its next
// poll.)
double empty_program_processor_ms() {
    pty_harness::ChildOptions options;
    options.program = "/bin/true";
    options.working_directory = "/";
    pty_harness::PtySession session(options);
    require(session.wait_for_exit(run_deadline), "/bin/true did not end");
    return std::chrono::duration<double, std::milli>(session.processor_time()).count();
}

struct Halt {
    double latency_ms = 0;
    std::int64_t peak_resident_kb = 0;
};

// A long rain, stopped by a key once the terminal is busy. At the standard pace
// it would run for minutes; as fast as possible it ends within a second, so
// the key comes early.
Halt halt(const Settings& settings, Pace pace) {
    pty_harness::PtySession session(run_options(settings, 100000, false, pace));
    await_screen(
        session, [&] { return target_panel_drawn(session); }, "no target panel");
    session.send(any_key);
    const auto into_the_rain = pace == Pace::max ? 50ms : 300ms;
    const Clock::time_point rain_busy = Clock::now() + start_up_pause + into_the_rain;
    session.wait_until([&] { return Clock::now() >= rain_busy; }, run_deadline);
    require(!halted_panel_drawn(session), "the rain ended before the key");
    const Clock::time_point key_sent = Clock::now();
    session.send(any_key);
    await_screen(
        session, [&] { return halted_panel_drawn(session); }, "no HALTED panel");
    const Milliseconds latency = Clock::now() - key_sent;
    const std::int64_t peak = counts_of(session.pid()).peak_resident_kb;
    close_and_reap(session);
    return {latency.count(), peak};
}

struct WholeRun {
    double wall_s = 0;
    double processor_s = 0;
    std::int64_t bytes = 0;
    std::int64_t write_calls = 0;
    std::int64_t peak_resident_kb = 0;
    std::string result_row;
};

// From the key that starts the rain to the DONE panel read back; the clock is
// pinned so the seed, and so the run, is always the same.
WholeRun whole_run(const Settings& settings, int lock_chance, Pace pace) {
    pty_harness::PtySession session(run_options(settings, lock_chance, true, pace));
    await_screen(
        session, [&] { return target_panel_drawn(session); }, "no target panel");
    const ProcessCounts before = counts_of(session.pid());
    const Clock::time_point key_sent = Clock::now();
    session.send(any_key);
    await_screen(
        session, [&] { return done_panel_drawn(session); }, "no DONE panel");
    const Milliseconds wall = Clock::now() - key_sent - start_up_pause;
    const ProcessCounts after = counts_of(session.pid());
    WholeRun run;
    run.wall_s = wall.count() / 1000.0;
    run.processor_s = static_cast<double>(after.processor_ns - before.processor_ns) / 1e9;
    run.bytes = after.written_bytes - before.written_bytes;
    run.write_calls = after.write_calls - before.write_calls;
    run.peak_resident_kb = after.peak_resident_kb;
    run.result_row = session.row_text(12);
    close_and_reap(session);
    return run;
}

// The first row of result digits the DONE panel shows, as the simulation
// predicts it: proof that the run measured is the one counted.
std::string expected_first_result_row(const bench::SimulatedRain& rain) {
    return std::string(rain.board.result_digits.begin(), rain.board.result_digits.begin() + 13);
}

void report_whole_runs(const Settings& settings) {
    std::printf(
        "\nwhole runs as fast as possible (DECRYPT_SPEED=max), clock pinned (seed %u),\n"
        "median of %d; wall and CPU from the key to the DONE panel read back, less the 1 s pause\n",
        pinned_seed, settings.whole_runs);
    std::printf("%8s %10s %9s %8s %8s %9s %6s %10s %7s %11s %7s\n", "chance", "steps", "printed",
                "wall s", "CPU s", "CPU/step", "MB/s", "bytes/dgt", "writes", "bytes/write",
                "peak MB");
    for (const int lock_chance : {100, 1000, 10000}) {
        bench::PlainScreen screen{};
        const bench::SimulatedRain rain = bench::simulate_rain(pinned_seed, lock_chance, screen);
        std::vector<double> wall;
        std::vector<double> processor;
        WholeRun last;
        for (int i = 0; i < settings.whole_runs; ++i) {
            last = whole_run(settings, lock_chance, Pace::max);
            if (last.result_row.find(expected_first_result_row(rain)) == std::string::npos)
                fail("the DONE panel shows other digits than the simulated run");
            wall.push_back(last.wall_s);
            processor.push_back(last.processor_s);
        }
        const double cpu = median(processor);
        std::printf("%8d %10lld %9d %8.3f %8.3f %7.0fns %6.1f %10.2f %7lld %11.0f %7.2f\n",
                    lock_chance, static_cast<long long>(rain.steps), rain.board.printed_count,
                    median(wall), cpu, cpu * 1e9 / static_cast<double>(rain.steps),
                    static_cast<double>(last.bytes) / median(wall) / 1e6,
                    static_cast<double>(last.bytes) / rain.board.printed_count,
                    static_cast<long long>(last.write_calls),
                    static_cast<double>(last.bytes) / std::max<std::int64_t>(last.write_calls, 1),
                    static_cast<double>(last.peak_resident_kb) / 1024.0);
    }
}

// The show as a viewer gets it: whole runs at the standard pace.
void report_paced_runs(const Settings& settings, const std::vector<double>& latency) {
    std::printf("\nat the standard pace (DECRYPT_SPEED unset)\n");
    std::printf("%-48s p50 %6.2f ms   p99 %6.2f ms   (target p99 <= 20)\n",
                "key during the rain to HALTED panel read back", percentile(latency, 0.5),
                percentile(latency, 0.99));
    std::printf("%8s %9s %8s %8s %8s %10s %8s %11s\n", "chance", "printed", "wall s", "CPU s",
                "CPU %", "bytes/dgt", "writes", "writes/s");
    for (const int lock_chance : {100, 1000}) {
        bench::PlainScreen screen{};
        const bench::SimulatedRain rain = bench::simulate_rain(pinned_seed, lock_chance, screen);
        const WholeRun run = whole_run(settings, lock_chance, Pace::standard);
        if (run.result_row.find(expected_first_result_row(rain)) == std::string::npos)
            fail("the DONE panel shows other digits than the simulated run");
        std::printf("%8d %9d %8.3f %8.3f %8.3f %10.2f %8lld %11.1f\n", lock_chance,
                    rain.board.printed_count, run.wall_s, run.processor_s,
                    run.processor_s / run.wall_s * 100,
                    static_cast<double>(run.bytes) / rain.board.printed_count,
                    static_cast<long long>(run.write_calls),
                    static_cast<double>(run.write_calls) / run.wall_s);
    }
    std::printf(
        "targets at 1000: wall 6 to 10 s, CPU <= 0.5 %% of the wall time, <= 60 writes/s\n");
}

}  // namespace

int main(int argc, char** argv) {
    const Settings settings = parse_settings(argc, argv);
    if (settings.paced_only) {
        std::vector<double> paced_latency;
        for (int i = 0; i < settings.runs; ++i)
            paced_latency.push_back(halt(settings, Pace::standard).latency_ms);
        report_paced_runs(settings, paced_latency);
        return 0;
    }
    std::vector<double> start_up_wall;
    std::vector<double> start_up_processor;
    std::vector<double> empty_processor;
    std::vector<double> latency;
    std::int64_t peak_kb = 0;
    for (int i = 0; i < settings.runs; ++i) {
        const StartUp started = start_up(settings);
        start_up_wall.push_back(started.wall_ms);
        start_up_processor.push_back(started.processor_ms);
        empty_processor.push_back(empty_program_processor_ms());
    }
    std::vector<double> paced_latency;
    for (int i = 0; i < settings.runs; ++i) {
        const Halt halted = halt(settings, Pace::max);
        latency.push_back(halted.latency_ms);
        peak_kb = std::max(peak_kb, halted.peak_resident_kb);
        paced_latency.push_back(halt(settings, Pace::standard).latency_ms);
    }
    std::printf("pseudo-terminal read by libvterm as fast as it drains, %d runs each\n",
                settings.runs);
    std::printf("%-48s p50 %6.2f ms   p99 %6.2f ms\n",
                "start-up: fork to target panel, less 1 s pause", percentile(start_up_wall, 0.5),
                percentile(start_up_wall, 0.99));
    std::printf("%-48s p50 %6.2f ms   p99 %6.2f ms\n", "  of which on a processor",
                percentile(start_up_processor, 0.5), percentile(start_up_processor, 0.99));
    std::printf("%-48s p50 %6.2f ms   p99 %6.2f ms\n",
                "for scale: /bin/true through the same harness", percentile(empty_processor, 0.5),
                percentile(empty_processor, 0.99));
    std::printf("%-48s p50 %6.2f ms on a processor       (target <= 5)\n",
                "start-up less /bin/true's",
                percentile(start_up_processor, 0.5) - percentile(empty_processor, 0.5));
    std::printf("%-48s p50 %6.2f ms   p99 %6.2f ms   (target p99 <= 40: a frame)\n",
                "key during the rain to HALTED panel read back", percentile(latency, 0.5),
                percentile(latency, 0.99));
    std::printf("%-48s %6.2f MB                       (target <= 4)\n",
                "peak resident memory (VmHWM)", static_cast<double>(peak_kb) / 1024.0);
    report_whole_runs(settings);
    report_paced_runs(settings, paced_latency);
    return 0;
}
