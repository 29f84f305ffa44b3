#include "LoopbackServer.h"
#include "TrickleServer.h"

#include "engine/base/SmartPtr.h"
#include "engine/network/HttpRequest.h"
#include "engine/network/Network.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;
using Vorn::HttpRequest;
using Vorn::SmartPtr;

double SecondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

Vorn::Uri LoopbackUri(std::uint16_t port, const std::string& rest) {
    return Vorn::Uri("http://127.0.0.1:" + std::to_string(port) + rest);
}

// The explicit length keeps zero bytes in the body. It is the announced length, not a count of
// bytes received, so call this only after the whole body has been read.
std::string Body(const HttpRequest& request) {
    return std::string(reinterpret_cast<const char*>(request.GetData()), request.GetContentLength());
}

// The i / 251 term shifts the sequence, which would otherwise repeat every 256 bytes: offset 0
// gives 0, offset 256 gives (1792 + 1) & 0xff = 1. A block copied to the wrong offset therefore
// shows up in a comparison. The text also contains zero bytes and line breaks.
std::string Pattern(int size) {
    std::string text;
    for (int i = 0; i < size; ++i)
        text.push_back(static_cast<char>((i * 7 + i / 251) & 0xff));
    return text;
}

// A server that answers every request with the same bytes and closes.
class CannedServer {
public:
    explicit CannedServer(std::string response_)
        : response(std::move(response_)), server([this](int fd) {
              // Recorded before the answer goes out, so a test whose Connect has succeeded can
              // count on finding its request in Requests().
              server.RecordRequest(NetTest::ReadRequestHead(fd));
              NetTest::SendAll(fd, response);
          }) {}
    std::uint16_t Port() const { return server.Port(); }
    std::vector<std::string> Requests() { return server.Requests(); }

private:
    // Must stay declared before server: the handler reads it from connection threads, and members
    // are destroyed in reverse order, so the server joins those threads while the string still
    // exists.
    std::string response;
    NetTest::TcpServer server;
};

// Gives each test its own Network instance. Requests and servers are locals of the test body, so
// they are gone before TearDown releases it.
class Http : public ::testing::Test {
protected:
    void SetUp() override { Vorn::Network::Init(); }
    void TearDown() override { Vorn::Network::ReleaseInstance(); }
};

TEST_F(Http, DownloadsABodyFromAWebServer) {
    NetTest::FileServer files;
    const std::string script = Pattern(3000);
    files.Add("/sync/data.lua", script);
    std::uint16_t port = files.Start();

    SmartPtr<HttpRequest> request = new HttpRequest(LoopbackUri(port, "/sync/data.lua"));
    // Before Connect there is no known length to measure against, which is reported as -1 and not
    // as 0 percent.
    EXPECT_EQ(request->GetProgress(), -1);
    ASSERT_TRUE(request->Connect());
    EXPECT_EQ(request->GetState(), HttpRequest::kReading);
    EXPECT_EQ(request->GetStatusCode(), 200);
    EXPECT_EQ(request->GetContentLength(), 3000);
    ASSERT_TRUE(request->ReadAll());
    EXPECT_FALSE(request->IsFailed());
    EXPECT_EQ(request->GetState(), HttpRequest::kDone);
    EXPECT_EQ(request->GetProgress(), 100);
    EXPECT_EQ(Body(*request), script);

    std::vector<std::string> seen = files.Requests();
    ASSERT_EQ(seen.size(), 1u);
    // Compares the whole request byte for byte, so an added, dropped or reordered header field
    // fails here.
    EXPECT_EQ(seen[0], "GET /sync/data.lua HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) +
                           "\r\nCache-Control: no-transform\r\nConnection: close\r\n\r\n");
}

