#pragma once
// Kiip: the rewards service. Its local backend, Win32Kiip, does nothing but the reward handler that the interface
// implements itself: the reward "moon" starts the moon survival map, "mars" and "ufo" do nothing, and any other
// name is refused with a console line. Nothing on this platform creates a backend. Main thread only.

namespace KrellixAI {

class Shell;

class Kiip {
public:
    static constexpr const char* kMoonMap = "maps/survmoon.xml";

    virtual ~Kiip() = default;
    virtual void Start() = 0;
    virtual void StartSession() = 0;
    virtual void EndSession() = 0;
    virtual void SaveMoment(const char* moment) = 0;
    // A reward arrived; its level starts in the shell handed in (none without one). True when it started a level.
    virtual bool OnReward(Shell* shell, const char* rewardName);

    static Kiip* GetInstance();
    static void Release();
};

class Win32Kiip : public Kiip {
public:
    void Start() override {}
    void StartSession() override {}
    void EndSession() override {}
    void SaveMoment(const char*) override {}
};

} // namespace KrellixAI
