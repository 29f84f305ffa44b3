#pragma once
// Shop: the player's cash, item stock and weapon upgrades, and the store behind them. The constructor makes it
// the global s_instance. Only what the shell calls exists yet: the cash and its registry key (read by Load,
// written by SetCashValue); item stock, upgrades, purchases and the Lua class come with the progression work.
// Load runs on the start-up loader thread; everything else on the main thread.

#include "engine/base/RefCounter.h"

namespace Vorn {
class Lua;
}

class Shop : public Vorn::RefCounter {
public:
    static constexpr int kStartCash = 300;
    static constexpr const char* kCashPath = "/krellix/cash";

    Shop();
    ~Shop() override;

    // Reads the cash (kept when the key is missing) from the registry.
    void Load();
    // cash = value, and "/krellix/cash" = value.
    void SetCashValue(int value);
    int GetCash() const { return cash; }

    void Update(float dt) {}
    void OnFocusChanged(bool active) {}
    static void RegisterLua(Shop* shop, Vorn::Lua* lua) {}

    static Shop* s_instance;

private:
    int cash = kStartCash;
};
