# Cross-compiling kv for the 64-bit ARM handhelds with
# Debian's g++-aarch64-linux-gnu and the sysroot of cmake/cross-toolchain.cmake.
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(KV_CROSS_ARCH arm64)
set(KV_CROSS_TRIPLET aarch64-linux-gnu)
set(KV_CROSS_QEMU qemu-aarch64-static)
include(${CMAKE_CURRENT_LIST_DIR}/cross-toolchain.cmake)
