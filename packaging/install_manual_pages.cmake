# Part of the install rules (packaging/CMakeLists.txt), run when installing:
# the manual pages name the sample directory under the prefix being installed
# to, and that prefix is only settled then (`cmake --install --prefix`, or
# /usr when CPack stages the package). Each page gets the version, the
# release's date and that directory filled in, then is compressed as Debian
# wants it (-n: no name or time stamp, so the same install gives the same
# bytes).
#
# Set by the install rule: manual_pages, manual_sources, rendered_pages,
# PROJECT_VERSION, release_date, data_dir, man_dir (both relative to the
# prefix, or absolute) and GZIP_PROGRAM.

# A relative prefix counts from the current directory, as for every other file.
cmake_path(ABSOLUTE_PATH CMAKE_INSTALL_PREFIX OUTPUT_VARIABLE install_prefix NORMALIZE)
function(under_install_prefix out directory)
    cmake_path(ABSOLUTE_PATH directory BASE_DIRECTORY "${install_prefix}" NORMALIZE)
    set(${out} "${directory}" PARENT_SCOPE)
endfunction()

under_install_prefix(CMAKE_INSTALL_FULL_DATADIR "${data_dir}")
foreach(page IN LISTS manual_pages)
    set(page_text "${rendered_pages}/${page}")
    configure_file("${manual_sources}/${page}.in" "${page_text}" @ONLY)
    execute_process(COMMAND "${GZIP_PROGRAM}" -9nf "${page_text}" COMMAND_ERROR_IS_FATAL ANY)
    string(REGEX REPLACE "^.*\\.([0-9])$" "\\1" section "${page}")
    under_install_prefix(destination "${man_dir}/man${section}")
    file(INSTALL DESTINATION "${destination}" TYPE FILE FILES "${page_text}.gz")
endforeach()
