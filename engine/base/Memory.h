#pragma once
// C-style allocation for the engine and the libraries it hosts (Lua states, image and sound decoders). Small
// requests go to the process's pool allocator when the build uses it (see AllocPool.h), everything else to
// mimalloc. A block from these functions is freed with Vorn::Free (or delete, which routes the same way), never
// with the C library's free. Safe from any thread; nothing here throws.

#include <cstddef>

namespace Vorn {

// size bytes, or null when memory is short.
void* Malloc(std::size_t size);
// count x size bytes filled with zero bytes; null when memory is short or count x size overflows.
void* Calloc(std::size_t count, std::size_t size);
// Null block: as Malloc. A pool block that already holds size bytes stays where it is; otherwise the contents
// move to a new block. Null when memory is short, with the old block untouched. A size of 0 keeps a (minimal)
// block alive rather than freeing it, so a null result always means failure.
void* Realloc(void* block, std::size_t size);
// Null does nothing.
void Free(void* block);

// Not measured on this platform: both are 0 (the developer console plots them).
int GetMemoryUsage();
int GetVideoMemoryUsage();

} // namespace Vorn
