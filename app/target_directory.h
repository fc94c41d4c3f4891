#pragma once

#include <array>
#include <memory>

#include "app/directory_stream.h"

namespace app {

// One record of the target directory, byte for byte: a four-byte code, four info
// lines of 35 bytes (blank-padded, no terminators) and one byte that is never read.
struct TargetRecord {
    static constexpr int size = 145;
    static constexpr int code_length = 4;
    static constexpr int info_line_length = 35;
    static constexpr int info_line_count = 4;
    static constexpr int first_info_row = 11;  // panel row of info line 1

    std::array<char, code_length> code{};
    std::array<std::array<char, info_line_length>, info_line_count> info_lines{};
    char unused = 0;
};
static_assert(sizeof(TargetRecord) == TargetRecord::size);

// The whole directory: one count byte (0..255) at offset 0, then the records. There
// is no header, no terminator, and the size is never compared with the count.
struct TargetDirectory {
    static constexpr long first_record_offset = 1;
    static constexpr long record_offset(long index) {
        return first_record_offset + index * TargetRecord::size;
    }
};

struct TargetLookup {
    bool found = false;
    // The last matching record's code as stored in the file, letter case included.
    std::array<char, TargetRecord::code_length + 1> matched_code{};
};

// A borrowed callback for each info line read: it refers to a callable that outlives
// the call and never allocates, so the lookup stays free of heap use.
class ShowInfoLine {
public:
    template <typename Callable>
    ShowInfoLine(const Callable& callable)  // NOLINT: implicit, so lambdas pass directly
        : callable_(std::addressof(callable)),
          call_([](const void* target, int row, const char* text) {
              (*static_cast<const Callable*>(target))(row, text);
          }) {}

    void operator()(int row, const char* text) const { call_(callable_, row, text); }

private:
    const void* callable_;
    void (*call_)(const void* callable, int row, const char* text);
};

// Equal when both codes reach their terminator together and every byte before it
// agrees once ASCII a..z are folded to A..Z; no other byte folds.
bool codes_match(const char* a, const char* b);

// Scans all `count` records (the count byte is trusted) from a stream standing
// right after the count byte. Every record whose code matches hands its four info
// lines to `show_info_line` as each is read; the last match wins.
TargetLookup find_target(DirectoryStream& stream, int count, const char* target_code,
                         const ShowInfoLine& show_info_line);

}  // namespace app
