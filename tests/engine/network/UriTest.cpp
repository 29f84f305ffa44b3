/*
 * Checks both directions of Vorn::Uri: cutting a string into scheme, user, host, port, path, query
 * and fragment, and writing path, query and fragment back as a request target. A table drives one
 * parameterised test for inputs without a user part, and separate tests cover the user part, the
 * end of the authority, reuse of one object and escaping. The two directions depend on each other:
 * the parts are held decoded after the split, so GetRequestTarget has to escape again the bytes
 * that would change how its line is read.
 */
#include "engine/network/Uri.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The expected parts are in decoded form. There is no user column because the test wants an empty
// user in every row, so an input with a user part belongs in a test of its own.
struct UriCase {
    const char* input;
    const char* scheme;
    const char* host;
    const char* port;
    const char* path;
    const char* query;
    const char* fragment;
};

class UriParse : public ::testing::TestWithParam<UriCase> {};

TEST_P(UriParse, SplitsIntoParts) {
    const UriCase& c = GetParam();
    Vorn::Uri uri(c.input);
    EXPECT_EQ(uri.scheme, c.scheme);
    EXPECT_EQ(uri.user, "");
    EXPECT_EQ(uri.host, c.host);
    EXPECT_EQ(uri.port, c.port);
    EXPECT_EQ(uri.path, c.path);
    EXPECT_EQ(uri.query, c.query);
    EXPECT_EQ(uri.fragment, c.fragment);
}

INSTANTIATE_TEST_SUITE_P(Table, UriParse, ::testing::Values(
    UriCase{"web://host:8080/a/b?x=1&y=2#top", "web", "host", "8080", "/a/b", "x=1&y=2", "top"},
    UriCase{"web://h/", "web", "h", "", "", "", ""},
    UriCase{"web://h", "web", "h", "", "", "", ""},
    UriCase{"mailto:someone", "mailto", "", "", "someone", "", ""},
    UriCase{"a:b//c", "", "", "", "", "", ""},
    UriCase{"web://h/a%20b", "web", "h", "", "/a b", "", ""},
    UriCase{"web://h/%41", "web", "h", "", "/A", "", ""},
    UriCase{"web://h/%4a%4A", "web", "h", "", "/JJ", "", ""},
    UriCase{"web://h/a%2", "web", "h", "", "/a%2", "", ""},
    UriCase{"web://h/a%zz", "web", "h", "", "/a%zz", "", ""},
    UriCase{"plain text without a colon", "", "", "", "", "", ""},
    UriCase{"", "", "", "", "", "", ""},
    UriCase{"web:", "web", "", "", "", "", ""},
    UriCase{"web://", "web", "", "", "", "", ""},
    // Splitting comes first: an encoded delimiter is data of the part it stands in.
    UriCase{"web://h%2Fp%3Fq", "web", "h/p?q", "", "", "", ""},
    UriCase{"http://srv/dir/a%40evil.example/x", "http", "srv", "", "/dir/a@evil.example/x", "", ""},
    UriCase{"web://h/a%2Fb%3Fc%23d?k=%23v#f%3Fg", "web", "h", "", "/a/b?c#d", "k=#v", "f?g"},
    UriCase{"web://h%3A81/p", "web", "h:81", "", "/p", "", ""},
    UriCase{"web://h/?q", "web", "h", "", "/", "q", ""},
    UriCase{"web://h:80#f?x", "web", "h", "80", "", "", "f?x"}));

TEST(Uri, UserPartBeforeAtSign) {
    Vorn::Uri uri("web://u@h/p");
    EXPECT_EQ(uri.user, "u");
    EXPECT_EQ(uri.host, "h");
    EXPECT_EQ(uri.path, "/p");
}

// The split looks at the raw text, so %40 cannot act as the separator. In "a%40b@h" only the
// literal '@' cuts, and decoding afterwards gives the user "a@b".
TEST(Uri, EncodedAtSignIsNeverAUserPart) {
    Vorn::Uri uri("http://srv/dir/a%40evil.example/x");
    EXPECT_EQ(uri.user, "");
    EXPECT_EQ(uri.host, "srv");
    Vorn::Uri user("web://a%40b@h/p");
    EXPECT_EQ(user.user, "a@b");
    EXPECT_EQ(user.host, "h");
}

// The path is held decoded: the bytes that would start a query, a fragment or an escape in the request line are
// sent escaped, so the server sees the same path.
TEST(Uri, DecodedDelimitersInThePathStayInThePath) {
    // Escapes are written with lower-case digits whatever the input used: %3F is decoded to '?'
    // and returns as %3f. The decoded '%' has to return as %25, or the "d" behind it would be read
    // as part of an escape.
    EXPECT_EQ(Vorn::Uri("web://h/a%3Fb%23c%25d").GetRequestTarget(), "/a%3fb%23c%25d");
    EXPECT_EQ(Vorn::Uri("web://h/a%3Fb?q=1").GetRequestTarget(), "/a%3fb?q=1");
}

