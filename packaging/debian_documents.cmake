# The two files Debian wants in every package's documentation directory, made
# from the project's own: `copyright` in the machine-readable format from
# LICENSE, and a Debian change log with one entry for each release in
# CHANGELOG.md, which stays the one people read. Both are remade when those
# change. Uses package_maintainer, GZIP_PROGRAM and the releases
# (change_log_releases.cmake); sets debian_documents to the files to install.

set(license_file ${PROJECT_SOURCE_DIR}/LICENSE)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${license_file})

# The licence's text follows its "Copyright (c) ..." line; the format wants it
# indented by a blank, with " ." for an empty line.
file(READ ${license_file} license)
if(NOT license MATCHES "\nCopyright \\(c\\) ([^\n]+)\n\n(.*[^\n])\n*$")
    message(FATAL_ERROR "LICENSE has no 'Copyright (c) ...' line followed by the licence's text")
endif()
set(copyright_holders "${CMAKE_MATCH_1}")
string(REPLACE "\n\n" "\n.\n" license_text "${CMAKE_MATCH_2}")
string(REPLACE "\n" "\n " license_text " ${license_text}")
configure_file(copyright.in ${CMAKE_CURRENT_BINARY_DIR}/copyright @ONLY)

# Debian wants each release's date as in e-mail (date -R), and a native
# package's log named changelog.gz.
set(debian_change_log "")
foreach(version date IN ZIP_LISTS release_versions release_dates)
    execute_process(COMMAND date --utc --rfc-email --date "${date}"
                    OUTPUT_VARIABLE release_time OUTPUT_STRIP_TRAILING_WHITESPACE
                    COMMAND_ERROR_IS_FATAL ANY)
    string(APPEND debian_change_log
        "decrypt (${version}) unstable; urgency=medium\n\n"
        "  * Release ${version}: what it brought is in CHANGELOG.md beside this file.\n\n"
        " -- ${package_maintainer}  ${release_time}\n\n")
endforeach()
string(STRIP "${debian_change_log}" debian_change_log)
set(debian_change_log_text ${CMAKE_CURRENT_BINARY_DIR}/changelog)
# Written only when it changes, so an unchanged log is not compressed again.
file(CONFIGURE OUTPUT ${debian_change_log_text} CONTENT "@debian_change_log@\n" @ONLY)

add_custom_command(
    OUTPUT ${debian_change_log_text}.gz
    COMMAND ${GZIP_PROGRAM} -9nkf ${debian_change_log_text}
    DEPENDS ${debian_change_log_text}
    COMMENT "Compressing the Debian change log"
    VERBATIM
)
add_custom_target(debian_change_log ALL DEPENDS ${debian_change_log_text}.gz)
set(debian_documents ${CMAKE_CURRENT_BINARY_DIR}/copyright ${debian_change_log_text}.gz)
