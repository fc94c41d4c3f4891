// The rain as a run draws it: app::run_rain through the real Console, its
// screen and the terminal renderer, with the heap allocations it costs; and
// the frames a run at the standard pace sends, with their bytes and write
// calls, on a clock that only the pace's waits move.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/decryption_rain.h"
#include "bench/allocation_counter.h"
#include "bench/rain_simulation.h"
#include "console/console.h"
#include "platform/posix/terminfo_capabilities.h"
#include "platform/posix/tty_output.h"
#include "testing/pty/process_readings.h"
#include "testing/support/pinned_clock.h"
#include "vt/capabilities.h"
#include "vt/counting_sink.h"
#include "vt/output_sink.h"
#include "vt/renderer.h"

namespace {

// The second the terminal measurements pin the clock to.
constexpr std::uint32_t seed = test_support::pinned_second;
constexpr app::RunSettings settings{10, 11, 14, 1000, {'O', 'R', 'C', 'A', '\0'}};

// What an xterm-256color run gets from the terminfo database (plain ANSI
// where the database lacks the entry).
const vt::Capabilities& xterm_capabilities() {
    static const vt::Capabilities capabilities = [] {
        setenv("TERM", "xterm-256color", 1);
        const int null_device = open("/dev/null", O_RDWR | O_CLOEXEC);
        vt::Capabilities loaded = platform::load_terminal_capabilities(null_device, true);
        close(null_device);
        return loaded;
    }();
    return capabilities;
}

// The drawing terminal with a clock of its own that only waits move: a paced
// run takes its real number of frames in no time, and nothing else in the
// machine changes what is sent.
// No key is ever typed on it.
class VirtualClockTerminal final : public console::Terminal {
public:
    // `output`, when given, is written out at every frame, as the terminal's is.
    VirtualClockTerminal(vt::Renderer& renderer, platform::TtyOutput* output)
        : renderer_(renderer), output_(output) {}
    console::ScreenInfo screen_info() const override {
        return {console::screen_width, console::screen_height, console::start_up_attribute};
    }
    void present(const console::Screen& screen) override {
        renderer_.present(screen);
        ++frames_;
        if (output_ != nullptr) output_->flush();
    }
    void write_unplaced(std::string_view, std::uint8_t) override {}
    bool enter_raw_input() override { return true; }
    bool leave_raw_input() override { return true; }
    std::optional<std::span<const console::KeyEvent>> waiting_events() override {
        return std::span<const console::KeyEvent>{};
    }
    bool read_event(console::KeyEvent&) override { return false; }
    void sleep_milliseconds(int milliseconds) override {
        now_ns_ += std::int64_t{milliseconds} * 1'000'000;
    }
    std::int64_t now_ns() override { return now_ns_; }
    void wait_for_input(std::int64_t nanoseconds) override { now_ns_ += nanoseconds; }
    std::int64_t frames() const { return frames_; }

private:
    vt::Renderer& renderer_;
    platform::TtyOutput* output_;
    std::int64_t now_ns_ = 0;
    std::int64_t frames_ = 0;
};

// A console over the real renderer, left as the run sequence leaves it for the
// rain: cursor hidden, screen cleared in the rain colour. As fast as possible
// on the real clock, or at the standard pace on a virtual one.
class RainRig {
public:
    explicit RainRig(vt::OutputSink& sink, bool paced = false,
                     platform::TtyOutput* output = nullptr)
        : renderer_(xterm_capabilities(), console::screen_width, console::screen_height, sink),
          terminal_(renderer_, output),
          console_(terminal_,
                   paced ? console::Pace::standard() : console::Pace::as_fast_as_possible()) {
        console_.set_cursor_shape(console::CursorShape::hidden);
        prepare();
    }

