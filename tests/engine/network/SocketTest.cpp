/*
 * Exercises the network singleton and the Unix sockets over real loopback connections, with a peer
 * in each socket test whose handler decides when to send, stay silent or close. The fixture gives
 * a test its own UnixNetwork, from which it creates sockets and look-ups. Where server and client
 * share a scope the server is declared first, so the client closes first and a handler waiting for
 * it can end. Loops with a 60-second guard wait for events that have no fixed moment, while short
 * sleeps only shape the timing. Some tests change state of the whole process: the activity flag,
 * signal handling and the descriptor limit.
 */
#include "LoopbackServer.h"

#include "engine/base/SmartPtr.h"
#include "engine/network/NetAccess.h"
#include "engine/network/Network.h"
#include "engine/network/unix/UnixNetwork.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <future>
#include <netinet/in.h>
#include <pthread.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using Vorn::SmartPtr;
using Vorn::StreamSocket;

double SecondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

class Sockets : public ::testing::Test {
protected:
    // Made directly instead of through Init, so these tests neither need nor change the
    // singleton's use count.
    SmartPtr<Vorn::Network> network = new Vorn::UnixNetwork;

    // A connected client socket to server.
    SmartPtr<StreamSocket> ConnectTo(const NetTest::TcpServer& server, bool blocking) {
        SmartPtr<StreamSocket> socket = network->CreateStreamSocket(blocking);
        // EXPECT and not ASSERT, because a fatal assertion returns without a value and cannot
        // stand in a function that returns a socket.
        EXPECT_EQ(socket->Connect(NetTest::kLoopback, server.Port()), StreamSocket::kConnected);
        return socket;
    }
};

// The count goes 1, 2, then 1 after the first release, where the same object must still be there,
// and 0 after the second, where it is gone.
TEST(NetworkSingleton, InitCountsUsersAndReleaseEndsTheInstance) {
    EXPECT_FALSE(Vorn::Network::GetInstance());
    Vorn::Network* first = Vorn::Network::Init();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(Vorn::Network::Init(), first);
    Vorn::Network::ReleaseInstance();
    EXPECT_EQ(Vorn::Network::GetInstance().Get(), first);
    Vorn::Network::ReleaseInstance();
    EXPECT_FALSE(Vorn::Network::GetInstance());
    Vorn::Network::ReleaseInstance();  // one too many does nothing
    EXPECT_FALSE(Vorn::Network::GetInstance());
}

// The remote console and the HTTP and network-time workers take the instance on their own threads while the
// main thread starts and ends the network: every handle they get is whole and stays alive while they hold it.
TEST(NetworkSingleton, WorkersTakingTheInstanceMeetInitAndReleaseSafely) {
    std::atomic<bool> stop{false};
    std::atomic<long> used{0};
    std::vector<std::thread> workers;
    for (int i = 0; i < 3; ++i)
        workers.emplace_back([&] {
            while (!stop.load()) {
                Vorn::SmartPtr<Vorn::Network> network = Vorn::Network::GetInstance();
                // Calling through the handle touches the object, so a handle to a destroyed
                // instance would have a chance to show. The byte swap has a known answer to
                // compare with.
                if (network && network->HostToNetwork16(0x1234) == 0x3412)
                    used.fetch_add(1);
            }
        });
    for (int i = 0; i < 20000; ++i) {
        Vorn::Network::Init();
        Vorn::Network::ReleaseInstance();
    }
    // The workers may have missed the short-lived instances of the loop above. This one stays
    // until at least one of them has used it, so the wait below can end.
    Vorn::Network::Init();
    while (used.load() == 0)
        std::this_thread::yield();
    stop = true;
    // Joining before the last release means that no worker still holds a handle when the instance
    // is expected to be gone.
    for (std::thread& worker : workers)
        worker.join();
    Vorn::Network::ReleaseInstance();
    EXPECT_FALSE(Vorn::Network::GetInstance());
}

