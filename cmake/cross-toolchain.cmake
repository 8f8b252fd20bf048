# What every cross-build of kv shares (cmake/ARCH-toolchain.cmake sets the
# architecture, then includes this): Debian's cross compiler for
# KV_CROSS_TRIPLET and the target's libraries from a private sysroot,
# build-cross-ARCH/sysroot, that cross/sysroot.sh downloads and unpacks
# (make cross-test runs it first). The cross compiler links its own C
# library and C++ runtime and the sysroot's other libraries; the test
# programs run under qemu-user with the sysroot as their root (-L), so
# there the loader, the C library and the C++ runtime are the sysroot's:
# the same releases (bookworm's glibc 2.36 and GCC 12) built by the same
# archive, all from one suite, never mixed with the host's. Nothing of the
# host's package system is used for the target.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_LIBRARY_ARCHITECTURE ${KV_CROSS_TRIPLET})

set(CMAKE_C_COMPILER ${KV_CROSS_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${KV_CROSS_TRIPLET}-g++)

# Found from this file's folder, not the build folder: try_compile reads the
# toolchain file again from its own scratch folder. KV_CROSS_SYSROOT in the
# environment names another one.
if(DEFINED ENV{KV_CROSS_SYSROOT})
  set(KV_CROSS_SYSROOT $ENV{KV_CROSS_SYSROOT})
else()
  get_filename_component(KV_CROSS_SYSROOT
    "${CMAKE_CURRENT_LIST_DIR}/../build-cross-${KV_CROSS_ARCH}/sysroot" ABSOLUTE)
endif()
if(NOT EXISTS "${KV_CROSS_SYSROOT}/usr/lib/${KV_CROSS_TRIPLET}")
  message(FATAL_ERROR "No ${KV_CROSS_ARCH} sysroot in ${KV_CROSS_SYSROOT}: "
    "cross/sysroot.sh ${KV_CROSS_ARCH} build-cross-${KV_CROSS_ARCH} makes it (make cross-test ARCH=${KV_CROSS_ARCH} runs it)")
endif()
set(CMAKE_SYSROOT ${KV_CROSS_SYSROOT})

# The libraries' own dependencies (libvorbisfile's libogg, libpng's zlib)
# are found by the linker in the sysroot, never in the host.
set(KV_CROSS_LINK_FLAGS
  "-Wl,-rpath-link,${KV_CROSS_SYSROOT}/usr/lib/${KV_CROSS_TRIPLET} -Wl,-rpath-link,${KV_CROSS_SYSROOT}/lib/${KV_CROSS_TRIPLET}")
set(CMAKE_EXE_LINKER_FLAGS_INIT "${KV_CROSS_LINK_FLAGS}")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "${KV_CROSS_LINK_FLAGS}")

# gtest_discover_tests and CTest run the test programs through it.
set(CMAKE_CROSSCOMPILING_EMULATOR ${KV_CROSS_QEMU} -L ${KV_CROSS_SYSROOT})

# pkg-config answers from the sysroot only: the host's .pc files never leak
# in, and the paths they give are prefixed with the sysroot.
set(ENV{PKG_CONFIG_LIBDIR}
  "${KV_CROSS_SYSROOT}/usr/lib/${KV_CROSS_TRIPLET}/pkgconfig:${KV_CROSS_SYSROOT}/usr/share/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
set(ENV{PKG_CONFIG_SYSROOT_DIR} ${KV_CROSS_SYSROOT})

# Headers, libraries and package files of the target; programs of the host.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
