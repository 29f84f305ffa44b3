// The game's developer-console commands. All run on the main thread, from the console's input handling.

#include "game/shell/KrellixAIApplication.h"

#include "engine/base/Console.h"
#include "game/level/GameManager.h"
#include "game/job/GameplayJob.h"
#include "game/script/ScriptCatalogue.h"
#include "game/store/Shop.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>

namespace KrellixAI {
namespace {

// The pointer comes back as the untyped user value RegisterCommands gave with each command. The
// cast checks nothing, so a callback that uses it must be registered with a KrellixAIApplication
// and nothing else.
KrellixAIApplication* App(void* user) { return static_cast<KrellixAIApplication*>(user); }

// Leading spaces, an optional sign, digits; no digits give 0. Out-of-range values are held at the int limits.
int ReadAmount(const Vorn::NarrowString& text) {
    errno = 0;
    // Parsing stops at the first character that is not a digit, so "12abc" gives 12. strtoll holds
    // a number too long even for long long at that type's own limits, so the two tests below still
    // catch it: "99999999999" comes out as INT_MAX, 2147483647.
    long long value = std::strtoll(text.c_str(), nullptr, 10);
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return int(value);
}

// The world of the level being played, or null with a line to whoever asked: outside a level, and while the
// preload thread may still be building one (its world is the main thread's only once the job has joined it).
GameManager* PlayedLevel(void* user, const char* command, Vorn::DebugOverlay::Connection* connection) {
    // The cast gives null for a menu or any other kind of job, and also when there is no current
    // job. IsLoaded is asked before GetGameManager, so a half-built level is never handed out.
    auto* gameplay = dynamic_cast<GameplayJob*>(App(user)->GetCurrentJob());
    GameManager* game = gameplay && gameplay->IsLoaded() ? gameplay->GetGameManager() : nullptr;
    if (!game) {
        char line[96];
        std::snprintf(line, sizeof line, "%s: no level is being played", command);
        // A connection marks a remote caller, who gets the answer through the overlay. Without one
        // the command was typed locally, and the line goes to the console's own output.
        if (connection && Vorn::g_debugOverlay)
            Vorn::g_debugOverlay->Print(line, connection);
        else
            Vorn::ConsolePrint("%s", line);
    }
    return game;
}

} // namespace

// Without a debug overlay no command exists at all. Each command keeps this object as a bare
// pointer, so the application must be alive whenever one runs.
void KrellixAIApplication::RegisterCommands() {
    Vorn::DebugOverlay* console = Vorn::g_debugOverlay.Get();
    if (!console)
        return;
    struct Entry {
        const char* name;
        Vorn::DebugOverlay::CommandCallback callback;
        const char* help;
    };
    // One row per command: the word to type, the static member that handles it and the help text.
    // A new command needs only its handler and a row here, as the loop below registers whatever
    // the table holds.
    static constexpr Entry kCommands[] = {
        {"lua", &LuaCallbackEntry, "execute lua command"},
        {"luastack", &LuaStackEntry, "dump lua stack"},
        {"obstacles", &SwitchObstacleRendering, "switch obstacle rendering"},
        {"obstaclesqt", &SwitchObstaclesQTRendering, "turn on/off obstacles quad tree nodes rendering"},
        {"triggers", &SwitchTriggersRendering, "switch triggers regions rendering"},
        {"dump", &DumpMenuState, "dump menu state"},
        {"map", &SwitchMap, "load map"},
        {"addcash", &AddCash, "add cash [amount]"},
        {"zerocash", &ZeroCash, "reset cash"},
        {"win", &Win, "win level"},
        {"addpoints", &AddPoints, "add poinst [amount]"},
    };
    for (const Entry& e : kCommands)
        console->AddCommand(e.name, e.callback, this, e.help);
}

// Nothing is executed here: the text joins the back of consoleQueue, and Update runs the queue
// from the front once a game manager exists and no preload is building one. A line typed in a menu
// can therefore wait until a level is there.
void KrellixAIApplication::LuaCallbackEntry(void* user, const Vorn::NarrowString& arguments,
                                            Vorn::DebugOverlay::Connection* connection) {
    // Lua runs with the program's full rights: only the person at the local console may send it.
    if (connection) {
        if (Vorn::g_debugOverlay)
            Vorn::g_debugOverlay->Print("lua is available on the local console only.", connection);
        return;
    }
    App(user)->consoleQueue.push_back(arguments);
}

// The level is looked up before the caller is checked, so a remote caller outside a level is told
// that no level is being played, and inside one that the dump is refused.
void KrellixAIApplication::LuaStackEntry(void* user, const Vorn::NarrowString&,
                                         Vorn::DebugOverlay::Connection* connection) {
    GameManager* game = PlayedLevel(user, "luastack", connection);
    if (!game)
        return;
    if (connection) {
        if (Vorn::g_debugOverlay)
            Vorn::g_debugOverlay->Print(
                "Lua stack dump not reliable on remote debug sessions due to race condition.", connection);
        return;
    }
    if (Vorn::Lua* lua = game->GetLua())
        lua->DumpStack();
}

// Each call flips the flag, so typing the command twice restores the view. Arguments are ignored,
// and a remote caller may use it as well.
void KrellixAIApplication::SwitchObstacleRendering(void* user, const Vorn::NarrowString&,
                                                   Vorn::DebugOverlay::Connection* connection) {
    if (GameManager* manager = PlayedLevel(user, "obstacles", connection))
        manager->state.debugObstacles = !manager->state.debugObstacles;
}

void KrellixAIApplication::SwitchObstaclesQTRendering(void* user, const Vorn::NarrowString&,
                                                      Vorn::DebugOverlay::Connection* connection) {
    if (GameManager* manager = PlayedLevel(user, "obstaclesqt", connection))
        manager->state.debugQuadTree = !manager->state.debugQuadTree;
}

void KrellixAIApplication::SwitchTriggersRendering(void* user, const Vorn::NarrowString&,
                                                   Vorn::DebugOverlay::Connection* connection) {
    if (GameManager* manager = PlayedLevel(user, "triggers", connection))
        manager->state.debugTriggers = !manager->state.debugTriggers;
}

// Goes to whichever job is current, with no need for a level, so it also works in the menus.
void KrellixAIApplication::DumpMenuState(void* user, const Vorn::NarrowString&, Vorn::DebugOverlay::Connection*) {
    if (Job* job = App(user)->GetCurrentJob())
        job->DumpMenuState();
}

// The running job loads the new map itself, with no job switch as in PlayMap. Unlike the commands
// built on PlayedLevel, this one gives no answer when no level is loaded. The argument is passed
// on exactly as typed.
void KrellixAIApplication::SwitchMap(void* user, const Vorn::NarrowString& arguments,
                                     Vorn::DebugOverlay::Connection*) {
    auto* gameplay = dynamic_cast<GameplayJob*>(App(user)->GetCurrentJob());
    if (gameplay && gameplay->IsLoaded())
        gameplay->LoadLevel(arguments);
}

// Needs a shop but no level. The sign is kept, so "-50" hands -50 to the shop, and text without a
// number adds 0.
void KrellixAIApplication::AddCash(void* user, const Vorn::NarrowString& arguments,
                                   Vorn::DebugOverlay::Connection*) {
    if (Shop* shop = App(user)->GetShop())
        shop->AddCash(ReadAmount(arguments));
}

void KrellixAIApplication::ZeroCash(void* user, const Vorn::NarrowString&, Vorn::DebugOverlay::Connection*) {
    if (Shop* shop = App(user)->GetShop())
        shop->SetCashValue(0);
}

// Calls the level script's GameWon function instead of ending the level here, so what winning
// leads to is left to that script.
void KrellixAIApplication::Win(void* user, const Vorn::NarrowString&, Vorn::DebugOverlay::Connection* connection) {
    if (GameManager* game = PlayedLevel(user, "win", connection))
        game->CallScript(ScriptFunction::GameWon);
}

void KrellixAIApplication::AddPoints(void* user, const Vorn::NarrowString& arguments,
                                     Vorn::DebugOverlay::Connection* connection) {
    GameManager* game = PlayedLevel(user, "addpoints", connection);
    // One test covers both a missing level, which PlayedLevel has already reported, and a level
    // without stats, which passes silently.
    if (Stats* stats = game ? game->GetStats() : nullptr)
        stats->AddPoints(ReadAmount(arguments));
}

} // namespace KrellixAI
