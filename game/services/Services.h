#pragma once
// KrellixAI::Services: the services a job or a level reaches, handed in when it is built instead of looked up
// through each service's global instance, so that a test hands in stand-ins and sets no globals.
//
// A plain struct of non-owning pointers; any of them may be null (a service the caller has not made), and every
// user checks before calling. The application owns the services and the one Services object it hands out; it
// fills the pointers as it makes the services (the achievement banner only once the start-up data is loaded), so
// a job keeps the address of the object it was given, never a copy. Whoever hands a Services object in keeps it
// alive longer than what it was handed to. Written on the main thread only, before the jobs that read it run.

namespace KrellixAI {

class Achievements;
class AudioManager;
class CashTimer;
class GameCenterManager;
class Mission;
class ServerSync;
class Shell;
class Shop;
class TapjoyManager;
class VibraController;

struct Services {
    Shop* shop = nullptr;
    Mission* missions = nullptr;
    AudioManager* audio = nullptr;
    VibraController* vibration = nullptr;
    ServerSync* sync = nullptr;
    CashTimer* cashTimer = nullptr;
    Achievements* achievements = nullptr;   // the banner; null until the start-up data is loaded
    GameCenterManager* scores = nullptr;    // the score and achievement service of the game centre
    TapjoyManager* offers = nullptr;        // the offer wall
    Shell* shell = nullptr;                 // the application: the job switch, saving, the screen (Shell.h)

    // The object of a world or job built with nothing to reach (bare test worlds): every pointer null.
    static const Services& None() {
        static const Services none;
        return none;
    }
};

} // namespace KrellixAI
