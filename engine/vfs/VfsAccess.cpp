#include "engine/vfs/VfsAccess.h"

namespace Vorn {

std::atomic<bool> g_vfsAccess{false};

} // namespace Vorn
