#include "app/pace_setting.h"

#include <optional>

namespace app {

console::Pace pace_setting(const char* value, std::FILE* errors) {
    if (value == nullptr || *value == '\0') return console::Pace::standard();
    if (const std::optional<console::Pace> pace = console::parse_pace(value)) return *pace;
    std::fprintf(errors,
                 "decrypt: %s takes a number from %g to %g (2 is twice as fast, 0.5 half "
                 "as fast) or max; using the standard pace\n",
                 speed_variable, console::Pace::slowest, console::Pace::fastest);
    return console::Pace::standard();
}

}  // namespace app
