#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/target_directory.h"

namespace hostsdat {

// One record as it lies in the file, by offset: the fields hold the bytes that are
// present, fewer when the file ends inside the record.
struct InspectedRecord {
    int index = 0;
    long offset = 0;
    std::size_t present_bytes = 0;  // of TargetRecord::size
    bool counted = false;           // within the count: the program reads it
    bool filler = false;
    std::string code;
    std::array<std::string, app::TargetRecord::info_line_count> info_lines;
};

enum class FindingLevel {
    problem,  // the program reads something other than what the record says
    note      // worth knowing, changes nothing for the program
};

struct Finding {
    FindingLevel level = FindingLevel::problem;
    std::optional<int> record;  // nothing for the file as a whole
    std::string message;
};

struct DirectoryReport {
    std::size_t file_size = 0;
    std::optional<int> count;  // nothing for an empty file
    std::vector<InspectedRecord> records;
    std::vector<Finding> findings;

    bool well_formed() const;
    // Counted records that are not fillers.
    int target_count() const;
};

// Everything in the directory file that makes the program read something else
// than its records say: a count that disagrees with the records present, a short
// last record, trailing bytes, and bytes inside the read fields that end, shift or
// cut them (NUL, line feed, 0x0D, 0x1A).
DirectoryReport inspect_directory(std::string_view bytes);

}  // namespace hostsdat
