#!/usr/bin/env bash
# What `cmake --install` and the Debian package put on a machine: exactly the
# two programs, their manual pages, the sample directory with its source, the
# licence and the change logs; no test program, benchmark or library. The
# manual pages render without a warning and name the sample directory of the
# install they came with, Debian's own checker (lintian) finds no error or
# warning in the package, and every version shown is the project's: the
# latest release in CHANGELOG.md, whose date the manual pages carry.
#   check_install.sh BUILD_DIRECTORY SOURCE_DIRECTORY VERSION
set -euo pipefail
build=$(realpath "$1")
source=$(realpath "$2")
version=$3

source "$(dirname "$0")/../../testing/shell_checks.sh"
# The latest release heading, "## [VERSION] - YYYY-MM-DD".
latest_release=$(grep -m1 '^## \[[0-9][^]]*\]' "$source/CHANGELOG.md" || true)
latest_version=$(sed 's/^## \[\(.*\)\].*$/\1/' <<<"$latest_release")
release_date=$(sed -n 's/^## \[.*\] - \([0-9-]*\)$/\1/p' <<<"$latest_release")

expected_files() {  # the installed files, relative to the prefix, sorted
    printf '%s\n' \
        bin/decrypt \
        bin/hostsdat \
        share/decrypt/hosts.dat \
        share/decrypt/hosts.txt \
        share/doc/decrypt/CHANGELOG.md \
        share/doc/decrypt/changelog.gz \
        share/doc/decrypt/copyright \
        share/man/man1/hostsdat.1.gz \
        share/man/man6/decrypt.6.gz
}

same_files() {  # same_files WHAT ACTUAL_LIST_FILE
    if ! diff -u <(expected_files) "$2" >"$work/diff"; then
        fail "$1 holds other files than expected:"
        cat "$work/diff" >&2
    fi
}

check_install_tree() {
    local prefix=$work/prefix
    cmake --install "$build" --prefix "$prefix" >/dev/null
    (cd "$prefix" && find . -type f | sed 's|^\./||' | sort) >"$work/installed"
    same_files "the install tree" "$work/installed"
    [ -x "$prefix/bin/decrypt" ] || fail "bin/decrypt is not executable"
    [ "$("$prefix/bin/hostsdat" --version)" = "hostsdat $version" ] ||
        fail "the installed hostsdat does not report version $version"
    "$prefix/bin/hostsdat" check "$prefix/share/decrypt/hosts.dat" >/dev/null ||
        fail "the installed sample directory is not well-formed"
    # Detached from any terminal, so nothing reaches the screen of whoever runs the tests.
    local message
    message=$(cd "$work" && setsid -w "$prefix/bin/decrypt" 1 2 3 4 ABCD </dev/null)
    [ "$message" = $'Error: hosts.dat not found.\r' ] ||
        fail "the installed decrypt does not run: '$message'"
    check_manual_pages "$prefix/share/man" "$prefix/share/decrypt"
}

check_manual_pages() {  # check_manual_pages MAN_DIRECTORY SAMPLE_DIRECTORY
    local page name text device named
    for page in "$1/man6/decrypt.6.gz" "$1/man1/hostsdat.1.gz"; do
        name=$(basename "$page" .gz)
        text=$work/$name  # mandoc checks the section against the file name
        zcat "$page" >"$text"
        grep -q "^\.TH [A-Z]* [0-9] $release_date \"decrypt $version\"" "$text" ||
            fail "$name does not carry version $version of $release_date: $(grep '^\.TH' "$text")"
        ! grep -q '@' "$text" || fail "$name has an unfilled @VARIABLE@"
        named=$(grep -o '[^ ]*/share/decrypt' "$text" | sort -u)
        [ "$named" = "$2" ] || fail "$name names the sample directory '$named', not $2"
        for device in utf8 ascii; do
            groff -man -ww -z -T"$device" "$text" 2>"$work/warnings" || true
            [ ! -s "$work/warnings" ] ||
                fail "$name warns under groff -T$device: $(cat "$work/warnings")"
        done
        if command -v mandoc >/dev/null; then
            mandoc -T lint -W warning "$text" >"$work/lint" 2>&1 ||
                fail "$name fails mandoc lint: $(cat "$work/lint")"
        fi
    done
}

