/*
 * Compares only the prefix's own length, so prefix "data/" matches "DATA/x"; a null prefix becomes
 * empty.
 */
#include "engine/vfs/VfsMount.h"

#include <strings.h>

namespace Vorn {

VfsMount::VfsMount(const char* prefix, int flags) : prefix(prefix ? prefix : ""), flags(flags) {}

bool VfsMount::Matches(const char* path) const {
    return path && strncasecmp(path, prefix.c_str(), prefix.size()) == 0;
}

} // namespace Vorn
