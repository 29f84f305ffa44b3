#include "Command.h"

namespace VornTool {
namespace {

// Built on first use, so registrations from any file's static initialisation find it ready.
std::vector<Command>& Table() {
    static std::vector<Command> table;
    return table;
}

} // namespace

bool RegisterCommand(const Command& command) {
    Table().push_back(command);
    return true;
}

const std::vector<Command>& Commands() {
    return Table();
}

} // namespace VornTool
