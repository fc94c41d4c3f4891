/*
 * Checks what the POSIX code makes of the user's environment: whether the locale means UTF-8, what
 * the notice about the built-in terminal entry says, and where a terminfo entry is looked for.
 * Locale names and notices are tables run through parameterised tests, while the other tests
 * change environment variables and then call the platform code. A ScopedVariable holds each such
 * change, so it must stay alive until the last check that depends on it.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/posix/locale.h"
#include "platform/posix/terminfo_capabilities.h"
#include "platform/posix/terminfo_database.h"
#include "testing/support/case_name.h"
#include "testing/support/temp_directory.h"

namespace {

using test_support::PrintTo;

// An environment variable set (or unset) for one test, as it was afterwards.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const char* value) : name_(name) {
        // The old value is copied before the change, since the pointer from getenv may not survive
        // a setenv or unsetenv of the same name.
        if (const char* old = std::getenv(name)) old_ = old;
        if (value == nullptr)
            unsetenv(name);
        else
            setenv(name, value, 1);
    }
    ~ScopedVariable() {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    const char* name_;
    // Empty when the variable was not set, which differs from a variable set to an empty string:
    // that one is set again.
    std::optional<std::string> old_;
};

struct NameCase {
    const char* name;
    const char* locale;
    bool utf8;
};

class LocaleName : public testing::TestWithParam<NameCase> {};

TEST_P(LocaleName, SaysUtf8OnlyByItsCodeset) {
    EXPECT_EQ(platform::locale_name_says_utf8(GetParam().locale), GetParam().utf8);
}

// The codeset runs from the dot to the @ or the end. So "de_DE@utf8" is false, its utf8 being a
// modifier, and "en_US.UTF-88" is false because a matching beginning is not enough.
const NameCase name_cases[] = {
    {.name = "LanguageAndCodeset", .locale = "en_GB.UTF-8", .utf8 = true},
    {.name = "LowerCaseWithoutHyphen", .locale = "C.utf8", .utf8 = true},
    {.name = "WithModifier", .locale = "de_DE.UTF-8@euro", .utf8 = true},
    {.name = "OtherCodeset", .locale = "en_US.ISO-8859-1", .utf8 = false},
    {.name = "ModifierNamingUtf8", .locale = "de_DE@utf8", .utf8 = false},
    {.name = "NoCodeset", .locale = "en_US", .utf8 = false},
    {.name = "Posix", .locale = "POSIX", .utf8 = false},
    {.name = "LongerCodeset", .locale = "en_US.UTF-88", .utf8 = false},
    {.name = "Empty", .locale = "", .utf8 = false},
};

INSTANTIATE_TEST_SUITE_P(Cases, LocaleName, testing::ValuesIn(name_cases),
                         test_support::case_name<NameCase>);

// The C library has no data for a locale of this name, anywhere.
constexpr const char* missing_utf8_locale = "xx_NOWHERE.UTF-8";

TEST(LocaleUsesUtf8, JudgesAMissingLocaleByNameOnlyWhenAsked) {
    const ScopedVariable all("LC_ALL", missing_utf8_locale);
    EXPECT_FALSE(platform::locale_uses_utf8());
    EXPECT_TRUE(platform::locale_uses_utf8(true));
}

TEST(LocaleUsesUtf8, TakesTheNameThatDecidesLcCtype) {
    // LC_ALL outranks LC_CTYPE, which outranks LANG, so a value from the caller's environment
    // would hide the names under test. With it unset LC_CTYPE decides, and the UTF-8 in LANG must
    // not count.
    const ScopedVariable all("LC_ALL", nullptr);
    const ScopedVariable ctype("LC_CTYPE", "xx_NOWHERE.ISO-8859-1");
    const ScopedVariable lang("LANG", missing_utf8_locale);
    EXPECT_FALSE(platform::locale_uses_utf8(true));
}

struct NoticeCase {
    const char* name;
    const char* term;
    std::string notice;
};

// The notice for a name the terminfo database has no entry for, as the name is shown.
std::string no_entry_for(std::string_view shown_term) {
    return "decrypt: no terminfo entry for TERM=" + std::string(shown_term) +
           "; used built-in ANSI entry\n";
}

// Defined above notice_cases, which copies it during start-up: strings in one file are initialised
// in the order of their definitions.
const std::string term_not_set = "decrypt: TERM is not set; used built-in ANSI entry\n";

class BuiltInNotice : public testing::TestWithParam<NoticeCase> {};

TEST_P(BuiltInNotice, IsOneLineThatShowsNoControlCharacters) {
    EXPECT_EQ(platform::built_in_notice(GetParam().term), GetParam().notice);
}

// Escape, line feed and each of the two bytes above 0x7F become one question mark. The long name
// has 36 characters, of which the first 32 are shown before the dots.
const NoticeCase notice_cases[] = {
    {.name = "Named", .term = "xterm-256color", .notice = no_entry_for("xterm-256color")},
    {.name = "Unset", .term = nullptr, .notice = term_not_set},
    {.name = "Empty", .term = "", .notice = term_not_set},
    {.name = "ControlCharacters",
     .term = "x\x1b[2J\ny\xc3\xa9",
     .notice = no_entry_for("x?[2J?y??")},
    {.name = "Long",
     .term = "abcdefghijklmnopqrstuvwxyz0123456789",
     .notice = no_entry_for("abcdefghijklmnopqrstuvwxyz012345...")},
};

INSTANTIATE_TEST_SUITE_P(Cases, BuiltInNotice, testing::ValuesIn(notice_cases),
                         test_support::case_name<NoticeCase>);

// An entry that only a directory of the test's own holds, under a name no
// system has.
class TerminfoSearch : public testing::Test {
protected:
    void SetUp() override {
        const std::filesystem::path entry = directory_.path() / "d" / "decrypt-test-terminal";
        std::filesystem::create_directories(entry.parent_path());
        for (const char* system : {"/usr/share/terminfo/x/xterm", "/lib/terminfo/x/xterm"}) {
            if (std::filesystem::exists(system)) {
                std::filesystem::copy_file(system, entry);
                return;
            }
        }
        GTEST_SKIP() << "no xterm entry on this system to copy";
    }

    bool load(platform::terminfo::Search search) const {
        // An open descriptor that is no terminal, so the result does not hang on where the tests
        // are started from.
        const int fd = open("/dev/null", O_RDWR | O_CLOEXEC);
        const bool loaded = platform::terminfo::load(fd, search);
        close(fd);
        return loaded;
    }

    test_support::TempDirectory directory_;
    ScopedVariable term_{"TERM", "decrypt-test-terminal"};
    ScopedVariable terminfo_{"TERMINFO", nullptr};
};

TEST_F(TerminfoSearch, UsualPlacesKeepTheUsersOwnList) {
    const std::string own_list = directory_.path().string();
    const ScopedVariable dirs("TERMINFO_DIRS", own_list.c_str());
    EXPECT_TRUE(load(platform::terminfo::Search::usual_places));
    // Fatal, because comparing a null pointer with a std::string on the next line would be
    // undefined.
    ASSERT_NE(std::getenv("TERMINFO_DIRS"), nullptr);
    EXPECT_EQ(std::getenv("TERMINFO_DIRS"), own_list);
}

TEST_F(TerminfoSearch, UsualPlacesLeaveNoListBehind) {
    const ScopedVariable dirs("TERMINFO_DIRS", nullptr);
    // The entry lies only in the test's own directory, which no variable names here, so the load
    // fails; the list must be absent after a failed search too.
    EXPECT_FALSE(load(platform::terminfo::Search::usual_places));
    EXPECT_EQ(std::getenv("TERMINFO_DIRS"), nullptr);
}

}  // namespace
