#pragma once
// The editor's time texts and the pure rules of the tool window's time field,
// key timeline, transport and tooltips (minutes:seconds.milliseconds).
#include "foundation/zstring.h"
#include "platform/win/gdi.h"

#include <cstdint>
#include <string_view>

namespace timetext {

// The time field holds at most this many characters.
constexpr int kFieldChars = 16;

// "m:s.f" -> ms: minutes before ":" (0 without one), seconds up to ".", and
// 1, 2 or 3 fraction digits as tenths, hundredths or thousandths (any other
// count gives 0). Only the first 16 characters count. 64-bit and saturating,
// so a long run of digits can never wrap to a small or negative time.
std::int64_t ParseTimeText(std::u16string_view text);
// ms -> "mm:ss.fff" (at least two minute digits); negative times read as 0.
ZString FormatTimeText(std::int64_t ms);
// Clamps a parsed time to the show: 0..length.
int ClampToShow(std::int64_t t, int length);

// Time under (x, y) on the key timeline strip, rounded to 10 ms and clamped
// to 0..length; -1 outside the strip (bounds inclusive) or without one.
int TimelineXToTime(const zplat::Rect* strip, int x, int y, int length);
// x of a key on the strip: left + time * width / length (integer division).
int KeyX(const zplat::Rect& strip, int keyTime, int length);
// A press picks the key whose x is nearest to x and closer than this.
constexpr int kKeyPickPixels = 11;
// Index of the key picked by a press at x, or -1; ties go to the earlier key.
int PickKey(const zplat::Rect& strip, const int* keyTimes, int keyCount, int length, int x);
// The dragged key's time after a move to t: unchanged when the layer refused
// the move, so the next move still addresses the key where it really is.
inline int DraggedTimeAfterMove(int dragged, int t, bool moved) { return moved ? t : dragged; }

// Play starts from 0 when the show time lies within the last second.
constexpr int kRestartWindowMs = 1000;
int PlayStartTime(int showTime, int length);

// A skin button's released click: -1 (no press) and 0 (released off a button
// or on a disabled one) are no click.
inline bool IsSkinClick(int command) { return command != 0 && command != -1; }

// Text index in list 1 of a tool window button's tooltip, or -1 when the id
// is not one of those buttons (its text then comes from the menu).
int TooltipTextIndex(int controlId);
// Built-in English of those texts (for a missing locale).
const char16_t* TooltipFallback(int controlId);
// A tooltip as shown: "?" when empty, cut at the first tab (the key name) and
// to 64 characters.
ZString TooltipDisplayText(const ZString& text);
constexpr int kTooltipMaxChars = 64;

}  // namespace timetext
