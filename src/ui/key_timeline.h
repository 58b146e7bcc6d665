#pragma once
// The key timeline: the strip above the tool window's time slider that shows
// the show's length, shades every other second of short shows and marks the
// current layer's keys, the key at the current time in colour.
#include "foundation/zstring.h"
#include "platform/win/gdi.h"

class ZShow;
class ZLayer;

namespace keytimeline {

// Colour of the key at the current time: red 0x00, green 0x55, blue 0xEA.
constexpr zplat::ColorRef kCurrentKeyColour = 0xEA5500;
// Shows of this length (ms) and longer have no stripes.
constexpr int kStripeLimit = 20000;

// The strip's rectangle from the slider's (client co-ordinates): the thumb's
// travel horizontally, 21 to 2 pixels above the slider.
zplat::Rect RectFromSlider(const zplat::Rect& slider);
// x of time t in a show of length L: left + t * width / L (integer, multiplication first).
int TimeToX(const zplat::Rect& strip, int t, int length);

// Draws the background, the stripes and the key lines on a device context.
void Draw(zplat::DcHandle dc, const zplat::Rect& strip, int length, int currentTime, const int* keyTimes,
          int keyCount);
// The tool window's time slider and key count label.
constexpr int kTimeSliderId = 1037;
constexpr int kKeyCountId = 1061;

// The strip's rectangle in the dialog's client area; false without a dialog or slider.
bool GetRect(zplat::WindowHandle dialog, zplat::Rect& out);
// Draws the strip for the show and the layer's keys on the dialog and sets the
// key count label; nothing without a dialog, show or layer.
void DrawOnDialog(zplat::WindowHandle dialog, const ZShow* show, const ZLayer* layer);

// The key count label: the count in decimal, a blank and "Keys" from the locale (list 1 text 13).
ZString KeyCountText(int count);

}  // namespace keytimeline
