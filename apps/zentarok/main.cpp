// The process entry: the game's application, driven by the device layer.

#include "engine/application/playbook/PlaybookMain.h"
#include "game/KrellixAIApplication.h"

namespace {

Vorn::PlaybookApplication* CreateApplication() { return KrellixAI::KrellixAIApplication::Create(); }

} // namespace

int main() { return Vorn::PlaybookMain(&CreateApplication); }
