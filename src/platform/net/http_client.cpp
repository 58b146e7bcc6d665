/*
 * Downloads over HTTP with libcurl's multi interface, driven entirely by the calling thread.
 * OpenUrl configures a transfer and pumps it until body bytes arrive or it ends, so the status is
 * known before a request is handed out. Read then alternates between draining the shared buffer
 * and pumping for more; between calls the transfer does not advance. The write callback fills that
 * buffer and pauses the transfer when too much is waiting, and Read resumes it.
 */
#include "platform/net/http_client.h"

#include "platform/net/http_library.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <new>
#include <vector>

namespace zplat {

namespace {

// Data waiting beyond this is left inside libcurl (the transfer is paused),
// so a fast server cannot make us hold the whole body in memory.
constexpr std::size_t kMaxBuffered = 256 * 1024;

bool GlobalInit()
{
    // The outcome of the single attempt is kept, so after a failure every later call reports false
    // without trying again.
    static std::once_flag once;
    static bool ok = false;
    std::call_once(once, [] { ok = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK; });
    return ok;
}

// Guards g_caFile; readers take a copy under the lock, so a change affects only requests opened
// afterwards.
std::mutex g_caMutex;
std::string g_caFile;

std::string CertificateAuthorityFile()
{
    std::lock_guard<std::mutex> lock(g_caMutex);
    return g_caFile;
}

}  // namespace

void SetHttpCertificateAuthorityFile(const std::string& pemPath)
{
    std::lock_guard<std::mutex> lock(g_caMutex);
    g_caFile = pemPath;
}

// State of one transfer, shared by the write callback and the reader. Unread bytes are those from
// readPos to the end of buffer. Once done is set, Pump does no more work, and result tells a clean
// end from a broken one.
struct HttpRequest::Impl {
    CURLM* multi = nullptr;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    std::string caFile;
    std::vector<unsigned char> buffer;
    std::size_t readPos = 0;
    // Total bytes accepted so far; reading does not lower it, so Pump can compare it to see
    // whether a round brought data.
    std::uint64_t received = 0;
    bool bodyStarted = false;
    bool paused = false;
    bool done = false;
    CURLcode result = CURLE_OK;
    int status = 0;

    ~Impl()
    {
        // The easy handle must leave the multi handle before either is cleaned up, and the header
        // list is freed only after the easy handle that refers to it.
        if (multi && easy)
            curl_multi_remove_handle(multi, easy);
        if (easy)
            curl_easy_cleanup(easy);
        if (headers)
            curl_slist_free_all(headers);
        if (multi)
            curl_multi_cleanup(multi);
    }

    std::size_t Buffered() const { return buffer.size() - readPos; }

    static size_t OnWrite(char* data, size_t size, size_t count, void* user)
    {
        auto* self = static_cast<Impl*>(user);
        const std::size_t n = size * count;
        // Tested before appending, so the buffer may pass the limit by one chunk: with 262143
        // bytes waiting, a 16384-byte chunk is still taken. After a pause libcurl delivers the
        // same chunk again, so it is not counted here.
        if (self->Buffered() >= kMaxBuffered) {
            self->paused = true;
            return CURL_WRITEFUNC_PAUSE;
        }
        // No exception may travel through libcurl's C frames. Returning a count other than n makes
        // libcurl fail the transfer.
        try {
            if (self->readPos > 0 && self->readPos == self->buffer.size()) {
                self->buffer.clear();
                self->readPos = 0;
            }
            self->buffer.insert(self->buffer.end(), data, data + n);
        } catch (...) {
            return 0;  // out of memory: libcurl ends the transfer with an error
        }
        self->received += n;
        self->bodyStarted = true;
        return n;
    }

    // One round of transfer work; false once the transfer has ended.
    bool Pump()
    {
        if (done)
            return false;
        const std::uint64_t before = received;
        int running = 0;
        // The multi handle itself failed, so no completion message can be relied on; an error
        // result is set to make Read report a broken transfer.
        if (curl_multi_perform(multi, &running) != CURLM_OK) {
            done = true;
            result = CURLE_RECV_ERROR;
            return false;
        }
        int left = 0;
        // The transfer's own result comes only through this message queue, so it is drained before
        // the running count is judged.
        while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
            if (msg->msg == CURLMSG_DONE) {
                done = true;
                result = msg->data.result;
            }
        }
        if (done || running == 0) {
            done = true;
            return false;
        }
        // Wait for the socket only when this round brought nothing.
        if (received == before)
            curl_multi_poll(multi, nullptr, 0, 100, nullptr);
        return true;
    }

    void Resume()
    {
        // The flag is cleared first because curl_easy_pause may call OnWrite before returning, and
        // OnWrite may set it again.
        if (paused) {
            paused = false;
            curl_easy_pause(easy, CURLPAUSE_CONT);
        }
    }

    void UpdateStatus()
    {
        // Stays 0 when no response arrived, which OpenUrl then rejects as outside 200 to 299.
        long code = 0;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &code);
        status = static_cast<int>(code);
    }
};

bool IsSupportedUrl(const std::string& url)
{
    auto startsNoCase = [&](const char* prefix) {
        const std::size_t n = std::strlen(prefix);
        if (url.size() < n)
            return false;
        for (std::size_t i = 0; i < n; ++i) {
            char c = url[i];
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
            if (c != prefix[i])
                return false;
        }
        return true;
    };
    return startsNoCase("http://") || startsNoCase("https://");
}