TEST_F(Sockets, ByteOrderSwapsToBigEndian) {
    // The expected numbers are those of a little-endian machine: 0x1234 must lie in memory as 12
    // 34, which such a machine reads back as 0x3412.
    EXPECT_EQ(network->HostToNetwork16(0x1234), 0x3412);
    EXPECT_EQ(network->HostToNetwork32(0x12345678u), 0x78563412u);
    EXPECT_EQ(network->NetworkToHost16(0x3412), 0x1234);
    EXPECT_EQ(network->NetworkToHost32(0x78563412u), 0x12345678u);
}

TEST_F(Sockets, ResolveGivesHostOrderAddresses) {
    if (!NetTest::LocalhostResolves())
        GTEST_SKIP() << "this machine does not resolve localhost";
    EXPECT_EQ(network->Resolve("localhost"), NetTest::kLoopback);
    EXPECT_EQ(network->Resolve("127.0.0.1"), NetTest::kLoopback);
    // Host order puts the first part of the address in the highest byte; left in network order, a
    // little-endian machine would read 0x0302010a.
    EXPECT_EQ(network->Resolve("10.1.2.3"), 0x0a010203u);
    EXPECT_EQ(network->Resolve(""), 0u);
    // A zero byte would otherwise cut the name to "localhost".
    EXPECT_EQ(network->Resolve(Vorn::NarrowString("localhost\0.example", 18)), 0u);
}

TEST_F(Sockets, AsyncLookupIsReportedExactlyOnce) {
    if (!NetTest::LocalhostResolves())
        GTEST_SKIP() << "this machine does not resolve localhost";
    // 1 is neither the loopback address nor the 0 of a failed look-up, so it shows whether
    // PollResolve wrote to the variable.
    std::uint32_t address = 1;
    EXPECT_FALSE(network->PollResolve("localhost", address));  // never requested
    network->ResolveAsync("localhost");
    network->ResolveAsync("localhost");  // pending: no second look-up
    auto start = Clock::now();
    while (!network->PollResolve("localhost", address) && SecondsSince(start) < 60)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(address, NetTest::kLoopback);
    address = 1;
    // The result was handed out by the loop above, so there is nothing left to report, although
    // the name was requested twice. The address must stay untouched.
    EXPECT_FALSE(network->PollResolve("localhost", address));
    EXPECT_EQ(address, 1u);
}

TEST_F(Sockets, FailedAsyncLookupGivesAddressZero) {
    std::uint32_t address = 1;
    network->ResolveAsync("");
    auto start = Clock::now();
    // A failed look-up still counts as finished: PollResolve returns true and the address is 0. A
    // caller that waits for a non-zero address would wait for ever.
    while (!network->PollResolve("", address) && SecondsSince(start) < 60)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(address, 0u);
}

TEST_F(Sockets, CancelledLookupIsNeverReportedAndCanStartAgain) {
    if (!NetTest::LocalhostResolves())
        GTEST_SKIP() << "this machine does not resolve localhost";
    network->ResolveAsync("localhost");
    network->CancelResolve("localhost");
    // Gives the cancelled look-up time to finish in the background, so that a result wrongly kept
    // would be there for the poll to find.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::uint32_t address = 1;
    EXPECT_FALSE(network->PollResolve("localhost", address));
    network->CancelResolve("never-asked");  // nothing to cancel
    network->ResolveAsync("localhost");
    auto start = Clock::now();
    while (!network->PollResolve("localhost", address) && SecondsSince(start) < 60)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(address, NetTest::kLoopback);
    // Many abandoned look-ups, some still running when the network object goes: nothing leaks or crashes.
    for (int i = 0; i < 20; ++i) {
        network->ResolveAsync("localhost");
        network->CancelResolve("localhost");
    }
    // This look-up is not cancelled, so the network object may go while it is still in progress.
    network->ResolveAsync("127.0.0.1");
    network = nullptr;
}

TEST_F(Sockets, ReadOfZeroBytesTouchesNothing) {
    // The zero length must be handled before the connection is looked at, otherwise the missing
    // connection could change the state.
    SmartPtr<StreamSocket> socket = network->CreateStreamSocket(true);  // not even connected
    char c = 'x';
    EXPECT_EQ(socket->Read(&c, 0), 0);
    EXPECT_EQ(socket->GetState(), StreamSocket::kNotConnected);
    EXPECT_EQ(c, 'x');
}

