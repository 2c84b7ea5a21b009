# Cross-compiling for 64-bit ARM Linux (arm64, aarch64) with Debian's cross compilers
# (g++-aarch64-linux-gnu). Programs built here run under QEMU's user-mode emulator
# (qemu-user), which the tests use; no binfmt registration is needed.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(CARROWDEEN_SYSROOT /usr/aarch64-linux-gnu)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)

# Libraries and headers come from the cross sysroot and the from-source prefix only,
# never from the build machine's /usr.
list(APPEND CMAKE_FIND_ROOT_PATH ${CARROWDEEN_SYSROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# No host pkg-config file may describe a library for this build.
set(ENV{PKG_CONFIG_LIBDIR} ${CARROWDEEN_SYSROOT}/lib/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")

find_program(CARROWDEEN_QEMU qemu-aarch64)
if(CARROWDEEN_QEMU)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${CARROWDEEN_QEMU} -L ${CARROWDEEN_SYSROOT})
endif()
