// Which streams may carry precompiled Lua: files of the read-only application folder and its packages.
#include "engine/system/LuaLoad.h"

#include "engine/vfs/playbook/PlaybookFile.h"

#if __has_include("engine/vfs/VirtualFile.h")
#include "engine/vfs/VirtualFile.h"
#define VORN_HAS_VIRTUAL_FILE 1
#endif

namespace Vorn {

bool IsPackageStream(SeekableStream* stream) {
    if (!stream)
        return false;
    // Save-folder files, cached copies, encrypted files and sockets are none of these classes.
    if (dynamic_cast<PlaybookFile*>(stream))
        return true;
#ifdef VORN_HAS_VIRTUAL_FILE
    if (dynamic_cast<VirtualFile*>(stream))
        return true;
#endif
    return false;
}

} // namespace Vorn