TEST_F(Sockets, NonBlockingReadGivesUpAfterATenthOfASecond) {
    NetTest::TcpServer server([](int fd) {
        NetTest::SendAll(fd, "0123456789");
        NetTest::ReadRequestHead(fd);  // holds the connection until the client goes
    });
    SmartPtr<StreamSocket> socket = ConnectTo(server, false);
    char buffer[48];
    auto start = Clock::now();
    int got = StreamSocket::kNoData;
    // A single wait may pass before the server's thread has sent its bytes. Retrying into the
    // start of the buffer loses nothing, since kNoData means that no byte was delivered.
    while (got == StreamSocket::kNoData && SecondsSince(start) < 60)
        got = socket->Read(buffer, 48);
    EXPECT_EQ(got, 10);  // 10 of 48, then a pause
    EXPECT_EQ(std::string(buffer, 10), "0123456789");
    start = Clock::now();
    // With nothing received the answer is kNoData and not 0, and the connection stays usable. The
    // check below allows a little less than 0.1 s for clock rounding.
    EXPECT_EQ(socket->Read(buffer, 48), StreamSocket::kNoData);   // the server holds on: no end without the limit
    EXPECT_GE(SecondsSince(start), 0.09) << "it gave up before its tenth of a second";
    EXPECT_EQ(socket->GetState(), StreamSocket::kConnected);
    EXPECT_TRUE(socket->IsOpen());
}

