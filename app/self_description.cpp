/*
 * Answers the requests for help and for the version by writing fixed text to the given stream, and
 * tells the caller through its result whether the program is finished. It has to be asked before
 * the run starts, because the same argument list would otherwise be met with the run's own error
 * message.
 */
#include "app/self_description.h"

#ifndef DECRYPT_VERSION
#error "DECRYPT_VERSION comes from the project version"
#endif

namespace app {
namespace {

// The limits quoted here are plain text: the 10000, for one, repeats the range in
// apply_random_defaults, so a change there has to be made here too.
constexpr const char* synopsis =
    "Usage: decrypt RAIN PANEL LOCK CHANCE CODE\n"
    "Stages the decryption of the target system CODE, looked up in hosts.dat\n"
    "in the current directory, on an 80 by 25 text screen.\n"
    "\n"
    "  RAIN PANEL LOCK  colours of the falling digits, the panels and the locked\n"
    "                   digits: 0 black, 1 blue, 2 green, 3 cyan, 4 red, 5 magenta,\n"
    "                   6 brown, 7 light grey, 8-15 their bright forms; 0 picks one\n"
    "                   at random\n"
    "  CHANCE           a digit locks its column about once in CHANCE digits\n"
    "                   (0 picks one from 1 to 10000 at random)\n"
    "  CODE             the target's four-character code\n"
    "\n"
    "Keys: any key goes on from the target panel and stops the rain; a key closes\n"
    "the last panel (one without a character, such as an arrow, leaves it shown).\n"
    "\n"
    "DECRYPT_SPEED=N    the rain at N times its standard pace (0.001 to 1000000),\n"
    "                   or max for as fast as the terminal takes it\n"
    "\n"
    "Example: decrypt 10 11 14 500 ORCA\n";

}  // namespace

bool describe_self(const std::vector<std::string>& arguments, std::FILE* out, const char* manual) {
    // Two entries mean the program path and one argument, so --help among five arguments is still
    // a run.
    if (arguments.size() != 2) return false;
    const std::string& asked = arguments[1];
    if (asked == "--help" || asked == "-h") {
        std::fputs(synopsis, out);
        std::fprintf(out, "The manual: %s\n", manual);
        return true;
    }
    if (asked == "--version") {
        std::fputs("decrypt " DECRYPT_VERSION "\n", out);
        return true;
    }
    return false;
}

}  // namespace app
