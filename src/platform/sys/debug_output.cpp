/*
 * Sends diagnostics and user warnings to one installed sink, or else to stderr. The sink is called
 * with the sink mutex held, which keeps messages apart but means that a sink must not call back
 * into these output functions or SetDebugSink. DebugCapture installs a sink that collects the text
 * and restores the previous one when destroyed, so captures have to end in reverse order.
 */
#include "platform/sys/debug_output.h"

#include "platform/sys/utf.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace zplat {
namespace {

// Created on first use, so output also works while other files' static objects are being
// constructed.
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

}  // namespace

// Has its own mutex because Text and Clear run without the sink mutex while another thread may be
// appending.
struct DebugCapture::Shared
{
    std::mutex mutex;
    std::string text;
};

bool IsDebugOutputOn()
{
    static const bool on = [] {
        const char* value = std::getenv("ZANTHMIROVA_DEBUG");
        return value && std::strcmp(value, "1") == 0;
    }();
    return on;
}

void DebugOutput(std::string_view utf8)
{
    std::lock_guard<std::mutex> lock(SinkMutex());
    DebugSink& sink = CurrentSink();
    if (sink) {
        sink(utf8);
        return;
    }
    if (!IsDebugOutputOn())
        return;
    std::fwrite(utf8.data(), 1, utf8.size(), stderr);
    std::fflush(stderr);
}

void UserWarning(std::string_view utf8)
{
    // Line breaks inside the text would split one warning over several lines.
    std::string line;
    line.reserve(utf8.size() + 1);
    for (char c : utf8)
        line.push_back(c == '\n' || c == '\r' ? ' ' : c);
    // Breaks at the end have become spaces and go too: "a\nb\r\n" comes out as "a b" and one line
    // break.
    while (!line.empty() && line.back() == ' ')
        line.pop_back();
    line.push_back('\n');
    std::lock_guard<std::mutex> lock(SinkMutex());
    DebugSink& sink = CurrentSink();
    if (sink) {
        sink(line);
        return;
    }
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

void UserWarning(std::u16string_view text)
{
    // The converted string is a temporary that lives until the call returns, so the view stays
    // valid.
    UserWarning(std::string_view(Utf16ToUtf8(text)));
}

void DebugOutput(std::u16string_view text)
{
    DebugOutput(std::string_view(Utf16ToUtf8(text)));
}

DebugSink SetDebugSink(DebugSink sink)
{
    std::lock_guard<std::mutex> lock(SinkMutex());
    // Both moves happen under one lock, so no message finds the sink missing between them.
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
    // The sink has to go first. SetDebugSink waits for a message in progress, and after it no call
    // can reach m_shared through this capture's sink.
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
