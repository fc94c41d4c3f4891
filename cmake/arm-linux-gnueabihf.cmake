# Cross-builds the programs for 32-bit ARM Linux with hardware floating point
# (Debian's armhf, ARMv7) with Debian's cross compiler
# (apt-get install g++-arm-linux-gnueabihf libncurses-dev:armhf):
#   cmake -S . -B build-armhf -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/arm-linux-gnueabihf.cmake
set(CMAKE_SYSTEM_PROCESSOR armv7l)
set(debian_triplet arm-linux-gnueabihf)
set(debian_architecture armhf)
set(debian_qemu_name arm)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
