/*
 * Fills the tags of a text with current values and works out shifted times for single characters.
 * ExpandDynamicContent reads clock, memory and computer name through TextEnvironment(), which
 * prefers g_installed and falls back to g_machine, so a replacement environment affects all three.
 * FlexibilityTime is plain arithmetic and shares no state with the rest.
 */
#include "layers/text_dynamic_content.h"

#include "platform/sys/system_info.h"

#include <cmath>

namespace {
ZTextEnvironment g_machine;
ZTextEnvironment* g_installed = nullptr;

ZString TwoDigits(int value)
{
    // 7 becomes "07" and 12 stays "12".
    ZString text = value < 10 ? ZString(u"0") : ZString();
    text.Append(ZString(value, 1, 10));
    return text;
}
}  // namespace

void ZTextEnvironment::GetLocalTime(int& hour, int& minute, int& second)
{
    const zplat::LocalTime now = zplat::GetLocalTime();
    hour = now.hour;
    minute = now.minute;
    second = now.second;
}

std::uint64_t ZTextEnvironment::GetAvailablePhysicalMemory()
{
    return zplat::GetMemoryStatus().availablePhysical;
}

ZString ZTextEnvironment::GetComputerName()
{
    ZString name = ZString::FromUtf8(zplat::ComputerName());
    name.Truncate(64);
    return name;
}

ZTextEnvironment& TextEnvironment()
{
    return g_installed != nullptr ? *g_installed : g_machine;
}

// The caller keeps ownership and must keep the object alive while it is installed. Passing the
// returned pointer back in restores the former state, also when it is null.
ZTextEnvironment* SetTextEnvironment(ZTextEnvironment* environment)
{
    ZTextEnvironment* previous = g_installed;
    g_installed = environment;
    return previous;
}

ZString ExpandDynamicContent(const ZString& source, float frameStepMs)
{
    ZString text = source;
    if (text.Contains(u"<ABC>"))
        text.ReplaceAll(u"<ABC>", u"ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    if (text.Contains(u"<abc>"))
        text.ReplaceAll(u"<abc>", u"abcdefghijklmnopqrstuvwxyz");
    if (text.Contains(u"<123>"))
        text.ReplaceAll(u"<123>", u"0123456789");
    if (text.Contains(u"<TIME>"))
    {
        int h = 0, m = 0, s = 0;
        TextEnvironment().GetLocalTime(h, m, s);
        text.ReplaceAll(u"<TIME>", TwoDigits(h) + u":" + TwoDigits(m) + u":" + TwoDigits(s));
    }
    if (text.Contains(u"<FPS>"))
    {
        // Adding 0.5 before the cast rounds to the nearest whole number: a step of 16.7 ms gives
        // 59.88 + 0.5 and shows 60. A step of zero or less shows 0.
        const float fps = frameStepMs > 0.0f ? 1000.0f / frameStepMs + 0.5f : 0.0f;
        // A tiny step could give a rate that does not fit an int, and such a cast is undefined, so
        // 0 is shown instead.
        const int whole = std::isfinite(fps) && fps < 2.0e9f ? static_cast<int>(fps) : 0;
        text.ReplaceAll(u"<FPS>", ZString(whole, 1, 10) + u" fps");
    }
    if (text.Contains(u"<MEMORY>"))
    {
        // The shift divides by 1,048,576; the result is capped at the largest int before the cast.
        const std::uint64_t mb = TextEnvironment().GetAvailablePhysicalMemory() >> 20;
        text.ReplaceAll(u"<MEMORY>", ZString(static_cast<int>(mb > 0x7FFFFFFF ? 0x7FFFFFFF : mb), 1, 10) +
                                         u" MB FREE");
    }
    if (text.Contains(u"<COMPUTERNAME>"))
    {
        ZString name = TextEnvironment().GetComputerName();
        name.Truncate(64);
        text.ReplaceAll(u"<COMPUTERNAME>", name);
    }
    return text;
}

int FlexibilityTime(int t, int i, int n, float spread, float centre)
{
    // Also keeps n - 1 from being a zero divisor below.
    if (n <= 1)
        return t;
    // With n = 11 and centre 0.5, c is 5. Character 0 is then 0.5 of the text away, and with a
    // spread of 2 it runs 1000 ms behind: t = 5000 gives 4000.
    const int c = static_cast<int>(static_cast<float>(n - 1) * centre);
    const float distance = std::fabs(static_cast<float>(i - c) / static_cast<float>(n - 1));
    const float time = static_cast<float>(t) - distance * spread * 1000.0f;
    // A time that is not finite or would not fit an int falls back to the layer's own time.
    if (!std::isfinite(time) || std::fabs(time) > 2.0e9f)
        return t;
    return static_cast<int>(time);
}
