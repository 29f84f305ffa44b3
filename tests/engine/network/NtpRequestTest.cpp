/*
 * Runs a network-time request against a UDP responder on this machine whose answers are built byte
 * by byte, so a good reply differs from a bad one in a chosen field. MakeReply turns the request
 * it received plus a ReplyShape into a 48-byte packet, and the responder's callback sends it back
 * while Run waits on a worker thread. The fixture holds one use of the shared Network during a
 * test and gives it back afterwards, which the test without a network relies on. The last tests
 * call the reply parser and the server choice directly, with no socket.
 */
#include "LoopbackServer.h"

#include "engine/base/SmartPtr.h"
#include "engine/network/Network.h"
#include "engine/network/NtpRequest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;
using Vorn::NtpRequest;
using Vorn::SmartPtr;

// The steady clock does not follow changes of the system time, so the 60-second guard below can be
// neither cut short nor stretched.
double SecondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// 2026-12-14 13:00:00 UTC.
constexpr std::uint32_t kUnixNow = 1797253200u;
// The table further down maps 2208988800 to Unix time 0; with that offset the sum is 4006242000,
// which still fits in 32 bits.
constexpr std::uint32_t kNtpNow = kUnixNow + NtpRequest::kEpochOffset;

// The defaults describe a reply that must be accepted. The fraction is half a second, and the
// tests still expect exactly kUnixNow, so the fraction must not change the seconds.
struct ReplyShape {
    int leap = 0;
    int mode = 4;
    int stratum = 2;
    bool echo = true;
    std::uint32_t seconds = kNtpNow;
    std::uint32_t fraction = 0x80000000u;
};

void PutBigEndian(std::uint8_t* out, std::uint32_t value) {
    out[0] = static_cast<std::uint8_t>(value >> 24);
    out[1] = static_cast<std::uint8_t>(value >> 16);
    out[2] = static_cast<std::uint8_t>(value >> 8);
    out[3] = static_cast<std::uint8_t>(value);
}

// Fields not set here stay zero. The request has to be the packet just received, because its last
// eight bytes are what makes the reply belong to it.
std::vector<std::uint8_t> MakeReply(const std::vector<std::uint8_t>& request, const ReplyShape& shape) {
    std::vector<std::uint8_t> reply(48, 0);
    // Two bits of leap, three of version, three of mode: the defaults give 0x24, and leap 3 gives
    // 0xE4.
    reply[0] = static_cast<std::uint8_t>((shape.leap << 6) | (4 << 3) | shape.mode);
    reply[1] = static_cast<std::uint8_t>(shape.stratum);
    if (shape.stratum == 0)
        std::memcpy(reply.data() + 12, "RATE", 4);
    // Copies the client's transmit time (bytes 40 to 47) into the originate field (bytes 24 to
    // 31). A request that is too short leaves zeros there instead of being read past its end.
    if (shape.echo && request.size() >= 48)
        std::memcpy(reply.data() + 24, request.data() + 40, 8);
    PutBigEndian(reply.data() + 32, shape.seconds - 1);  // receive time
    PutBigEndian(reply.data() + 40, shape.seconds);
    PutBigEndian(reply.data() + 44, shape.fraction);
    return reply;
}

class Ntp : public ::testing::Test {
protected:
    void SetUp() override { Vorn::Network::Init(); }
    void TearDown() override { Vorn::Network::ReleaseInstance(); }

    // Runs the request on a worker thread, as its owner does.
    static bool RunOnThread(NtpRequest& request) {
        // A plain bool is enough: the worker writes it before it ends, and join orders that write
        // before the read.
        bool result = false;
        std::thread worker([&] { result = request.Run(); });
        worker.join();
        return result;
    }
};

