/*
 * Examines the bytes of a directory file and reports its records together with findings about
 * them. The count byte is taken first, then the file is cut into records up to its end whatever
 * the count says, and the two are compared. Fields are checked only in records that the count
 * covers, and collisions are looked for last among their usable codes. Findings are either
 * problems, which make the report not well formed, or notes, which do not. Damaged input leads to
 * findings rather than to an early stop, except for an empty file, which has no count to work
 * from.
 */
#include "tools/hostsdat/directory_inspection.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string_view>
#include <utility>

#include "console/control_bytes.h"
#include "tools/hostsdat/code_collisions.h"
#include "tools/hostsdat/cp437_text.h"
#include "tools/hostsdat/directory_image.h"

namespace hostsdat {
namespace {

using app::TargetRecord;

constexpr std::size_t record_size = TargetRecord::size;
// A record is a code of 4 bytes, four lines of 35 and one final byte, 145 in all, of which 144 are
// read.
constexpr std::size_t read_bytes_per_record = record_size - 1;  // the final byte is skipped
constexpr std::size_t code_offset = offsetof(TargetRecord, code);
constexpr std::size_t final_byte_offset = offsetof(TargetRecord, unused);

constexpr std::size_t info_line_offset(std::size_t line) {
    return offsetof(TargetRecord, info_lines) + line * TargetRecord::info_line_length;
}

// A field that lies wholly past the end comes back empty and one cut by the end comes back short.
// The guard is needed because substr throws when the start is beyond the size.
std::string_view clipped(std::string_view bytes, std::size_t start, std::size_t length) {
    if (start >= bytes.size()) return {};
    return bytes.substr(start, length);
}

// Adds a plain "s" for any number but 1, so 0 gives "0 records"; it suits only nouns with a
// regular plural.
std::string count_of(std::size_t n, std::string_view noun) {
    return std::to_string(n) + " " + std::string(noun) + (n == 1 ? "" : "s");
}

// The bytes a reader knows by name; the others are given by their value.
constexpr std::array<std::pair<std::uint8_t, std::string_view>, 4> named_bytes{{
    {console::nul, "a NUL"},
    {console::line_feed, "a line feed (0x0A)"},
    {console::bell, "a bell (0x07)"},
    {console::backspace, "a backspace (0x08)"},
}};

std::string byte_name(std::uint8_t byte) {
    for (const auto& [named_byte, name] : named_bytes)
        if (named_byte == byte) return std::string(name);
    return "byte " + hex_byte(byte);
}

// The first place and the number of times each byte with an effect occurs.
struct Occurrence {
    std::size_t first_position = 0;  // 1-based
    int times = 0;
};

// The map gives one entry for each byte value, in order of value and not of position, so a field
// full of the same bad byte leads to one message instead of dozens.
std::map<std::uint8_t, Occurrence> special_bytes(std::string_view field) {
    std::map<std::uint8_t, Occurrence> found;
    for (std::size_t i = 0; i < field.size(); ++i) {
        const auto byte = static_cast<std::uint8_t>(field[i]);
        if (effect_of(byte) == ByteEffect::shown) continue;
        Occurrence& occurrence = found[byte];
        // The old count is tested as it is raised, so the position is stored at the first
        // occurrence and left alone afterwards.
        if (occurrence.times++ == 0) occurrence.first_position = i + 1;
    }
    return found;
}

// A cut code fails on its length, and a code with a forbidden byte fails because the reader would
// not see it as it is stored. Used to keep such codes out of the collision check.
bool is_typeable_code(const std::string& code) {
    return code.size() == TargetRecord::code_length &&
           std::none_of(code.begin(), code.end(),
                        [](char c) { return is_forbidden_in_field(static_cast<std::uint8_t>(c)); });
}

// One pass over one file: run fills report_ step by step and then moves it out, so an Inspector is
// used for a single run. It holds just a view, so the bytes must outlive it.
class Inspector {
public:
    explicit Inspector(std::string_view bytes) : bytes_(bytes) {}

