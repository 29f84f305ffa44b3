#include "platform/UrlOpener.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace Platform {
namespace {

TEST(UrlOpener, OnlyHttpAndHttpsAddressesAreOpened) {
    struct Case {
        const char* url;
        bool openable;
    };
    // The scheme may be in capitals, but something must follow the two slashes. A space, a newline
    // or the delete character anywhere refuses the address.
    const Case cases[] = {
        {"http://example.com/", true},
        {"https://example.com/path?q=1&r=2#frag", true},
        {"HTTPS://EXAMPLE.COM", true},
        {"https://example.com/$(touch${IFS}/tmp/x);`id`|cat", true}, // harmless: never reaches a shell
        {"http://", false},
        {"ftp://example.com/", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"/usr/bin/xterm", false},
        {"--help", false},
        {"", false},
        {"https://example.com/a b", false},
        {"https://example.com/\nhttp://other", false},
        {"https://example.com/\x7f", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsOpenableUrl(c.url), c.openable) << c.url;
}

TEST(UrlOpener, RefusedAddressesStartNothing) { EXPECT_FALSE(OpenUrl("file:///etc/passwd")); }

TEST(UrlOpener, FailsWhenThereIsNoOpenerToStart) {
    char folder[] = "/tmp/vorn-url-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const char* oldPath = std::getenv("PATH");
    // Copied, because the pointer from getenv may no longer be valid once setenv changes PATH.
    std::string savedPath = oldPath ? oldPath : "";
    // The empty folder is the whole PATH, so no xdg-open can be found even where one is installed.
    setenv("PATH", folder, 1);
    bool started = OpenUrl("https://example.com/");
    setenv("PATH", savedPath.c_str(), 1);
    rmdir(folder);
    EXPECT_FALSE(started);
}

// A stand-in xdg-open on PATH writes each argument it got on its own line.
TEST(UrlOpener, PassesTheAddressAsOneArgumentWithoutAShell) {
    char folder[] = "/tmp/vorn-url-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    std::string dir = folder;
    std::string log = dir + "/args.txt";
    {
        std::ofstream script(dir + "/xdg-open");
        // The arguments go to a .part file that is renamed at the end, so the loop below never
        // reads a half-written log.
        script << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> '" << log << ".part'; done\n"
               << "mv '" << log << ".part' '" << log << "'\n";
    }
    chmod((dir + "/xdg-open").c_str(), 0755);
    const char* oldPath = std::getenv("PATH");
    std::string savedPath = oldPath ? oldPath : "";
    setenv("PATH", (dir + ":" + savedPath).c_str(), 1);

    // A shell would split this at the semicolon and create the file pwned. ${IFS} stands in for
    // the space, which would get the address refused.
    const std::string url = "https://example.com/?a=1;touch${IFS}" + dir + "/pwned&b=$(id)";
    bool started = OpenUrl(url);
    setenv("PATH", savedPath.c_str(), 1);
    ASSERT_TRUE(started);

    std::string got;
    // The opener runs on its own; the guard only ends a hang.
    for (int i = 0; i < 3000 && got.empty(); ++i) {
        std::ifstream in(log);
        std::stringstream text;
        text << in.rdbuf();
        got = text.str();
        if (got.empty())
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // One line equal to the whole address shows that it arrived as a single, unexpanded argument.
    EXPECT_EQ(got, url + "\n");
    struct stat info;
    EXPECT_NE(stat((dir + "/pwned").c_str(), &info), 0);
    unlink(log.c_str());
    unlink((dir + "/xdg-open").c_str());
    rmdir(dir.c_str());
}

} // namespace
} // namespace Platform
