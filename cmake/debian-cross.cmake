# What the toolchain files for Debian's Linux cross compilers share (included
# by cmake/aarch64-linux-gnu.cmake and cmake/arm-linux-gnueabihf.cmake, which
# set debian_triplet and debian_architecture). The target's libraries are
# Debian's own packages of that architecture, installed beside the host's
# (multiarch: dpkg --add-architecture arm64; apt-get install libncurses-dev:arm64),
# where the cross compiler looks already.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_CXX_COMPILER ${debian_triplet}-g++)

# pkg-config reads the target's descriptions only (tinfo.pc), not the host's.
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/${debian_triplet}/pkgconfig:/usr/share/pkgconfig)

# CPack names the package's architecture after the target, not the host.
set(DECRYPT_DEBIAN_ARCHITECTURE ${debian_architecture})

# With qemu's user-mode emulation present, build steps that run a built
# program (the sample directory) run it there, its C and C++ runtime from the
# cross compiler's tree.
find_program(QEMU_PROGRAM NAMES qemu-${debian_qemu_name} qemu-${debian_qemu_name}-static)
if(QEMU_PROGRAM)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${QEMU_PROGRAM} -L /usr/${debian_triplet})
endif()
