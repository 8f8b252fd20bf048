# Cross-compiling kv for 32-bit ARM handhelds (armhf) with Debian's cross
# toolchain (g++-arm-linux-gnueabihf) and the multiarch :armhf development
# packages, which put their libraries in /usr/lib/arm-linux-gnueabihf and
# share /usr/include with the host's. The test programs run under
# qemu-arm-static; the armhf dynamic loader and every library they load,
# libstdc++ too (libstdc++6:armhf), come from the multiarch packages. No
# sysroot (-L /usr/arm-linux-gnueabihf): its loader and libc are the cross
# toolchain's build, and mixed with the multiarch libc that SDL and Vorbis
# bring in, the first pthread_create crashes.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR arm)
set(CMAKE_LIBRARY_ARCHITECTURE arm-linux-gnueabihf)

set(CMAKE_C_COMPILER arm-linux-gnueabihf-gcc)
set(CMAKE_CXX_COMPILER arm-linux-gnueabihf-g++)

# gtest_discover_tests and CTest run the test programs through it.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-arm-static)

# pkg-config answers for armhf only: the host's .pc files never leak in.
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/arm-linux-gnueabihf/pkgconfig:/usr/share/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")

# Headers, libraries and package files of the target; programs of the host.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
