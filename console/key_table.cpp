#include "console/key_table.h"

namespace console {
namespace {

// Every virtual key is below 256, so a direct index keeps the lookup constant-time.
constexpr std::array<std::int8_t, 256> build_row_index() {
    std::array<std::int8_t, 256> index{};
    for (auto& slot : index)
        slot = -1;
    for (std::size_t i = 0; i < key_table.size(); ++i)
        index[key_table[i].virtual_key] = static_cast<std::int8_t>(i);
    return index;
}

constexpr auto row_index = build_row_index();

}  // namespace

const KeyTableRow* find_key_row(std::uint16_t virtual_key) {
    if (virtual_key >= row_index.size() || row_index[virtual_key] < 0) return nullptr;
    return &key_table[static_cast<std::size_t>(row_index[virtual_key])];
}

}  // namespace console