// The authority ends at the first '/', '?' or '#': an '@' after it belongs to the path, query or fragment and
// never moves the host.
TEST(Uri, TheHostComesFromTheAuthorityOnly) {
    // Within the authority the last '@' ends the user, so "a@b@h" has the user "a@b". A ':' before
    // that '@' stays in the user ("u:pw") and does not start a port.
    struct Case {
        const char* input;
        const char* user;
        const char* host;
        const char* port;
        const char* path;
    } cases[] = {
        {"http://srv.example/dir/a@evil.example/x", "", "srv.example", "", "/dir/a@evil.example/x"},
        {"web://h/x@y", "", "h", "", "/x@y"},
        {"web://h:81/u@evil:82/p", "", "h", "81", "/u@evil:82/p"},
        {"web://h?u@evil", "", "h", "", ""},
        {"web://h#u@evil", "", "h", "", ""},
        {"web://u:pw@h:8/p@q", "u:pw", "h", "8", "/p@q"},
        {"web://a@b@h/p", "a@b", "h", "", "/p"},
        {"web://@h/p", "", "h", "", "/p"},
    };
    for (const Case& c : cases) {
        Vorn::Uri uri(c.input);
        EXPECT_EQ(uri.user, c.user) << c.input;
        EXPECT_EQ(uri.host, c.host) << c.input;
        EXPECT_EQ(uri.port, c.port) << c.input;
        EXPECT_EQ(uri.path, c.path) << c.input;
    }
    // The table has no column for query or fragment, so this is where the text after '?' and '#'
    // is shown to be kept rather than lost.
    EXPECT_EQ(Vorn::Uri("web://h?u@evil").query, "u@evil");
    EXPECT_EQ(Vorn::Uri("web://h#u@evil").fragment, "u@evil");
}

TEST(Uri, ParseReplacesEveryPartAndClearEmpties) {
    Vorn::Uri uri("web://u@h:1/p?q#f");
    // This input fills just the scheme and the path, so a part left over from the first string
    // would show up in the checks below.
    uri.Parse("mailto:x");
    EXPECT_EQ(uri.scheme, "mailto");
    EXPECT_EQ(uri.user, "");
    EXPECT_EQ(uri.host, "");
    EXPECT_EQ(uri.port, "");
    EXPECT_EQ(uri.path, "x");
    EXPECT_EQ(uri.query, "");
    EXPECT_EQ(uri.fragment, "");
    uri.Clear();
    EXPECT_EQ(uri.scheme, "");
    EXPECT_EQ(uri.path, "");
}

// The second argument names bytes to keep besides letters, digits and "-._~"; null counts as an
// empty list.
TEST(Uri, EscapeKeepsUnreservedAndAllowedBytes) {
    EXPECT_EQ(Vorn::Uri::Escape("a b/c", "/"), "a%20b/c");
    EXPECT_EQ(Vorn::Uri::Escape("a b/c", ""), "a%20b%2fc");
    EXPECT_EQ(Vorn::Uri::Escape("a b/c", nullptr), "a%20b%2fc");
    EXPECT_EQ(Vorn::Uri::Escape("Az09-._~", ""), "Az09-._~");
    // The explicit length is needed because the text holds a zero byte, where a string built from
    // the bare literal would end.
    EXPECT_EQ(Vorn::Uri::Escape(std::string("\xff\x00\r", 3), ""), "%ff%00%0d");
}

TEST(Uri, RequestTargetEscapesQueryAndFragment) {
    Vorn::Uri uri;
    uri.path = "/p";
    uri.query = "k=v w";
    EXPECT_EQ(uri.GetRequestTarget(), "/p?k=v%20w");
    // The query keeps '/' as it is, while the fragment turns the same byte into %2f.
    uri.query = "a=1&b=%/:";
    uri.fragment = "x y/z";
    EXPECT_EQ(uri.GetRequestTarget(), "/p?a=1&b=%/:#x%20y%2fz");
}

TEST(Uri, DecodedLineBreaksNeverReachTheRequestTarget) {
    const char* inputs[] = {
        "web://h/a%0d%0aX-Injected: 1",
        "web://h/a%00b",
        "web://h/a%0aGET /b HTTP/1.1",
        "web://h/p?q=%0d%0aHost: evil",
        "web://h/p#%0d%0a%00",
        "web://h/a b\tc\x7f",
    };
    for (const char* input : inputs) {
        Vorn::Uri uri(input);
        std::string target = uri.GetRequestTarget();
        for (char c : target) {
            // Plain char may be signed, and a byte above 0x7f would then be negative and fail the
            // comparison with 0x20.
            unsigned char byte = static_cast<unsigned char>(c);
            EXPECT_TRUE(byte > 0x20 && byte != 0x7f) << input << " gave " << target;
        }
    }
    // The loop shows only that the raw bytes are absent; these two lines show that they are
    // escaped and not dropped.
    EXPECT_EQ(Vorn::Uri("web://h/a%0d%0aX").GetRequestTarget(), "/a%0d%0aX");
    EXPECT_EQ(Vorn::Uri("web://h/a%20b").GetRequestTarget(), "/a%20b");
}

} // namespace
