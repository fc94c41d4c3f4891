// A storm for the real program on a pseudo-terminal: keys, resizes, stops and
// continues, and ending signals, in an order and at moments drawn from a seed,
// so that any run can be played again from its seed alone.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace storm {

struct Key {
    std::string_view name;
    std::string_view bytes;  // as a terminal sends them
};

// Everything a user's hands or terminal may send, among them Ctrl+C, which
// interrupts the program outside key prompts and while it is stopped.
const std::vector<Key>& keys();

enum class Action {
    type_key,        // first: index into keys()
    resize,          // first: columns, second: rows
    stop_by_ctrl_z,  // typed: at a key prompt it is a key and nothing stops
    stop_by_signal,  // SIGTSTP sent, as kill -TSTP does
    wait_for_stop,   // until the program is stopped, for a bounded time
    continue_job,    // SIGCONT sent, as fg and kill -CONT do
    end,             // first: SIGINT, SIGTERM, SIGHUP or SIGQUIT, sent
    pause,           // first: milliseconds, reading what the program draws
};

struct Step {
    Action action;
    int first = 0;
    int second = 0;
};

struct Schedule {
    std::uint32_t seed = 0;
    std::vector<std::string> arguments;  // after the program's name
    std::string speed;                   // DECRYPT_SPEED; empty: the standard pace
    std::vector<Step> steps;             // every stop is followed by a continue
};

Schedule make_schedule(std::uint32_t seed);

// One step a line, for a report that lets a reader see what the run went through.
std::string describe(const Schedule& schedule);

}  // namespace storm
