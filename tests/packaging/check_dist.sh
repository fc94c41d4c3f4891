#!/usr/bin/env bash
# The release artefacts, each tried from the artefact itself as its user gets
# it: SHA256SUMS holds for the three; the Debian package, unpacked into a
# scratch root, carries the version and runs its decrypt on its installed
# sample directory in a pseudo-terminal to the DECRYPT DONE panel; the Windows
# zip holds its files, the texts with Windows line ends, runs its decrypt.exe
# under Wine to the same panel, and its hostsdat.exe writes the sample again
# from the source beside it; the page's tarball, unpacked and served on a
# loopback port, runs in headless Chromium to the same panel. All three carry
# the same sample directory, and the archives list their entries in order,
# all of one time and without owner names, as reproducible archives do.
# Also: the README names the downloads of this version.
# Usage: check_dist.sh DIST_DIRECTORY VERSION SCREENSHOT WINE_COMMAND...
set -euo pipefail
dist=$(realpath "$1")
version=$2
mkdir -p "$(dirname "$3")"
screenshot=$(realpath "$3")
shift 3
wine=("$@")
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../../testing/tmux_pane.sh"

deb=decrypt_${version}_$(dpkg --print-architecture).deb
zip=decrypt-$version-windows-x64
tarball=decrypt-$version-web
root=$pane_work/root  # where the Debian package is unpacked

fail() {
    echo "FAIL: $*" >&2
    exit 1
}
same_lines() {  # same_lines WHAT EXPECTED_FILE ACTUAL_FILE
    diff -u "$2" "$3" >&2 || fail "$1: not as expected (the differences above)"
}
blank() { ! grep -q '[^[:space:]]'; }
in_folder() {  # in_folder FOLDER NAME...: the archive entries of a folder and its files
    local folder=$1 name
    shift
    for name in "$@"; do echo "$folder/$name"; done
}

# A complete run at full speed in an 80x25 pane: the target panel, a key, the
# rain locking every column, the DONE panel, a closing key, then status 0 and
# a cleared screen. A lock chance of 1 locks a column with every digit once
# locking starts, the shortest complete rain; under Wine, whose console
# answers every call through the Wine server, it still takes tens of seconds
# on a busy machine.
complete_run() {  # complete_run WHAT DIRECTORY COMMAND...
    local what=$1 directory=$2
    shift 2
    pane_start "$directory" env DECRYPT_SPEED=max "$@" 10 11 14 1 ORCA
    pane_wait_until "target panel from $what" grep -q "ORBITAL RELAY CONTROL ARRAY"
    pane_keys Enter
    pane_patience=240 pane_wait_until "DECRYPT DONE panel from $what" grep -q "DECRYPT DONE"
    pane_keys Enter
    pane_wait_for_end
    [ "$pane_status" = 0 ] || pane_fail "$what ended with status $pane_status"
    pane_screen | blank || pane_fail "the closing key left the screen of $what as it was"
    pane_stop
    echo "$what: target panel, rain, DECRYPT DONE panel, closing key: as expected"
}

check_sums() {
    printf '%s\n' "$deb" "$zip.zip" "$tarball.tar.gz" >"$pane_work/expected"
    awk '{ print $2 }' "$dist/SHA256SUMS" >"$pane_work/summed"
    same_lines "SHA256SUMS's list" "$pane_work/expected" "$pane_work/summed"
    (cd "$dist" && sha256sum --check --quiet SHA256SUMS) || fail "SHA256SUMS does not hold"
}

# The README's "Download and run" names the downloads by their file names: of
# this version, so that a new release cannot leave it naming the last one.
check_readme_names() {
    local stale
    stale=$(grep -oE 'decrypt[-_][0-9]+\.[0-9]+\.[0-9]+' "$here/../../README.md" |
        grep -vxE "decrypt[-_]${version//./\\.}" | sort -u || true)
    [ -z "$stale" ] || fail "README.md names downloads of another version: $stale"
}

check_debian_package() {
    [ "$(dpkg-deb --field "$dist/$deb" Version)" = "$version" ] ||
        fail "$deb is not version $version"
    dpkg-deb --extract "$dist/$deb" "$root"
    [ "$("$root/usr/bin/hostsdat" --version)" = "hostsdat $version" ] ||
        fail "the packaged hostsdat does not report version $version"
    complete_run "the Debian package's decrypt" "$root/usr/share/decrypt" "$root/usr/bin/decrypt"
}

check_windows_zip() {
    local folder=$pane_work/$zip name
    in_folder "$zip" "" LICENSE.txt README.txt decrypt.exe hosts.dat hosts.txt hostsdat.exe \
        >"$pane_work/expected"
    zipinfo -1 "$dist/$zip.zip" >"$pane_work/listed"
    same_lines "$zip.zip's entries" "$pane_work/expected" "$pane_work/listed"
    # An entry's line: permissions, version, system, size, type, method, time, name.
    [ "$(zipinfo -T "$dist/$zip.zip" | awk '$1 ~ /^[-d]r/ { print $7 }' | sort -u | wc -l)" = 1 ] ||
        fail "$zip.zip's entries carry different times"
    (cd "$pane_work" && unzip -q "$dist/$zip.zip")
    for name in README.txt LICENSE.txt hosts.txt; do
        ! grep -q $'[^\r]$' "$folder/$name" || fail "$name has a line without a carriage return"
    done
    grep -q "decrypt $version" "$folder/README.txt" || fail "README.txt does not name version $version"
    cmp "$folder/hosts.dat" "$root/usr/share/decrypt/hosts.dat" ||
        fail "the zip's sample directory is not the Debian package's"
    (cd "$folder" && "${wine[@]}" "$folder/hostsdat.exe" build hosts.txt -o rebuilt.dat \
        </dev/null >"$pane_work/hostsdat.log" 2>&1) ||
        fail "hostsdat.exe cannot build the sample from hosts.txt: $(cat "$pane_work/hostsdat.log")"
    cmp "$folder/rebuilt.dat" "$folder/hosts.dat" ||
        fail "hostsdat.exe writes another sample directory from hosts.txt"
    rm "$folder/rebuilt.dat"
    complete_run "the zip's decrypt.exe" "$folder" "${wine[@]}" "$folder/decrypt.exe"
}

check_web_tarball() {
    local site=$pane_work/site
    in_folder "$tarball" "" README.txt decrypt.js decrypt.wasm hosts.dat index.html offline.js \
        >"$pane_work/expected"
    tar --list --gzip --file "$dist/$tarball.tar.gz" >"$pane_work/listed"
    same_lines "$tarball.tar.gz's entries" "$pane_work/expected" "$pane_work/listed"
    # Owner/group (numbers where the archive names nobody), date and time.
    local owners_and_times
    owners_and_times=$(tar --list --verbose --gzip --file "$dist/$tarball.tar.gz" |
        awk '{ print $2, $4, $5 }' | sort -u)
    [[ $owners_and_times == "0/0 "* && $owners_and_times != *$'\n'* ]] ||
        fail "$tarball.tar.gz's entries name an owner or differ in time: $owners_and_times"
    mkdir "$site"
    tar --extract --gzip --file "$dist/$tarball.tar.gz" --directory "$site"
    cmp "$site/$tarball/hosts.dat" "$root/usr/share/decrypt/hosts.dat" ||
        fail "the page's sample directory is not the Debian package's"
    node "$here/unpacked_page.mjs" "$site" "$tarball" "$screenshot"
}

check_sums
check_readme_names
check_debian_package
check_windows_zip
check_web_tarball
echo "the release artefacts of $version: as expected"