check_package() {
    if ! (cd "$work" && cpack -G DEB -B "$work/package" --config "$build/CPackConfig.cmake") \
        >"$work/cpack.log" 2>&1; then
        fail "cpack failed: $(cat "$work/cpack.log")"
        return
    fi
    local deb
    deb=$(find "$work/package" -maxdepth 1 -name '*.deb')
    [ -n "$deb" ] || {
        fail "cpack made no .deb"
        return
    }
    [ "$(basename "$deb")" = "decrypt_${version}_amd64.deb" ] ||
        [ "$(basename "$deb")" = "decrypt_${version}_$(dpkg --print-architecture).deb" ] ||
        fail "unexpected package name $(basename "$deb")"
    dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $6 }' | sed 's|^\./usr/||' | sort >"$work/packaged"
    same_files "the package" "$work/packaged"
    [ "$(dpkg-deb -f "$deb" Package)" = decrypt ] || fail "package name"
    [ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "package version is not $version"
    [ "$(dpkg-deb -f "$deb" Section)" = misc ] || fail "package section is not misc"
    dpkg-deb -f "$deb" Depends | grep -q 'libtinfo6' ||
        fail "package does not depend on libtinfo6: $(dpkg-deb -f "$deb" Depends)"
    [ -n "$(dpkg-deb -f "$deb" Maintainer)" ] || fail "package has no maintainer"
    dpkg-deb -x "$deb" "$work/unpacked"
    check_manual_pages "$work/unpacked/usr/share/man" /usr/share/decrypt
    check_debian_documents "$work/unpacked/usr/share/doc/decrypt"
    check_lintian "$deb"
}

check_debian_documents() {  # check_debian_documents DOC_DIRECTORY
    # A missing one is already reported with the package's files.
    [ -f "$1/changelog.gz" ] && [ -f "$1/copyright" ] || return 0
    zcat "$1/changelog.gz" >"$work/changelog"
    [ "$(dpkg-parsechangelog -l "$work/changelog" -S Version 2>&1)" = "$version" ] ||
        fail "the Debian change log's latest entry is not version $version"
    head -n1 "$1/copyright" | grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/$' ||
        fail "the copyright file is not in the machine-readable format"
    local holders
    holders=$(sed -n 's/^Copyright (c) //p' "$source/LICENSE")
    grep -qx "Copyright: $holders" "$1/copyright" ||
        fail "the copyright file does not name '$holders'"
    # The licence paragraph, unindented and with " ." read as an empty line,
    # is LICENSE's text after its copyright line.
    if ! diff -u <(sed '1,/^Copyright (c) /d' "$source/LICENSE" | sed '1{/^$/d}') \
        <(sed '1,/^License: Expat$/d; s/^ //; s/^\.$//' "$1/copyright") >"$work/diff"; then
        fail "the copyright file's licence differs from LICENSE:"
        cat "$work/diff" >&2
    fi
}

check_lintian() {  # check_lintian DEB
    if ! command -v lintian >/dev/null; then
        fail "lintian is not installed (./dev.sh installs it)"
        return
    fi
    # --no-cfg: the same verdict whatever the caller's lintianrc says.
    lintian --no-cfg --fail-on error,warning "$1" >"$work/lintian" 2>&1 ||
        fail "lintian reports errors or warnings: $(grep -v 'running with root privileges' "$work/lintian")"
}

check_change_log() {
    [ "$latest_version" = "$version" ] ||
        fail "CHANGELOG.md's latest release is '$latest_version', not $version"
    [ -n "$release_date" ] || fail "CHANGELOG.md's latest release has no date: '$latest_release'"
}

check_install_tree
check_package
check_change_log
checks_passed || exit 1
echo "install tree, package, manual pages and change log match version $version"
