#pragma once
// A stand-in offer wall for the code that is handed one (the shop, the loading screen): a TapjoyManager over a
// service that records each request, one line each ("featured app", "points", "spend <n>", "show offers",
// "shop open", "shop closed"), holds a points balance it reports when asked, and answers the featured-app request
// with `featuredAnswer`. Nothing global is set; main thread, as the wall itself.

#include "game/store/Tapjoy.h"
#include "game/store/TapjoyManager.h"

#include <string>
#include <utility>
#include <vector>

namespace GameTest {

class RecordingOfferWall : public KrellixAI::Tapjoy {
public:
    RecordingOfferWall() { manager.SetService(this); }
    RecordingOfferWall(const RecordingOfferWall&) = delete;
    RecordingOfferWall& operator=(const RecordingOfferWall&) = delete;

    // What the code under test is handed.
    KrellixAI::TapjoyManager* Manager() { return &manager; }
    std::vector<std::string> TakeLog() { return std::exchange(log, {}); }

    bool Init(const char*, const char*) override { return true; }
    bool ShowOffers() override {
        log.push_back("show offers");
        return true;
    }
    bool ServiceCallA(int, int) override { return false; }
    bool ServiceCallB(int, int) override { return false; }
    bool ServiceCallC(int, int) override { return false; }
    void SetShopOpen(bool open) override { log.push_back(open ? "shop open" : "shop closed"); }
    bool RequestFeaturedApp() override {
        log.push_back("featured app");
        return featuredAnswer;
    }
    bool RequestPoints() override {
        log.push_back("points");
        NotifyPointsReceived(points);
        return true;
    }
    void SpendPoints(int spent) override {
        log.push_back("spend " + std::to_string(spent));
        points -= spent;
    }

    int points = 0;
    bool featuredAnswer = true;

private:
    KrellixAI::TapjoyManager manager;
    std::vector<std::string> log;
};

} // namespace GameTest
