// The audio manager's developer-console command "music": which track plays, asked of the manager itself (its
// live music channel in the mixer), so that a developer or a test of the whole program can hear it without ears.
#include "game/audio/AudioManager.h"

#include "engine/application/console/DebugOverlay.h"
#include "engine/base/Console.h"

#include <cstdio>

namespace KrellixAI {

namespace {

void MusicCommand(void*, const Vorn::NarrowString&, Vorn::DebugOverlay::Connection* connection) {
    char line[AudioManager::kMaxMusicPath + 32];
    Vorn::SmartPtr<Vorn::AudioChannel> channel =
        AudioManager::s_instance ? AudioManager::s_instance->GetMusicChannel() : nullptr;
    if (!channel) {
        std::snprintf(line, sizeof line, "music: none");
    } else {
        std::snprintf(line, sizeof line, "music: %s%s", AudioManager::s_instance->GetPlayingMusic().c_str(),
                      channel->paused ? " (paused)" : "");
    }
    if (connection && Vorn::g_debugOverlay)
        Vorn::g_debugOverlay->Print(line, connection);
    else
        Vorn::ConsolePrint("%s", line);
}

} // namespace

void AudioManager::RegisterConsoleCommand() {
    // A second registration of the name (a second manager) changes nothing: the first one wins.
    if (Vorn::DebugOverlay* console = Vorn::g_debugOverlay.Get())
        console->AddCommand("music", &MusicCommand, nullptr, "show the music that plays");
}

} // namespace KrellixAI