    DirectoryReport run() {
        report_.file_size = bytes_.size();
        if (bytes_.empty()) {
            problem({},
                    "the file is empty: the count reads as the end of the file, so no "
                    "target is ever found");
            return std::move(report_);
        }
        // Has to be set before read_records, which marks records as counted by comparing their
        // index with it. An empty file has already returned, so byte 0 exists.
        count_ = static_cast<std::uint8_t>(bytes_[0]);
        report_.count = count_;
        read_records();
        check_count_byte();
        check_size();
        // Records beyond the count are listed in the report, but their contents are not checked,
        // as the program does not read them.
        for (const InspectedRecord& record : report_.records)
            if (record.counted) check_fields(record);
        check_collisions();
        // A member is not moved by a plain return, so the move is spelled out to avoid copying the
        // records and findings.
        return std::move(report_);
    }

private:
    void read_records() {
        // The loop is bounded by the file and not by the count, which lets check_size see both
        // missing and surplus records.
        for (int index = 0;; ++index) {
            const auto offset =
                static_cast<std::size_t>(app::TargetDirectory::record_offset(index));
            if (offset >= bytes_.size()) break;
            const std::string_view raw = clipped(bytes_, offset, record_size);
            InspectedRecord record;
            record.index = index;
            record.offset = static_cast<long>(offset);
            // Less than a full record only for the last one, since each earlier record is followed
            // by more bytes.
            record.present_bytes = raw.size();
            record.counted = index < count_;
            record.code = clipped(raw, code_offset, TargetRecord::code_length);
            for (std::size_t line = 0; line < record.info_lines.size(); ++line)
                record.info_lines[line] =
                    clipped(raw, info_line_offset(line), TargetRecord::info_line_length);
            // Four NULs in a record outside the count are not treated as a filler, because such a
            // record plays no part in the count.
            record.filler = record.counted && is_filler_code(record.code);
            report_.records.push_back(std::move(record));
        }
    }

    void check_count_byte() {
        if (!count_is_unreadable(count_)) return;
        problem({}, count_ == console::carriage_return
                        ? "the count byte is 13 (0x0D): the reader skips it and takes the first "
                          "code byte as the count"
                        : "the count byte is 26 (0x1A): the reader takes it as the end of the "
                          "file, so no target is ever found");
    }

    void check_size() {
        const auto& records = report_.records;
        const std::size_t present = records.size();
        // A last record of exactly 144 bytes is not short: only the byte that is never read is
        // missing, which earns a note further down.
        const bool last_is_short =
            present > 0 && records.back().present_bytes < read_bytes_per_record;
        // With three records of which the last has 10 bytes, two are whole.
        const std::size_t whole = present - (last_is_short ? 1 : 0);
        const auto count = static_cast<std::size_t>(count_);

        // The same cut means two things: within the count, reads run past the end of the file,
        // while beyond the count the bytes are just a tail that nobody reads.
        if (last_is_short && records.back().counted) {
            problem(records.back().index,
                    "the file ends inside this record, after " +
                        std::to_string(records.back().present_bytes) +
                        " of its 144 read bytes: the reads past the end store nothing");
        } else if (last_is_short) {
            problem({}, count_of(records.back().present_bytes, "trailing byte") +
                            " after the last record: not a whole record, never read");
        }
        // Compared with all records present, the short one included, because that one has its own
        // message above.
        if (count > present) {
            problem({}, "the count is " + std::to_string(count) + " but the file holds only " +
                            count_of(present, "record") +
                            ": each extra pass repeats the last code read, and when that "
                            "code matches, all four rows show the last info line read");
        }
        // Indexes start at 0, so a count of 2 with five whole records leaves records 2 to 4
        // unread. A short tail is left out here, as it was reported above.
        if (count < whole) {
            problem({}, "the file holds " + count_of(whole, "record") + " but the count is " +
                            std::to_string(count) + ": records " + std::to_string(count) + " to " +
                            std::to_string(whole - 1) + " are never read");
        }
        // The test for a count above 0 comes first so that back() is not called on an empty list
        // when the file is a single zero byte.
        if (count > 0 && count == present && !last_is_short &&
            records.back().present_bytes == read_bytes_per_record) {
            note(records.back().index, "the record lacks its final byte, which is never read");
        }
    }

    void check_fields(const InspectedRecord& record) {
        // A filler skips the code check, which would report its NULs as a problem. Its info lines
        // and final byte are still checked like those of other records.
        if (record.filler) {
            note(record.index,
                 "filler record: its code is four NULs, so it never matches; "
                 "it keeps the count off 13 and 26");
        } else {
            check_code(record);
        }
        for (std::size_t line = 0; line < record.info_lines.size(); ++line)
            check_info_line(record, line);
        check_final_byte(record);
    }