TEST_F(Http, NotFoundIsAFailureNotData) {
    NetTest::FileServer files;
    std::uint16_t port = files.Start();
    SmartPtr<HttpRequest> request = new HttpRequest(LoopbackUri(port, "/missing.lua"));
    EXPECT_FALSE(request->Connect());
    EXPECT_TRUE(request->IsFailed());
    EXPECT_EQ(request->GetStatusCode(), 404);
    // The state stays at the stage where the request stopped; there is no jump to kDone, and only
    // IsFailed tells the failure apart from a read in progress.
    EXPECT_EQ(request->GetState(), HttpRequest::kReading);
    EXPECT_FALSE(request->ReadAll());
    // The 404 answer does carry an HTML page, and neither ReadAll nor Read may hand it out as if
    // it were the wanted file.
    EXPECT_EQ(request->GetData(), nullptr);
    char buffer[16];
    EXPECT_EQ(request->Read(buffer, 16), 0);
}

TEST_F(Http, ChunkedReadsEndAtTheBodysEndWithProgressUpTo100) {
    NetTest::FileServer files;
    const std::string small = Pattern(150);
    files.Add("/small", small);
    std::uint16_t port = files.Start();
    SmartPtr<HttpRequest> request = new HttpRequest(LoopbackUri(port, "/small"));
    ASSERT_TRUE(request->Connect());
    char buffer[8192];
    EXPECT_EQ(request->Read(buffer, 100), 100);
    // 100 of 150 bytes is 66.7 percent, and progress rounds down.
    EXPECT_EQ(request->GetProgress(), 66);
    EXPECT_EQ(request->GetState(), HttpRequest::kReading);
    EXPECT_EQ(request->Read(buffer + 100, 8000), 50);  // more than is left: the remainder
    EXPECT_EQ(std::string(buffer, 150), small);
    EXPECT_EQ(request->GetProgress(), 100);
    EXPECT_EQ(request->GetState(), HttpRequest::kDone);
    EXPECT_FALSE(request->IsFailed());
    // After kDone a further Read returns 0 without turning the finished request into a failed one.
    EXPECT_EQ(request->Read(buffer, 8192), 0);
}

TEST_F(Http, ReadStopsAtTheAnnouncedLength) {
    CannedServer server("HTTP/1.1 200 OK\r\nContent-Length: 4\r\n\r\nbodyTRAILING GARBAGE");
    SmartPtr<HttpRequest> request = new HttpRequest(LoopbackUri(server.Port(), "/"));
    ASSERT_TRUE(request->Connect());
    char buffer[64];
    // The buffer has room for 64 bytes and the server sends more than 4, so it is the announced
    // length that ends the read.
    EXPECT_EQ(request->Read(buffer, 64), 4);
    EXPECT_EQ(std::string(buffer, 4), "body");
    EXPECT_EQ(request->GetState(), HttpRequest::kDone);
    EXPECT_FALSE(request->IsFailed());
}

// The server sends 40 of 100 announced bytes and closes. Each of the two requests opens its own
// connection and gets the same bytes, so both ways of reading meet the same early end.
TEST_F(Http, ConnectionClosedMidBodyFailsBothWays) {
    const std::string response = "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n" + std::string(40, 'x');
    CannedServer server(response);

    SmartPtr<HttpRequest> whole = new HttpRequest(LoopbackUri(server.Port(), "/"));
    ASSERT_TRUE(whole->Connect());
    EXPECT_FALSE(whole->ReadAll());
    EXPECT_TRUE(whole->IsFailed());
    EXPECT_EQ(whole->GetState(), HttpRequest::kReading);

    SmartPtr<HttpRequest> chunked = new HttpRequest(LoopbackUri(server.Port(), "/"));
    ASSERT_TRUE(chunked->Connect());
    char buffer[64];
    EXPECT_EQ(chunked->Read(buffer, 32), 32);
    // Of the 40 bytes that came, 32 are already read, so this call still delivers the last 8 even
    // though it also finds the connection closed and marks the request failed.
    EXPECT_EQ(chunked->Read(buffer, 64), 8);
    EXPECT_TRUE(chunked->IsFailed());  // a short body is no complete download
    EXPECT_NE(chunked->GetState(), HttpRequest::kDone);
    EXPECT_EQ(chunked->Read(buffer, 64), 0);
}

