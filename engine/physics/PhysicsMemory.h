#pragma once
/* Where the physics library's memory comes from. The library is compiled with its three
 * allocation macros naming these functions (cmake/deps), and this header is read ahead of
 * each of its C sources, so it is C as well as C++.
 *
 * Small blocks are kept by size class for the process once freed and handed out again;
 * larger ones come from the C heap as they are. The functions keep the C library's
 * contracts: calloc's blocks are zeroed, a reallocated block keeps its bytes up to the
 * smaller size, and freeing a null pointer does nothing. They may be called on any thread. */
#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

void* carrowdeen_physics_calloc(size_t count, size_t size);
void* carrowdeen_physics_realloc(void* block, size_t size);
void carrowdeen_physics_free(void* block);

#ifdef __cplusplus
}

namespace eng {

// The largest block kept by size class; larger ones go to the C heap and back. It holds
// the library's own buffers (32 KiB each, for its arbiters, contacts and hash bins).
inline constexpr size_t kPhysicsMemoryLargestKept = 32768;

// How many freed blocks the pool holds, all classes together.
size_t physicsMemoryKeptBlocks();

// Makes sure at least `count` blocks of the class holding `size` bytes are kept, made
// now (zeroed by the C heap, which may leave fresh pages untouched until first use), so
// that the next `count` blocks of that size are handed out without going to the C heap;
// makes `atMost` of them in one call. Nothing for a size past the largest kept. Returns
// how many blocks it made.
size_t physicsMemoryReserve(size_t size, size_t count, size_t atMost = SIZE_MAX);

} // namespace eng
#endif
