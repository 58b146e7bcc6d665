#pragma once
// One plain HTTP GET into a file, block by block, with the progress shown in a
// status line. The session is opened on the first download and kept.
#include <functional>
#include <memory>
#include <vector>

#include "foundation/zstring.h"

namespace zplat {
class HttpSession;
class HttpRequest;
}

// A window whose text shows the progress (the browser bar's status line).
class ZStatusLine
{
public:
    virtual ~ZStatusLine() = default;
    virtual ZString GetText() const = 0;
    virtual void SetText(const ZString& text) = 0;
};

// Sets the text only when it differs from the one shown (an empty text always).
void SetStatusTextIfChanged(ZStatusLine* window, const ZString& text);

enum DownloadResult
{
    DownloadEmptyUrl = -1,
    DownloadEmptyPath = -2,
    DownloadNoBuffer = -3,
    DownloadNoInternet = -4,
    DownloadCannotOpenUrl = -5,
    DownloadCannotCreateFile = -6,
};

class ZHttpDownloader
{
public:
    static constexpr int dBufferSize = 10240;

    ZHttpDownloader();
    ~ZHttpDownloader();
    ZHttpDownloader(const ZHttpDownloader&) = delete;
    ZHttpDownloader& operator=(const ZHttpDownloader&) = delete;

    // The bytes written (> 0; 0 for an empty body), or a DownloadResult. Only a
    // complete 2xx answer counts; otherwise nothing is left at the file path.
    int Download(const ZString& url, const ZString& filePath, ZStatusLine* window);
    void Close();

private:
    std::unique_ptr<zplat::HttpSession> m_session;
    std::unique_ptr<zplat::HttpRequest> m_request;
    int m_bufferSize = dBufferSize;
    std::vector<char> m_buffer;
};

// The status line a download shows its progress in: the browser bar's while
// the render window is windowed, none otherwise. The application installs it.
using ZDownloadStatusProvider = std::function<ZStatusLine*()>;
void SetDownloadStatusProvider(ZDownloadStatusProvider provider);
ZStatusLine* GetDownloadStatusLine();