// One raw response with the outcome it must have: connects is the expected result of Connect,
// completes that of ReadAll. The body is compared only when completes is true, and name becomes
// the test's suffix, so it has to be unique and alphanumeric.
struct ResponseCase {
    const char* name;
    std::string response;
    bool connects;
    bool completes;
    std::string body;
};

class HttpResponses : public Http, public ::testing::WithParamInterface<ResponseCase> {};

TEST_P(HttpResponses, AreCheckedBeforeTheBodyIsTrusted) {
    const ResponseCase& c = GetParam();
    CannedServer server(c.response);
    SmartPtr<HttpRequest> request = new HttpRequest(LoopbackUri(server.Port(), "/x"));
    EXPECT_EQ(request->Connect(), c.connects);
    // A body cut short is not noticed yet at this point: with connects true, the request must
    // still count as good until ReadAll.
    EXPECT_EQ(request->IsFailed(), !c.connects);
    if (!c.connects)
        return;
    EXPECT_EQ(request->ReadAll(), c.completes);
    if (c.completes) {
        // Holds for the empty bodies too: a completed download of length 0 has a non-null data
        // pointer, which sets it apart from a failed one.
        ASSERT_NE(request->GetData(), nullptr);
        EXPECT_EQ(Body(*request), c.body);
        EXPECT_EQ(request->GetState(), HttpRequest::kDone);
    }
}

