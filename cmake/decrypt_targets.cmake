# How every target of ours is made: libraries with decrypt_library, programs
# (the program itself, tools, tests, benchmarks, fuzz targets) with
# decrypt_executable. Both give the target the project's warnings, the
# platform's definitions and, in those builds, the sanitizers and the fuzzing
# coverage, so that a target never depends on global flags and code built
# from elsewhere (GoogleTest's sources on Windows) keeps its own.
#
# The layers, kept by the compiler: a target's files see their own folder and
# the folders of the libraries it links, which are the layers below it, and
# nothing else. Each folder gets an include root of its own in the build tree
# holding one link, to the folder (build/include_roots/vt/vt -> vt/,
# build/include_roots/platform_posix/platform/posix -> platform/posix/). A
# library's root is PUBLIC, so linking it brings the root along; a program's
# is PRIVATE. A console/ file that includes "platform/posix/tty_output.h", or
# a test that includes a header of a library it does not link, then finds no
# such file, in every build. Includes are written from the source root
# ("vt/renderer.h", "tests/app/screen_text.h"), never with "..", which would
# step around the roots.

# The fuzz build's coverage leaves out what fuzz/coverage_ignorelist.txt names,
# in the libraries and the fuzz targets alike (a template instantiated in both
# is linked from either).
set(decrypt_coverage_ignorelist
    -fsanitize-coverage-ignorelist=${PROJECT_SOURCE_DIR}/fuzz/coverage_ignorelist.txt)

# The options every target compiles with. A header-only library has nothing of
# its own to compile: its users get the options from their own target.
function(decrypt_target_options target)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY")
        return()
    endif()
    # A shadowed name and a function with no declaration to keep it in step
    # are errors too.
    target_compile_options(${target} PRIVATE -Wall -Wextra -Werror -Wshadow -Wmissing-declarations)
    # GCC 12 at -O3 reports overlapping copies inside std::string concatenation
    # that cannot happen (its bug 105329), which would fail every Release build.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
        target_compile_options(${target} PRIVATE -Wno-restrict)
    endif()
    if(MINGW)
        # The C99 printf family rather than the system C library's: "%c" with
        # a 0 byte, "%zu" and the return values behave as on every other platform.
        target_compile_definitions(${target} PRIVATE __USE_MINGW_ANSI_STDIO=1)
    endif()
    if(DECRYPT_SANITIZE OR DECRYPT_FUZZ)
        target_compile_options(${target} PRIVATE
            -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
        if(type STREQUAL "EXECUTABLE")
            target_link_options(${target} PRIVATE -fsanitize=address,undefined)
        endif()
    endif()
    if(DECRYPT_FUZZ)
        # Coverage for the code under test; a fuzz target adds libFuzzer's
        # main itself (decrypt_executable's FUZZ_TARGET).
        target_compile_options(${target} PRIVATE -fsanitize=fuzzer-no-link ${decrypt_coverage_ignorelist})
    endif()
endfunction()

# The options, and the include root of the folder the calling CMakeLists.txt
# is in: PUBLIC for a library, PRIVATE for a program.
function(decrypt_include_root target)
    decrypt_target_options(${target})
    file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
    string(REPLACE "/" "_" root_name ${folder})
    set(root ${PROJECT_BINARY_DIR}/include_roots/${root_name})
    cmake_path(GET folder PARENT_PATH parent)
    file(MAKE_DIRECTORY ${root}/${parent})
    file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR} ${root}/${folder} SYMBOLIC)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY")
        target_include_directories(${target} INTERFACE ${root})
    elseif(type STREQUAL "EXECUTABLE")
        target_include_directories(${target} PRIVATE ${root})
    else()
        target_include_directories(${target} PUBLIC ${root})
    endif()
endfunction()

# decrypt_library(name [INTERFACE] sources...): a static library, or a
# header-only one, of the calling folder.
function(decrypt_library name)
    if(ARGV1 STREQUAL "INTERFACE")
        add_library(${name} INTERFACE)
    else()
        add_library(${name} STATIC ${ARGN})
    endif()
    decrypt_include_root(${name})
endfunction()

# decrypt_executable(name [FUZZ_TARGET] sources...): a program of the calling
# folder; a fuzz target gets libFuzzer's main and its instrumentation.
function(decrypt_executable name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "FUZZ_TARGET" "" "")
    add_executable(${name} ${arg_UNPARSED_ARGUMENTS})
    decrypt_include_root(${name})
    if(arg_FUZZ_TARGET)
        target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
        target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    endif()
endfunction()
