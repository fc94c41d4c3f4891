/*
 * Turns a 32-bit seed into a list of timed steps against a program on a terminal, and turns such a
 * list into text. One Generator owns a random engine and a growing step list: make() draws the run
 * kind, the number of episodes and the ending, then lets each episode append its steps. Every draw
 * comes from the same engine, so the order and number of draws is part of what a seed means;
 * adding or moving one changes the schedules of old seeds. Keys travel as indices into the table
 * of keys(), which the descriptions read too.
 */
#include "tests/e2e/storm_schedule.h"

#include <signal.h>
#include <string.h>

#include <array>
#include <random>

#include "testing/support/run_arguments.h"

namespace storm {
namespace {

constexpr int largest_terminal = 300;
// Must stay above zero: make() may draw an episode with below(episodes), which divides by it.
constexpr int fewest_episodes = 2;
constexpr int most_episodes = 10;
// Half the runs end by a signal; with the share below that is about 20 runs in 100 signalled while
// stopped and 30 after an ordinary episode.
constexpr int runs_ending_by_signal_percent = 50;
// Of those, the share whose signal lands while the program is stopped.
constexpr int ending_while_stopped_percent = 40;

constexpr std::array ending_signals{SIGINT, SIGTERM, SIGHUP, SIGQUIT};

struct RunKind {
    std::vector<std::string> arguments;
    std::string speed;  // DECRYPT_SPEED; empty: the standard pace
};

// An endless rain at the standard pace, which only a key or a signal ends and
// which spends its time in the pace's waits, and one as fast as possible where
// every digit after the warm-up locks its column, which reaches the done panel.
const std::array<RunKind, 2> run_kinds{
    RunKind{.arguments = test_support::endless_rain, .speed = ""},
    RunKind{.arguments = test_support::completing_rain, .speed = "max"}};

enum class Episode { keys, resizes, quick_pair, pair, late_stop, lone_continue, pause };

// The raw output of the Mersenne Twister is the same everywhere, unlike the
// standard distributions, so a seed means one schedule on every machine.
class Generator {
public:
    explicit Generator(std::uint32_t seed) : seed_(seed), random_(seed) {}

    Schedule make() {
        Schedule schedule;
        schedule.seed = seed_;
        const RunKind& kind = run_kinds[below(run_kinds.size())];
        schedule.arguments = kind.arguments;
        schedule.speed = kind.speed;
        const int episodes = between(fewest_episodes, most_episodes);
        // Stays -1, which no episode matches, when no signal is to end the run; the second draw
        // happens only when the first succeeds.
        const int ending_at = chance(runs_ending_by_signal_percent) ? below(episodes) : -1;
        for (int episode = 0; episode < episodes; ++episode) {
            // Drawn only at the ending episode. A late stop with the signal inside it then takes
            // the place of the picked episode; later episodes are still added.
            if (episode == ending_at && chance(ending_while_stopped_percent)) {
                add_late_stop(true);
                continue;
            }
            add(pick_episode());
            if (episode == ending_at) add_ending_signal();
        }
        // Moves the steps out, so a Generator is good for one call of make().
        schedule.steps = std::move(steps_);
        return schedule;
    }

private:
    // Gives 0 to count - 1; count must not be zero. The bias of the remainder is negligible: for
    // 100, the values 0 to 95 come up once more than 96 to 99 over the 2^32 possible outputs.
    int below(std::size_t count) { return static_cast<int>(random_() % count); }
    // Both ends count: between(1, 4) is 1 + below(4), so 1 to 4.
    int between(int low, int high) { return low + below(static_cast<std::size_t>(high - low + 1)); }
    bool chance(int percent) { return below(100) < percent; }
    template <typename T, std::size_t N>
    T one_of(const std::array<T, N>& choices) {
        // A value listed twice comes twice as often: {0, 0, 1, 3} gives 0 half the time.
        return choices[below(N)];
    }

    Episode pick_episode() {
        // The weights add up to 100, the range of the draw. A draw of 50 passes keys (20 left) and
        // resizes (5 left) and lands in quick_pair, as 5 is below 12.
        constexpr std::array<std::pair<Episode, int>, 7> weights{{{Episode::keys, 30},
                                                                  {Episode::resizes, 15},
                                                                  {Episode::quick_pair, 12},
                                                                  {Episode::pair, 15},
                                                                  {Episode::late_stop, 13},
                                                                  {Episode::lone_continue, 5},
                                                                  {Episode::pause, 10}}};
        int drawn = below(100);
        for (const auto& [episode, weight] : weights) {
            if (drawn < weight) return episode;
            drawn -= weight;
        }
        return Episode::pause;
    }

