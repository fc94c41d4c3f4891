/*
 * Compares each code with those before it through the same app::codes_match that the program code
 * provides, so the folding rule is not repeated here; the cost grows with the square of the number
 * of codes.
 */
#include "tools/hostsdat/code_collisions.h"

#include "app/target_directory.h"

namespace hostsdat {

std::vector<CodeCollision> find_code_collisions(const std::vector<std::string>& codes) {
    std::vector<CodeCollision> collisions;
    for (std::size_t later = 1; later < codes.size(); ++later) {
        for (std::size_t earlier = 0; earlier < later; ++earlier) {
            if (app::codes_match(codes[earlier].c_str(), codes[later].c_str())) {
                collisions.push_back({earlier, later});
                // Stopping at the first match gives one pair per later code: three equal codes
                // yield (0, 1) and (0, 2), not (1, 2).
                break;
            }
        }
    }
    return collisions;
}

}  // namespace hostsdat
