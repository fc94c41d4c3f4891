// The rain's rules stated a second time, on purpose: an independent model the
// rain tests compare app/decryption_rain.cpp with, written from what a viewer
// should see rather than from that code. It shares nothing with the app but the
// generator, so a slip in either shows as a difference; keep it one model, used
// by every test that predicts the rain, and never a copy of the app's code.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "runtime/random_source.h"

namespace rain_test {

// What one step of the rain should have done, as its four draws predict it.
struct ReplayedStep {
    int column = 0;
    int row = 0;
    char digit = '0';
    int fourth_draw = 0;
    bool printed = false;
    bool locked = false;
};

// An account of the rain kept apart from the code under test: a generator of its
// own, seeded like the run's, taking four draws per step, and the rules in their
// plainest terms. A step on a locked column prints nothing. The digit printed as
// number 2858 or later locks its column when the fourth draw is a multiple of the
// magnitude of the lock chance.
class RainReplay {
public:
    static constexpr int columns = 78;
    static constexpr int warm_up = 2857;

    RainReplay(std::uint32_t seed, std::int32_t lock_chance)
        : divisor_(lock_chance < 0 ? -static_cast<std::int64_t>(lock_chance) : lock_chance) {
        random_.seed_random(seed);
    }

    ReplayedStep step() {
        ReplayedStep step;
        step.column = 2 + random_.next_random() % columns;
        step.row = 4 + random_.next_random() % 21;
        step.digit = random_.next_random() % 2 == 0 ? '0' : '1';
        step.fourth_draw = random_.next_random();
        step.printed = !locked_[static_cast<std::size_t>(step.column)];
        if (step.printed) {
            ++printed_;
            step.locked = printed_ > warm_up && step.fourth_draw % divisor_ == 0;
        }
        if (step.locked) {
            locked_[static_cast<std::size_t>(step.column)] = true;
            digits_[static_cast<std::size_t>(step.column)] = step.digit;
            ++locked_count_;
        }
        history_.push_back(step);
        return step;
    }

    void run_steps(int count) {
        for (int i = 0; i < count; ++i)
            step();
    }
    void run_until_complete() {
        while (!complete())
            step();
    }
    // Steps until `count` columns have locked.
    void run_until_locked(int count) {
        while (locked_count_ < count)
            step();
    }

    bool complete() const { return locked_count_ == columns; }
    int steps() const { return static_cast<int>(history_.size()); }
    int printed() const { return printed_; }
    int locked_count() const { return locked_count_; }
    bool is_locked(int column) const { return locked_[static_cast<std::size_t>(column)]; }
    char digit_of(int column) const { return digits_[static_cast<std::size_t>(column)]; }
    const std::vector<ReplayedStep>& history() const { return history_; }
    // 1-based, as the steps are counted in the tests.
    const ReplayedStep& step_number(int number) const {
        return history_[static_cast<std::size_t>(number - 1)];
    }

    // The draws that follow, for proving that a generator stands where this one does.
    std::vector<int> next_draws(int count) {
        std::vector<int> draws;
        for (int i = 0; i < count; ++i)
            draws.push_back(random_.next_random());
        return draws;
    }

private:
    runtime::RandomSource random_;
    std::int64_t divisor_;
    std::array<bool, 80> locked_{};
    std::array<char, 80> digits_{};
    int printed_ = 0;
    int locked_count_ = 0;
    std::vector<ReplayedStep> history_;
};

// The draws a generator gives next, to compare with RainReplay::next_draws.
inline std::vector<int> next_draws(runtime::RandomSource& random, int count) {
    std::vector<int> draws;
    for (int i = 0; i < count; ++i)
        draws.push_back(random.next_random());
    return draws;
}

}  // namespace rain_test
