#pragma once
// Writes what the current GL framebuffer holds as an RGB PNG (glReadPixels, rows turned top-down, libpng).
// Main thread, with the EGL context current.

#include <string>

namespace Platform {

// False (reported on the console) when there is no current context or the file cannot be written.
bool WriteScreenshot(const std::string& path, int width, int height);

} // namespace Platform
