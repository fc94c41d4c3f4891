#pragma once

#include <ostream>
#include <string_view>

#include "tools/hostsdat/directory_inspection.h"

namespace hostsdat {

// Every record with its index, offset, code and four lines, and every finding,
// written as a directory source: findings and headings are '#' comments, records
// the program never reads are commented out, and a filler record is left out
// since a build adds it again. A well-formed directory listed this way builds back
// to the same bytes.
void write_listing(std::ostream& out, const DirectoryReport& report, std::string_view name);

// The findings, one a line ("problem: record 3: ..."), and a closing summary.
void write_check(std::ostream& out, const DirectoryReport& report, std::string_view name);

}  // namespace hostsdat
