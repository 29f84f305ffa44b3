#pragma once
// What the remote console refuses to run: the lines of an HTTP request. Any web page open in a local browser can
// send one to a loopback port, and its body would otherwise run as console commands. A line protocol server does
// as well-kept ones do: a connection whose first line is an HTTP request line (a method in capitals and a target,
// "POST /x HTTP/1.1"), or any of whose lines is a Host field, is closed without running anything. Console
// commands are lower case, so no command line is taken for either. Any thread.

#include <string_view>

namespace Vorn {

namespace HttpLines {

// "METHOD target" or "METHOD target HTTP/x.y": a word of capitals, then a path, "*", an absolute http(s) URI or a
// third word that names the protocol.
bool IsRequestLine(std::string_view line);
// "Host:" in any case, at the start of the line.
bool IsHostField(std::string_view line);
// What the console refuses: the request line as the first line, a Host field as any.
inline bool Refused(std::string_view line, bool firstLine) {
    return (firstLine && IsRequestLine(line)) || IsHostField(line);
}

} // namespace HttpLines

} // namespace Vorn
