# The core as WebAssembly for the web page: Debian's clang 14 for wasm32-wasi
# with wasi-libc and libc++ (packages clang-14, lld-14, wasi-libc,
# libc++-14-dev-wasm32, libc++abi-14-dev-wasm32, libclang-rt-14-dev-wasm32).
#
#   cmake -S . -B build/web --toolchain cmake/wasm32-wasi.cmake
#
# Only extended/, calc/, formats/ and web/ are built; the double-extended
# format is the software one.
set(CMAKE_SYSTEM_NAME Generic)
set(CMAKE_SYSTEM_PROCESSOR wasm32)
set(CMAKE_C_COMPILER clang-14)
set(CMAKE_CXX_COMPILER clang++-14)
set(CMAKE_C_COMPILER_TARGET wasm32-wasi)
set(CMAKE_CXX_COMPILER_TARGET wasm32-wasi)
set(CMAKE_AR llvm-ar-14 CACHE FILEPATH "")
set(CMAKE_RANLIB llvm-ranlib-14 CACHE FILEPATH "")
# A module cannot be run by try_compile's checks: build libraries there.
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)

set(ORIFICE_WEB_MODULE ON)
set(ORIFICE_EXTENDED soft CACHE STRING "Double-extended back end: x87 or soft")
set(ORIFICE_BUILD_GUI OFF CACHE BOOL "")
set(ORIFICE_BUILD_TESTS OFF CACHE BOOL "")
set(ORIFICE_BUILD_BENCHMARKS OFF CACHE BOOL "")