TEST_F(Ntp, GoodReplyGivesUnixSeconds) {
    if (!NetTest::LocalhostResolves())
        GTEST_SKIP() << "this machine does not resolve localhost";
    std::mutex mutex;
    std::vector<std::uint8_t> seen;
    // Declared after the mutex and the vector, so it is destroyed before the objects its callback
    // refers to.
    NetTest::UdpResponder responder([&](const std::vector<std::uint8_t>& request, int reply, int,
                                        const NetTest::UdpResponder::Client& client) {
        {
            std::lock_guard<std::mutex> lock(mutex);
            seen = request;
        }
        std::vector<std::uint8_t> answer = MakeReply(request, ReplyShape{});
        NetTest::UdpResponder::SendTo(reply, client, answer.data(), answer.size());
    });
    SmartPtr<NtpRequest> request = new NtpRequest("localhost", responder.Port());
    EXPECT_TRUE(RunOnThread(*request));
    EXPECT_FALSE(request->IsFailed());
    EXPECT_EQ(request->GetSeconds(), kUnixNow);
    // The state keeps the last stage reached; success does not move it on, so the result has to be
    // read from Run or IsFailed.
    EXPECT_EQ(request->GetState(), NtpRequest::kReceiving);

    // Declared after the responder, so the lock is released before the responder is destroyed and
    // cannot hold up a callback.
    std::lock_guard<std::mutex> lock(mutex);
    ASSERT_EQ(seen.size(), 48u);
    EXPECT_EQ(seen[0], 0x1B);  // version 3, client mode
    for (int i = 1; i < 40; ++i)
        EXPECT_EQ(seen[i], 0) << i;
    bool transmitSet = false;
    // One non-zero byte among the eight is enough, since the test cannot know the value chosen.
    for (int i = 40; i < 48; ++i)
        transmitSet = transmitSet || seen[i] != 0;
    EXPECT_TRUE(transmitSet);  // the value the server must echo
}

TEST_F(Ntp, ReplyFromAnotherPortIsIgnored) {
    NetTest::UdpResponder responder([&](const std::vector<std::uint8_t>& request, int reply, int spoof,
                                        const NetTest::UdpResponder::Client& client) {
        ReplyShape forged;
        // Read as network time this gives Unix second 4233462143 after wrapping, far from
        // kUnixNow, so the final comparison shows which reply was used.
        forged.seconds = 0x7fffffffu;  // even one that echoes the request must not be believed
        std::vector<std::uint8_t> fake = MakeReply(request, forged);
        NetTest::UdpResponder::SendTo(spoof, client, fake.data(), fake.size());
        // Gives the forged packet a head start. Were the true reply to come first, the request
        // could finish without meeting the forgery.
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        std::vector<std::uint8_t> answer = MakeReply(request, ReplyShape{});
        NetTest::UdpResponder::SendTo(reply, client, answer.data(), answer.size());
    });
    SmartPtr<NtpRequest> request = new NtpRequest("127.0.0.1", responder.Port());
    EXPECT_TRUE(RunOnThread(*request));
    EXPECT_EQ(request->GetSeconds(), kUnixNow);
}

TEST_F(Ntp, ReplyInPiecesIsCollected) {
    NetTest::UdpResponder responder([&](const std::vector<std::uint8_t>& request, int reply, int,
                                        const NetTest::UdpResponder::Client& client) {
        std::vector<std::uint8_t> answer = MakeReply(request, ReplyShape{});
        // 20 + 28 = 48 bytes. The cut lies before the originate field at byte 24, so the first
        // piece alone cannot be matched to the request.
        NetTest::UdpResponder::SendTo(reply, client, answer.data(), 20);
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        NetTest::UdpResponder::SendTo(reply, client, answer.data() + 20, 28);
    });
    SmartPtr<NtpRequest> request = new NtpRequest("127.0.0.1", responder.Port());
    EXPECT_TRUE(RunOnThread(*request));
    EXPECT_EQ(request->GetSeconds(), kUnixNow);
}

