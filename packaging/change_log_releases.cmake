# The releases CHANGELOG.md records, newest first, read once for everything
# that names them: the manual pages carry the newest one's date, the Debian
# change log has an entry for each. A release heading reads
# "## [VERSION] - YYYY-MM-DD"; [Unreleased] has no date and is no release.
# Sets release_versions and release_dates (lists in step) and release_date
# (the newest); the build files are remade when the change log changes.

set(change_log_file ${PROJECT_SOURCE_DIR}/CHANGELOG.md)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${change_log_file})
file(READ ${change_log_file} change_log)
string(REGEX MATCHALL "\n## \\[[^]\n]+\\] - [0-9]+-[0-9]+-[0-9]+" releases "${change_log}")
if(NOT releases)
    message(FATAL_ERROR "CHANGELOG.md has no release heading '## [VERSION] - YYYY-MM-DD'")
endif()
set(release_versions "")
set(release_dates "")
foreach(release IN LISTS releases)
    string(REGEX MATCH "\\[(.+)\\] - (.+)" version_and_date "${release}")
    list(APPEND release_versions "${CMAKE_MATCH_1}")
    list(APPEND release_dates "${CMAKE_MATCH_2}")
endforeach()
list(GET release_dates 0 release_date)
