// Which streams may carry precompiled Lua: files read inside the read-only application folder and entries of
// the paks there. A directory mount reaching outside that folder (the writable movie folder), save-folder files,
// cached copies, encrypted files and sockets never may, whatever their class.
#include "engine/system/LuaLoad.h"

#include "engine/vfs/VirtualFile.h"
#include "engine/vfs/playbook/PlaybookFile.h"

namespace Vorn {

bool IsPackageStream(SeekableStream* stream) {
    if (auto* file = dynamic_cast<PlaybookFile*>(stream))
        return file->InApplicationFolder();
    if (auto* entry = dynamic_cast<VirtualFile*>(stream))
        return entry->FromApplicationPackage();
    return false;
}

} // namespace Vorn
