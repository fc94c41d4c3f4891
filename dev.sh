#!/usr/bin/env bash
# One entry point for people and CI:
#   ./dev.sh run [ARGS...]   install what the build needs, build decrypt, run it on the sample directory
#   ./dev.sh test [STAGE]    install what is missing, build, run the tests: every stage in turn, or the
#                            one named: plain, sanitize (AddressSanitizer, UndefinedBehaviorSanitizer),
#                            fuzz (a short run of each fuzz target), windows (under Wine), web (Chromium),
#                            dist (the release artefacts, each tried as its user gets it)
#   ./dev.sh dist            install what is missing, build, put the release artefacts in dist/
#   ./dev.sh pictures        install what is missing, build, redraw docs/images/*.svg from a real run
#   ./dev.sh bench           install what is missing, build in Release, run the benchmarks (bench/README.md)
#   ./dev.sh web [PORT]      install what is missing, build the browser page in build-web/, serve it on localhost
set -euo pipefail
cd "$(dirname "$0")"

# --- How every command builds -------------------------------------------------

install_missing() {  # install_missing PACKAGE...
    local missing=() package
    for package in "$@"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
            missing+=("$package")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    local apt=(apt-get)
    if [ "$(id -u)" -ne 0 ]; then
        if command -v sudo >/dev/null && sudo -n true 2>/dev/null; then
            apt=(sudo apt-get)
        else
            echo "These Debian packages are missing; install them and run again:" >&2
            echo "  sudo apt-get install -y ${missing[*]}" >&2
            exit 1
        fi
    fi
    echo "Installing: ${missing[*]}"
    DEBIAN_FRONTEND=noninteractive "${apt[@]}" update -qq
    DEBIAN_FRONTEND=noninteractive "${apt[@]}" install -y -qq "${missing[@]}" >/dev/null
}

# dpkg takes packages of another architecture only once told to.
add_architectures() {  # add_architectures ARCHITECTURE...
    local known architecture
    known=" $(dpkg --print-foreign-architectures | tr '\n' ' ') "
    for architecture in "$@"; do
        [[ $known == *" $architecture "* ]] && continue
        if [ "$(id -u)" -eq 0 ]; then
            dpkg --add-architecture "$architecture"
        elif command -v sudo >/dev/null && sudo -n true 2>/dev/null; then
            sudo dpkg --add-architecture "$architecture"
        else
            echo "Debian packages of $architecture are needed: sudo dpkg --add-architecture $architecture" >&2
            exit 1
        fi
    done
}

configure() {  # configure DIR [cmake options...]
    local dir=$1
    shift
    cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
}

build() {  # build DIR [cmake options...]
    configure "$@"
    cmake --build "$1"
}

# The tests' options, the same wherever build/ is configured for them, so that
# no stage regenerates the build files another left.
configure_tests() {  # configure_tests DIR [cmake options...]
    configure "$@" -DDECRYPT_TESTS=ON -DDECRYPT_BENCHMARKS=ON
}

# `run`, `dist` and `test` share build/. A new build/ is configured without
# tests or benchmarks; in one that `test` configured only the targets asked
# for are built, with its options left as they are, since switching them back
# and forth would regenerate the build files on every switch. `test` and
# `pictures` turn the tests on themselves.
build_native() {  # build_native TARGET...
    [ -f build/build.ninja ] || configure build -DDECRYPT_TESTS=OFF -DDECRYPT_BENCHMARKS=OFF
    cmake --build build --target "$@"
}

run_tests() {  # run_tests DIR
    ctest --test-dir "$1" --output-on-failure --timeout 300 -j "$(nproc)"
}

# The version project() sets, as the configuration of build/ recorded it.
project_version() {
    sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build/CMakeCache.txt
}

# --- ./dev.sh run ---------------------------------------------------------------

# What building the program, hostsdat and the sample directory needs: a first
# run waits for nothing else.
run_packages=(cmake ninja-build g++ pkg-config libncurses-dev)
# The targets `run` needs; the rest of the build is tests, benchmarks and manual pages.
run_targets=(decrypt hostsdat sample_directory)

# --- ./dev.sh test: its stages, in the order a full run takes them -------------

