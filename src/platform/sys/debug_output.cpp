#include "platform/sys/debug_output.h"

#include <cstdio>
#include <mutex>

namespace zplat {
namespace {

std::mutex& SinkMutex()
{
    static std::mutex m;
    return m;
}

DebugSink& CurrentSink()
{
    static DebugSink sink;
    return sink;
}

void AppendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

}  // namespace

struct DebugCapture::Shared
{
    std::mutex mutex;
    std::string text;
};

void DebugOutput(std::string_view utf8)
{
    std::lock_guard<std::mutex> lock(SinkMutex());
    DebugSink& sink = CurrentSink();
    if (sink) {
        sink(utf8);
        return;
    }
    std::fwrite(utf8.data(), 1, utf8.size(), stderr);
    std::fflush(stderr);
}

void DebugOutput(std::u16string_view text)
{
    std::string utf8;
    utf8.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = 0xFFFD;
        }
        AppendUtf8(utf8, c);
    }
    DebugOutput(std::string_view(utf8));
}

DebugSink SetDebugSink(DebugSink sink)
{
    std::lock_guard<std::mutex> lock(SinkMutex());
    DebugSink previous = std::move(CurrentSink());
    CurrentSink() = std::move(sink);
    return previous;
}

DebugCapture::DebugCapture() : m_shared(new Shared)
{
    Shared* shared = m_shared;
    m_previous = SetDebugSink([shared](std::string_view text) {
        std::lock_guard<std::mutex> lock(shared->mutex);
        shared->text.append(text);
    });
}

DebugCapture::~DebugCapture()
{
    SetDebugSink(std::move(m_previous));
    delete m_shared;
}

std::string DebugCapture::Text() const
{
    std::lock_guard<std::mutex> lock(m_shared->mutex);
    return m_shared->text;
}

void DebugCapture::Clear()
{
    std::lock_guard<std::mutex> lock(m_shared->mutex);
    m_shared->text.clear();
}

}  // namespace zplat
