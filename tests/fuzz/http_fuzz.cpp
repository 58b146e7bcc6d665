// The http client and the download cache against whatever a server answers: a local
// server on 127.0.0.1 sends the input as its whole raw answer (status line, headers,
// body) to each request and closes. The cache fetches an address of it, files the
// answer, and looks it up again; a fresh cache folder is used for every input.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

#include "fuzz_support.h"
#include "platform/sys/file.h"
#include "platform/sys/path.h"
#include "sources/download_cache.h"
#include "sources/media_folders.h"
#include "sources/source_settings.h"

namespace {

class RawServer
{
public:
    RawServer()
    {
        signal(SIGPIPE, SIG_IGN);  // a client that hangs up must not end the run
        m_fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof addr;
        if (m_fd < 0 || bind(m_fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(m_fd, 8) != 0 ||
            getsockname(m_fd, reinterpret_cast<sockaddr*>(&addr), &length) != 0)
            std::abort();
        m_port = ntohs(addr.sin_port);
        std::thread([this] { Loop(); }).detach();  // lives as long as the process
    }
    int Port() const { return m_port; }
    void SetAnswer(std::string answer)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_answer = std::move(answer);
    }

private:
    void Loop()
    {
        for (;;)
        {
            const int c = accept4(m_fd, nullptr, nullptr, SOCK_CLOEXEC);
            if (c < 0)
                continue;
            // The request up to its blank line (or whatever comes within a moment).
            std::string request;
            char buffer[4096];
            while (request.find("\r\n\r\n") == std::string::npos && request.size() < 65536)
            {
                pollfd p{c, POLLIN, 0};
                if (poll(&p, 1, 2000) <= 0)
                    break;
                const ssize_t n = recv(c, buffer, sizeof buffer, 0);
                if (n <= 0)
                    break;
                request.append(buffer, static_cast<std::size_t>(n));
            }
            std::string answer;
            {
                std::lock_guard<std::mutex> guard(m_lock);
                answer = m_answer;
            }
            std::size_t done = 0;
            while (done < answer.size())
            {
                const ssize_t n = send(c, answer.data() + done, answer.size() - done, MSG_NOSIGNAL);
                if (n <= 0)
                    break;
                done += static_cast<std::size_t>(n);
            }
            shutdown(c, SHUT_RDWR);
            close(c);
        }
    }

    int m_fd = -1;
    int m_port = 0;
    std::mutex m_lock;
    std::string m_answer;
};

struct World
{
    RawServer server;
    ZSourceSettingsValues settings;
    ZMediaFolders* folders = nullptr;
};

World& TheWorld()
{
    static World* world = [] {
        zmfuzz::SilenceOutput();
        setenv("ZANTHMIROVA_HOME", zmfuzz::ScratchFolder().c_str(), 1);
        World* w = new World();
        w->folders = new ZMediaFolders();
        g_pMediaFolders = w->folders;
        SetSourceSettings(&w->settings);
        return w;
    }();
    return *world;
}

void EmptyCacheFolder(const std::string& folder)
{
    for (const std::string& name : zplat::ListFolder(folder))
        zplat::DeleteFileAt(folder + "/" + name);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    World& world = TheWorld();
    if (size < 1)
        return 0;
    // The first byte picks the address (and so the kind of file the cache expects).
    static const char* const kPaths[] = {"/a/logo.png", "/b/show.zm", "/c/movie.avi", "/d/feed.xml?x=1",
                                         "/e/sound.mp3", "/f/noextension", "/g/picture.jpg", "/h/%41%00.png"};
    const std::string path = kPaths[data[0] % (sizeof kPaths / sizeof kPaths[0])];
    world.server.SetAnswer(std::string(reinterpret_cast<const char*>(data + 1), size - 1));
    const ZString url = ZString::FromUtf8("http://127.0.0.1:" + std::to_string(world.server.Port()) + path);
    {
        ZDownloadCache cache;
        g_pDownloadCache = &cache;
        if (cache.Fetch(url))
            cache.Lookup(url);
        cache.ExpireUrl(url, 0);
        g_pDownloadCache = nullptr;
    }
    EmptyCacheFolder(zplat::DownloadCacheFolder());
    return 0;
}
