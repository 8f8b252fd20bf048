# Cross-compiling kv for the 32-bit ARM handhelds with
# Debian's g++-arm-linux-gnueabihf and the sysroot of cmake/cross-toolchain.cmake.
set(CMAKE_SYSTEM_PROCESSOR arm)
set(KV_CROSS_ARCH armhf)
set(KV_CROSS_TRIPLET arm-linux-gnueabihf)
set(KV_CROSS_QEMU qemu-arm-static)
include(${CMAKE_CURRENT_LIST_DIR}/cross-toolchain.cmake)
