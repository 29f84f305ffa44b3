#pragma once
// CashTimer: the free-cash timer, which trusts only network time. Only what the shell calls exists yet: it never
// learns a network time here (IsCorrect stays false), so it never pays out; the network-time thread, the stages
// and the Lua class come with the progression work. Main thread only.

#include "engine/base/RefCounter.h"

namespace Vorn {
class Lua;
}

class CashTimer : public Vorn::RefCounter {
public:
    CashTimer() { s_instance = this; }
    ~CashTimer() override {
        if (s_instance == this)
            s_instance = nullptr;
    }

    static CashTimer* GetInstance() { return s_instance; }
    void Update(float dt) {}
    // (Re)starts the network-time request; counted, so callers can be checked.
    void RequestNetworkTime() { ++networkTimeRequests; }
    bool IsCorrect() const { return false; }
    int GetNetworkTimeRequests() const { return networkTimeRequests; }
    // Registers the Lua class "CashTimer" and publishes the timer as the global "CashTimer".
    static void RegisterLua(CashTimer* timer, Vorn::Lua* lua) {}

private:
    static CashTimer* s_instance;
    int networkTimeRequests = 0;
};
