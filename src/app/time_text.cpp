#include "app/time_text.h"

#include <algorithm>
#include <cstdio>
#include <limits>

namespace timetext {

namespace {

constexpr std::int64_t kSaturate = std::numeric_limits<std::int64_t>::max() / 4;

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// Leading decimal digits of text from pos; the position after them in *end.
std::int64_t ReadInt(std::u16string_view text, std::size_t pos, std::size_t* end, int* digits)
{
    std::int64_t v = 0;
    int n = 0;
    while (pos < text.size() && IsDigit(text[pos])) {
        if (v < kSaturate)
            v = std::min(kSaturate, v * 10 + (text[pos] - u'0'));
        ++pos;
        ++n;
    }
    if (end)
        *end = pos;
    if (digits)
        *digits = n;
    return v;
}

std::int64_t SatMulAdd(std::int64_t acc, std::int64_t v, std::int64_t factor)
{
    if (v > (kSaturate - acc) / factor)
        return kSaturate;
    return acc + v * factor;
}

}  // namespace

std::int64_t ParseTimeText(std::u16string_view text)
{
    text = text.substr(0, std::min<std::size_t>(text.size(), kFieldChars));
    if (text.empty())
        return 0;
    std::int64_t minutes = 0;
    std::size_t pos = 0;
    const std::size_t colon = text.find(u':');
    if (colon != std::u16string_view::npos) {
        minutes = ReadInt(text, 0, nullptr, nullptr);
        pos = colon + 1;
    }
    std::size_t end = pos;
    const std::int64_t seconds = ReadInt(text, pos, &end, nullptr);
    std::int64_t ms = 0;
    const std::size_t point = text.find(u'.', pos);
    if (point != std::u16string_view::npos) {
        int digits = 0;
        const std::int64_t f = ReadInt(text, point + 1, nullptr, &digits);
        ms = digits == 1 ? f * 100 : digits == 2 ? f * 10 : digits == 3 ? f : 0;
    }
    std::int64_t total = SatMulAdd(0, minutes, 60000);
    total = SatMulAdd(total, seconds, 1000);
    return SatMulAdd(total, ms, 1);
}

ZString FormatTimeText(std::int64_t ms)
{
    if (ms < 0)
        ms = 0;
    char text[48];
    std::snprintf(text, sizeof text, "%02lld:%02lld.%03lld", static_cast<long long>(ms / 60000),
                  static_cast<long long>((ms % 60000) / 1000), static_cast<long long>(ms % 1000));
    return ZString(text);
}

int ClampToShow(std::int64_t t, int length)
{
    return static_cast<int>(std::clamp<std::int64_t>(t, 0, std::max(0, length)));
}

int TimelineXToTime(const zplat::Rect* strip, int x, int y, int length)
{
    if (!strip || x < strip->left || x > strip->right || y < strip->top || y > strip->bottom)
        return -1;
    const std::int64_t width = strip->right - strip->left;
    if (width <= 0 || length <= 0)
        return 0;
    std::int64_t t = (static_cast<std::int64_t>(x) - strip->left) * length / width;
    t = (t + 5) / 10 * 10;
    return ClampToShow(t, length);
}

int KeyX(const zplat::Rect& strip, int keyTime, int length)
{
    if (length <= 0)
        return strip.left;
    return strip.left + static_cast<int>(static_cast<std::int64_t>(keyTime) * (strip.right - strip.left) / length);
}

int PickKey(const zplat::Rect& strip, const int* keyTimes, int keyCount, int length, int x)
{
    int best = -1;
    std::int64_t bestDistance = kKeyPickPixels;
    for (int i = 0; keyTimes && i < keyCount; ++i) {
        const std::int64_t d = std::abs(static_cast<std::int64_t>(KeyX(strip, keyTimes[i], length)) - x);
        if (d < bestDistance || (best >= 0 && d == bestDistance && keyTimes[i] < keyTimes[best])) {
            best = i;
            bestDistance = d;
        }
    }
    return best;
}

int PlayStartTime(int showTime, int length)
{
    return static_cast<std::int64_t>(showTime) > static_cast<std::int64_t>(length) - kRestartWindowMs ? 0 : showTime;
}

namespace {

struct TooltipEntry {
    int id;
    int text;
    const char16_t* english;
};

constexpr TooltipEntry kTooltips[] = {
    {1042, 0, u"Create Key"},  {1043, 1, u"Delete Key"},    {1044, 2, u"Copy Key"},   {1045, 3, u"Paste key"},
    {1038, 4, u"Previous Key"}, {1039, 5, u"Next Key"},     {1040, 6, u"Play"},       {1041, 7, u"Stop"},
    {1049, 21, u"First Key"},  {1050, 22, u"Last Key"},     {1047, 23, u"Move Right"}, {1051, 24, u"Move Left"},
    {1052, 25, u"Insert Time"}, {1056, 26, u"Remove Time"},
};

const TooltipEntry* FindTooltip(int id)
{
    for (const TooltipEntry& e : kTooltips)
        if (e.id == id)
            return &e;
    return nullptr;
}

}  // namespace

int TooltipTextIndex(int controlId)
{
    const TooltipEntry* e = FindTooltip(controlId);
    return e ? e->text : -1;
}

const char16_t* TooltipFallback(int controlId)
{
    const TooltipEntry* e = FindTooltip(controlId);
    return e ? e->english : u"";
}

ZString TooltipDisplayText(const ZString& text)
{
    std::u16string_view v = text.View();
    if (v.empty())
        return ZString(u"?");
    v = v.substr(0, v.find(u'\t'));
    v = v.substr(0, std::min<std::size_t>(v.size(), kTooltipMaxChars));
    return ZString(std::u16string(v).c_str());
}

}  // namespace timetext
