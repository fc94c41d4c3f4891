/*
 * Compares the platform code's expansion of parameterised terminfo sequences with that of tiparm.
 * Expected strings are computed during the run, so a new case needs only a name and a raw
 * sequence.
 */
#include <curses.h>
#include <gtest/gtest.h>
#include <term.h>

#include <string>

#include "platform/posix/terminfo_database.h"
#include "testing/support/case_name.h"

namespace {

using test_support::PrintTo;

struct ExpandCase {
    const char* name;
    const char* raw;
};

// Parameterised sequences as terminal descriptions store them. Whatever path
// the expansion takes, it must give what the terminfo library itself gives.
class TerminfoExpand : public testing::TestWithParam<ExpandCase> {};

TEST_P(TerminfoExpand, MatchesTheLibraryForEveryScreenPosition) {
    const std::string raw = GetParam().raw;
    // Each sequence is tried with 256 times 8 pairs. The second values sit where the number of
    // digits changes, with or without the one that %i adds: 9 becomes 10, 99 becomes 100.
    for (int first = 0; first < 256; ++first) {
        for (int second : {0, 1, 9, 10, 79, 99, 100, 254}) {
            // Copied at once, since tiparm returns a buffer that a later library call may reuse.
            const std::string expected = tiparm(raw.c_str(), first, second);
            ASSERT_EQ(platform::terminfo::expand(raw, first, second), expected)
                << "with " << first << ", " << second;
        }
    }
}

// In "Conditional" a first value of 5 is below 8 and gives "35m", while 12 takes the other branch
// and gives "94m", from 12 - 8 = 4.
INSTANTIATE_TEST_SUITE_P(
    Cases, TerminfoExpand,
    testing::Values(ExpandCase{.name = "AnsiAddress", .raw = "\x1b[%i%p1%d;%p2%dH"},
                    ExpandCase{.name = "RelativeMove", .raw = "\x1b[%p1%dC"},
                    ExpandCase{.name = "SecondParameterFirst", .raw = "\x1b[%i%p2%d;%p1%dH"},
                    ExpandCase{.name = "IncrementTwice", .raw = "\x1b[%i%i%p1%d;%p2%dH"},
                    ExpandCase{.name = "LiteralPercent", .raw = "%%%p1%d%%"},
                    ExpandCase{.name = "NoParameter", .raw = "\x1b[H"},
                    ExpandCase{.name = "ZeroPadded", .raw = "\x1b[%i%p1%02d;%p2%03dH"},
                    ExpandCase{.name = "Arithmetic", .raw = "\x1b[%p1%{32}%+%c%p2%{32}%+%c"},
                    ExpandCase{.name = "Conditional",
                               .raw = "%?%p1%{8}%<%t3%p1%d%e9%p1%{8}%-%d%;m"}),
    test_support::case_name<ExpandCase>);

}  // namespace
