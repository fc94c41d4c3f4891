#include "console/terminfo_database.h"

#include <curses.h>
#include <term.h>

namespace console::terminfo {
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

}  // namespace

bool load(int fd) {
    int status = 0;
    return setupterm(nullptr, fd, &status) == OK && status == 1;
}

std::string text(const char* name) {
    return with_padding(stored_string(name));
}

std::string raw_text(const char* name) {
    const char* value = stored_string(name);
    return value == nullptr ? std::string() : std::string(value);
}

std::string expand(const std::string& raw, int first, int second) {
    return with_padding(tiparm(raw.c_str(), first, second));
}

int number(const char* name) {
    const int value = tigetnum(name);
    return value < 0 ? -1 : value;
}

bool flag(const char* name) {
    return tigetflag(name) > 0;
}

}  // namespace console::terminfo
