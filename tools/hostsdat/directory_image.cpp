/*
 * Builds the bytes of a directory file from parsed targets: one count byte, then the records in
 * source order. Each record starts out blank and has the target's code and lines copied over it,
 * which is how short or missing lines come to be padded. When the count would be unreadable, a
 * filler record goes in at the end and the count rises by one. The tests for an unreadable count
 * and a filler code are also offered to other code, so that writing and inspecting follow the same
 * rule.
 */
#include "tools/hostsdat/directory_image.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

#include "app/target_directory.h"
#include "console/control_bytes.h"

namespace hostsdat {
namespace {

using app::TargetRecord;
static_assert(std::is_trivially_copyable_v<TargetRecord>, "records are copied as bytes");

constexpr char filler_code_byte = '\0';
constexpr char blank = ' ';

TargetRecord blank_record() {
    TargetRecord record;
    for (auto& line : record.info_lines)
        line.fill(blank);
    return record;
}

// Copies are clipped to the size of the field, so text that is too long cannot run into the next
// one. A line of 10 bytes leaves the other 25 as blanks.
TargetRecord record_for(const SourceTarget& target) {
    TargetRecord record = blank_record();
    std::copy_n(target.code.begin(), std::min(target.code.size(), record.code.size()),
                record.code.begin());
    for (std::size_t i = 0; i < target.info_lines.size() && i < record.info_lines.size(); ++i) {
        const std::string& text = target.info_lines[i];
        std::copy_n(text.begin(), std::min(text.size(), record.info_lines[i].size()),
                    record.info_lines[i].begin());
    }
    return record;
}

TargetRecord filler_record() {
    TargetRecord record = blank_record();
    record.code.fill(filler_code_byte);
    return record;
}

// The record's memory layout is the file layout, so a change to the members of TargetRecord
// changes the format.
void append_record(std::string& bytes, const TargetRecord& record) {
    char raw[TargetRecord::size];
    std::memcpy(raw, &record, sizeof raw);
    bytes.append(raw, sizeof raw);
}

}  // namespace

bool count_is_unreadable(int count) {
    return count == console::carriage_return || count == console::end_of_file;
}

bool is_filler_code(const std::string& code) {
    // The length test matters because all_of is true for an empty string, so an empty or cut code
    // would otherwise pass as a filler.
    return code.size() == TargetRecord::code_length &&
           std::all_of(code.begin(), code.end(), [](char c) { return c == filler_code_byte; });
}

DirectoryImage encode_directory(const std::vector<SourceTarget>& targets) {
    DirectoryImage image;
    image.count = static_cast<int>(targets.size());
    image.filler_added = count_is_unreadable(image.count);
    // 13 becomes 14 and 26 becomes 27, both readable. The caller's limit of 255 targets keeps the
    // count within one byte.
    if (image.filler_added) ++image.count;

    // The offset of the record after the last one is the size of the whole file.
    image.bytes.reserve(static_cast<std::size_t>(app::TargetDirectory::record_offset(image.count)));
    image.bytes += static_cast<char>(image.count);
    for (const SourceTarget& target : targets)
        append_record(image.bytes, record_for(target));
    // Placed last, so each target keeps the record index that matches its place in the source.
    if (image.filler_added) append_record(image.bytes, filler_record());
    return image;
}

}  // namespace hostsdat
