// The loading screen's gate across two threads: every order of opening, waiting and destruction ends with the
// waiter through, the gate open, and nothing touched after its end (the sanitizers watch the last point).

#include "game/menu/LoadingGate.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

using namespace KrellixAI;

namespace {

struct GateOrder {
    const char* name;
    // Runs on the owner's thread with a started waiter (a thread inside Wait, or about to be) and the gate; the
    // owner then joins the waiter and destroys the gate.
    std::function<void(std::unique_ptr<LoadingGate>&)> owner;
    bool startOpen;
};

void Pause() { std::this_thread::sleep_for(std::chrono::milliseconds(2)); }

TEST(LoadingGate, EveryOrderOfOpenWaitAndDestructionLetsTheWaiterThrough) {
    const GateOrder orders[] = {
        {"opened before the waiter arrives", [](auto& gate) { gate->Open(); }, false},
        {"opened while the waiter waits", [](auto& gate) { Pause(); gate->Open(); }, false},
        {"opened twice", [](auto& gate) { gate->Open(); gate->Open(); }, false},
        {"made open (the main menu's screen)", [](auto&) {}, true},
        {"opened from a third thread", [](auto& gate) { std::thread([&] { gate->Open(); }).join(); }, false},
    };
    for (const GateOrder& order : orders) {
        SCOPED_TRACE(order.name);
        for (int round = 0; round < 50; ++round) {
            auto gate = std::make_unique<LoadingGate>(order.startOpen);
            std::atomic<bool> through{false};
            std::thread waiter([&] {
                gate->Wait();
                through = true;
            });
            order.owner(gate);
            waiter.join();
            EXPECT_TRUE(through);
            EXPECT_TRUE(gate->IsOpen());
            gate.reset();   // destroyed open, right after the waiter passed
        }
    }
}

// The opener is still inside Open when the waiter passes and its owner drops the gate at once: the opener must
// be done with the gate by then.
TEST(LoadingGate, TheWaiterMayDestroyTheGateAsSoonAsItPasses) {
    for (int round = 0; round < 200; ++round) {
        auto* gate = new LoadingGate(false);
        std::thread opener([gate] { gate->Open(); });
        gate->Wait();
        delete gate;
        opener.join();
    }
}

TEST(LoadingGate, AGateNobodyOpensMayBeDestroyedClosed) {
    auto gate = std::make_unique<LoadingGate>(false);
    EXPECT_FALSE(gate->IsOpen());
    gate.reset();
}

TEST(LoadingGate, ASecondOpenAfterTheWaiterLeftChangesNothing) {
    LoadingGate gate(false);
    std::thread waiter([&] { gate.Wait(); });
    gate.Open();
    waiter.join();
    std::thread([&] { gate.Open(); }).join();
    EXPECT_TRUE(gate.IsOpen());
    gate.Wait();   // returns at once
}

} // namespace
