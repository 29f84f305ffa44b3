#pragma once
// The device's two folders: the read-only application folder (packages, movies) and the flat writable data
// folder. Read once from VORN_APP_DIR and VORN_DATA_DIR; defaults "./app/native/" and "./data/". Both end in '/'.

#include <string>

namespace Platform {

const std::string& AppDir();
const std::string& DataDir();

} // namespace Platform