// The name becomes the end of the test's name, so it must be unique in the table and made of
// letters and digits.
struct BadReply {
    const char* name;
    ReplyShape shape;
};

class NtpBadReplies : public Ntp, public ::testing::WithParamInterface<BadReply> {};

TEST_P(NtpBadReplies, AreRefused) {
    const ReplyShape shape = GetParam().shape;
    NetTest::UdpResponder responder([&](const std::vector<std::uint8_t>& request, int reply, int,
                                        const NetTest::UdpResponder::Client& client) {
        std::vector<std::uint8_t> answer = MakeReply(request, shape);
        NetTest::UdpResponder::SendTo(reply, client, answer.data(), answer.size());
    });
    SmartPtr<NtpRequest> request = new NtpRequest("127.0.0.1", responder.Port());
    // A request waits for its owner without a limit of its own: one that took the reply for no answer at all
    // would never return.
    EXPECT_FALSE(RunOnThread(*request));
    EXPECT_TRUE(request->IsFailed());
}

// Starts from the acceptable defaults and applies one change, so a refusal can be put down to that
// change. Lambdas without captures convert to the plain function pointer.
ReplyShape Shape(void (*change)(ReplyShape&)) {
    ReplyShape shape;
    change(shape);
    return shape;
}

// The zero-time row clears the fraction as well, because zero seconds with a non-zero fraction is
// a valid time at the start of an era, as a later test expects.
INSTANTIATE_TEST_SUITE_P(Table, NtpBadReplies, ::testing::Values(
    BadReply{"ZeroTransmitTime", Shape([](ReplyShape& s) { s.seconds = 0; s.fraction = 0; })},
    BadReply{"KissOfDeath", Shape([](ReplyShape& s) { s.stratum = 0; })},
    BadReply{"ClientMode", Shape([](ReplyShape& s) { s.mode = 3; })},
    BadReply{"BroadcastMode", Shape([](ReplyShape& s) { s.mode = 5; })},
    BadReply{"Unsynchronised", Shape([](ReplyShape& s) { s.leap = 3; })},
    BadReply{"OriginateNotOurs", Shape([](ReplyShape& s) { s.echo = false; })}),
    [](const ::testing::TestParamInfo<BadReply>& info) { return std::string(info.param.name); });

TEST_F(Ntp, CancelEndsAWaitForAnAnswerQuickly) {
    NetTest::UdpResponder responder([](const std::vector<std::uint8_t>&, int, int,
                                       const NetTest::UdpResponder::Client&) {});
    SmartPtr<NtpRequest> request = new NtpRequest("127.0.0.1", responder.Port());
    std::atomic<bool> finished{false};
    bool result = true;
    std::thread worker([&] {
        result = request->Run();
        finished = true;
    });
    auto start = Clock::now();
    // Once the responder has counted the packet, the request has been sent, so the cancel falls
    // into the wait for an answer and not into an earlier stage.
    while (responder.Received() == 0 && SecondsSince(start) < 60)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
    EXPECT_FALSE(finished);  // no time-out of its own: it waits for its owner
    request->Cancel();
    worker.join();   // the cancel is the only way out of the wait
    EXPECT_FALSE(result);
    EXPECT_TRUE(request->IsFailed());
    EXPECT_EQ(request->GetState(), NtpRequest::kReceiving);
}

TEST_F(Ntp, CancelDuringNameLookupEndsTheRequest) {
    SmartPtr<NtpRequest> request = new NtpRequest("localhost", NetTest::FreePort());
    // Cancelled before Run starts: the request must remember this and not clear it on entry.
    request->Cancel();
    EXPECT_FALSE(RunOnThread(*request));
    EXPECT_TRUE(request->IsFailed());
    EXPECT_NE(request->GetState(), NtpRequest::kReceiving) << "it waits for nothing";
}

