#pragma once
// The debugger output: diagnostic lines that a developer reads, never the user.
// They reach stderr only when ZANTHMIROVA_DEBUG=1 is set, and a test's sink
// whenever one is installed. Warnings a user should see go to stderr always.
#include <functional>
#include <string>
#include <string_view>

namespace zplat {

using DebugSink = std::function<void(std::string_view utf8)>;

void DebugOutput(std::string_view utf8);
void DebugOutput(std::u16string_view text);

// True when ZANTHMIROVA_DEBUG=1 is set (read once).
bool IsDebugOutputOn();

// A warning for the user on the terminal (a substituted font, a file that could
// not be written when no box may be shown): one line, whatever the text holds.
// Goes to the sink instead when one is installed.
void UserWarning(std::string_view utf8);
void UserWarning(std::u16string_view text);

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
