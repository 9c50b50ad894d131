# Cross build for 64-bit Arm Linux with Debian's cross compiler
# (g++-aarch64-linux-gnu); the tests run under qemu-user.
#
#   cmake -S . -B build/arm64 --toolchain cmake/aarch64-linux-gnu.cmake -DORIFICE_BUILD_GUI=OFF
#
# calc/ and cli/ need nothing of the target architecture beyond the cross
# compiler's own C and C++ libraries: GoogleTest is built from Debian's source
# package, and the JSON and Boost headers of the build machine serve.
# The window needs Debian's arm64 Qt (scripts/package-arm64 installs it); its
# moc, rcc and uic are the build machine's.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)

# Host tools (moc, rcc, qemu) come from the build machine; libraries, headers
# and packages are searched for in the usual places, where the multiarch
# directories keep the two architectures apart.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)

# The cross toolchain's sysroot holds the aarch64 loader, the C library and
# libstdc++. qemu looks up every path there first and then in /. Where
# Debian's arm64 packages are installed as well (scripts/package-arm64), the
# loader would find their C library in /lib/aarch64-linux-gnu, a different
# build than itself (forked children then hang); LD_LIBRARY_PATH=/lib (the
# sysroot's lib) keeps programs on the sysroot's own libraries.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64 -L /usr/aarch64-linux-gnu -E LD_LIBRARY_PATH=/lib)

# Qt's host tools for a cross build of the window.
if(NOT DEFINED QT_HOST_PATH)
  set(QT_HOST_PATH /usr CACHE PATH "Where the build machine's Qt tools live")
endif()
if(NOT DEFINED QT_HOST_PATH_CMAKE_DIR)
  set(QT_HOST_PATH_CMAKE_DIR /usr/lib/${CMAKE_HOST_SYSTEM_PROCESSOR}-linux-gnu/cmake CACHE PATH "The build machine's Qt CMake packages")
endif()