TEST_F(Sockets, BlockingReadCollectsAllBytesAcrossPieces) {
    NetTest::TcpServer server([](int fd) {
        for (int i = 0; i < 4; ++i) {
            NetTest::SendAll(fd, "abcd");
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        // Keeps the connection open, so the read must end because it has its 16 bytes and not
        // because the peer closed.
        NetTest::ReadRequestHead(fd);
    });
    SmartPtr<StreamSocket> socket = ConnectTo(server, true);
    char buffer[16];
    EXPECT_EQ(socket->Read(buffer, 16), 16);
    EXPECT_EQ(std::string(buffer, 16), "abcdabcdabcdabcd");
}

TEST_F(Sockets, PeerCloseIsAnOrderlyEnd) {
    NetTest::TcpServer server([](int fd) { NetTest::SendAll(fd, "hello"); });
    SmartPtr<StreamSocket> socket = ConnectTo(server, true);
    char buffer[32];
    // The bytes that came before the close are returned as a short count. The state then goes to
    // kNotConnected, not kFailed, which is how a caller tells a finished peer from a broken
    // connection.
    EXPECT_EQ(socket->Read(buffer, 32), 5);
    EXPECT_EQ(socket->GetState(), StreamSocket::kNotConnected);
    EXPECT_FALSE(socket->IsOpen());
    EXPECT_EQ(socket->GetStatus(), Vorn::IOStream::kStatusOk);
}

TEST_F(Sockets, StreamHelpersWorkOnSockets) {
    NetTest::TcpServer server([](int fd) {
        std::string head = NetTest::ReadRequestHead(fd);
        NetTest::SendAll(fd, "echo:" + head);
    });
    SmartPtr<StreamSocket> socket = ConnectTo(server, true);
    EXPECT_TRUE(socket->WriteString("ping\r\n\r\n"));
    Vorn::NarrowString line;
    EXPECT_TRUE(socket->ReadLine(line));
    // ReadLine takes the carriage return and line feed off; the blank line that ended the request
    // is left unread.
    EXPECT_EQ(line, "echo:ping");
}

TEST_F(Sockets, RefusedConnectionFails) {
    SmartPtr<StreamSocket> socket = network->CreateStreamSocket(true);
    EXPECT_EQ(socket->Connect(NetTest::kLoopback, NetTest::FreePort()), StreamSocket::kFailed);
    EXPECT_EQ(socket->GetStatus(), Vorn::IOStream::kStatusFailed);
    char c;
    // After a failed connect both calls return 0 and not a negative value, so a caller has to look
    // at the state or status for the reason.
    EXPECT_EQ(socket->Read(&c, 1), 0);
    EXPECT_EQ(socket->Write("x", 1), 0);
}

TEST_F(Sockets, ActivityLightIsSetByConnectReadAndWrite) {
    NetTest::TcpServer server([](int fd) { NetTest::SendAll(fd, "x"); });
    SmartPtr<StreamSocket> socket = network->CreateStreamSocket(true);
    // The flag is global and earlier tests may have left it set. Later, exchange reads and clears
    // it in one step, so that each check sees the effect of the call just before it.
    Vorn::g_netAccess = false;
    socket->Connect(NetTest::kLoopback, server.Port());
    EXPECT_TRUE(Vorn::g_netAccess.exchange(false));
    char c;
    socket->Read(&c, 1);
    EXPECT_TRUE(Vorn::g_netAccess.exchange(false));
    socket->Write("y", 1);
    EXPECT_TRUE(Vorn::g_netAccess.exchange(false));
}

TEST_F(Sockets, WritingToAClosedPeerFailsWithoutSigpipe) {
    std::signal(SIGPIPE, SIG_DFL);  // a SIGPIPE would end the test program
    NetTest::TcpServer server([](int fd) {});
    SmartPtr<StreamSocket> socket = ConnectTo(server, true);
    std::string block(64 * 1024, 'x');
    auto start = Clock::now();
    // The first writes can succeed, because the system accepts bytes before it learns that the
    // peer has closed. The error appears on a later write, hence the loop.
    while (socket->GetState() != StreamSocket::kFailed && SecondsSince(start) < 60)
        socket->Write(block.data(), static_cast<int>(block.size()));
    EXPECT_EQ(socket->GetState(), StreamSocket::kFailed);
}

TEST_F(Sockets, LargeWriteIsSentWhole) {
    // 8 MiB against a slow reader is meant to overfill the socket buffers, so that one system call
    // takes a part and Write has to go on with the rest.
    const int size = 8 * 1024 * 1024;
    std::atomic<long> received{0};
    NetTest::TcpServer server([&](int fd) {
        char buffer[65536];
        for (;;) {
            ssize_t r = recv(fd, buffer, sizeof buffer, 0);
            if (r <= 0)
                break;
            received += r;
            std::this_thread::sleep_for(std::chrono::microseconds(200));  // a slow reader
        }
    });
    SmartPtr<StreamSocket> socket = ConnectTo(server, true);
    std::vector<char> data(size, 'z');
    EXPECT_EQ(socket->Write(data.data(), size), size);
    // Closes the client's side, after which the server reads what is left and its recv returns 0.
    // Write counts bytes handed to the system, not bytes received, so the total has to be waited
    // for.
    socket = nullptr;
    auto start = Clock::now();
    while (received < size && SecondsSince(start) < 60)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(received.load(), size);
}

TEST_F(Sockets, WriteToAPeerThatNeverReadsTimesOutWithAShortCount) {
    // The handler refers to the server being constructed. That works because it needs a
    // connection, and the first one is made after the constructor has returned.
    NetTest::TcpServer server([&](int fd) {
        int small = 4096;
        setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
        const_cast<NetTest::TcpServer*>(&server)->WaitForStop();
    });
    SmartPtr<StreamSocket> socket = ConnectTo(server, true);
    // The second value is the limit for reads and writes in milliseconds; it is set after the
    // connect, so it does not affect that step.
    socket->SetTimeouts(0, 200);
    std::vector<char> data(32 * 1024 * 1024, 'z');
    int sent = socket->Write(data.data(), static_cast<int>(data.size()));   // without its limit it would never end
    // Some bytes fit into the buffers before the peer's full window stops the flow, so the count
    // lies between 0 and 32 MiB. A short count together with kFailed is how the time-out is
    // reported.
    EXPECT_GT(sent, 0);
    EXPECT_LT(sent, static_cast<int>(data.size()));
    EXPECT_EQ(socket->GetState(), StreamSocket::kFailed);
}

TEST_F(Sockets, BlockingReadTimesOutOnASilentPeer) {
    std::promise<void> sent;
    NetTest::TcpServer server([&](int fd) {
        NetTest::SendAll(fd, "abc");
        sent.set_value();
        const_cast<NetTest::TcpServer*>(&server)->WaitForStop();
    });
    SmartPtr<StreamSocket> socket = ConnectTo(server, true);
    socket->SetTimeouts(0, 500);
    char buffer[10];
    // The three bytes are on their way before the read starts, however late a busy machine runs the peer's thread.
    sent.get_future().wait();
    auto start = Clock::now();
    // On a blocking socket the time-out returns the 3 bytes received and marks the socket failed.
    // The non-blocking read that gives up instead leaves its socket connected.
    EXPECT_EQ(socket->Read(buffer, 10), 3);   // the peer stays silent until the end of the test
    EXPECT_GE(SecondsSince(start), 0.45) << "it gave up before its time-out";
    EXPECT_EQ(socket->GetState(), StreamSocket::kFailed);
}

// It has to be a real function: an ignored signal would not interrupt a system call, and the
// default action of SIGUSR1 would end the program.
void IgnoreSignal(int) {}

TEST_F(Sockets, InterruptedCallsAreResumed) {
    struct sigaction action {};
    action.sa_handler = &IgnoreSignal;  // no SA_RESTART: every signal interrupts the system call
    sigaction(SIGUSR1, &action, nullptr);
    NetTest::TcpServer server([](int fd) {
        // With a signal about every 5 ms, the 300 ms before the data bring dozens of interruptions
        // while the reader is waiting.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        NetTest::SendAll(fd, "late data");
    });
    std::atomic<bool> done{false};
    int got = -1;
    char buffer[9];
    std::thread thread([&] {
        // Connecting on this thread too puts the connect under the same signals as the read.
        SmartPtr<StreamSocket> socket = ConnectTo(server, true);
        got = socket->Read(buffer, 9);
        done = true;
    });
    // The handle stays valid until join, so a signal sent just after the thread has finished its
    // work still names a thread that exists.
    pthread_t reader = thread.native_handle();
    while (!done) {
        pthread_kill(reader, SIGUSR1);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    thread.join();
    EXPECT_EQ(got, 9);
    EXPECT_EQ(std::string(buffer, 9), "late data");
}

TEST_F(Sockets, DescriptorsPastTheSelectLimitWork) {
    rlimit limit{};
    getrlimit(RLIMIT_NOFILE, &limit);
    // The hard limit is a ceiling that an ordinary process cannot raise, so without room for the
    // fillers and the sockets of the test there is nothing to try.
    if (limit.rlim_max < FD_SETSIZE + 64)
        GTEST_SKIP() << "descriptor limit too low";
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_NOFILE, &limit);
    std::vector<int> filler;
    // dup returns the lowest free number, so repeating it fills the gaps below FD_SETSIZE + 8.
    // Descriptors opened afterwards, for the server as well as the client, then lie past the range
    // an fd_set can hold.
    int probe = dup(0);
    while (probe >= 0 && probe < FD_SETSIZE + 8) {
        filler.push_back(probe);
        probe = dup(0);
    }
    // Frees the first number past the fillers. A negative value means that dup failed and there is
    // nothing to close.
    if (probe >= 0)
        close(probe);
    // The server answers once the client has found nothing to read, whenever that is.
    std::atomic<bool> readEmpty{false};
    NetTest::TcpServer server([&](int fd) {
        // Also looks at Stopping, so that a test that ends before setting the flag does not leave
        // the handler waiting.
        while (!readEmpty && !server.Stopping())
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        NetTest::SendAll(fd, "ok");
        NetTest::ReadRequestHead(fd);
    });
    SmartPtr<StreamSocket> socket = ConnectTo(server, false);
    char buffer[2];
    // Makes the socket wait with nothing to read, and the later read makes it wait for data: both
    // outcomes are tried with a high descriptor number.
    EXPECT_EQ(socket->Read(buffer, 2), StreamSocket::kNoData);
    readEmpty = true;
    auto start = Clock::now();
    int got = StreamSocket::kNoData;
    while (got == StreamSocket::kNoData && SecondsSince(start) < 60)
        got = socket->Read(buffer, 2);
    EXPECT_EQ(got, 2);
    socket = nullptr;
    for (int fd : filler)
        close(fd);
}

TEST_F(Sockets, DatagramSocketTakesOnlyItsPeersDatagrams) {
    std::uint16_t port = 0;
    int peer = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(NetTest::kLoopback);
    // Port 0 lets the system choose a free port, which getsockname then reports.
    bind(peer, reinterpret_cast<sockaddr*>(&local), sizeof local);
    socklen_t length = sizeof local;
    getsockname(peer, reinterpret_cast<sockaddr*>(&local), &length);
    port = ntohs(local.sin_port);

    SmartPtr<StreamSocket> socket = network->CreateDatagramSocket(false);
    ASSERT_EQ(socket->Connect(NetTest::kLoopback, port), StreamSocket::kConnected);
    // Besides testing the write, this datagram tells the peer the client's address, which the
    // sends below need.
    EXPECT_EQ(socket->Write("hi", 2), 2);
    char buffer[16];
    sockaddr_in client{};
    length = sizeof client;
    ASSERT_EQ(recvfrom(peer, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&client), &length), 2);

    // The leading colons are needed because the local variable named socket hides the system
    // function.
    int stranger = ::socket(AF_INET, SOCK_DGRAM, 0);
    // Sent first, so that a socket taking any sender's datagrams would return text starting with
    // "bad".
    sendto(stranger, "bad", 3, 0, reinterpret_cast<sockaddr*>(&client), sizeof client);
    // An empty datagram makes recv return 0, which on a stream means that the peer closed. Here it
    // must be passed over and the connection kept.
    sendto(peer, "", 0, 0, reinterpret_cast<sockaddr*>(&client), sizeof client);
    sendto(peer, "good", 4, 0, reinterpret_cast<sockaddr*>(&client), sizeof client);
    sendto(peer, "more", 4, 0, reinterpret_cast<sockaddr*>(&client), sizeof client);
    EXPECT_EQ(socket->Read(buffer, 8), 8);  // two datagrams make up the 8 bytes
    EXPECT_EQ(std::string(buffer, 8), "goodmore");
    EXPECT_EQ(socket->Read(buffer, 8), StreamSocket::kNoData);
    EXPECT_EQ(socket->GetState(), StreamSocket::kConnected);
    close(stranger);
    close(peer);
}