    void add(Episode episode) {
        switch (episode) {
            case Episode::keys:
                for (int count = between(1, 4); count > 0; --count)
                    add_key();
                break;
            case Episode::resizes:
                for (int count = between(1, 3); count > 0; --count)
                    add_resize();
                break;
            case Episode::quick_pair:  // kill -TSTP then kill -CONT, without waiting
                steps_.push_back({Action::stop_by_signal});
                add_pause(one_of(std::array{0, 0, 1, 3}));
                steps_.push_back({Action::continue_job});
                break;
            case Episode::pair:  // a stop, then fg once the shell has seen it
                add_stop();
                add_pause(one_of(std::array{0, 10, 50}));
                steps_.push_back({Action::continue_job});
                break;
            case Episode::late_stop:
                add_late_stop(false);
                break;
            case Episode::lone_continue:
                steps_.push_back({Action::continue_job});
                break;
            case Episode::pause:
                add_pause(between(50, 700));
                break;
        }
    }

    void add_key() {
        // The index depends on the table's size, so a new key changes what old seeds type but not
        // how many draws they make.
        steps_.push_back({Action::type_key, below(keys().size())});
        add_pause(one_of(std::array{0, 0, 5, 20}));
    }

    void add_resize() {
        // Braces evaluate left to right, so columns are drawn before rows with every compiler.
        steps_.push_back(
            {Action::resize, between(1, largest_terminal), between(1, largest_terminal)});
        add_pause(one_of(std::array{0, 10, 30}));
    }

    void add_pause(int milliseconds) {
        // Zero adds no step at all, so the steps around it follow each other directly.
        if (milliseconds > 0) steps_.push_back({Action::pause, milliseconds});
    }

    void add_stop() {
        steps_.push_back({chance(50) ? Action::stop_by_ctrl_z : Action::stop_by_signal});
        steps_.push_back({Action::wait_for_stop});
    }

    void add_ending_signal() { steps_.push_back({Action::end, one_of(ending_signals)}); }

    // Stopped for a while, with keys and resizes meanwhile, as when the user
    // works in the shell before fg.
    void add_late_stop(bool ending_while_stopped) {
        add_stop();
        for (int count = between(0, 3); count > 0; --count) {
            if (chance(70))
                add_key();
            else
                add_resize();
        }
        // A stopped process acts on such a signal only once it is continued, so its effect comes
        // with the continue_job below.
        if (ending_while_stopped) add_ending_signal();
        add_pause(between(150, 400));
        steps_.push_back({Action::continue_job});
    }

    std::uint32_t seed_;
    std::mt19937 random_;
    std::vector<Step> steps_;
};

std::string describe(const Step& step) {
    switch (step.action) {
        case Action::type_key:
            return "type " + std::string(keys()[static_cast<std::size_t>(step.first)].name);
        case Action::resize:
            return "resize to " + std::to_string(step.first) + "x" + std::to_string(step.second);
        case Action::stop_by_ctrl_z:
            return "type Ctrl+Z";
        case Action::stop_by_signal:
            return "send SIGTSTP";
        case Action::wait_for_stop:
            return "wait for the stop";
        case Action::continue_job:
            return "send SIGCONT";
        case Action::end:
            // sigabbrev_np gives INT for SIGINT and null for a number that is no signal, which
            // std::string cannot take; the generated steps hold only the four of ending_signals.
            return "send SIG" + std::string(sigabbrev_np(step.first));
        case Action::pause:
            return "pause " + std::to_string(step.first) + " ms";
    }
    return "?";
}

}  // namespace

const std::vector<Key>& keys() {
    static const std::vector<Key> all{
        {"a", "a"},
        {"Q", "Q"},
        {"Enter", "\r"},
        {"Up", "\x1b[A"},
        {"Left", "\x1b[D"},
        {"F1", "\x1bOP"},
        {"F5", "\x1b[15~"},
        {"F12", "\x1b[24~"},
        {"Esc", "\x1b"},
        {"Ctrl+C", "\x03"},
        {"a bracketed paste", "\x1b[200~pasted text\x1b[201~"},
        {"a mouse report", "\x1b[<0;12;7M"},
    };
    return all;
}

Schedule make_schedule(std::uint32_t seed) {
    return Generator(seed).make();
}

std::string describe(const Schedule& schedule) {
    std::string text = "seed " + std::to_string(schedule.seed) + ", arguments";
    for (const std::string& argument : schedule.arguments)
        text += " " + argument;
    text += schedule.speed.empty() ? ", standard pace" : ", speed " + schedule.speed;
    text += ":\n";
    for (std::size_t index = 0; index < schedule.steps.size(); ++index)
        text += "  " + std::to_string(index + 1) + ". " + describe(schedule.steps[index]) + "\n";
    return text;
}

}  // namespace storm