TEST_F(Ntp, ClosedPortAndUnknownServerFail) {
    SmartPtr<NtpRequest> closed = new NtpRequest("127.0.0.1", NetTest::FreePort());
    EXPECT_FALSE(RunOnThread(*closed));  // the system reports the port unreachable: no wait for ever
    SmartPtr<NtpRequest> unnamed = new NtpRequest("");
    EXPECT_FALSE(RunOnThread(*unnamed));
    EXPECT_EQ(unnamed->GetState(), NtpRequest::kResolving);
}

TEST(NtpWithoutNetwork, FailsCleanly) {
    // A plain TEST has no fixture to start the network. The check stops the test if an earlier one
    // left a use of the instance behind.
    ASSERT_FALSE(Vorn::Network::GetInstance());
    SmartPtr<NtpRequest> request = new NtpRequest("127.0.0.1", 1);
    EXPECT_FALSE(request->Run());
    EXPECT_TRUE(request->IsFailed());
}

// The subtraction is made modulo 2^32: 0 - 2208988800 becomes 2085978496, one more than the result
// for 0xffffffff. In the last row the sum itself wraps, to 61505152, and the subtraction brings
// 2147483648 back.
TEST(NtpReply, SecondsAreUnsignedAndWrapWithTheProtocolsEra) {
    struct Case {
        std::uint32_t ntpSeconds;
        std::uint32_t fraction;
        std::uint32_t unixSeconds;
    } cases[] = {
        {2208988800u, 0, 0u},                     // 1970-01-01 00:00:00
        {kNtpNow, 0, kUnixNow},
        {0xffffffffu, 0, 2085978495u},            // 2036-02-07 06:28:15, the era's last second
        {0u, 1, 2085978496u},                     // the next era starts at 0 and counts on
        {2147483648u + 2208988800u, 0, 2147483648u},  // past 2038-01-19, where 31 bits end
    };
    std::uint8_t sent[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    std::vector<std::uint8_t> request(48, 0);
    std::memcpy(request.data() + 40, sent, 8);
    for (const Case& c : cases) {
        ReplyShape shape;
        shape.seconds = c.ntpSeconds;
        shape.fraction = c.fraction;
        std::vector<std::uint8_t> reply = MakeReply(request, shape);
        std::uint32_t seconds = 0;
        // Starts as a non-null text so that the null check proves ParseReply cleared it on
        // success.
        const char* why = "unset";
        EXPECT_TRUE(NtpRequest::ParseReply(reply.data(), 48, sent, seconds, &why)) << c.ntpSeconds;
        EXPECT_EQ(why, nullptr);
        EXPECT_EQ(seconds, c.unixSeconds) << c.ntpSeconds;
    }
    std::vector<std::uint8_t> reply = MakeReply(request, ReplyShape{});
    std::uint32_t seconds = 0;
    // One byte short of a packet is refused, and so is a null packet with a full length. Passing
    // null for the reason is allowed.
    EXPECT_FALSE(NtpRequest::ParseReply(reply.data(), 47, sent, seconds, nullptr));
    EXPECT_FALSE(NtpRequest::ParseReply(nullptr, 48, sent, seconds, nullptr));
}

TEST(NtpServers, TwoLowBitsChooseOneOfFourPoolServers) {
    std::vector<std::string> names;
    for (std::uint32_t value = 0; value < 4; ++value)
        names.push_back(NtpRequest::PoolServer(value));
    for (std::size_t i = 0; i < names.size(); ++i)
        for (std::size_t j = i + 1; j < names.size(); ++j)
            EXPECT_NE(names[i], names[j]);
    // 0xfffffffd ends in the bits 01, so it must select the same server as 1.
    EXPECT_EQ(std::string(NtpRequest::PoolServer(0xfffffffdu)), names[1]);
    SmartPtr<NtpRequest> chosen = new NtpRequest;
    EXPECT_NE(std::find(names.begin(), names.end(), chosen->GetServer()), names.end());
}

} // namespace