HttpSession::HttpSession(const HttpSessionOptions& options) : options_(options) {}

HttpSession::~HttpSession() = default;

std::unique_ptr<HttpSession> HttpSession::Open(const HttpSessionOptions& options)
{
    try {
        if (!GlobalInit())
            return nullptr;
        return std::unique_ptr<HttpSession>(new HttpSession(options));
    } catch (...) {
        return nullptr;
    }
}

std::unique_ptr<HttpRequest> HttpSession::OpenUrl(const std::string& url, int* statusOut)
{
    if (statusOut)
        *statusOut = 0;
    try {
        if (!IsSupportedUrl(url))
            return nullptr;
        // From here on Impl owns every handle, so each early return releases whatever was created
        // so far.
        auto impl = std::make_unique<HttpRequest::Impl>();
        impl->multi = curl_multi_init();
        impl->easy = curl_easy_init();
        if (!impl->multi || !impl->easy)
            return nullptr;
        CURL* e = impl->easy;
        curl_easy_setopt(e, CURLOPT_URL, url.c_str());
        curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(e, CURLOPT_MAXREDIRS, options_.maxRedirects);
        curl_easy_setopt(e, CURLOPT_USERAGENT, options_.userAgent.c_str());
        curl_easy_setopt(e, CURLOPT_PROXY, "");  // direct: no proxy, not even from the environment
        curl_easy_setopt(e, CURLOPT_NOPROXY, "*");
        curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
        curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
        impl->caFile = CertificateAuthorityFile();
        if (!impl->caFile.empty())
            curl_easy_setopt(e, CURLOPT_CAINFO, impl->caFile.c_str());
        // Always from the origin server: caches on the way must not answer.
        for (const char* h : {"Cache-Control: no-cache", "Pragma: no-cache"}) {
            // On failure the append returns null and leaves the old list intact, still owned by
            // impl; hence the separate variable.
            curl_slist* grown = curl_slist_append(impl->headers, h);
            if (!grown)
                return nullptr;
            impl->headers = grown;
        }
        curl_easy_setopt(e, CURLOPT_HTTPHEADER, impl->headers);
        curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, options_.connectTimeoutMs);
        curl_easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, 1L);
        // libcurl takes whole seconds, and 0 would switch the stall check off: 60000 ms gives 60,
        // while 500 ms divides to 0 and is raised to 1.
        curl_easy_setopt(e, CURLOPT_LOW_SPEED_TIME, std::max(1L, options_.stallTimeoutMs / 1000));
        curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &HttpRequest::Impl::OnWrite);
        curl_easy_setopt(e, CURLOPT_WRITEDATA, impl.get());
        if (curl_multi_add_handle(impl->multi, e) != CURLM_OK) {
            // The easy handle was never added, so multi is cleaned up and nulled here to keep the
            // destructor from removing it or cleaning up twice.
            curl_multi_cleanup(impl->multi);
            impl->multi = nullptr;
            return nullptr;
        }
        // The answer counts once its body begins or the transfer has ended.
        while (!impl->bodyStarted && impl->Pump()) {
        }
        impl->UpdateStatus();
        if (statusOut)
            *statusOut = impl->status;
        if (impl->status < 200 || impl->status > 299)
            return nullptr;
        // An error after the body has begun still yields a request; Read hands out what arrived
        // and then returns -1. A clean 2xx answer with no body also passes, and its first Read
        // returns 0.
        if (impl->done && impl->result != CURLE_OK && !impl->bodyStarted)
            return nullptr;
        return std::unique_ptr<HttpRequest>(new HttpRequest(std::move(impl)));
    } catch (...) {
        return nullptr;
    }
}

HttpRequest::HttpRequest(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

// Defined here because destroying the unique_ptr needs the complete Impl, which the header only
// declares.
HttpRequest::~HttpRequest() = default;

int HttpRequest::StatusCode() const { return impl_->status; }

long HttpRequest::Read(void* buffer, std::size_t n)
{
    if (!buffer || n == 0)
        return 0;
    try {
        Impl& r = *impl_;
        while (r.Buffered() < n) {
            r.Resume();
            // Resuming may itself have delivered enough bytes, so the buffer is checked again
            // before Pump, which could wait on the socket. With 4096-byte reads a 10000-byte body
            // comes as 4096, 4096 and 1808, then 0.
            if (r.Buffered() >= n || !r.Pump())
                break;
        }
        if (r.Buffered() == 0) {
            if (r.done && r.result != CURLE_OK)
                return -1;
            return 0;
        }
        // A broken transfer gives what arrived, then -1; a clean one gives
        // full blocks and a shorter last one.
        const std::size_t take = std::min(n, r.Buffered());
        std::memcpy(buffer, r.buffer.data() + r.readPos, take);
        r.readPos += take;
        // Fully drained: starting over at the front reuses the buffer's storage instead of letting
        // consumed bytes pile up.
        if (r.readPos == r.buffer.size()) {
            r.buffer.clear();
            r.readPos = 0;
        }
        return static_cast<long>(take);
    } catch (...) {
        return -1;
    }
}

}  // namespace zplat
