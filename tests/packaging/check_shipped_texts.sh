#!/usr/bin/env bash
# The texts the downloads carry for their users, the sample's source (in the
# Debian package and the Windows zip) and the READMEs of the zip and of the
# page's tarball, name only what a download holds: no folder of the source
# tree or of a build, and no script of the repository. What they tell a user
# to run must work where the download puts its files.
# Usage: check_shipped_texts.sh SOURCE_DIRECTORY
set -euo pipefail
source=$1
texts=(data/hosts.txt packaging/dist/README-windows.txt packaging/dist/README-web.txt)
# build/, build-windows/, data/, docs/ and the like as the start of a path.
tree_path='(^|[^[:alnum:]_.-])(build(-[[:alnum:]]+)?|data|docs|packaging|tools|tests|dist|platform)/'
script='dev\.sh|make_dist\.sh|CMakeLists\.txt'
failures=0
for text in "${texts[@]}"; do
    if grep -nE "$tree_path|$script" "$source/$text"; then
        echo "FAILED $text names what its download does not hold (the lines above)"
        failures=$((failures + 1))
    else
        echo "ok $text"
    fi
done
[ "$failures" = 0 ]
