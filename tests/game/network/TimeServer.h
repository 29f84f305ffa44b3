#pragma once
// A loopback SNTP server for the free-cash timer's tests: it answers every query as a time server does, with the
// time and the kind of reply the test sets, or stays silent. A held server keeps its answer until Release (a slow
// time server, whose answer comes when the test wants it).

#include "engine/network/Network.h"
#include "engine/network/NtpRequest.h"
#include "engine/system/Registry.h"
#include "game/settings/RegistryKeys.h"
#include "tests/engine/network/LoopbackServer.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace OnlineTest {

// 2026-12-14 13:00:00 UTC.
constexpr std::uint32_t kNow = 1797253200u;

enum class Reply { Good, Silent, ClientMode, NoEcho, KissOfDeath, Unsynchronised, ZeroTime };

class TimeServer {
public:
    TimeServer()
        : responder([this](const std::vector<std::uint8_t>& request, int socket, int,
                           const NetTest::UdpResponder::Client& client) { Answer(request, socket, client); }) {}

    ~TimeServer() { Release(); }
    TimeServer(const TimeServer&) = delete;
    TimeServer& operator=(const TimeServer&) = delete;

    void Set(Reply kind, std::uint32_t unixTime) {
        reply.store(kind);
        time.store(unixTime);
    }
    // Answers wait from now until Release.
    void Hold() {
        std::lock_guard<std::mutex> lock(holdMutex);
        held = true;
    }
    void Release() {
        std::lock_guard<std::mutex> lock(holdMutex);
        held = false;
        released.notify_all();
    }
    // The setting that points the timer here.
    std::string Address() const { return "127.0.0.1:" + std::to_string(responder.Port()); }
    int Queries() const { return responder.Received(); }
    // Waits until the server has seen count queries (a long guard only against hanging); true once it has.
    bool WaitForQueries(int count) const {
        auto guard = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        while (Queries() < count && std::chrono::steady_clock::now() < guard)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        return Queries() >= count;
    }

private:
    static void PutBigEndian(std::uint8_t* out, std::uint32_t value) {
        for (int i = 0; i < 4; ++i)
            out[i] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
    }

    void Answer(const std::vector<std::uint8_t>& request, int socket, const NetTest::UdpResponder::Client& client) {
        {
            std::unique_lock<std::mutex> lock(holdMutex);
            released.wait(lock, [this] { return !held; });
        }
        Reply kind = reply.load();
        if (kind == Reply::Silent || request.size() < 48)
            return;
        std::uint32_t seconds = kind == Reply::ZeroTime ? 0 : time.load() + Vorn::NtpRequest::kEpochOffset;
        int leap = kind == Reply::Unsynchronised ? 3 : 0;
        int mode = kind == Reply::ClientMode ? 3 : 4;
        std::uint8_t answer[48] = {};
        answer[0] = static_cast<std::uint8_t>((leap << 6) | (4 << 3) | mode);
        answer[1] = kind == Reply::KissOfDeath ? 0 : 2;
        if (kind == Reply::KissOfDeath)
            std::memcpy(answer + 12, "DENY", 4);
        if (kind != Reply::NoEcho)
            std::memcpy(answer + 24, request.data() + 40, 8);
        PutBigEndian(answer + 32, seconds);
        PutBigEndian(answer + 40, seconds);
        NetTest::UdpResponder::SendTo(socket, client, answer, 48);
    }

    std::mutex holdMutex;
    std::condition_variable released;
    bool held = false;
    std::atomic<Reply> reply{Reply::Good};
    std::atomic<std::uint32_t> time{kNow};
    NetTest::UdpResponder responder;
};

// A fixture of the application (with its member app) whose free-cash timer asks a time server the test starts,
// which never answers: each network-time request is one query the server sees.
template <class Fixture>
class WithSilentTimeServer : public Fixture {
protected:
    void SetUp() override {
        Fixture::SetUp();
        Vorn::Network::Init();
        server.Set(Reply::Silent, kNow);
        Vorn::g_registry->SetString(KrellixAI::RegistryKeys::kTimeServer.path, server.Address().c_str());
    }
    void TearDown() override {
        this->app = nullptr;   // its timer's query ends before the network goes
        Vorn::Network::ReleaseInstance();
        Fixture::TearDown();
    }
    TimeServer server;
};

} // namespace OnlineTest