# dist packs what the others built.
test_stages=(plain sanitize fuzz windows web dist)

# plain: the unit and end-to-end tests, and the benchmarks built so that they
# keep compiling.
plain_packages=("${run_packages[@]}" libgtest-dev libgmock-dev libbenchmark-dev libvterm-dev
                faketime
                dpkg-dev file groff-base mandoc libxml2-utils  # package, manual page and picture checks
                lintian                                        # Debian's own checker, run on the package
                valgrind strace                                # memory and file checks of whole runs
                tmux)                                          # runs under a real shell's job control

test_plain() {
    install_missing "${plain_packages[@]}"
    configure_tests build
    cmake --build build
    run_tests build
}

# sanitize: the same tests under AddressSanitizer and UndefinedBehaviorSanitizer.
sanitize_packages=("${plain_packages[@]}")

test_sanitize() {
    install_missing "${sanitize_packages[@]}"
    build build-sanitize -DDECRYPT_SANITIZE=ON -DDECRYPT_BENCHMARKS=OFF
    run_tests build-sanitize
}

# The fuzz targets (fuzz/README.md), built with clang and run briefly from their
# seed corpora: a smoke run that catches a target broken by a change, not a search.
# Each stops after 20000 runs or 15 seconds, whichever comes first.
fuzz_smoke_limits=(-runs=20000 -max_total_time=15)

fuzz_packages=("${run_packages[@]}" clang)