    void prepare() {
        console_.set_text_colour(settings.rain_colour);
        console_.clear_screen();
        board_ = app::LockBoard{};
        random_.seed_random(seed);
    }
    void run() { app::run_rain(console_, settings, board_, random_); }
    // The last frame, as the closing panel's key read would send it.
    void finish() { console_.present(); }
    const app::LockBoard& board() const { return board_; }
    std::int64_t frames() const { return terminal_.frames(); }
    double show_seconds() { return static_cast<double>(terminal_.now_ns()) / 1e9; }

private:
    vt::Renderer renderer_;
    VirtualClockTerminal terminal_;
    console::Console console_;
    app::LockBoard board_;
    runtime::RandomSource random_;
};

void BM_BareRain(benchmark::State& state) {
    bench::PlainScreen screen{};
    bench::SimulatedRain rain;
    for (auto _ : state) {
        rain = bench::simulate_rain(seed, settings.lock_chance, screen);
        benchmark::DoNotOptimize(screen);
    }
    state.counters["steps"] = static_cast<double>(rain.steps);
    state.counters["printed"] = static_cast<double>(rain.board.printed_count);
}
BENCHMARK(BM_BareRain)->Unit(benchmark::kMillisecond);

// A complete run as the program makes it: a fresh console and renderer, whose
// lazily built sequences are part of the cost.
void BM_ConsoleRain(benchmark::State& state) {
    std::int32_t printed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        vt::CountingSink sink;
        auto rig = std::make_unique<RainRig>(sink);
        state.ResumeTiming();
        rig->run();
        printed = rig->board().printed_count;
    }
    state.counters["printed"] = static_cast<double>(printed);
}
BENCHMARK(BM_ConsoleRain)->Unit(benchmark::kMillisecond);

// A complete run at the standard pace: the frames a viewer gets, and the
// terminal bytes each printed digit costs when only changed cells are sent.
void BM_PacedFrames(benchmark::State& state) {
    std::size_t bytes = 0;
    std::int64_t frames = 0;
    double show_seconds = 0;
    std::int32_t printed = 0;
    for (auto _ : state) {
        vt::CountingSink sink;
        RainRig rig(sink, true);
        rig.finish();
        const std::size_t bytes_before_rain = sink.count();
        const std::int64_t frames_before_rain = rig.frames();
        rig.run();
        rig.finish();
        bytes = sink.count() - bytes_before_rain;
        frames = rig.frames() - frames_before_rain;
        show_seconds = rig.show_seconds();
        printed = rig.board().printed_count;
    }
    state.counters["show_seconds"] = show_seconds;
    state.counters["frames"] = static_cast<double>(frames);
    state.counters["frames_per_second"] = static_cast<double>(frames) / show_seconds;
    state.counters["bytes_per_digit"] = static_cast<double>(bytes) / printed;
}
BENCHMARK(BM_PacedFrames)->Iterations(1)->Unit(benchmark::kMillisecond);

// After one warm-up run, a run on the same console must not touch the heap.
void BM_ConsoleRainAllocations(benchmark::State& state) {
    vt::CountingSink sink;
    RainRig rig(sink);
    rig.run();
    std::int64_t allocations = 0;
    for (auto _ : state) {
        state.PauseTiming();
        rig.prepare();
        const std::int64_t before = bench::allocations_so_far();
        state.ResumeTiming();
        rig.run();
        allocations += bench::allocations_so_far() - before;
    }
    state.counters["allocations"] = static_cast<double>(allocations);
    if (allocations != 0) state.SkipWithError("the rain loop allocated after its warm-up");
}
BENCHMARK(BM_ConsoleRainAllocations)->Unit(benchmark::kMillisecond);

