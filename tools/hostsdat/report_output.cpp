/*
 * Turns a DirectoryReport into text in two forms. The listing groups findings under the file's
 * summary or under the heading of the record they belong to, then gives the record's fields, while
 * the check prints the findings in report order and closes with a verdict. Both share the level
 * names and the summary line, and both only read the report.
 */
#include "tools/hostsdat/report_output.h"

#include <cstddef>
#include <string>

#include "tools/hostsdat/cp437_text.h"

namespace hostsdat {
namespace {

std::string_view level_name(FindingLevel level) {
    return level == FindingLevel::problem ? "problem" : "note";
}

std::string_view without_trailing_blanks(std::string_view text) {
    const std::size_t end = text.find_last_not_of(' ');
    return end == std::string_view::npos ? std::string_view{} : text.substr(0, end + 1);
}

void write_findings_for(std::ostream& out, const DirectoryReport& report,
                        std::optional<int> record) {
    for (const Finding& finding : report.findings) {
        // An empty `record` equals only an empty finding.record, so passing nullopt selects the
        // findings about the whole file and an index those of that record.
        if (finding.record != record) continue;
        out << "# " << level_name(finding.level) << ": " << finding.message << '\n';
    }
}

std::string heading(const InspectedRecord& record) {
    std::string text =
        "# record " + std::to_string(record.index) + " at offset " + std::to_string(record.offset);
    if (record.filler) text += ": filler, never matches (a build adds it again)";
    if (!record.counted) text += ": beyond the count, never read";
    return text;
}

void write_fields(std::ostream& out, const InspectedRecord& record) {
    const std::string_view prefix = record.counted ? "" : "# ";
    out << prefix << '[' << field_to_utf8(record.code) << "]\n";
    for (std::size_t line = 0; line < record.info_lines.size(); ++line) {
        const std::string& text = record.info_lines[line];
        const std::size_t start =
            offsetof(app::TargetRecord, info_lines) + line * app::TargetRecord::info_line_length;
        // present_bytes counts from the start of the record, so a line starting at or past it has
        // nothing in the file. It gets a comment because a bare '|' is what a line of blanks is
        // written as.
        if (text.empty() && record.present_bytes <= start) {
            out << "# info line " << line + 1 << ": missing, the file ends before it\n";
            continue;
        }
        out << prefix << '|' << field_to_utf8(without_trailing_blanks(text)) << '\n';
    }
}

std::string summary(const DirectoryReport& report) {
    const int targets = report.target_count();
    std::string text = std::to_string(targets) + (targets == 1 ? " target, " : " targets, ");
    // Tests for presence, not value: a count byte of 0 still prints as "count byte 0".
    text += report.count ? "count byte " + std::to_string(*report.count) : "no count byte";
    return text + ", " + std::to_string(report.file_size) + " bytes";
}

}  // namespace

void write_listing(std::ostream& out, const DirectoryReport& report, std::string_view name) {
    out << "# " << name << ": " << summary(report) << '\n';
    write_findings_for(out, report, std::nullopt);
    for (const InspectedRecord& record : report.records) {
        out << '\n' << heading(record) << '\n';
        write_findings_for(out, report, record.index);
        if (!record.filler) write_fields(out, record);
    }
}

void write_check(std::ostream& out, const DirectoryReport& report, std::string_view name) {
    int problems = 0;
    for (const Finding& finding : report.findings) {
        out << level_name(finding.level) << ": ";
        if (finding.record) out << "record " << *finding.record << ": ";
        out << finding.message << '\n';
        // Notes are printed but not counted, so a report with nothing but notes still ends in
        // "well-formed".
        if (finding.level == FindingLevel::problem) ++problems;
    }
    out << name << ": ";
    if (problems == 0)
        out << "well-formed, " << summary(report) << '\n';
    else
        out << problems << (problems == 1 ? " problem" : " problems") << '\n';
}

}  // namespace hostsdat
