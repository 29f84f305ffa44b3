#pragma once
// Opens a web address in the user's browser, as the tablet's navigator did.
//
// Only http:// and https:// addresses are opened; anything else (file:, javascript:, a bare path, an address
// with control characters or spaces) is refused, so outside text can never make the program open a local file
// or run a command. The address goes to xdg-open as one argument, started directly (fork and exec, no shell).
// Main thread; does not wait for the browser.

#include <string>

namespace Platform {

// True when the address is one OpenUrl would hand on.
bool IsOpenableUrl(const std::string& utf8Url);

// True when the opener was started; false when the address is refused or the program cannot be started.
bool OpenUrl(const std::string& utf8Url);

} // namespace Platform
