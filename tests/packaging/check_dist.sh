#!/usr/bin/env bash
# The release artefacts, each tried from the artefact itself as its user gets
# it: SHA256SUMS holds for them all; each Debian package (amd64, and arm64 and
# armhf under qemu's user-mode emulation with Debian's own libraries of that
# architecture), unpacked into a scratch root, carries its version and
# architecture and runs its decrypt on its installed sample directory in a
# pseudo-terminal to the DECRYPT DONE panel, and lintian finds nothing in the
# ARM ones (the amd64 one is checked with the install, check_install.sh); each
# tarball for any Linux holds its files, statically linked programs and
# manual pages for an install under /usr/local, and, unpacked as the only
# files of an empty root (the ARM ones with the emulator beside them), its
# hostsdat writes the sample again from the source beside it and its decrypt
# runs to the same panel twice: with no terminfo entry at all, when its
# built-in one serves and the program says so in one line once the terminal
# is handed back, and with the entry of the pane's terminal in one of the
# places distributions keep them, when nothing is said; the Windows zip holds
# its files, the texts with Windows line ends, runs its decrypt.exe under Wine
# to the same panel, and its hostsdat.exe writes the sample again from the
# source beside it; the page's tarball, unpacked and served on a loopback
# port, runs in headless Chromium to the same panel. All carry the same
# sample directory, and the archives list their entries in order, all of one
# time and without owner names, as reproducible archives do.
# Also: the README names every download, and only of this version.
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

native_architecture=$(dpkg --print-architecture)
debian_architectures=("$native_architecture" arm64 armhf)
linux_processors=(x86_64 aarch64 armv7)
zip=decrypt-$version-windows-x64
tarball=decrypt-$version-web
root=$pane_work/root  # where the native Debian package is unpacked
# qemu's user-mode emulators, statically linked so that one runs inside an
# empty root too, for the ARM packages and tarballs.
declare -A emulator=([arm64]=qemu-aarch64-static [armhf]=qemu-arm-static
                     [aarch64]=qemu-aarch64-static [armv7]=qemu-arm-static)
# Where distributions keep terminfo entries, one for each tarball's run with
# an entry: Debian's terminfo library, built into the programs, looks in
# /usr/share/terminfo and /etc/terminfo by itself; /usr/lib/terminfo only the
# programs add.
declare -A terminfo_place=([x86_64]=usr/lib/terminfo [aarch64]=usr/share/terminfo
                           [armv7]=etc/terminfo)

fail() {
    echo "FAIL: $*" >&2
    exit 1
}
same_lines() {  # same_lines WHAT EXPECTED_FILE ACTUAL_FILE
    diff -u "$2" "$3" >&2 || fail "$1: not as expected (the differences above)"
}
in_folder() {  # in_folder FOLDER NAME...: the archive entries of a folder and its files
    local folder=$1 name
    shift
    for name in "$@"; do echo "$folder/$name"; done
}

# A complete run at full speed in an 80x25 pane: the target panel, a key, the
# rain locking every column, the DONE panel, a closing key, then status 0 and
# a cleared screen, holding nothing but the lines of $left_behind (none
# unless set). A lock chance of 1 locks a column with every digit once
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
    # What the program wrote last may reach the pane after its status does.
    [ -z "${left_behind:-}" ] || pane_wait_until "notice from $what" grep -qF "$left_behind"
    [ "$(pane_screen | grep '[^[:space:]]' || true)" = "${left_behind:-}" ] ||
        pane_fail "the closing key left the screen of $what other than cleared${left_behind:+ for its notice}"
    pane_stop
    echo "$what: target panel, rain, DECRYPT DONE panel, closing key: as expected"
}

# An archive's entries carry one time, the owner 0/0 and no names.
plain_entries() {  # plain_entries TARBALL
    local owners_and_times
    # Owner/group (numbers where the archive names nobody), date and time.
    owners_and_times=$(tar --list --verbose --gzip --file "$1" | awk '{ print $2, $4, $5 }' | sort -u)
    [[ $owners_and_times == "0/0 "* && $owners_and_times != *$'\n'* ]] ||
        fail "$(basename "$1")'s entries name an owner or differ in time: $owners_and_times"
}

