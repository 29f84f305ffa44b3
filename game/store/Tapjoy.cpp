/*
 * Passes the service's answers to the registered observers and keeps the local points counter.
 * Opening the wall adds to the counter; requesting points reports it to the observers and empties
 * it. One shared instance is made on demand, and after Release the next GetInstance starts with no
 * points and no observers.
 */
#include "game/store/Tapjoy.h"

namespace KrellixAI {

namespace {
Win32Tapjoy* g_win32Tapjoy = nullptr;
}

// Each walks a copy, so an observer may leave while it is notified.
void Tapjoy::NotifyServiceNoticeA(int value) {
    for (TapjoyObserver* observer : std::set<TapjoyObserver*>(observers))
        observer->OnServiceNoticeA(value);
}

void Tapjoy::NotifyPointsReceived(int points) {
    for (TapjoyObserver* observer : std::set<TapjoyObserver*>(observers))
        observer->OnPointsReceived(points);
}

void Tapjoy::NotifyServiceNoticeB(int a, int b) {
    for (TapjoyObserver* observer : std::set<TapjoyObserver*>(observers))
        observer->OnServiceNoticeB(a, b);
}

void Tapjoy::NotifyFeaturedApp(const FeaturedApp& app) {
    for (TapjoyObserver* observer : std::set<TapjoyObserver*>(observers))
        observer->OnFeaturedApp(app);
}

void Tapjoy::NotifyFeaturedAppUnavailable() {
    for (TapjoyObserver* observer : std::set<TapjoyObserver*>(observers))
        observer->OnFeaturedAppUnavailable();
}

Win32Tapjoy* Win32Tapjoy::GetInstance() {
    if (!g_win32Tapjoy)
        g_win32Tapjoy = new Win32Tapjoy();
    return g_win32Tapjoy;
}

void Win32Tapjoy::Release() {
    delete g_win32Tapjoy;
    g_win32Tapjoy = nullptr;
}

// Both arguments are ignored. Only observers added before this call hear the balance it reports.
bool Win32Tapjoy::Init(const char*, const char*) {
    RequestPoints();
    return true;
}

bool Win32Tapjoy::ShowOffers() {
    points += 100;
    return true;
}

bool Win32Tapjoy::RequestPoints() {
    // Reported before it is cleared: after two openings the observers hear 200, and the next
    // request reports 0.
    NotifyPointsReceived(points);
    points = 0;
    return true;
}

} // namespace KrellixAI
