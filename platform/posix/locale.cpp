/*
 * Decides whether the user's locale encodes text as UTF-8. The C library is asked first, through a
 * temporary locale object built from the environment; only when that object cannot be created, and
 * the caller allows it, is the locale's name parsed instead.
 */
#include "platform/posix/locale.h"

#include <langinfo.h>
#include <locale.h>

#include <cstdlib>
#include <cstring>

namespace platform {
namespace {

// The name the user gave LC_CTYPE, in POSIX's order of precedence.
std::string_view user_ctype_name() {
    for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* value = std::getenv(variable);
        // An empty value counts as unset, so LC_ALL="" falls through to LC_CTYPE.
        if (value != nullptr && *value != '\0') return value;
    }
    return {};
}

bool lower_case_equal(std::string_view text, std::string_view lower) {
    if (text.size() != lower.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != lower[i]) return false;
    }
    return true;
}

}  // namespace

bool locale_name_says_utf8(std::string_view name) {
    const std::size_t dot = name.find('.');
    if (dot == std::string_view::npos) return false;
    std::string_view codeset = name.substr(dot + 1);
    // Without an '@', find gives npos and the whole rest is kept; "de_DE.UTF-8@euro" leaves
    // "UTF-8".
    codeset = codeset.substr(0, codeset.find('@'));
    return lower_case_equal(codeset, "utf-8") || lower_case_equal(codeset, "utf8");
}

bool locale_uses_utf8(bool judge_by_name) {
    const locale_t user = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(nullptr));
    if (user == static_cast<locale_t>(nullptr))
        return judge_by_name && locale_name_says_utf8(user_ctype_name());
    const char* codeset = nl_langinfo_l(CODESET, user);
    const bool utf8 = codeset != nullptr &&
                      (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
    // Freed only after the comparisons, since the codeset string may belong to the locale object.
    freelocale(user);
    return utf8;
}

}  // namespace platform
