#pragma once

#include <string>

namespace platform::terminfo {

// Where the entries are looked for.
enum class Search {
    // Where the terminfo library was built to look: the system's own library
    // knows where its own system keeps them.
    library,
    // Also in every place the usual Linux distributions keep them, for a
    // program that carries its terminfo library from one system to another,
    // built to look where the system it was built on does. TERMINFO and
    // ~/.terminfo come first as ever, and a TERMINFO_DIRS the user set takes
    // the place of these directories.
    usual_places,
};

// Where usual_places looks, in the form of TERMINFO_DIRS: Debian's places,
// which its library looks in by itself, then those of other systems.
inline constexpr const char* usual_directories =
    "/etc/terminfo:/lib/terminfo:/usr/share/terminfo:/usr/lib/terminfo:/usr/share/lib/terminfo";

// Loads the entry that TERM names for the terminal on `fd`; false when there is
// none. The other functions read that entry.
bool load(int fd, Search search = Search::library);

// A string capability with its padding carried out; empty when absent.
std::string text(const char* name);
// A parameterised string capability as stored, unexpanded; empty when absent.
std::string raw_text(const char* name);
// `raw` with its parameters filled in and its padding carried out.
std::string expand(const std::string& raw, int first, int second = 0);
// A numeric capability; -1 when absent.
int number(const char* name);
bool flag(const char* name);

}  // namespace platform::terminfo
