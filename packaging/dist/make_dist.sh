#!/usr/bin/env bash
# The release artefacts, from build trees that hold them built already
# (./dev.sh dist builds what is missing, then calls this):
#   decrypt_VERSION_ARCH.deb           the Debian package, made by CPack from the native build
#   decrypt-VERSION-windows-x64.zip    the Windows programs of the MinGW build, the sample
#                                      directory and its source, README.txt and LICENSE.txt
#   decrypt-VERSION-web.tar.gz         the browser page's folder, with a README.txt on serving it
#   SHA256SUMS                         over the three
# VERSION is the one the builds were configured with. Every file in the
# archives carries the time of the last commit (or SOURCE_DATE_EPOCH), in a
# sorted order and without owner names, so the same programs give the same
# archives.
# Usage: make_dist.sh OUTPUT VERSION NATIVE_BUILD WINDOWS_BUILD WEB_BUILD
set -euo pipefail
output=$1 version=$2 native=$3 windows=$4 web=$5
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

debian_package() {
    cpack -G DEB -B "$stage/deb" --config "$native/CPackConfig.cmake" >"$stage/cpack.log" 2>&1 ||
        die "cpack failed: $(cat "$stage/cpack.log")"
    local deb
    deb=$stage/deb/decrypt_${version}_$(dpkg --print-architecture).deb
    [ -f "$deb" ] || die "cpack made no $(basename "$deb")"
    mv "$deb" "$output/"
    debian_package=$(basename "$deb")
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
    windows_zip=$name.zip
}

web_tarball() {
    local name=decrypt-$version-web
    local folder=$stage/$name
    cp -R "$web/page" "$folder"
    filled_in "$texts/README-web.txt" >"$folder/README.txt"
    settle "$folder"
    tar -C "$stage" --create --format=ustar --sort=name --owner=0 --group=0 --numeric-owner \
        "$name" |
        gzip -9n >"$output/$name.tar.gz"
    web_tarball=$name.tar.gz
}

mkdir -p "$output"
output=$(cd "$output" && pwd)
(cd "$output" && rm -f decrypt_*.deb decrypt-*-windows-x64.zip decrypt-*-web.tar.gz SHA256SUMS)
debian_package
windows_zip
web_tarball
(cd "$output" && sha256sum "$debian_package" "$windows_zip" "$web_tarball" >SHA256SUMS)
echo "Release $version in $output/:"
(cd "$output" && stat -c '  %n, %s bytes' "$debian_package" "$windows_zip" "$web_tarball")
