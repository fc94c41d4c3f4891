#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>

#include "console/screen.h"
#include "runtime/random_source.h"
#include "vt/capabilities.h"
#include "vt/counting_sink.h"
#include "vt/renderer.h"

namespace {

// A frame of the rain at the standard pace: 550 steps' digits at random
// places in columns 2-79, rows 3-25, in the rain colour or now and then the
// lock colour, with the cursor hidden, then the frame that sends them.
constexpr int steps_per_frame = 550;

void BM_RainFrame(benchmark::State& state) {
    vt::CountingSink sink;
    vt::Renderer renderer(vt::ansi_capabilities(true), 80, 25, sink);
    console::Screen screen(80, 25);
    screen.set_cursor_shape(console::CursorShape::hidden);
    screen.clear({' ', 0x0A});
    runtime::RandomSource random;
    std::int64_t frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        for (int step = 0; step < steps_per_frame; ++step) {
            const int column = 2 + random.next_random() % 78;
            const int row = 3 + random.next_random() % 23;
            const auto digit = static_cast<std::uint8_t>('0' + random.next_random() % 2);
            const std::uint8_t attribute = random.next_random() % 50 == 0 ? 0x0E : 0x0A;
            screen.put_cell({column, row}, console::Cell{digit, attribute});
        }
        state.ResumeTiming();
        renderer.present(screen);
        ++frames;
    }
    state.counters["bytes_per_frame"] =
        static_cast<double>(sink.count()) / static_cast<double>(frames);
}
BENCHMARK(BM_RainFrame);

// A whole 80x25 screen of changing cells, as after a resize or a resume.
void BM_RepaintScreen(benchmark::State& state) {
    vt::CountingSink sink;
    vt::Renderer renderer(vt::ansi_capabilities(true), 80, 25, sink);
    console::Screen screen(80, 25);
    screen.clear({' ', 0x0A});
    for (int row = 1; row <= 25; ++row)
        for (int column = 1; column <= 80; ++column)
            screen.put_cell(
                {column, row},
                console::Cell{static_cast<std::uint8_t>('0' + (column + row) % 2),
                              static_cast<std::uint8_t>(column % 3 == 1 ? 0x0E : 0x0A)});
    renderer.present(screen);
    for (auto _ : state) {
        renderer.forget_shown();
        renderer.present(screen);
    }
    state.counters["bytes_per_repaint"] =
        static_cast<double>(sink.count()) / static_cast<double>(state.iterations() + 1);
}
BENCHMARK(BM_RepaintScreen);

}  // namespace