test_fuzz() {
    install_missing "${fuzz_packages[@]}"
    # The sanitizer and fuzzer runtimes are packaged for each clang version apart.
    local clang_major
    clang_major=$(clang -dumpversion)
    install_missing "libclang-rt-${clang_major%%.*}-dev"
    local started=$SECONDS corpus name scratch
    CC=clang CXX=clang++ build build-fuzz -DDECRYPT_FUZZ=ON -DDECRYPT_TESTS=OFF \
        -DDECRYPT_BENCHMARKS=OFF
    for corpus in fuzz/corpus/*/; do
        name=$(basename "$corpus")
        scratch=$(mktemp -d)
        mkdir "$scratch/corpus"
        if ! "build-fuzz/fuzz/${name}_fuzz" "${fuzz_smoke_limits[@]}" -artifact_prefix="$scratch/" \
            "$scratch/corpus" "$corpus" >"$scratch/log" 2>&1; then
            cat "$scratch/log" >&2
            echo "${name}_fuzz failed; the input is in $scratch" >&2
            exit 1
        fi
        echo "${name}_fuzz: $(grep -m1 '^Done' "$scratch/log")"
        rm -rf "$scratch"
    done
    echo "Fuzz build and smoke runs: $((SECONDS - started)) s"
}

# windows: the Windows programs, cross-built with MinGW-w64 (GoogleTest from
# Debian's sources); their tests run under Wine, whole runs in tmux panes.
windows_packages=(cmake ninja-build libgtest-dev g++-mingw-w64-x86-64 wine64 wine tmux)
windows_build_options=(-DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DCMAKE_BUILD_TYPE=Release)
# Wine as the Windows build's tests run it (cmake/mingw-w64-x86_64.cmake), in
# the prefix it keeps in the build tree.
wine_of_windows_build=(env WINEPREFIX="$PWD/build-windows/wine-prefix" WINEDEBUG=-all wine)

test_windows() {
    install_missing "${windows_packages[@]}"
    local started=$SECONDS
    # Wine makes its prefix inside the build tree on first use, here: the build
    # runs hostsdat for the sample directory.
    build build-windows "${windows_build_options[@]}"
    echo "Windows cross build: $((SECONDS - started)) s"
    run_tests build-windows
}

# web: Debian's emscripten builds the program for the page; its tests and
# benchmark drive Debian's chromium with puppeteer-core, which npm brings as
# testing/package-lock.json pins it, with the formatter and linter of its
# scripts. The font, for the same screenshot everywhere.
page_packages=(cmake ninja-build emscripten python3)
web_packages=("${plain_packages[@]}" "${page_packages[@]}" chromium fonts-dejavu-core)
browser_dependencies=testing

build_web() {
    install_missing "${page_packages[@]}"
    # Debian's emscripten needs node-acorn from /usr/share/nodejs, where a node
    # from elsewhere does not look, and names node with a flag that node 20
    # refuses for the programs the build runs (hostsdat, for the sample).
    NODE_PATH=/usr/share/nodejs emcmake cmake -S . -B build-web -G Ninja \
        -DCMAKE_BUILD_TYPE=MinSizeRel -DDECRYPT_TESTS=OFF -DDECRYPT_BENCHMARKS=OFF \
        -DCMAKE_CROSSCOMPILING_EMULATOR="$(command -v node)" >/dev/null
    NODE_PATH=/usr/share/nodejs cmake --build build-web
}

# Chromium, its fonts and puppeteer-core, for the page's tests and benchmark,
# and the formatter and linter of its scripts.
install_browser() {
    # npm is a package of its own beside Debian's node, but comes inside other
    # builds of node.
    command -v npm >/dev/null || install_missing npm
    # npm leaves its own copy of the lock file in node_modules: newer than the
    # committed one, nothing has changed since the last install.
    if [ ! "$browser_dependencies/node_modules/.package-lock.json" -nt \
         "$browser_dependencies/package-lock.json" ]; then
        (cd "$browser_dependencies" && npm ci --no-audit --no-fund --loglevel=error)
    fi
}

# The page's scripts checked; then the page in headless chromium, compared
# with the native program's screen, which web_final_screen of the tests'
# build in build/ plays.
test_web() {
    install_missing "${web_packages[@]}"
    local started=$SECONDS
    install_browser
    # The page's scripts, their tests and benchmarks: formatted, linted, and
    # the parts that need no browser tested under node's own test runner.
    local scripts=(platform/web/page/*.js tests/web/*.mjs tests/web/unit/*.mjs bench/web_*.mjs
                   testing/*.mjs)
    "$browser_dependencies/node_modules/.bin/prettier" --config testing/prettier.config.mjs \
        --check --log-level warn "${scripts[@]}"
    "$browser_dependencies/node_modules/.bin/eslint" --config testing/eslint.config.mjs "${scripts[@]}"
    node --test tests/web/unit/
    build_web
    configure_tests build
    cmake --build build --target web_final_screen
    node --test tests/web/page.test.mjs
    echo "Browser page build and tests: $((SECONDS - started)) s"
}

# dist: the release's downloads, made from the builds the stages before made
# and tried each as its user gets it. The ARM programs are cross-built with
# Debian's compilers against Debian's own libraries of each architecture,
# installed beside the host's (multiarch); each build runs its hostsdat for the
# sample directory under qemu's user-mode emulation. Only the release needs
# them: no other stage builds them.
arm_architectures=(arm64 armhf)
# What making them needs (./dev.sh dist), and the stage's list, which tries them too.
release_packages=("${run_packages[@]}" dpkg-dev file g++-mingw-w64-x86-64 "${page_packages[@]}" zip
                  g++-aarch64-linux-gnu g++-arm-linux-gnueabihf qemu-user-static
                  libncurses-dev:arm64 libncurses-dev:armhf
                  libstdc++6:arm64 libstdc++6:armhf)  # for the packages' dependencies
dist_packages=("${release_packages[@]}" wine64 wine tmux unzip lintian chromium fonts-dejavu-core)
# Optimised as build/, whose programs the amd64 package takes, but without
# the debug information that the packages and tarballs strip again: it made a
# third of the compile time.
arm_build_options=(-DCMAKE_BUILD_TYPE=Release "-DCMAKE_CXX_FLAGS_RELEASE=-O2 -DNDEBUG"
                   -DDECRYPT_TESTS=OFF -DDECRYPT_BENCHMARKS=OFF)
declare -A arm_toolchain=([arm64]=cmake/aarch64-linux-gnu.cmake [armhf]=cmake/arm-linux-gnueabihf.cmake)
# The targets of a release in each Linux build: the programs and the sample
# directory for the Debian package, the statically linked programs for the
# tarballs for any Linux.
dist_targets=("${run_targets[@]}" debian_change_log decrypt_any_linux hostsdat_any_linux)

# The release artefacts (packaging/dist/make_dist.sh) from the three builds
# the test stages make, build/, build-windows/ and build-web/, and the ARM
# builds of its own, build-arm64/ and build-armhf/, building in each only what
# is missing: after a full `test` that is the ARM builds and the statically
# linked programs. The Windows zip takes the sample directory of build/, so
# its build needs no Wine.
make_dist() {
    add_architectures "${arm_architectures[@]}"
    install_missing "${release_packages[@]}"
    build_native "${dist_targets[@]}"
    [ -f build-windows/build.ninja ] || configure build-windows "${windows_build_options[@]}"
    cmake --build build-windows --target decrypt hostsdat
    build_web
    local architecture started
    for architecture in "${arm_architectures[@]}"; do
        started=$SECONDS
        [ -f "build-$architecture/build.ninja" ] ||
            configure "build-$architecture" -DCMAKE_TOOLCHAIN_FILE="${arm_toolchain[$architecture]}" \
                "${arm_build_options[@]}"
        cmake --build "build-$architecture" --target "${dist_targets[@]}"
        echo "$architecture cross build: $((SECONDS - started)) s"
    done
    packaging/dist/make_dist.sh dist "$(project_version)" build build-windows build-web \
        build-arm64 build-armhf
}

# Each artefact tried from dist/ as its user gets it (tests/packaging/check_dist.sh):
# the packages' decrypt (the ARM ones under qemu), the tarballs' decrypt in an
# empty root and the zip's decrypt.exe in tmux panes, the last under Wine, and
# the unpacked page in headless chromium.
test_dist() {
    add_architectures "${arm_architectures[@]}"
    install_missing "${dist_packages[@]}"
    local started=$SECONDS
    make_dist
    echo "Release artefacts: $((SECONDS - started)) s"
    install_browser
    bash tests/packaging/check_dist.sh dist "$(project_version)" build-web/screenshots/dist-page.png \
        "${wine_of_windows_build[@]}"
    echo "Release artefacts made and tried: $((SECONDS - started)) s"
}

# --- The other commands ----------------------------------------------------------

# pictures: the README's pictures come from the tests' pseudo-terminal harness.
pictures_packages=("${plain_packages[@]}")
# bench: the benchmarks in a Release build, then the page in headless chromium.
bench_packages=("${web_packages[@]}")

command=${1:-}
[ $# -gt 0 ] && shift
case "$command" in
    run)
        install_missing "${run_packages[@]}"
        build_native "${run_targets[@]}"
        cd build/sample
        if [ $# -eq 0 ]; then set -- 10 11 14 500 ORCA; fi
        exec ../decrypt "$@"
        ;;
    test)
        if [ $# -eq 0 ]; then
            for stage in "${test_stages[@]}"; do "test_$stage"; done
        elif [ $# -eq 1 ] && [[ " ${test_stages[*]} " == *" $1 "* ]]; then
            "test_$1"
        else
            echo "./dev.sh test takes one of: ${test_stages[*]}, or nothing for all of them" >&2
            exit 2
        fi
        ;;
    pictures)
        install_missing "${pictures_packages[@]}"
        configure_tests build
        cmake --build build
        build/tools/screenshots/screenshots build/sample docs/images
        ;;
    bench)
        install_missing "${bench_packages[@]}"
        build build-release -DCMAKE_BUILD_TYPE=Release -DDECRYPT_TESTS=OFF
        bench/run.sh build-release
        echo
        echo "== the page in headless chromium"
        install_browser
        build_web
        node bench/web_page_bench.mjs build-web/page
        ;;
    dist)
        make_dist
        ;;
    web)
        build_web
        port=${1:-8000}
        echo "The page: http://127.0.0.1:$port/ (arguments as in ?rain=10&panel=11&lock=14&chance=500&code=ORCA)"
        exec python3 -m http.server "$port" --bind 127.0.0.1 --directory build-web/page
        ;;
    *)
        # The comment at the top of this file, up to its first line of code.
        sed -n '2,/^[^#]/s/^# \{0,1\}//p' "$0" >&2
        exit 2
        ;;
esac
