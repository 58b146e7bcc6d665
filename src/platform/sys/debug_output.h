#pragma once
// The debugger output: diagnostic lines that a developer reads, never the user.
// They go to stderr unless a sink is installed (tests capture them that way).
#include <functional>
#include <string>
#include <string_view>

namespace zplat {

using DebugSink = std::function<void(std::string_view utf8)>;

void DebugOutput(std::string_view utf8);
void DebugOutput(std::u16string_view text);

// Installs a sink and gives back the previous one; an empty sink means stderr.
DebugSink SetDebugSink(DebugSink sink);

// Collects the debugger output while it lives (tests).
class DebugCapture
{
public:
    DebugCapture();
    ~DebugCapture();
    DebugCapture(const DebugCapture&) = delete;
    DebugCapture& operator=(const DebugCapture&) = delete;
    std::string Text() const;
    void Clear();

private:
    DebugSink m_previous;
    struct Shared;
    Shared* m_shared;
};

}  // namespace zplat
