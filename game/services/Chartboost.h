#pragma once
// Chartboost: an advertising service of interstitials. Its local backend, Win32Chartboost, does nothing;
// nothing on this platform creates one. Main thread only.

namespace KrellixAI {

class Chartboost {
public:
    virtual ~Chartboost() = default;
    virtual void Start() = 0;
    virtual void CacheInterstitial(const char* location) = 0;
    virtual void ShowInterstitial(const char* location) = 0;
    // The local backend, made at first use.
    static Chartboost* GetInstance();
    // Deletes it; the next GetInstance makes a new one.
    static void Release();
};

class Win32Chartboost : public Chartboost {
public:
    void Start() override {}
    void CacheInterstitial(const char*) override {}
    void ShowInterstitial(const char*) override {}
};

} // namespace KrellixAI
