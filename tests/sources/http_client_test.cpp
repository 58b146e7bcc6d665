/*
 * Runs the HTTP client against a local test server: a session is opened, OpenUrl yields a request
 * or null, and Read hands out the body piece by piece. Read returns the number of bytes, 0 at the
 * end and -1 for a failed transfer, so the read loops check how they ended as well as what they
 * collected. The server's record of requests and hits shows what the client really sent. Refused
 * addresses and dead servers are expected to give a null request.
 */
#include "platform/net/http_client.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "http_test_server.h"

using zplat::HttpSession;
using zplat::HttpSessionOptions;

namespace {

std::unique_ptr<HttpSession> MakeSession()
{
    HttpSessionOptions o;
    o.userAgent = "KLib HTTP Client";
    o.connectTimeoutMs = 5000;
    o.stallTimeoutMs = 5000;
    return HttpSession::Open(o);
}

// A repeating alphabet that can be rebuilt for comparison. Its period of 26 does not divide the
// 10240-byte read block, so swapped or repeated blocks would not compare equal.
std::string Body(size_t n)
{
    std::string s(n, '\0');
    for (size_t i = 0; i < n; ++i)
        s[i] = static_cast<char>('a' + i % 26);
    return s;
}

}  // namespace

TEST(HttpClient, ReadsFullBlocksThenTheRest)
{
    HttpTestServer server;
    ASSERT_TRUE(server.ok());
    server.Set("/data.bin", 200, Body(25000));
    auto session = MakeSession();
    ASSERT_TRUE(session);
    int status = 0;
    // The status pointer is optional; other tests call OpenUrl without it.
    auto req = session->OpenUrl(server.Url("/data.bin"), &status);
    ASSERT_TRUE(req);
    EXPECT_EQ(status, 200);
    std::vector<char> block(10240);
    std::vector<long> sizes;
    std::string got;
    for (;;) {
        // Read fills the block completely before it returns, except at the end of the body: 25000
        // bytes arrive as 10240, 10240 and 4520.
        long n = req->Read(block.data(), block.size());
        ASSERT_GE(n, 0);
        if (n == 0)
            break;
        sizes.push_back(n);
        got.append(block.data(), static_cast<size_t>(n));
    }
    EXPECT_EQ(sizes, (std::vector<long>{10240, 10240, 4520}));
    EXPECT_EQ(got, Body(25000));
    // Including the line end in the search pins the whole header value, not just its beginning.
    EXPECT_NE(server.LastRequest().find("User-Agent: KLib HTTP Client\r\n"), std::string::npos);
    // Position 0 means the request starts with this line.
    EXPECT_EQ(server.LastRequest().find("GET /data.bin HTTP/1.1\r\n"), 0u);
    EXPECT_NE(server.LastRequest().find("Cache-Control: no-cache\r\n"), std::string::npos);
}

TEST(HttpClient, LargeBodyArrivesWhole)
{
    HttpTestServer server;
    ASSERT_TRUE(server.ok());
    // Not a multiple of the block size: 307 full blocks leave 2055 bytes for the last read.
    const std::string big = Body(3 * 1024 * 1024 + 7);
    server.Set("/big", 200, big);
    auto session = MakeSession();
    auto req = session->OpenUrl(server.Url("/big"));
    ASSERT_TRUE(req);
    std::vector<char> block(10240);
    std::string got;
    // Declared outside the loop because its final value tells a clean end (0) from a failure (-1).
    long n;
    while ((n = req->Read(block.data(), block.size())) > 0)
        got.append(block.data(), static_cast<size_t>(n));
    EXPECT_EQ(n, 0);
    EXPECT_EQ(got.size(), big.size());
    // Compared inside EXPECT_TRUE so that a mismatch does not print megabytes of text.
    EXPECT_TRUE(got == big);
}

TEST(HttpClient, OnlySuccessfulAnswersOpen)
{
    HttpTestServer server;
    ASSERT_TRUE(server.ok());
    server.Set("/ok-empty", 204, "");
    server.Set("/gone", 404, "<html>missing</html>");
    server.Set("/fail", 500, "oops");
    server.Set("/moved-nowhere", 304, "");
    auto session = MakeSession();
    struct Case {
        const char* path;
        bool opens;
        int status;
    } cases[] = {
        {"/ok-empty", true, 204},
        {"/gone", false, 404},
        {"/fail", false, 500},
        {"/moved-nowhere", false, 304},
        {"/unknown", false, 404},
    };
    for (const Case& c : cases) {
        // Starts at a value no server sends, so the check below shows that the status is filled in
        // even when the request is refused.
        int status = -1;
        auto req = session->OpenUrl(server.Url(c.path), &status);
        EXPECT_EQ(req != nullptr, c.opens) << c.path;
        EXPECT_EQ(status, c.status) << c.path;
        // Of these cases the 204 answer is the one that opens; it has no body, so the first read
        // already reports the end.
        if (req) {
            char b[16];
            EXPECT_EQ(req->Read(b, sizeof b), 0);
        }
    }
}

