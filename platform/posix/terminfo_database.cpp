#include "platform/posix/terminfo_database.h"

#include <curses.h>
#include <term.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace platform::terminfo {
namespace {

// tputs hands over its output one byte at a time through a plain function.
std::string* padding_output = nullptr;

int append_byte(int byte) {
    padding_output->push_back(static_cast<char>(byte));
    return byte;
}

std::string with_padding(const char* sequence) {
    std::string out;
    if (sequence == nullptr) return out;
    // Most sequences have no padding to carry out: tputs would only copy them.
    if (std::strstr(sequence, "$<") == nullptr) return sequence;
    padding_output = &out;
    tputs(sequence, 1, append_byte);
    padding_output = nullptr;
    return out;
}

const char* stored_string(const char* name) {
    const char* value = tigetstr(name);
    // tigetstr answers (char*)-1 for a name that is not a string capability.
    if (value == nullptr || value == reinterpret_cast<const char*>(-1)) return nullptr;
    return value;
}

// The parameter forms that cursor sequences are made of (%i, %p1%d, %p2%d and
// %%), carried out the way tiparm does; false for anything else. Moving the
// cursor to a new cell for the first time costs one expansion, and tiparm's
// general interpreter took most of the rain's drawing time there.
bool expand_plain(std::string_view raw, int first, int second, std::string& out) {
    std::array<int, 2> parameters{first, second};
    bool incremented = false;
    for (std::size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] != '%') {
            out += raw[i];
            continue;
        }
        const std::string_view rest = raw.substr(i + 1);
        if (rest.starts_with('%')) {
            out += '%';
            i += 1;
        } else if (rest.starts_with('i')) {
            if (!incremented) {  // tiparm adds one to the first two parameters once
                ++parameters[0];
                ++parameters[1];
            }
            incremented = true;
            i += 1;
        } else if (rest.starts_with("p1%d") || rest.starts_with("p2%d")) {
            out += std::to_string(parameters[rest[1] == '1' ? 0 : 1]);
            i += 4;
        } else {
            return false;
        }
    }
    return true;
}

}  // namespace

bool load(int fd, Search search) {
    // The library reads TERMINFO_DIRS as its list of places: a list the user
    // set stays theirs; ours is gone again once the entry is loaded, so
    // nothing the program starts inherits it.
    const bool add_usual_places =
        search == Search::usual_places && std::getenv("TERMINFO_DIRS") == nullptr;
    if (add_usual_places) setenv("TERMINFO_DIRS", usual_directories, 0);
    int status = 0;
    const bool loaded = setupterm(nullptr, fd, &status) == OK && status == 1;
    if (add_usual_places) unsetenv("TERMINFO_DIRS");
    return loaded;
}

std::string text(const char* name) {
    return with_padding(stored_string(name));
}

std::string raw_text(const char* name) {
    const char* value = stored_string(name);
    return value == nullptr ? std::string() : std::string(value);
}

std::string expand(const std::string& raw, int first, int second) {
    std::string expanded;
    if (expand_plain(raw, first, second, expanded)) return with_padding(expanded.c_str());
    return with_padding(tiparm(raw.c_str(), first, second));
}

int number(const char* name) {
    const int value = tigetnum(name);
    return value < 0 ? -1 : value;
}

bool flag(const char* name) {
    return tigetflag(name) > 0;
}

}  // namespace platform::terminfo
