#pragma once
// Whole-file reads and writes on host paths for vorntool's commands. Writes go through the engine's PosixFile:
// the target is replaced only once the new file is complete and on disk. Errors are printed to standard error.

#include <string>
#include <vector>

namespace VornTool {

// False (with an error line) when the file cannot be read or is 2 GiB or larger.
bool ReadHostFile(const std::string& path, std::vector<unsigned char>& bytes);
bool WriteHostFile(const std::string& path, const void* data, std::size_t size);

} // namespace VornTool
