#pragma once
// The rule that keeps paths inside their folder: no absolute path and no ".." part, checked on what a mount
// really resolves (the part of the path it receives, joined to its root), not only on the whole VFS path.
// Any thread.

#include <string>

namespace Vorn {

// False for a path that could leave its folder: absolute, or with a ".." part.
bool IsSafeVfsPath(const char* path);

// False when root + relativePath (joined as they stand, no separator added) would leave root: relativePath is
// absolute or holds a ".." part, or it glues onto root's last part to make one (root "a/." and ".x").
// The root itself is the program's own and may lead anywhere.
bool StaysInsideRoot(const std::string& root, const char* relativePath);

} // namespace Vorn
