/*
 * Asks a time server for its clock with one 48-byte UDP packet and turns the answer into Unix
 * seconds. Run looks the host up, connects, sends and receives in that order and sets state before
 * each step, so after a failure it still names the step reached. Every wait is made of short turns
 * with a test of the cancel flag between them. The random value sent is kept aside for ParseReply,
 * which judges the answer without using the object or its socket.
 */
#include "engine/network/NtpRequest.h"

#include "engine/base/Console.h"
#include "engine/base/RNG.h"
#include "engine/network/Network.h"
#include "platform/Clock.h"

#include <cstring>
#include <sys/random.h>

namespace Vorn {
namespace {

constexpr double kPollSeconds = 0.1;
constexpr std::uint8_t kClientRequest = 0x1B;  // leap indicator 0, version 3, mode 3 (client)
constexpr int kModeServer = 4;
constexpr int kLeapUnsynchronised = 3;
constexpr int kOriginateOffset = 24;
constexpr int kTransmitOffset = 40;

const char* const kPoolServers[4] = {"0.pool.ntp.org", "1.pool.ntp.org", "2.pool.ntp.org", "3.pool.ntp.org"};

// Assembling the value from single bytes gives the same result on any host byte order and needs no
// alignment.
std::uint32_t BigEndian32(const std::uint8_t* bytes) {
    return (std::uint32_t(bytes[0]) << 24) | (std::uint32_t(bytes[1]) << 16) | (std::uint32_t(bytes[2]) << 8) |
           std::uint32_t(bytes[3]);
}

// Our transmit time is a random value, not the clock: the server echoes it, which proves that the answer is
// for this request, and it tells nobody our clock.
void MakeNonce(std::uint8_t* out) {
    // Anything short of 8 random bytes falls through to two 32-bit values from a generator seeded
    // with the time.
    if (getrandom(out, 8, 0) == 8)
        return;
    RNG rng(static_cast<std::uint32_t>(Platform::WallClockMs()));
    for (int i = 0; i < 8; i += 4) {
        std::uint32_t value = rng.GetInt();
        std::memcpy(out + i, &value, 4);
    }
}

} // namespace

// The mask keeps the index within the four entries: 6 gives 2.
const char* NtpRequest::PoolServer(std::uint32_t value) { return kPoolServers[value & 3]; }

NtpRequest::NtpRequest() : port(kDefaultPort) {
    RNG rng;
    server = PoolServer(rng.GetInt());
}

NtpRequest::NtpRequest(const char* server_, std::uint16_t port_) : server(server_ ? server_ : ""), port(port_) {}

NtpRequest::~NtpRequest() = default;

// A null reason means cancelled: the request fails without a console line.
bool NtpRequest::Fail(const char* why) {
    failed = true;
    if (why)
        ConsolePrint("Network time from %s failed: %s", server.c_str(), why);
    return false;
}

// On refusal unixSeconds is left untouched; on success why receives null. After the wrap, transmit
// seconds of 0 give 4294967296 - 2208988800 = 2085978496, still a time in 2036.
bool NtpRequest::ParseReply(const std::uint8_t* reply, int length, const std::uint8_t* sentTransmitTime,
                            std::uint32_t& unixSeconds, const char** why) {
    const char* reason = nullptr;
    // The length test must come first, as the others read at fixed offsets. The first byte packs
    // leap (2 bits), version (3) and mode (3): 0x1C is leap 0, mode 4 and passes, while 0xDC has
    // leap 3 and is refused.
    if (!reply || length < kPacketBytes)
        reason = "short answer";
    else if ((reply[0] & 7) != kModeServer)
        reason = "answer not in server mode";
    else if (reply[1] == 0)
        reason = "kiss-o'-death";
    else if ((reply[0] >> 6) == kLeapUnsynchronised)
        reason = "server not synchronised";
    else if (std::memcmp(reply + kOriginateOffset, sentTransmitTime, 8) != 0)
        reason = "answer not for our request";
    else if (BigEndian32(reply + kTransmitOffset) == 0 && BigEndian32(reply + kTransmitOffset + 4) == 0)
        reason = "no transmit time";
    if (why)
        *why = reason;
    if (reason)
        return false;
    // Modulo 2^32: the protocol's seconds wrap in 2036, and the unsigned difference still counts on.
    unixSeconds = BigEndian32(reply + kTransmitOffset) - kEpochOffset;
    return true;
}

bool NtpRequest::Run() {
    // Even a failed run has left kNew, so another attempt needs a new object.
    if (state != kNew)
        return false;  // a request is run once
    // The reference keeps the network alive through the whole exchange, even if its last user
    // releases it meanwhile.
    SmartPtr<Network> network = Network::GetInstance();
    state = kResolving;
    if (!network)
        return Fail("the network is not initialised");
    std::uint32_t address = 0;
    network->ResolveAsync(server);
    while (!network->PollResolve(server, address)) {
        // The pending look-up is abandoned as well, since nobody will poll for its result.
        if (cancel.load(std::memory_order_relaxed)) {
            network->CancelResolve(server);
            return Fail(nullptr);
        }
        Platform::SleepSeconds(kPollSeconds);
    }
    if (address == 0)
        return Fail("host name not resolved");

    state = kConnecting;
    // Non-blocking, so that a Read without data returns after about 0.1 s and the loops below get
    // to see a cancel.
    socket = network->CreateDatagramSocket(false);
    if (!socket || socket->Connect(address, port) == StreamSocket::kFailed)
        return Fail("cannot open the socket");

    state = kSending;
    std::uint8_t packet[kPacketBytes] = {};
    packet[0] = kClientRequest;
    MakeNonce(packet + kTransmitOffset);
    std::uint8_t sentTransmitTime[8];
    std::memcpy(sentTransmitTime, packet + kTransmitOffset, 8);
    int sent = 0;
    while (sent < kPacketBytes) {
        if (cancel.load(std::memory_order_relaxed))
            return Fail(nullptr);
        int n = socket->Write(packet + sent, kPacketBytes - sent);
        // kNoData is negative too, so it must be told apart before the test for closed or failed.
        if (n == StreamSocket::kNoData)
            continue;
        if (n <= 0)
            break;
        sent += n;
    }
    if (socket->GetState() == StreamSocket::kFailed || sent < kPacketBytes)
        return Fail("cannot send the request");

    state = kReceiving;
    std::uint8_t reply[kPacketBytes] = {};
    int got = 0;
    // Without data this keeps asking until Cancel is called; the packet is not sent again.
    while (got < kPacketBytes) {
        if (cancel.load(std::memory_order_relaxed))
            return Fail(nullptr);
        int n = socket->Read(reply + got, kPacketBytes - got);
        if (n == StreamSocket::kNoData)
            continue;
        if (n <= 0)
            break;
        got += n;
    }
    // Covers both ways out of the loop: a failed socket, and one that closed before 48 bytes had
    // come.
    if (socket->GetState() == StreamSocket::kFailed || got < kPacketBytes)
        return Fail("no complete answer");

    const char* why = nullptr;
    std::uint32_t unixSeconds = 0;
    if (!ParseReply(reply, got, sentTransmitTime, unixSeconds, &why))
        return Fail(why);
    seconds = unixSeconds;
    failed = false;
    return true;
}

} // namespace Vorn
