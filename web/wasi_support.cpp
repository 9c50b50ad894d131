// SPDX-License-Identifier: MIT
// What Debian's wasm32-wasi libraries (clang 14) leave out, for the web
// page's module. Nothing here is reached on a correct run.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>

extern "C" {

// Debian built compiler-rt's wasm32 builtins (the 128-bit division of the
// software double-extended format) with the stack protector, which wasi-libc
// does not supply. A smashed stack ends the module with a trap.
std::uintptr_t __stack_chk_guard = 0x5eb1e0c5u;  // NOLINT(bugprone-reserved-identifier)
[[noreturn]] void __stack_chk_fail() {           // NOLINT(bugprone-reserved-identifier)
  std::abort();
}

// The wasm32 libc++abi has no exception support. The core throws only when
// memory runs out (std::bad_alloc); here that ends the call with a trap, and
// the page makes the module anew.
void* __cxa_allocate_exception(std::size_t) noexcept {  // NOLINT(bugprone-reserved-identifier)
  std::abort();
}
[[noreturn]] void __cxa_throw(void*, void*, void (*)(void*)) {  // NOLINT(bugprone-reserved-identifier)
  std::abort();
}

}  // extern "C"

// libc++ for wasm32 is built without exceptions: its operator new returns a
// null pointer when memory runs out, and the caller would write through it
// into the stack at the bottom of memory. These end the call with a trap
// instead, as a throw would end it on the native build.
void* operator new(std::size_t bytes) {
  if (void* block = std::malloc(bytes == 0 ? 1 : bytes)) return block;
  std::abort();
}
void* operator new[](std::size_t bytes) {
  return ::operator new(bytes);
}
void* operator new(std::size_t bytes, const std::nothrow_t&) noexcept {
  return std::malloc(bytes == 0 ? 1 : bytes);
}
void* operator new[](std::size_t bytes, const std::nothrow_t&) noexcept {
  return std::malloc(bytes == 0 ? 1 : bytes);
}
void operator delete(void* block) noexcept {
  std::free(block);
}
void operator delete[](void* block) noexcept {
  std::free(block);
}
void operator delete(void* block, std::size_t) noexcept {
  std::free(block);
}
void operator delete[](void* block, std::size_t) noexcept {
  std::free(block);
}
void operator delete(void* block, const std::nothrow_t&) noexcept {
  std::free(block);
}
void operator delete[](void* block, const std::nothrow_t&) noexcept {
  std::free(block);
}
