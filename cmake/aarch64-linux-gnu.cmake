# Cross-builds the programs for 64-bit ARM Linux (Debian's arm64) with Debian's
# cross compiler (apt-get install g++-aarch64-linux-gnu libncurses-dev:arm64):
#   cmake -S . -B build-arm64 -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(debian_triplet aarch64-linux-gnu)
set(debian_architecture arm64)
set(debian_qemu_name aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
