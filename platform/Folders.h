#pragma once
// The device's two folders: the read-only application folder (packages, movies) and the flat writable data
// folder. Both end in '/'.
//   application folder  VORN_APP_DIR, else "app/native/" beside the executable, wherever the program is started
//   data folder         VORN_DATA_DIR, else the desktop's per-user data folder: $XDG_DATA_HOME/<name>/ when that
//                       is an absolute path, else $HOME/.local/share/<name>/ (<name>: the application's name in
//                       lower case, "vorn" when none was given)
// The folders are fixed by the first call of AppDir or DataDir (thread-safe); SetApplicationName must come
// before it. PrepareFolders checks them once at start.

#include <string>

namespace Platform {

// The name the default data folder is made from (the process's application: "Zentarok" gives "zentarok").
// Main thread, before the folders are first asked for; later calls change nothing.
void SetApplicationName(const std::string& name);

const std::string& AppDir();
const std::string& DataDir();

// The start's check: the application folder must be a folder that can be read, and the data folder is made
// (with its parents) when it is missing. False, with one console line that names the folder and says what is
// wrong, when the application folder cannot be had or no data folder is named at all; a data folder that cannot
// be made or written is only reported (the game runs and cannot save). Main thread.
bool PrepareFolders();

// The parts, for tests.
// The per-user data folder of the desktop for these environment values (null when unset); empty when neither
// gives an absolute path.
std::string DesktopDataFolder(const char* xdgDataHome, const char* home, const std::string& name);
// The folder of a file's path, with relative appended ("/opt/z/zentarok", "app/" -> "/opt/z/app/").
std::string FolderBeside(const std::string& filePath, const std::string& relative);
// Makes the folder and its missing parents (mode 0700 for the ones made, the desktop's rule for per-user data);
// false with the reason when it cannot, or when something that is not a folder stands in the way.
bool MakeFolders(const std::string& path, std::string& error);

} // namespace Platform
