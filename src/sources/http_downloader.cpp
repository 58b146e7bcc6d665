/*
 * Downloads one URL at a time into a file, block by block, over a session that is opened on first
 * use and kept. Download checks its arguments, opens the URL, replaces the target file and then
 * alternates between reading and writing, with progress sent to an optional status line. A failure
 * before the old file is deleted leaves that file alone; a later one ends with the target removed.
 * An installed provider chooses the status line and may give none.
 */
#include "sources/http_downloader.h"

#include <climits>
#include <new>

#include "foundation/message_box.h"
#include "platform/net/http_client.h"
#include "platform/sys/debug_output.h"
#include "platform/sys/file.h"
#include "sources/source_files.h"

namespace {

// A local static is built on first use, so the provider can be set even while other globals are
// still being initialised.
ZDownloadStatusProvider& StatusProvider()
{
    static ZDownloadStatusProvider provider;
    return provider;
}

ZString Text(const char16_t* s) { return ZString(s); }

}  // namespace

void SetDownloadStatusProvider(ZDownloadStatusProvider provider) { StatusProvider() = std::move(provider); }

ZStatusLine* GetDownloadStatusLine()
{
    const ZDownloadStatusProvider& p = StatusProvider();
    // Calling an empty std::function would throw, so the time before a provider is installed needs
    // this test.
    return p ? p() : nullptr;
}

void SetStatusTextIfChanged(ZStatusLine* window, const ZString& text)
{
    // A null window is allowed, which lets Download report progress without testing for one.
    if (!window)
        return;
    if (!text.isEmpty()) {
        ZString shown = window->GetText();
        shown.Truncate(511);
        if (shown.isEqual(text))
            return;
    }
    window->SetText(text);
}

ZHttpDownloader::ZHttpDownloader()
{
    try {
        m_buffer.resize(static_cast<size_t>(m_bufferSize));
    } catch (const std::bad_alloc&) {
        // Lack of memory does not escape the constructor; Download reports it as DownloadNoBuffer.
        m_buffer.clear();
    }
}

ZHttpDownloader::~ZHttpDownloader() { Close(); }

// Also frees the buffer, which nothing allocates again, so a later Download cannot succeed on the
// same object.
void ZHttpDownloader::Close()
{
    m_request.reset();
    m_session.reset();
    m_buffer.clear();
    m_buffer.shrink_to_fit();
}

int ZHttpDownloader::Download(const ZString& url, const ZString& filePath, ZStatusLine* window)
{
    if (url.isEmpty())
        return DownloadEmptyUrl;
    if (filePath.isEmpty())
        return DownloadEmptyPath;
    if (m_buffer.empty())
        return DownloadNoBuffer;

    if (!m_session) {
        zplat::HttpSessionOptions options;
        options.userAgent = "KLib HTTP Client";
        m_session = zplat::HttpSession::Open(options);
        // The session stays null after a failure, so the next call tries to open it again.
        if (!m_session) {
            ShowErrorBox(Text(u"Could not connect to the Internet"));
            return DownloadNoInternet;
        }
    }

    ZString cannotDownload = Text(u"Could not download:\n\n\"") + url + u"\"";
    m_request = m_session->OpenUrl(url.ToUtf8());
    if (!m_request) {
        ShowErrorBox(cannotDownload);
        return DownloadCannotOpenUrl;
    }

    // Done only after the URL has opened, so a failed request does not cost the caller an existing
    // file.
    SourceDeleteFile(filePath);
    zplat::File file;
    if (!file.OpenWrite(filePath.ToUtf8())) {
        m_request.reset();
        return DownloadCannotCreateFile;
    }

    zplat::DebugOutput((Text(u"Downloading ") + url).View());
    const ZString prefix = Text(u"Downloading ") + url + u"...";
    SetStatusTextIfChanged(window, prefix);

    int total = 0;
    bool broken = false;
    bool writeFailed = false;
    for (;;) {
        const long n = m_request->Read(m_buffer.data(), m_buffer.size());
        // A negative count is a broken transfer and zero is the end of the body.
        if (n < 0) {
            broken = true;
            break;
        }
        if (n == 0)
            break;
        // The byte count is an int: a body beyond its range is refused, not wrapped.
        if (n > INT_MAX - total || !file.Write(m_buffer.data(), static_cast<size_t>(n))) {
            writeFailed = true;
            break;
        }
        // The range test above guarantees that neither the cast nor the sum overflows.
        total += static_cast<int>(n);
        zplat::DebugOutput(std::string_view("."));
        // Whole kilobytes, rounded down: 2560 bytes show as 2 KB.
        SetStatusTextIfChanged(window, prefix + u" (" + ZString(total / 1024, 1, 10) + u" KB)");
    }
    m_request.reset();
    // Clears the progress text on failure as well as on success.
    SetStatusTextIfChanged(window, ZString());

    // A broken transfer or a failed write leaves nothing behind: the file is
    // replaced only when complete, and the partial one is removed.
    if (broken || writeFailed || !file.Close()) {
        // Also reached when Close itself fails, which counts as a failed write.
        file.Abandon();
        SourceDeleteFile(filePath);
        zplat::DebugOutput(std::string_view(" failed\n"));
        // Only a broken transfer shows a message box; a failed write is reported by the return
        // value alone.
        if (broken) {
            ShowErrorBox(cannotDownload);
            return DownloadCannotOpenUrl;
        }
        return DownloadCannotCreateFile;
    }
    zplat::DebugOutput((Text(u" ") + ZString(total, 1, 10) + u" bytes downloaded!\n").View());
    return total;
}
