#!/usr/bin/env bash
# The release artefacts, from build trees that hold them built already
# (./dev.sh dist builds what is missing, then calls this):
#   decrypt_VERSION_ARCH.deb           the Debian packages, made by CPack from the native build
#                                      (amd64) and the ARM cross builds (arm64, armhf)
#   decrypt-VERSION-linux-ARCH.tar.gz  for any Linux (x86_64, aarch64, armv7): the statically
#                                      linked programs of the same three builds, their manual
#                                      pages, the sample directory and its source, README.txt
#                                      and LICENSE
#   decrypt-VERSION-windows-x64.zip    the Windows programs of the MinGW build, the sample
#                                      directory and its source, README.txt and LICENSE.txt
#   decrypt-VERSION-web.tar.gz         the browser page's folder, with a README.txt on serving it
#   SHA256SUMS                         over them all
# VERSION is the one the builds were configured with. Every file in the
# archives carries the time of the last commit (or SOURCE_DATE_EPOCH), in a
# sorted order and without owner names, so the same programs give the same
# archives.
# Usage: make_dist.sh OUTPUT VERSION NATIVE_BUILD WINDOWS_BUILD WEB_BUILD ARM64_BUILD ARMHF_BUILD
set -euo pipefail
output=$1 version=$2 native=$3 windows=$4 web=$5 arm64=$6 armhf=$7
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
texts=$source_dir/packaging/dist

die() {
    echo "make_dist.sh: $*" >&2
    exit 1
}

export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git -C "$source_dir" log -1 --format=%ct || true)}
[ -n "$SOURCE_DATE_EPOCH" ] || die "no git history to take the time from: set SOURCE_DATE_EPOCH"
umask 022
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT

# A text file for Windows: line ends of two bytes.
with_crlf() { sed 's/\r$//; s/$/\r/' "$1"; }
# A text of ours, with its @VERSION@ filled in.
filled_in() {
    local text
    text=$(<"$1")
    printf '%s\n' "${text//@VERSION@/$version}"
}

# What an archive holds carries the one time and the plain modes, wherever
# and by whomever it was built.
settle() {  # settle FOLDER
    find "$1" -type d -exec chmod 755 {} +
    find "$1" -type f -exec chmod 644 {} +
    find "$1" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
}

# The package of a build, for the Debian architecture it was built for: a
# cross build's libraries are found, for the package's dependencies, among
# that architecture's packages (multiarch).
debian_package() {  # debian_package BUILD ARCHITECTURE
    local build=$1 architecture=$2 deb
    DEB_HOST_ARCH=$architecture cpack -G DEB -B "$stage/deb" --config "$build/CPackConfig.cmake" \
        >"$stage/cpack.log" 2>&1 || die "cpack failed: $(cat "$stage/cpack.log")"
    deb=$stage/deb/decrypt_${version}_$architecture.deb
    [ -f "$deb" ] || die "cpack made no $(basename "$deb")"
    mv "$deb" "$output/"
    downloads+=("$(basename "$deb")")
}

# The strip program of a build's compiler, for its target.
strip_of() {  # strip_of BUILD
    sed -n 's/^CMAKE_STRIP:FILEPATH=//p' "$1/CMakeCache.txt"
}

# The manual pages as an install under /usr/local puts them, naming its
# sample directory: README-linux.txt installs them there.
linux_manual_pages() {
    DESTDIR=$stage/local cmake --install "$native" --prefix /usr/local >/dev/null
    mkdir "$stage/manual"
    gzip -dc "$stage/local/usr/local/share/man/man6/decrypt.6.gz" >"$stage/manual/decrypt.6"
    gzip -dc "$stage/local/usr/local/share/man/man1/hostsdat.1.gz" >"$stage/manual/hostsdat.1"
}

# One folder of programs that need nothing but a Linux kernel of their
# processor, as the build's any-linux/ holds them, without symbol tables.
linux_tarball() {  # linux_tarball BUILD PROCESSOR
    local build=$1 processor=$2 strip
    local name=decrypt-$version-linux-$processor
    local folder=$stage/$name
    strip=$(strip_of "$build")
    mkdir "$folder"
    "$strip" -o "$folder/decrypt" "$build/any-linux/decrypt"
    "$strip" -o "$folder/hostsdat" "$build/any-linux/hostsdat"
    cp "$native/sample/hosts.dat" "$source_dir/data/hosts.txt" "$source_dir/LICENSE" \
        "$stage/manual/decrypt.6" "$stage/manual/hostsdat.1" "$folder/"
    filled_in "$texts/README-linux.txt" >"$folder/README.txt"
    settle "$folder"
    chmod 755 "$folder/decrypt" "$folder/hostsdat"
    pack_tarball "$name"
}

# A folder of the stage as a tarball of the output, named after it.
pack_tarball() {  # pack_tarball NAME
    tar -C "$stage" --create --format=ustar --sort=name --owner=0 --group=0 --numeric-owner \
        "$1" |
        gzip -9n >"$output/$1.tar.gz"
    downloads+=("$1.tar.gz")
}

# The programs lose their symbol tables, as the Debian package's do; the sample
# directory is the same bytes on every platform.
windows_zip() {
    local name=decrypt-$version-windows-x64
    local folder=$stage/$name
    mkdir "$folder"
    x86_64-w64-mingw32-strip -o "$folder/decrypt.exe" "$windows/decrypt.exe"
    x86_64-w64-mingw32-strip -o "$folder/hostsdat.exe" "$windows/tools/hostsdat/hostsdat.exe"
    cp "$native/sample/hosts.dat" "$folder/"
    with_crlf "$source_dir/data/hosts.txt" >"$folder/hosts.txt"
    with_crlf "$source_dir/LICENSE" >"$folder/LICENSE.txt"
    filled_in "$texts/README-windows.txt" >"$stage/README.txt"
    with_crlf "$stage/README.txt" >"$folder/README.txt"
    settle "$folder"
    # A zip holds local times: UTC, so that the time zone does not change them.
    # -X leaves out the owner's ids.
    (cd "$stage" && find "$name" | LC_ALL=C sort | TZ=UTC zip -X -q -@ "$output/$name.zip")
    downloads+=("$name.zip")
}

web_tarball() {
    local name=decrypt-$version-web
    local folder=$stage/$name
    cp -R "$web/page" "$folder"
    filled_in "$texts/README-web.txt" >"$folder/README.txt"
    settle "$folder"
    pack_tarball "$name"
}

mkdir -p "$output"
output=$(cd "$output" && pwd)
(cd "$output" && rm -f decrypt_*.deb decrypt-*-linux-*.tar.gz decrypt-*-windows-x64.zip \
    decrypt-*-web.tar.gz SHA256SUMS)
downloads=()
debian_package "$native" "$(dpkg --print-architecture)"
debian_package "$arm64" arm64
debian_package "$armhf" armhf
linux_manual_pages
linux_tarball "$native" x86_64
linux_tarball "$arm64" aarch64
linux_tarball "$armhf" armv7
windows_zip
web_tarball
(cd "$output" && sha256sum "${downloads[@]}" >SHA256SUMS)
echo "Release $version in $output/:"
(cd "$output" && stat -c '  %n, %s bytes' "${downloads[@]}")