TEST(HttpClient, BrokenTransferReportsFailure)
{
    HttpTestServer server;
    ASSERT_TRUE(server.ok());
    HttpTestServer::Route r;
    r.body = Body(30000);
    // The header promises 30000 bytes but the connection closes after 12000, which the client must
    // not take for a normal end.
    r.breakAfter = 12000;
    server.Set("/broken", r);
    auto session = MakeSession();
    auto req = session->OpenUrl(server.Url("/broken"));
    if (!req)
        return;  // a break before the body began is a failure too
    std::vector<char> block(10240);
    long total = 0, n;
    while ((n = req->Read(block.data(), block.size())) > 0)
        total += n;
    EXPECT_EQ(n, -1);
    // An upper bound only: bytes received shortly before the break may be lost with the failing
    // read.
    EXPECT_LE(total, 12000);
}

TEST(HttpClient, RedirectsStayWithinHttp)
{
    HttpTestServer server;
    ASSERT_TRUE(server.ok());
    server.Set("/target", 200, "landed");
    HttpTestServer::Route to_target;
    to_target.status = 302;
    to_target.headers = "Location: " + server.Url("/target") + "\r\n";
    server.Set("/hop", to_target);
    HttpTestServer::Route to_file;
    to_file.status = 302;
    to_file.headers = "Location: file:///etc/hostname\r\n";
    server.Set("/to-file", to_file);
    HttpTestServer::Route to_ftp;
    to_ftp.status = 301;
    to_ftp.headers = "Location: ftp://127.0.0.1/x\r\n";
    server.Set("/to-ftp", to_ftp);

    auto session = MakeSession();
    int status = 0;
    auto req = session->OpenUrl(server.Url("/hop"), &status);
    ASSERT_TRUE(req);
    // The status belongs to the page finally reached, not to the 302 on the way.
    EXPECT_EQ(status, 200);
    char b[64];
    long n = req->Read(b, sizeof b);
    // Clamps a -1 from Read to 0; cast straight to size_t it would become a huge length.
    EXPECT_EQ(std::string(b, static_cast<size_t>(std::max(0L, n))), "landed");
    EXPECT_EQ(server.Hits("/target"), 1);

    // The first request goes to the server over http; it is the redirect target with another
    // scheme that makes the open fail.
    EXPECT_FALSE(session->OpenUrl(server.Url("/to-file")));
    EXPECT_FALSE(session->OpenUrl(server.Url("/to-ftp")));
}

TEST(HttpClient, RefusesOtherSchemesAndDeadServers)
{
    auto session = MakeSession();
    ASSERT_TRUE(session);
    for (const char* url : {"file:///etc/hostname", "ftp://127.0.0.1/x", "gopher://127.0.0.1/", "", "127.0.0.1/x",
                            "javascript:alert(1)"})
        EXPECT_FALSE(session->OpenUrl(url)) << url;
    // The scheme is matched without regard to case, but it must match in full: "httpx" starts with
    // "http" and is still refused.
    EXPECT_TRUE(zplat::IsSupportedUrl("HTTP://x/"));
    EXPECT_TRUE(zplat::IsSupportedUrl("https://x/"));
    EXPECT_FALSE(zplat::IsSupportedUrl("httpx://x/"));

    // A port nobody listens on: take one from a server that has gone.
    int port;
    {
        // Its destructor closes the listening socket at the end of the block, leaving a port
        // number that was valid a moment ago.
        HttpTestServer gone;
        port = gone.port();
    }
    EXPECT_FALSE(session->OpenUrl("http://127.0.0.1:" + std::to_string(port) + "/a.png"));
}

TEST(HttpClient, IgnoresProxyEnvironment)
{
    HttpTestServer server;
    ASSERT_TRUE(server.ok());
    server.Set("/direct", 200, "direct");
    // A proxy that does not exist: the request must not try it.
    setenv("http_proxy", "http://127.0.0.1:9", 1);
    setenv("HTTP_PROXY", "http://127.0.0.1:9", 1);
    setenv("ALL_PROXY", "http://127.0.0.1:9", 1);
    auto session = MakeSession();
    auto req = session->OpenUrl(server.Url("/direct"));
    // Cleared before the assertion, since a failing ASSERT_TRUE leaves the test at once and would
    // pass the settings on to later tests.
    unsetenv("http_proxy");
    unsetenv("HTTP_PROXY");
    unsetenv("ALL_PROXY");
    ASSERT_TRUE(req);
    // The hit proves that the request reached the server itself.
    EXPECT_EQ(server.Hits("/direct"), 1);
}
