// The process entry. Until the game's application class exists, a stand-in application runs.

#include "StandInApplication.h"

#include "engine/application/playbook/PlaybookMain.h"

namespace {

Vorn::PlaybookApplication* CreateApplication() { return new StandInApplication(); }

} // namespace

int main() { return Vorn::PlaybookMain(&CreateApplication); }
