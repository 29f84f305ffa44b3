// The process entry: the game's application, driven by the device layer.

#include "engine/application/playbook/PlaybookMain.h"
#include "game/shell/KrellixAIApplication.h"

using namespace KrellixAI;

#include <cstdlib>

namespace {

Vorn::PlaybookApplication* CreateApplication() { return KrellixAI::KrellixAIApplication::Create(); }

} // namespace

int main() {
    // The start-up benchmark times the process up to here: loading and linking the libraries, static set-up.
    if (std::getenv("VORN_EXIT_AT_MAIN"))
        return 0;
    return Vorn::PlaybookMain(&CreateApplication);
}
