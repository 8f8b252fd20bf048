# Cross-compiling kv for the big-endian s390x, where every byte order shows, with
# Debian's g++-s390x-linux-gnu and the sysroot of cmake/cross-toolchain.cmake.
set(CMAKE_SYSTEM_PROCESSOR s390x)
set(KV_CROSS_ARCH s390x)
set(KV_CROSS_TRIPLET s390x-linux-gnu)
set(KV_CROSS_QEMU qemu-s390x-static)
include(${CMAKE_CURRENT_LIST_DIR}/cross-toolchain.cmake)
