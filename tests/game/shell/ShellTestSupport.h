#pragma once
// What the shell tests share: private application and data folders, an application with fresh engine globals
// (registry and asset dictionary; no display, no mixer), and a job that records what reaches it.

#include "engine/application/AssetDict.h"
#include "engine/system/Registry.h"
#include "engine/vfs/Vfs.h"
#include "engine/vfs/VfsMount.h"
#include "game/shell/KrellixAIApplication.h"
#include "game/job/Job.h"
#include "tests/engine/system/SystemTestFolders.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace ShellTest {

using namespace KrellixAI;

constexpr const char* kSaveKey = "TestKey0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJ";

// The mounts the application makes, over the test folders.
inline void MountTestFolders() {
    SystemTest::UseTestFolders();
    Vorn::VfsInit();
    Vorn::MountNative("", "", Vorn::VfsMount::kContinueOnMiss);
    Vorn::MountNative("save/", "save/", Vorn::VfsMount::kSaveFolder | Vorn::VfsMount::kContinueOnMiss);
}

// Removes the save files of earlier tests.
inline void RemoveSaves() {
    const std::string& data = SystemTest::UseTestFolders().data;
    for (const auto& entry : std::filesystem::directory_iterator(data))
        std::filesystem::remove_all(entry.path());
}

// One log line per call that reaches a recording job.
class RecordingJob : public Job {
public:
    RecordingJob(std::string name, std::vector<std::string>* log) : name(std::move(name)), log(log) {}
    ~RecordingJob() override { Add("destroyed"); }

    void Initialize() override { Add("Initialize"); }
    void Render(Vorn::Surface*) override { Add("Render"); }
    void Update(float dt) override { Add("Update " + std::to_string(dt)); }
    void OnKeyDown(int key) override { Add("KeyDown " + std::to_string(key)); }
    void OnKeyUp(int key) override { Add("KeyUp " + std::to_string(key)); }
    void OnTouchDown(int x, int y, int id) override { Add(Touch("TouchDown", x, y, id)); }
    void OnTouchMove(int x, int y, int id) override { Add(Touch("TouchMove", x, y, id)); }
    void OnTouchUp(int x, int y, int id) override { Add(Touch("TouchUp", x, y, id)); }
    void OnResize(int w, int h) override { Add("Resize " + std::to_string(w) + "x" + std::to_string(h)); }
    void OnFocusChanged(bool active) override { Add(active ? "Focus in" : "Focus out"); }
    void OnInputAreasChanged() override { Add("InputAreasChanged"); }
    bool IsLoaderRunning() const override { return loaderRunning; }
    bool ShowNotice(const Vorn::NarrowString& text) override {
        if (takesNotices)
            Add("Notice " + text);
        return takesNotices;
    }

    bool loaderRunning = false;   // as if a loader thread of the job owned the registry
    bool takesNotices = true;     // whether a notice can be shown now

private:
    static std::string Touch(const char* what, int x, int y, int id) {
        return std::string(what) + " " + std::to_string(x) + "," + std::to_string(y) + " id " + std::to_string(id);
    }
    void Add(const std::string& line) { log->push_back(name + ": " + line); }

    std::string name;
    std::vector<std::string>* log;
};

// An application as Initialize leaves it, less the display, the console and the mixer: fresh registry and asset
// dictionary, the test folders mounted, a 1024 x 600 screen.
class ShellFixture : public ::testing::Test {
protected:
    void SetUp() override {
        MountTestFolders();
        RemoveSaves();
        Restart();
    }
    void TearDown() override {
        app = nullptr;
        Vorn::VfsShutdown();
    }

    // A fresh application, registry and asset dictionary, as at the start of a test; the application before it
    // ends first (and waits for its loader).
    void Restart() {
        app = nullptr;
        app = KrellixAI::KrellixAIApplication::Create();
        app->SetDisplaySize(1024, 600);
        Vorn::g_registry = new Vorn::Registry();
        Vorn::g_assetDict = new Vorn::AssetDict();
    }
    // Makes the job current through a switch and one update.
    void Enter(Job* job) {
        app->SwitchJob(job);
        app->Update(0);
    }
    // As the start-up loader leaves things: data loaded, the save key set.
    void MarkDataLoaded() {
        Vorn::g_registry->SetString("/config/savekey", kSaveKey);
        Vorn::g_registry->SetBool("/internal/dataloaded", true);
    }
    bool SaveExists(int slot) {
        return std::filesystem::exists(SystemTest::UseTestFolders().data + "save_config_" + std::to_string(slot) +
                                       ".xml");
    }

    Vorn::SmartPtr<KrellixAI::KrellixAIApplication> app;
    std::vector<std::string> log;
};

} // namespace ShellTest