    void check_code(const InspectedRecord& record) {
        for (const auto& [byte, occurrence] : special_bytes(record.code)) {
            // A bell or a backspace does not upset the reading of the code, so it gives no finding
            // here, whereas in an info line it gives a note.
            if (!is_forbidden_in_field(byte)) continue;
            const std::string consequence =
                effect_of(byte) == ByteEffect::ends_text || effect_of(byte) == ByteEffect::line_feed
                    ? "the code is cut short and can never match"
                    : std::string(describe_effect(effect_of(byte)));
            // A code of A, NUL, NUL, B is reported once, as "a NUL in the code at byte 2 (and 1
            // more)".
            problem(record.index, byte_name(byte) + " in the code at byte " +
                                      position_text(occurrence) + ": " + consequence);
        }
    }

    void check_info_line(const InspectedRecord& record, std::size_t line) {
        const std::string field = "info line " + std::to_string(line + 1);
        for (const auto& [byte, occurrence] : special_bytes(record.info_lines[line])) {
            const std::string message = byte_name(byte) + " in " + field + " at column " +
                                        position_text(occurrence) + ": " +
                                        std::string(describe_effect(effect_of(byte)));
            // The line is drawn between bytes that spoil the reading of the record and those that
            // merely affect the console when the line is displayed.
            if (is_forbidden_in_field(byte))
                problem(record.index, message);
            else
                note(record.index, message);
        }
    }

    void check_final_byte(const InspectedRecord& record) {
        // A record without its final byte stops here, as the index below would lie past the end of
        // the file.
        if (record.present_bytes < record_size) return;
        const auto byte = static_cast<std::uint8_t>(bytes_[record.offset + final_byte_offset]);
        // Any value is accepted in this place, and just the two that would disturb the reader
        // elsewhere are mentioned, as a note.
        if (effect_of(byte) == ByteEffect::dropped || effect_of(byte) == ByteEffect::ends_file)
            note(record.index, "its final byte is " + hex_byte(byte) + ", which is never read");
    }

    void check_collisions() {
        // The two lists grow together, because collisions are positions in codes and not record
        // indexes. If record 1 is skipped, codes holds records 0 and 2, and a collision at
        // position 1 is translated back to record 2.
        std::vector<std::string> codes;
        std::vector<int> indexes;
        for (const InspectedRecord& record : report_.records) {
            if (!record.counted || record.filler || !is_typeable_code(record.code)) continue;
            codes.push_back(record.code);
            indexes.push_back(record.index);
        }
        for (const CodeCollision& collision : find_code_collisions(codes)) {
            // A note and not a problem: the file reads correctly, though the earlier record's
            // lines are not the ones shown.
            note(indexes[collision.later], "its code [" + field_to_utf8(codes[collision.later]) +
                                               "] matches the same typed codes as record " +
                                               std::to_string(indexes[collision.earlier]) + " [" +
                                               field_to_utf8(codes[collision.earlier]) +
                                               "]: the program shows the later record's lines");
        }
    }

    static std::string position_text(const Occurrence& occurrence) {
        std::string text = std::to_string(occurrence.first_position);
        if (occurrence.times > 1)
            text += " (and " + std::to_string(occurrence.times - 1) + " more)";
        return text;
    }

    // Problems and notes go into one list, in the order the checks run. An empty record means that
    // the finding is about the file as a whole.
    void problem(std::optional<int> record, std::string message) {
        report_.findings.push_back({FindingLevel::problem, record, std::move(message)});
    }
    void note(std::optional<int> record, std::string message) {
        report_.findings.push_back({FindingLevel::note, record, std::move(message)});
    }

    std::string_view bytes_;
    int count_ = 0;
    DirectoryReport report_;
};

}  // namespace

// Notes are ignored, so a file with a filler record or colliding codes can still be well formed.
bool DirectoryReport::well_formed() const {
    return std::none_of(findings.begin(), findings.end(),
                        [](const Finding& f) { return f.level == FindingLevel::problem; });
}

// Can be lower than the count byte, which also includes a filler and any records that the file is
// too short to hold.
int DirectoryReport::target_count() const {
    return static_cast<int>(std::count_if(records.begin(), records.end(),
                                          [](const auto& r) { return r.counted && !r.filler; }));
}

DirectoryReport inspect_directory(std::string_view bytes) {
    return Inspector(bytes).run();
}

}  // namespace hostsdat
