// Feeds an arbitrary byte stream to the key decoder in chunks of arbitrary size,
// with arbitrary time steps between them, and checks what must always hold: the
// decoder never holds bytes past its timeout, every event it gives is a press,
// and while no wait ran out, chunking changes nothing: the events are those of
// the same bytes read at once.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/byte_reader.h"
#include "fuzz/fuzz_checking.h"
#include "vt/key_decoder.h"

namespace {

using fuzz_checking::check;

using Events = std::vector<console::KeyEvent>;

void take_some(vt::KeyDecoder& decoder, std::uint8_t count, Events& taken) {
    for (std::uint8_t i = 0; i < count && decoder.has_events(); ++i) {
        const std::size_t before = decoder.events().size();
        taken.push_back(decoder.take());
        check(taken.back().pressed);
        check(decoder.events().size() == before - 1);
    }
}

void check_same_as_one_read(const std::string& bytes, vt::KeyDecoder::Options options, Events taken,
                            const vt::KeyDecoder& chunked) {
    vt::KeyDecoder whole(options);
    whole.feed(bytes, 0);
    whole.advance(options.escape_timeout_ms);
    taken.insert(taken.end(), chunked.events().begin(), chunked.events().end());
    check(Events(whole.events().begin(), whole.events().end()) == taken);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // A control byte before each chunk says how long the chunk is, how much time
    // passes and whether events are taken.
    fuzz_script::ByteReader input(data, size);
    const std::uint8_t setup = input.byte();
    const int timeout_ms = setup >> 1;
    const vt::KeyDecoder::Options options{.utf8 = (setup & 1) == 0,
                                          .escape_timeout_ms = timeout_ms};
    vt::KeyDecoder decoder(options);

    std::string all_bytes;
    Events taken;
    bool a_wait_ran_out = false;
    std::int64_t now_ms = 0;
    while (!input.empty()) {
        const std::uint8_t control = input.byte();
        const int step_ms = control >> 4;  // 0..15 ms, within and beyond short timeouts
        if (step_ms >= timeout_ms && decoder.milliseconds_until_decision(now_ms) >= 0) {
            a_wait_ran_out = true;
        }
        now_ms += step_ms;
        const std::string chunk = input.bytes((control & 0x07u) + 1u);
        all_bytes.append(chunk);
        decoder.feed(chunk, now_ms);
        const int wait = decoder.milliseconds_until_decision(now_ms);
        check(wait >= -1 && wait <= timeout_ms);
        if ((control & 0x08u) && wait >= 0) {
            a_wait_ran_out = true;
            decoder.advance(now_ms + wait);
            check(decoder.milliseconds_until_decision(now_ms + wait) == -1);
        }
        take_some(decoder, input.byte() & 0x03u, taken);
    }
    decoder.advance(now_ms + timeout_ms);
    check(decoder.milliseconds_until_decision(now_ms + timeout_ms) == -1);
    for (const console::KeyEvent& event : decoder.events())
        check(event.pressed);
    if (!a_wait_ran_out) check_same_as_one_read(all_bytes, options, taken, decoder);
    return 0;
}