downloads() {
    local architecture processor
    for architecture in "${debian_architectures[@]}"; do echo "decrypt_${version}_$architecture.deb"; done
    for processor in "${linux_processors[@]}"; do echo "decrypt-$version-linux-$processor.tar.gz"; done
    echo "$zip.zip"
    echo "$tarball.tar.gz"
}

check_sums() {
    downloads >"$pane_work/expected"
    awk '{ print $2 }' "$dist/SHA256SUMS" >"$pane_work/summed"
    same_lines "SHA256SUMS's list" "$pane_work/expected" "$pane_work/summed"
    (cd "$dist" && sha256sum --check --quiet SHA256SUMS) || fail "SHA256SUMS does not hold"
}

# The README's "Download and run" names the downloads by their file names: of
# this version, so that a new release cannot leave it naming the last one.
check_readme_names() {
    local stale download
    stale=$(grep -oE 'decrypt[-_][0-9]+\.[0-9]+\.[0-9]+' "$here/../../README.md" |
        grep -vxE "decrypt[-_]${version//./\\.}" | sort -u || true)
    [ -z "$stale" ] || fail "README.md names downloads of another version: $stale"
    sed -n '/^## Download and run/,/^## /p' "$here/../../README.md" >"$pane_work/download_section"
    while read -r download; do
        grep -qF "$download" "$pane_work/download_section" ||
            fail "README.md's Download and run does not name $download"
    done < <(downloads)
}

# The native package first: the others are compared with it. An ARM
# package's programs run under the emulator, their dynamic loader and
# libraries those of Debian's packages of that architecture installed beside
# the host's (multiarch), as on a board of that architecture.
check_debian_package() {  # check_debian_package ARCHITECTURE
    local architecture=$1 deb=decrypt_${version}_$1.deb unpacked=$root run=()
    [ "$(dpkg-deb --field "$dist/$deb" Version)" = "$version" ] ||
        fail "$deb is not version $version"
    [ "$(dpkg-deb --field "$dist/$deb" Architecture)" = "$architecture" ] ||
        fail "$deb is not for $architecture"
    if [ "$architecture" != "$native_architecture" ]; then
        unpacked=$pane_work/root-$architecture
        run=("$(command -v "${emulator[$architecture]}")" -L /)
        lintian --no-cfg --fail-on error,warning "$dist/$deb" >"$pane_work/lintian" 2>&1 ||
            fail "lintian reports errors or warnings in $deb: $(grep -v 'running with root privileges' "$pane_work/lintian")"
    fi
    dpkg-deb --extract "$dist/$deb" "$unpacked"
    [ "$("${run[@]}" "$unpacked/usr/bin/hostsdat" --version)" = "hostsdat $version" ] ||
        fail "the $architecture package's hostsdat does not report version $version"
    cmp "$unpacked/usr/share/decrypt/hosts.dat" "$root/usr/share/decrypt/hosts.dat" ||
        fail "the $architecture package's sample directory is not the $native_architecture one's"
    complete_run "the $architecture package's decrypt" "$unpacked/usr/share/decrypt" \
        "${run[@]}" "$unpacked/usr/bin/decrypt"
}

# ROOT COMMAND...: COMMAND with the directory ROOT as its root, as the root
# user of a user namespace of its own: it sees the files ROOT holds, and the
# controlling terminal at /dev/tty, nothing else. A command of its own, for
# the pane to start too.
# shellcheck disable=SC2016  # for the inner shell to expand
in_empty_root=(unshare --user --map-root-user --mount sh -c
               'mount --bind /dev/tty "$1/dev/tty" && root=$1 && shift && exec chroot "$root" "$@"' sh)
make_empty_root() {  # make_empty_root ROOT: where the terminal goes
    mkdir -p "$1/dev"
    : >"$1/dev/tty"
}

# The entry the pane's terminal is described by, as the host keeps it.
pane_terminal_entry() {
    local term directory
    term=$(pane_on_server start-server \; show-options -gv default-terminal)
    for directory in /etc/terminfo /lib/terminfo /usr/share/terminfo; do
        [ -f "$directory/${term:0:1}/$term" ] && echo "$directory/${term:0:1}/$term" && return
    done
    fail "no terminfo entry for $term, the pane's terminal"
}