// The real output buffer writing to /dev/null during a paced rain: one write
// call a frame.
void BM_ConsoleRainWrites(benchmark::State& state) {
    const int null_device = open("/dev/null", O_WRONLY | O_CLOEXEC);
    pty_harness::WriteCounts during_rain;
    double show_seconds = 1;
    for (auto _ : state) {
        state.PauseTiming();
        platform::TtyOutput output(null_device);
        auto rig = std::make_unique<RainRig>(output, true, &output);
        rig->finish();
        const std::optional<pty_harness::WriteCounts> before = pty_harness::write_counts_of(getpid());
        state.ResumeTiming();
        rig->run();
        rig->finish();
        state.PauseTiming();
        show_seconds = rig->show_seconds();
        const std::optional<pty_harness::WriteCounts> after = pty_harness::write_counts_of(getpid());
        if (!before || !after) {
            state.SkipWithError("no /proc/self/io to count write calls");
            break;
        }
        during_rain = {after->calls - before->calls, after->bytes - before->bytes};
        state.ResumeTiming();
    }
    close(null_device);
    state.counters["write_calls"] = static_cast<double>(during_rain.calls);
    state.counters["writes_per_second"] = static_cast<double>(during_rain.calls) / show_seconds;
    state.counters["bytes_per_write"] =
        static_cast<double>(during_rain.bytes) / std::max<std::int64_t>(during_rain.calls, 1);
}
BENCHMARK(BM_ConsoleRainWrites)->Iterations(1)->Unit(benchmark::kMillisecond);

// The console path must draw exactly the rain the simulation computes, or the
// comparison means nothing.
bool same_rain_both_ways() {
    bench::PlainScreen screen{};
    const bench::SimulatedRain simulated = bench::simulate_rain(seed, settings.lock_chance, screen);
    vt::CountingSink sink;
    RainRig rig(sink);
    rig.run();
    const app::LockBoard& board = rig.board();
    return board.complete() && board.printed_count == simulated.board.printed_count &&
           board.result_digits == simulated.board.result_digits;
}

// Keeps the figures of the benchmarks above (the medians when repeated) and
// ends with the few numbers that matter, against their targets.
class SummaryReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            const bool single = run.run_type == Run::RT_Iteration && run.repetitions <= 1;
            if ((median || single) && !run.error_occurred) kept_[run.run_name.function_name] = run;
        }
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        const Run* bare = find("BM_BareRain");
        const Run* console_path = find("BM_ConsoleRain");
        const Run* allocations = find("BM_ConsoleRainAllocations");
        const Run* writes = find("BM_ConsoleRainWrites");
        const Run* paced = find("BM_PacedFrames");
        if (bare == nullptr || console_path == nullptr) return;
        const double steps = bare->counters.at("steps").value;
        const double console_ms = console_path->GetAdjustedRealTime();
        std::printf("\nrain, lock chance %d, seed %u: %.0f steps, %.0f printed digits\n",
                    settings.lock_chance, seed, steps, bare->counters.at("printed").value);
        std::printf("%-40s %10.2f ms  %6.1f ns/step\n", "as fast as possible (unpaced)", console_ms,
                    console_ms * 1e6 / steps);
        if (paced != nullptr) {
            std::printf("at the standard pace (a clock only its waits move):\n");
            std::printf("%-40s %10.2f s\n", "  length of the show",
                        paced->counters.at("show_seconds").value);
            std::printf("%-40s %10.0f    (%.1f a second)\n", "  frames",
                        paced->counters.at("frames").value,
                        paced->counters.at("frames_per_second").value);
            std::printf("%-40s %10.2f    (target <= 3.5)\n", "  terminal bytes per printed digit",
                        paced->counters.at("bytes_per_digit").value);
        }
        if (writes != nullptr) {
            std::printf("%-40s %10.0f    (%.1f a second, %.0f bytes each; target <= 60 a second)\n",
                        "  write calls during the rain", writes->counters.at("write_calls").value,
                        writes->counters.at("writes_per_second").value,
                        writes->counters.at("bytes_per_write").value);
        }
        if (allocations != nullptr)
            std::printf("%-40s %10.0f    (target 0)\n", "heap allocations in warm rain runs",
                        allocations->counters.at("allocations").value);
        else
            std::printf("%-40s %10s    (target 0; see the error above)\n",
                        "heap allocations in warm rain runs", "FAILED");
    }

private:
    const Run* find(const std::string& name) const {
        const auto found = kept_.find(name);
        return found == kept_.end() ? nullptr : &found->second;
    }

    std::map<std::string, Run> kept_;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    if (!same_rain_both_ways()) {
        std::fprintf(stderr, "run_rain and the bare simulation disagree: no comparison made\n");
        return 1;
    }
    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