// Rows fall into three groups. Accepted ones vary the syntax: name case, blanks around the value,
// a missing reason phrase, bare line feeds, a repeated but equal length. Two pass Connect and fail
// in ReadAll, as fewer bytes come than announced; one of these has a header ended by the close
// instead of an empty line. The others fail in Connect. Among them 99999999999999999999 does not
// fit 64 bits, while 2147483647 fits a 32-bit int and is still refused for its size.
INSTANTIATE_TEST_SUITE_P(Table, HttpResponses, ::testing::Values(
    ResponseCase{"Plain", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello", true, true, "hello"},
    ResponseCase{"LowerCaseName", "HTTP/1.1 200 OK\r\ncontent-length: 5\r\n\r\nhello", true, true, "hello"},
    ResponseCase{"BlanksAroundValue", "HTTP/1.0 200 OK\r\nContent-Length:\t5 \r\n\r\nhello", true, true, "hello"},
    ResponseCase{"NoReason", "HTTP/1.1 200\r\nContent-Length: 2\r\n\r\nok", true, true, "ok"},
    ResponseCase{"BareLineFeeds", "HTTP/1.1 200 OK\nContent-Length: 2\n\nok", true, true, "ok"},
    ResponseCase{"EmptyBody", "HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n", true, true, ""},
    ResponseCase{"NoContent", "HTTP/1.1 204 No Content\r\nContent-Length: 0\r\n\r\n", true, true, ""},
    ResponseCase{"RepeatedEqualLength", "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nContent-Length: 2\r\n\r\nok",
                 true, true, "ok"},
    ResponseCase{"LengthBeyondWhatCame", "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nshort", true, false, ""},
    ResponseCase{"HeaderEndsWithTheConnection", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n", true, false, ""},
    ResponseCase{"NoLength", "HTTP/1.1 200 OK\r\n\r\nhello", false, false, ""},
    ResponseCase{"NegativeLength", "HTTP/1.1 200 OK\r\nContent-Length: -5\r\n\r\nhello", false, false, ""},
    ResponseCase{"SignedLength", "HTTP/1.1 200 OK\r\nContent-Length: +5\r\n\r\nhello", false, false, ""},
    ResponseCase{"HexLength", "HTTP/1.1 200 OK\r\nContent-Length: 0x5\r\n\r\nhello", false, false, ""},
    ResponseCase{"EmptyLength", "HTTP/1.1 200 OK\r\nContent-Length: \r\n\r\nhello", false, false, ""},
    ResponseCase{"OverflowingLength", "HTTP/1.1 200 OK\r\nContent-Length: 99999999999999999999\r\n\r\n", false,
                 false, ""},
    ResponseCase{"AbsurdLength", "HTTP/1.1 200 OK\r\nContent-Length: 2147483647\r\n\r\n", false, false, ""},
    ResponseCase{"ConflictingLengths", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\nContent-Length: 6\r\n\r\nhello!",
                 false, false, ""},
    ResponseCase{"ChunkedCoding",
                 "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nContent-Length: 10\r\n\r\n5\r\nhello\r\n0\r\n\r\n",
                 false, false, ""},
    ResponseCase{"Redirect", "HTTP/1.1 301 Moved Permanently\r\nLocation: /y\r\nContent-Length: 0\r\n\r\n", false,
                 false, ""},
    ResponseCase{"ServerError", "HTTP/1.1 500 Internal Server Error\r\nContent-Length: 2\r\n\r\nno", false, false,
                 ""},
    ResponseCase{"NotHttp", "SSH-2.0-OpenSSH_9.2\r\n\r\n", false, false, ""},
    ResponseCase{"BadStatusCode", "HTTP/1.1 2x0 OK\r\nContent-Length: 2\r\n\r\nok", false, false, ""},
    ResponseCase{"FieldWithoutColon", "HTTP/1.1 200 OK\r\nContent-Length 2\r\n\r\nok", false, false, ""},
    ResponseCase{"NothingAtAll", "", false, false, ""},
    ResponseCase{"EndlessHeaderLine", "HTTP/1.1 200 OK\r\nX-Filler: " + std::string(100000, 'a'), false, false, ""},
    ResponseCase{"EndlessHeader", "HTTP/1.1 200 OK\r\n" + [] {
                     std::string lines;
                     // Each line is short, about 32 bytes, but 5000 of them make some 160 KB, so a
                     // limit on single lines would not catch this. The valid length after them
                     // means that the response would be accepted if the header's total size had no
                     // bound.
                     for (int i = 0; i < 5000; ++i)
                         lines += "X-Filler: aaaaaaaaaaaaaaaaaaaa\r\n";
                     return lines;
                 }() + "Content-Length: 2\r\n\r\nok", false, false, ""}),
    [](const ::testing::TestParamInfo<ResponseCase>& info) { return std::string(info.param.name); });

TEST_F(Http, LengthCapIsASetting) {
    CannedServer server("HTTP/1.1 200 OK\r\nContent-Length: 1001\r\n\r\n" + std::string(1001, 'b'));
    SmartPtr<HttpRequest> refused = new HttpRequest(LoopbackUri(server.Port(), "/"));
    // The cap is inclusive: a length of 1001 is refused at 1000 and accepted at 1001. It has to be
    // set before Connect, which is where the length is checked.
    refused->SetMaxContentLength(1000);
    EXPECT_FALSE(refused->Connect());
    SmartPtr<HttpRequest> accepted = new HttpRequest(LoopbackUri(server.Port(), "/"));
    accepted->SetMaxContentLength(1001);
    EXPECT_TRUE(accepted->Connect());
    EXPECT_TRUE(accepted->ReadAll());
}

TEST_F(Http, SilentServerTimesOutBeforeTheHeader) {
    // The handler neither reads nor answers, and returns only when the server's destructor sets
    // its stop flag. The request can thus end only by its own 300 ms time-out.
    NetTest::TcpServer server([&](int fd) { server.WaitForStop(); });
    SmartPtr<HttpRequest> request = new HttpRequest(LoopbackUri(server.Port(), "/"));
    request->SetTimeouts(1000, 300);
    EXPECT_FALSE(request->Connect());   // the server waits for the end of the test: a wait without limit never ends
    EXPECT_TRUE(request->IsFailed());
    // The connection itself was accepted, so the failure belongs to the reading stage, unlike a
    // refused connection, which stays in kConnecting.
    EXPECT_EQ(request->GetState(), HttpRequest::kReading);
}

TEST_F(Http, ServerStallingMidBodyTimesOut) {
    NetTest::TcpServer server([&](int fd) {
        NetTest::ReadRequestHead(fd);
        NetTest::SendAll(fd, "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n0123456789");
        server.WaitForStop();
    });
    SmartPtr<HttpRequest> request = new HttpRequest(LoopbackUri(server.Port(), "/"));
    // The one time-out also covers the header, which a busy machine's server thread may send a while after the
    // request: long enough for that, as the stall is what the test waits for.
    request->SetTimeouts(1000, 3000);
    ASSERT_TRUE(request->Connect());
    auto start = Clock::now();
    EXPECT_FALSE(request->ReadAll());   // the server stalls until the end of the test
    // Allows 0.1 s of slack below the 3000 ms time-out. The clock starts only after Connect has
    // returned, so time spent on the header does not count towards it.
    EXPECT_GE(SecondsSince(start), 2.9) << "it gave up before its time-out";
    EXPECT_TRUE(request->IsFailed());
    // 10 of 100 announced bytes arrived, and progress keeps that value after the failure.
    EXPECT_EQ(request->GetProgress(), 10);
}

// A server that keeps every single wait short (a byte per 0.1 s) but never finishes: in the header, or in the body
// after a good header. It trickles until the test ends (a guard stops it after two minutes), so only an overall
// limit ends the request, and it ends while the server is still sending.
TEST_F(Http, TricklingServerIsCutOffByTheOverallDeadline) {
    for (bool inBody : {false, true}) {
        // Declared before the server, whose handler writes it from another thread, so that it
        // outlives the join in the server's destructor. It is atomic because the test reads it
        // while the handler may still be running.
        std::atomic<bool> serverGaveUp{false};
        NetTest::TcpServer server([&](int fd) {
            NetTest::ReadRequestHead(fd);
            NetTest::SendAll(fd, inBody ? "HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\n" : "HTTP/1.1 200 OK\r\n");
            auto start = Clock::now();
            while (!server.Stopping()) {
                if (SecondsSince(start) > 120.0) {
                    serverGaveUp = true;
                    return;
                }
                if (!NetTest::SendAll(fd, "a"))
                    return;
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
        });
        SmartPtr<HttpRequest> request = new HttpRequest(LoopbackUri(server.Port(), "/"));
        // A byte every 100 ms keeps resetting the 300 ms wait, so this time-out does not fire; the
        // 1000 ms deadline below is what has to end the request.
        request->SetTimeouts(1000, 300);
        request->SetDeadline(1000);
        // In the header round Connect itself must fail. In the body round it succeeds and ReadAll
        // must fail; 1000 bytes at 0.1 s each would take about 100 s, so without the deadline the
        // download would complete.
        bool completed = request->Connect() && request->ReadAll();
        EXPECT_FALSE(completed) << (inBody ? "body" : "header");
        EXPECT_FALSE(serverGaveUp) << (inBody ? "body" : "header") << ": it ended only with the server";
        EXPECT_TRUE(request->IsFailed());
        EXPECT_EQ(request->GetState(), HttpRequest::kReading);
    }
}

TEST_F(Http, OnlyHttpUrisAreFetched) {
    CannedServer server("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok");
    const std::string rest = "://127.0.0.1:" + std::to_string(server.Port()) + "/x";
    // The server at this address would answer, so only the scheme check can stop these. "httpx"
    // and "htt" rule out a comparison that looks at just a prefix in either direction.
    for (const char* scheme : {"gopher", "file", "https", "ftp", "httpx", "htt"}) {
        SmartPtr<HttpRequest> request = new HttpRequest(Vorn::Uri(scheme + rest));
        EXPECT_FALSE(request->Connect()) << scheme;
        // The refusal comes before any look-up or connection, and the empty request list below
        // confirms it from the server's side.
        EXPECT_EQ(request->GetState(), HttpRequest::kResolving) << scheme;
    }
    EXPECT_TRUE(server.Requests().empty());
    // Schemes compare without regard to case, as URI syntax demands.
    SmartPtr<HttpRequest> upper = new HttpRequest(Vorn::Uri("HTTP" + rest));
    ASSERT_TRUE(upper->Connect());
    EXPECT_TRUE(upper->ReadAll());
    EXPECT_EQ(Body(*upper), "ok");
}

// The announced length is only the server's word: a body that never comes costs no memory.
TEST_F(Http, BodyBufferGrowsOnlyAsBytesArrive) {
    // Announces exactly the largest length accepted by default, so Connect succeeds, and then
    // delivers 10 bytes. The capacity check below shows that the buffer followed the received
    // bytes and not the announcement.
    CannedServer liar("HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(HttpRequest::kDefaultMaxContentLength) +
                      "\r\n\r\n0123456789");
    SmartPtr<HttpRequest> request = new HttpRequest(LoopbackUri(liar.Port(), "/"));
    ASSERT_TRUE(request->Connect());
    EXPECT_EQ(request->GetContentLength(), HttpRequest::kDefaultMaxContentLength);
    EXPECT_FALSE(request->ReadAll());
    EXPECT_LE(request->GetDataCapacity(), 1024 * 1024);

    // The counterpart: a body that really arrives must survive the buffer's growth, with its bytes
    // intact and in order.
    const std::string big = Pattern(300000);
    CannedServer honest("HTTP/1.1 200 OK\r\nContent-Length: 300000\r\n\r\n" + big);
    SmartPtr<HttpRequest> whole = new HttpRequest(LoopbackUri(honest.Port(), "/"));
    ASSERT_TRUE(whole->Connect());
    ASSERT_TRUE(whole->ReadAll());
    EXPECT_EQ(Body(*whole), big);
    EXPECT_EQ(whole->GetProgress(), 100);
}

TEST_F(Http, UriPortIsUsedAndRequestLineIsClean) {
    CannedServer server("HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n");
    // Decoded line breaks in the path, query and fragment must not split the request.
    Vorn::Uri uri = LoopbackUri(server.Port(), "/a%0d%0aX-Injected:%20yes%00?q=%0d%0a#f%0a");
    SmartPtr<HttpRequest> request = new HttpRequest(uri);
    ASSERT_TRUE(request->Connect());
    std::vector<std::string> seen = server.Requests();
    ASSERT_EQ(seen.size(), 1u);
    // The escapes must appear in the request line as they were written. The fragment is sent as
    // well, so it needs the same escaping as the path and query.
    EXPECT_EQ(seen[0].substr(0, seen[0].find("\r\n")), "GET /a%0d%0aX-Injected:%20yes%00?q=%0d%0a#f%0a HTTP/1.1");
    EXPECT_EQ(seen[0].find("\r\nX-Injected"), std::string::npos);
}

// Needs no Network instance, since BuildRequest only assembles text.
TEST(HttpRequestText, DefaultsToPort80AndRootPath) {
    EXPECT_EQ(HttpRequest::BuildRequest(Vorn::Uri("http://example.org"), HttpRequest::kDefaultPort),
              "GET / HTTP/1.1\r\nHost: example.org:80\r\nCache-Control: no-transform\r\nConnection: close\r\n\r\n");
    // The port in the Host field comes from the argument, not from the URI, which names none here.
    // The blank in the query is escaped, as a raw one would end the target within the request
    // line.
    EXPECT_EQ(HttpRequest::BuildRequest(Vorn::Uri("http://example.org/p?k=v w"), 8080),
              "GET /p?k=v%20w HTTP/1.1\r\nHost: example.org:8080\r\nCache-Control: no-transform\r\n"
              "Connection: close\r\n\r\n");
}

// All of these must fail while still in kResolving. The port rows include values that would turn
// into usable ports if cut to 16 bits: 70000 would become 4464 and -1 would become 65535.
TEST_F(Http, UnusableAddressesFailBeforeConnecting) {
    const char* uris[] = {
        "http://bad%0d%0ahost/x",   // would break the Host header
        "http://local%00host/x",    // would be looked up cut short
        "http:///x",                // no host
        "no uri at all",
        "http://127.0.0.1:abc/x",
        "http://127.0.0.1:0/x",
        "http://127.0.0.1:70000/x",
        "http://127.0.0.1:-1/x",
    };
    for (const char* text : uris) {
        SmartPtr<HttpRequest> request = new HttpRequest(Vorn::Uri(text));
        EXPECT_FALSE(request->Connect()) << text;
        EXPECT_TRUE(request->IsFailed()) << text;
        EXPECT_EQ(request->GetState(), HttpRequest::kResolving) << text;
    }
}

TEST_F(Http, RefusedConnectionFailsWhileConnecting) {
    // FreePort has closed its socket again, so nothing listens there and the system refuses the
    // connection.
    SmartPtr<HttpRequest> request = new HttpRequest(LoopbackUri(NetTest::FreePort(), "/"));
    EXPECT_FALSE(request->Connect());
    EXPECT_EQ(request->GetState(), HttpRequest::kConnecting);
    EXPECT_FALSE(request->ReadAll());
}

// The owner of a worker stops its transfer from its own thread: the request fails at once wherever it waits, long
// before the server would have finished (each server trickles for a minute, and the request has no overall limit).
TEST_F(Http, CancelFromAnotherThreadEndsTheRequestWhereverItWaits) {
    const struct {
        const char* where;
        std::string head;
    } cases[] = {
        {"in the header", "HTTP/1.1 200 OK\r\n"},
        {"in the body", "HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        NetTest::TrickleServer server(c.head, std::chrono::milliseconds(100), 600);
        SmartPtr<HttpRequest> request = new HttpRequest(LoopbackUri(server.Port(), "/"));
        // With a wait limit of 5 s against pieces every 100 ms, and no deadline, only Cancel can
        // end the request early.
        request->SetTimeouts(5000, 5000);
        request->SetDeadline(0);
        // Starts as true so that the check below passes only if the worker has really stored a
        // failure.
        bool completed = true;
        std::thread worker([&] { completed = request->Connect() && request->ReadAll(); });
        // Cancelling only after the server has seen the request makes sure that the worker is past
        // connecting, the case covered by ACancelledRequestNeverConnects.
        ASSERT_TRUE(server.WaitForRequest(std::chrono::seconds(30)));
        request->Cancel();
        // The join must come before completed is read: it is a plain bool written by the worker.
        worker.join();
        EXPECT_FALSE(completed);
        EXPECT_TRUE(request->IsFailed());
        EXPECT_TRUE(request->IsCancelled());
        // The 90 s limit exceeds the minute of trickling (600 times 100 ms), so even a server that
        // ran out by itself is counted as ended; ClosedByClient then tells which side finished
        // first.
        ASSERT_TRUE(server.WaitForEnds(std::chrono::seconds(90)));
        EXPECT_EQ(server.ClosedByClient(), 1) << "the request went before the server ran out";
    }
}

TEST_F(Http, ACancelledRequestNeverConnects) {
    NetTest::TrickleServer server("HTTP/1.1 200 OK\r\n", std::chrono::milliseconds(100), 10);
    SmartPtr<HttpRequest> request = new HttpRequest(LoopbackUri(server.Port(), "/"));
    // Cancellation is kept, not just signalled to a current wait: the later Connect gets through
    // resolving and stops before opening a connection. Since this server's header would not
    // complete anyway, the state and the zero request count are the telling checks.
    request->Cancel();
    EXPECT_FALSE(request->Connect());
    EXPECT_TRUE(request->IsFailed());
    EXPECT_EQ(request->GetState(), HttpRequest::kConnecting);
    EXPECT_EQ(server.Requests(), 0);
}

TEST(HttpWithoutNetwork, FailsCleanly) {
    // A precondition: an instance left behind by an earlier test would make this one check
    // something else.
    ASSERT_FALSE(Vorn::Network::GetInstance());
    SmartPtr<HttpRequest> request = new HttpRequest(Vorn::Uri("http://localhost/"));
    EXPECT_FALSE(request->Connect());
    EXPECT_TRUE(request->IsFailed());
}

} // namespace
