#pragma once

#include <cstdint>

namespace runtime {

// The one pseudo-random generator of a run. A linear congruential generator whose
// draws are bits 16 to 30 of the state, so a given seed always yields the same
// sequence and the rain can be replayed exactly from the clock second.
class RandomSource {
public:
    void seed_random(std::uint32_t seed) { state_ = seed; }

    // Returns a draw in 0..32767.
    int next_random() {
        state_ = state_ * 22695477u + 1u;
        return static_cast<int>((state_ >> 16) & 0x7FFFu);
    }

private:
    std::uint32_t state_ = 1;  // an unseeded generator behaves as if seeded with 1
};

}  // namespace runtime
