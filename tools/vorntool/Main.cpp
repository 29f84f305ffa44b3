// vorntool: "vorntool <group> <command> [arguments]". The commands come from the table of Command.h.

#include "Command.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Lists the commands of one group in registration order, or those of every group when group is
// null.
void PrintCommands(const char* group) {
    for (const VornTool::Command& command : VornTool::Commands()) {
        if (group && std::strcmp(group, command.group) != 0)
            continue;
        std::fprintf(stderr, "  vorntool %s %s %s\n      %s\n", command.group, command.name, command.usage,
                     command.summary);
    }
}

} // namespace

// Scans the table for the group and name and runs the first match with the words after them.
// Leaving the loop means nothing matched, and groupKnown then chooses between listing everything
// and listing just that group.
int main(int argc, char** argv) {
    if (argc < 2 || !std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "-h")) {
        std::fprintf(stderr, "vorntool: the content pipeline of the Vorn engine.\ncommands:\n");
        PrintCommands(nullptr);
        return argc < 2 ? VornTool::kExitUsage : VornTool::kExitOk;
    }
    bool groupKnown = false;
    for (const VornTool::Command& command : VornTool::Commands()) {
        if (std::strcmp(argv[1], command.group) != 0)
            continue;
        groupKnown = true;
        if (argc < 3 || std::strcmp(argv[2], command.name) != 0)
            continue;
        std::string name = std::string(command.group) + " " + command.name;
        // argc is at least 3 here, so argv + 3 is at most the end of the words; with nothing after
        // the command name the vector is empty.
        VornTool::Arguments args(name, command.usage, std::vector<std::string>(argv + 3, argv + argc));
        // Handled before run, so commands need not name "help" among their known options.
        if (args.HelpAsked()) {
            args.PrintUsage();
            std::fprintf(stderr, "%s\n", command.summary);
            return VornTool::kExitOk;
        }
        return command.run(args);
    }
    if (!groupKnown) {
        std::fprintf(stderr, "vorntool: unknown command group \"%s\"\ncommands:\n", argv[1]);
        PrintCommands(nullptr);
    } else {
        // With only a group given there is no wrong name to report, just the list.
        if (argc >= 3)
            std::fprintf(stderr, "vorntool: unknown command \"%s %s\"\n", argv[1], argv[2]);
        std::fprintf(stderr, "commands of \"%s\":\n", argv[1]);
        PrintCommands(argv[1]);
    }
    return VornTool::kExitUsage;
}
