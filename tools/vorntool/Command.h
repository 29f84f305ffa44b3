#pragma once
// vorntool's command table. A command is "vorntool <group> <name> [arguments]"; each group ("pak", "file",
// "sound", ...) lives in its own source file(s), which register their commands during static initialisation:
//
//     static int Create(VornTool::Arguments& args) { ... return 0; }
//     VORNTOOL_COMMAND("pak", "create", "DIR OUT.pak [--block-size=N]", "pack a folder into a pak", Create);
//
// The build compiles every .cpp of tools/vorntool into the program, so adding a group edits nothing else.
// Several files may add commands to the same group. Single-threaded, like the whole tool.

#include "Arguments.h"

#include <vector>

namespace VornTool {

// Exit codes of commands.
constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

using CommandFunction = int (*)(Arguments& args);

struct Command {
    const char* group;
    const char* name;
    const char* usage;   // what follows "vorntool <group> <name>"
    const char* summary; // one line
    CommandFunction run;
};

bool RegisterCommand(const Command& command);
const std::vector<Command>& Commands(); // in registration order

} // namespace VornTool

#define VORNTOOL_CONCAT_INNER(a, b) a##b
#define VORNTOOL_CONCAT(a, b) VORNTOOL_CONCAT_INNER(a, b)
#define VORNTOOL_COMMAND(group, name, usage, summary, function)                                       \
    static const bool VORNTOOL_CONCAT(s_vorntoolCommand, __LINE__) =                                  \
        ::VornTool::RegisterCommand(::VornTool::Command{group, name, usage, summary, function})
