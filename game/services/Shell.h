#pragma once
// KrellixAI::Shell: what the jobs, the menus, the level and the services ask of the application (the job switch,
// saving, the screen, the start-up hand-over), declared below them so that they are handed it instead of
// including the application or looking it up. KrellixAIApplication is the one implementation; it is reached
// through Services::shell, or handed to a job at construction. Null means no application (tools, bare tests):
// every user checks.
//
// Threads: the main thread, except Save, GetScreenSize, GetResolutionClass and IsTouchPadPresent, which loader
// threads may call (the application's own rules: the screen is fixed at start-up, a save asked for from a loader
// is written after the join).

#include "engine/base/NarrowString.h"

namespace Vorn {
class Lua;
class PlaybookApplication;
}

namespace KrellixAI {

class Achievements;
class Job;
struct Services;

class Shell {
public:
    // What the player is told about at most once per run each.
    enum class ProgressProblem { NotLoaded, NotSaved, Count };

    // The engine's side of the application: the display, input areas, movies, exit, the web opener (null for a
    // test's stand-in).
    virtual Vorn::PlaybookApplication* GetEngineApplication() = 0;
    // The services the application owns; lives as long as it does.
    virtual const Services& GetServices() const = 0;

    // The job becomes pending; the next update enters it (ownership goes to the application).
    virtual void SwitchJob(Job* job) = 0;
    // The switches the layers below the jobs ask for by name, each a SwitchJob of a new job: a level of the map,
    // handed the application's services; the main menu; the map after a one-frame hop that first releases the
    // finished level; the end-of-story plate.
    virtual void PlayMap(const Vorn::NarrowString& mapFile) = 0;
    virtual void EnterMainMenu() = 0;
    virtual void EnterNextLevel(const Vorn::NarrowString& mapFile) = 0;
    virtual void EnterEndOfStory() = 0;
    // Asks for the progress to be written (see KrellixAIApplication::Save).
    virtual void Save() = 0;

    // {larger screen side, smaller screen side}.
    virtual const int* GetScreenSize() const = 0;
    // -1 unsupported, 0 normal, 1 medium, 2 high.
    virtual int GetResolutionClass() const = 0;
    virtual bool IsTouchPadPresent() const = 0;
    // Sets the globals every GUI script sees (screen, scale, build switches).
    virtual void RegisterLuaGlobals(Vorn::Lua* lua) const = 0;

    // The analytics placement the next update hands on.
    virtual void SetPlacement(const Vorn::NarrowString& text) = 0;
    virtual void RequestNetworkTime() = 0;
    // What the start-up loader hands over once it has been joined.
    virtual void OnStartupLoaded(int saveSlot, const Vorn::NarrowString& newPlacement, Achievements* banner) = 0;
    // The notice waits until the current job can show it (the next frames).
    virtual void ReportProgressProblem(ProgressProblem problem, const char* text) = 0;

    // The class of a smaller screen side, and whether it lies in the low part of the class's band.
    static int ResolutionClassFor(int smallerSide, bool* lowVerticalSpace);
    static float GameScaleFor(int resolutionClass);
    // The full-screen background art size of a class.
    static void BackgroundSizeFor(int resolutionClass, float size[2]);
    // The game scale of the shell's class; that of no class (1) without one.
    static float GameScaleOf(const Shell* shell) { return GameScaleFor(shell ? shell->GetResolutionClass() : -1); }

    // Largest smaller screen side of each class's band, and where its low-vertical-space part ends.
    static constexpr int kClassMinimum[3] = {290, 435, 580};
    static constexpr int kClassLowBelow[3] = {310, 465, 620};

protected:
    ~Shell() = default;
};

} // namespace KrellixAI