TEST_F(Sockets, AcceptHandsOutConnectedSockets) {
    SmartPtr<Vorn::ListenSocket> listener = network->CreateListenSocket();
    ASSERT_TRUE(listener);
    EXPECT_EQ(listener->GetState(), Vorn::ListenSocket::kNew);
    std::uint16_t port = NetTest::FreePort();
    ASSERT_EQ(listener->Listen(NetTest::kLoopback, port), 0);
    EXPECT_TRUE(listener->IsListening());
    EXPECT_EQ(listener->Accept(), nullptr);  // nobody waiting
    EXPECT_TRUE(listener->IsListening());

    SmartPtr<StreamSocket> client = network->CreateStreamSocket(true);
    // The system completes the connection for a listening socket by itself, so this blocking
    // connect returns although Accept has not been called yet.
    ASSERT_EQ(client->Connect(NetTest::kLoopback, port), StreamSocket::kConnected);
    SmartPtr<StreamSocket> accepted;
    auto start = Clock::now();
    // Accept returns null at once when nobody is waiting, so it is polled until the connection
    // turns up.
    while (!accepted && SecondsSince(start) < 60)
        accepted = listener->Accept();
    ASSERT_TRUE(accepted);
    EXPECT_TRUE(accepted->IsOpen());
    EXPECT_EQ(client->Write("abc", 3), 3);
    char buffer[3];
    EXPECT_EQ(accepted->Read(buffer, 3), 3);  // blocking: waits for all three
    EXPECT_EQ(std::string(buffer, 3), "abc");
}

TEST_F(Sockets, ListenOnABusyPortFails) {
    NetTest::TcpServer busy([](int) {});
    SmartPtr<Vorn::ListenSocket> listener = network->CreateListenSocket();
    // The server already listens on this port, so Listen returns -1 and the listener ends up
    // failed. Calling Accept on it is still allowed and returns null.
    EXPECT_EQ(listener->Listen(NetTest::kLoopback, busy.Port()), -1);
    EXPECT_EQ(listener->GetState(), Vorn::ListenSocket::kFailed);
    EXPECT_FALSE(listener->IsListening());
    EXPECT_EQ(listener->Accept(), nullptr);
}

} // namespace
