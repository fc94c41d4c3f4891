#include <curses.h>
#include <gtest/gtest.h>
#include <term.h>

#include <ostream>
#include <string>

#include "platform/posix/terminfo_database.h"
#include "testing/support/case_name.h"

namespace {

struct ExpandCase {
    const char* name;
    const char* raw;
};

void PrintTo(const ExpandCase& c, std::ostream* out) {
    *out << c.name;
}

// Parameterised sequences as terminal descriptions store them. Whatever path
// the expansion takes, it must give what the terminfo library itself gives.
class TerminfoExpand : public testing::TestWithParam<ExpandCase> {};

TEST_P(TerminfoExpand, MatchesTheLibraryForEveryScreenPosition) {
    const std::string raw = GetParam().raw;
    for (int first = 0; first < 256; ++first) {
        for (int second : {0, 1, 9, 10, 79, 99, 100, 254}) {
            const std::string expected = tiparm(raw.c_str(), first, second);
            ASSERT_EQ(platform::terminfo::expand(raw, first, second), expected)
                << "with " << first << ", " << second;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TerminfoExpand,
    testing::Values(ExpandCase{"AnsiAddress", "\x1b[%i%p1%d;%p2%dH"},
                    ExpandCase{"RelativeMove", "\x1b[%p1%dC"},
                    ExpandCase{"SecondParameterFirst", "\x1b[%i%p2%d;%p1%dH"},
                    ExpandCase{"IncrementTwice", "\x1b[%i%i%p1%d;%p2%dH"},
                    ExpandCase{"LiteralPercent", "%%%p1%d%%"}, ExpandCase{"NoParameter", "\x1b[H"},
                    ExpandCase{"ZeroPadded", "\x1b[%i%p1%02d;%p2%03dH"},
                    ExpandCase{"Arithmetic", "\x1b[%p1%{32}%+%c%p2%{32}%+%c"},
                    ExpandCase{"Conditional", "%?%p1%{8}%<%t3%p1%d%e9%p1%{8}%-%d%;m"}),
    test_support::case_name<ExpandCase>);

}  // namespace
