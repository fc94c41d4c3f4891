#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>

#include "runtime/random_source.h"
#include "vt/capabilities.h"
#include "vt/counting_sink.h"
#include "vt/renderer.h"

namespace {

// One step of the rain as the console hands it over: a digit at a random
// place in columns 2-79, rows 3-25, in the rain colour or now and then the
// lock colour, with the cursor hidden; a frame goes out every 550 steps, as
// at the standard pace.
constexpr std::int64_t steps_per_frame = 550;

void BM_RainStep(benchmark::State& state) {
    vt::CountingSink sink;
    vt::Renderer renderer(vt::ansi_capabilities(true), 80, 25, sink);
    renderer.set_cursor_shape(console::CursorShape::hidden);
    renderer.fill_screen({' ', 0x0A});
    runtime::RandomSource random;
    std::int64_t steps = 0;
    for (auto _ : state) {
        const int column = 2 + random.next_random() % 78;
        const int row = 3 + random.next_random() % 23;
        const auto digit = static_cast<std::uint8_t>('0' + random.next_random() % 2);
        const std::uint8_t attribute = random.next_random() % 50 == 0 ? 0x0E : 0x0A;
        const std::array<console::Cell, 1> cell{console::Cell{digit, attribute}};
        renderer.set_cursor_position({column, row});
        renderer.put_cells({column, row}, cell);
        renderer.set_cursor_position({column + 1, row});
        if (++steps % steps_per_frame == 0) renderer.present();
    }
    state.counters["bytes_per_step"] =
        static_cast<double>(sink.count()) / static_cast<double>(steps);
}
BENCHMARK(BM_RainStep);

// A whole 80x25 screen of changing cells, as after a resize or a resume.
void BM_RepaintScreen(benchmark::State& state) {
    vt::CountingSink sink;
    vt::Renderer renderer(vt::ansi_capabilities(true), 80, 25, sink);
    renderer.fill_screen({' ', 0x0A});
    for (int row = 1; row <= 25; ++row) {
        std::array<console::Cell, 80> cells;
        for (int column = 0; column < 80; ++column)
            cells[static_cast<std::size_t>(column)] =
                console::Cell{static_cast<std::uint8_t>('0' + (column + row) % 2),
                              static_cast<std::uint8_t>(column % 3 == 0 ? 0x0E : 0x0A)};
        renderer.put_cells({1, row}, cells);
    }
    renderer.present();
    for (auto _ : state)
        renderer.repaint();
    state.counters["bytes_per_repaint"] =
        static_cast<double>(sink.count()) / static_cast<double>(state.iterations() + 1);
}
BENCHMARK(BM_RepaintScreen);

}  // namespace
