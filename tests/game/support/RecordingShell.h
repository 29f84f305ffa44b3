/*
 * Turns the requests a layer makes into lines of one public log, in call order, so a test can
 * compare the whole sequence. Nothing is carried out: a request only adds its line, and the
 * getters answer from public fields that a test may change beforehand. The services it returns
 * already point back to this shell, while the other entries are left for the test to fill.
 */
#pragma once
// A stand-in application for the layers that are handed a Shell: it records what they ask for, one line each
// ("save", "main menu", "next level <map>", "end of story", "play <map>", "switch"), and has no engine side.

#include "engine/base/SmartPtr.h"
#include "game/job/Job.h"
#include "game/services/Services.h"
#include "game/services/Shell.h"

#include <string>
#include <vector>

namespace GameTest {

class RecordingShell : public KrellixAI::Shell {
public:
    // The services hold this object's own address; a copy would still point to the original, so
    // copying is disabled.
    RecordingShell() { services.shell = this; }
    RecordingShell(const RecordingShell&) = delete;
    RecordingShell& operator=(const RecordingShell&) = delete;

    Vorn::PlaybookApplication* GetEngineApplication() override { return nullptr; }
    const KrellixAI::Services& GetServices() const override { return services; }
    // Takes a reference and lets it go on return, so a job made just for this call is freed and
    // not leaked. The job is never run.
    void SwitchJob(KrellixAI::Job* job) override {
        Vorn::SmartPtr<KrellixAI::Job> dropped = job;
        log.push_back("switch");
    }
    void PlayMap(const Vorn::NarrowString& mapFile) override { log.push_back("play " + mapFile); }
    void EnterMainMenu() override { log.push_back("main menu"); }
    void EnterNextLevel(const Vorn::NarrowString& mapFile) override {
        log.push_back("next level " + mapFile);
    }
    void EnterEndOfStory() override { log.push_back("end of story"); }
    void Save() override { log.push_back("save"); }
    const int* GetScreenSize() const override { return screenSize; }
    int GetResolutionClass() const override { return resolutionClass; }
    bool IsTouchPadPresent() const override { return touchPad; }
    void RegisterLuaGlobals(Vorn::Lua*) const override {}
    void SetPlacement(const Vorn::NarrowString& text) override { log.push_back("placement " + text); }
    void RequestNetworkTime() override { log.push_back("network time"); }
    void OnStartupLoaded(int, const Vorn::NarrowString&, KrellixAI::Achievements*) override {
        log.push_back("start-up loaded");
    }
    void ReportProgressProblem(ProgressProblem, const char*) override { log.push_back("problem"); }

    KrellixAI::Services services;
    int screenSize[2] = {1024, 600};
    int resolutionClass = 2;
    bool touchPad = false;
    std::vector<std::string> log;
};

} // namespace GameTest