# The tarball's folder is the whole root its programs run in; an ARM one holds
# the emulator beside them.
check_linux_tarball() {  # check_linux_tarball PROCESSOR
    local processor=$1 name=decrypt-$version-linux-$1 program entry
    local folder=$pane_work/linux/decrypt-$version-linux-$1 run=()
    in_folder "$name" "" LICENSE README.txt decrypt decrypt.6 hosts.dat hosts.txt hostsdat hostsdat.1 \
        >"$pane_work/expected"
    tar --list --gzip --file "$dist/$name.tar.gz" >"$pane_work/listed"
    same_lines "$name.tar.gz's entries" "$pane_work/expected" "$pane_work/listed"
    plain_entries "$dist/$name.tar.gz"
    mkdir -p "$pane_work/linux"
    tar --extract --gzip --file "$dist/$name.tar.gz" --directory "$pane_work/linux"
    for program in decrypt hostsdat; do
        [ -x "$folder/$program" ] || fail "$name's $program is not executable"
        file --brief "$folder/$program" | grep -q 'statically linked' ||
            fail "$name's $program is not statically linked: $(file --brief "$folder/$program")"
    done
    grep -q "decrypt $version" "$folder/README.txt" || fail "$name's README.txt does not name version $version"
    grep -q /usr/local/share/decrypt/hosts.dat "$folder/decrypt.6" ||
        fail "$name's decrypt.6 does not name the sample of an install under /usr/local"
    cmp "$folder/hosts.dat" "$root/usr/share/decrypt/hosts.dat" ||
        fail "$name's sample directory is not the Debian package's"
    if [ "$processor" != "$(uname -m)" ]; then
        cp "$(command -v "${emulator[$processor]}")" "$folder/emulator"
        run=(/emulator)
    fi
    make_empty_root "$folder"
    "${in_empty_root[@]}" "$folder" "${run[@]}" /hostsdat build /hosts.txt -o /rebuilt.dat \
        </dev/null >"$pane_work/hostsdat.log" 2>&1 ||
        fail "$name's hostsdat cannot build the sample from hosts.txt: $(cat "$pane_work/hostsdat.log")"
    cmp "$folder/rebuilt.dat" "$folder/hosts.dat" ||
        fail "$name's hostsdat writes another sample directory from hosts.txt"
    rm "$folder/rebuilt.dat"

    entry=$(pane_terminal_entry)
    left_behind="decrypt: no terminfo entry for TERM=$(basename "$entry"); used built-in ANSI entry" \
        complete_run "$name's decrypt in an empty root" "$folder" "${in_empty_root[@]}" "$folder" "${run[@]}" /decrypt
    mkdir -p "$(dirname "$folder/${terminfo_place[$processor]}/${entry#*/terminfo/}")"
    cp "$entry" "$folder/${terminfo_place[$processor]}/${entry#*/terminfo/}"
    complete_run "$name's decrypt with its terminal's entry in /${terminfo_place[$processor]}" \
        "$folder" "${in_empty_root[@]}" "$folder" "${run[@]}" /decrypt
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
    in_folder "$tarball" "" README.txt address.js decrypt.js decrypt.wasm fitting.js hosts.dat \
        index.html key_input.js offline.js page.js program.js screen_painter.js spoken.js \
        >"$pane_work/expected"
    tar --list --gzip --file "$dist/$tarball.tar.gz" >"$pane_work/listed"
    same_lines "$tarball.tar.gz's entries" "$pane_work/expected" "$pane_work/listed"
    plain_entries "$dist/$tarball.tar.gz"
    mkdir "$site"
    tar --extract --gzip --file "$dist/$tarball.tar.gz" --directory "$site"
    cmp "$site/$tarball/hosts.dat" "$root/usr/share/decrypt/hosts.dat" ||
        fail "the page's sample directory is not the Debian package's"
    node "$here/unpacked_page.mjs" "$site" "$tarball" "$screenshot"
}

check_sums
check_readme_names
for architecture in "${debian_architectures[@]}"; do check_debian_package "$architecture"; done
for processor in "${linux_processors[@]}"; do check_linux_tarball "$processor"; done
check_windows_zip
check_web_tarball
echo "the release artefacts of $version: as expected"
