#pragma once
// Chunk loading with the engine's rule on precompiled code: a chunk that starts with the Lua signature byte is
// loaded only when the caller vouches that it comes from the application's read-only packages. Lua 5.1 has no
// bytecode verifier, so a crafted chunk from a save file or the network could corrupt the process.
// Same threading as the state.

#include "engine/vfs/SeekableStream.h"

#include <cstddef>
#include <lua.hpp>

namespace Vorn {

// luaL_loadbuffer, refusing a precompiled chunk unless allowBinary; on a refusal the error text is pushed and
// LUA_ERRSYNTAX returned, as for any load error.
int LoadChunk(lua_State* L, const char* data, std::size_t size, const char* chunkName, bool allowBinary);

// True when the stream is a file of the application's read-only packages or folder (never a save-folder file,
// a cached copy or a download).
bool IsPackageStream(SeekableStream* stream);

// Replaces the base library's loadstring, load, loadfile and dofile by versions that accept source text only
// and reach files through the virtual file system. Called right after the base library opens.
void InstallSourceOnlyLoaders(lua_State* L);

} // namespace Vorn
