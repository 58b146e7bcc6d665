/*
 * Maps a show's time range onto the pixels of a strip and paints it. RectFromSlider places the
 * strip, TimeToX turns a time into a column, and Draw paints background, stripes and key lines in
 * that order, each over the one before. A length of zero or less gives no scale, so only the
 * background is drawn then.
 */
#include "ui/key_timeline.h"

#include "locale/zlocale.h"
#include "ui/skin_toolbar.h"

#include <string>

using namespace zplat;

namespace keytimeline {

Rect RectFromSlider(const Rect& slider)
{
    // A slider at left 100, top 200, right 500 gives a strip from (113, 179) to (487, 198), 374
    // wide and 19 high.
    return Rect{slider.left + 13, slider.top - 21, slider.right - 13, slider.top - 2};
}

int TimeToX(const Rect& strip, int t, int length)
{
    if (length <= 0)
        return strip.left;
    // The product is formed in 64 bits, as time times width can exceed an int in a long show.
    // Width 374, length 10000 and t 2500 give 935000 / 10000, cut to 93 pixels from the left edge.
    return strip.left + static_cast<int>(static_cast<long long>(t) * strip.Width() / length);
}

void Draw(DcHandle dc, const Rect& strip, int length, int currentTime, const int* keyTimes, int keyCount)
{
    if (!dc)
        return;
    const int width = strip.Width();
    const GdiObject backPen = CreatePen(PS_SOLID, 1, ZSkinToolbar::ButtonFace(0.95));
    const GdiObject backBrush = CreateSolidBrush(ZSkinToolbar::ButtonFace(0.95));
    const GdiObject oldPen = SelectObject(dc, backPen);
    const GdiObject oldBrush = SelectObject(dc, backBrush);
    // One pixel larger than the strip on the left and top; on the right and bottom the extra pixel
    // makes up for the excluded edge.
    Rectangle(dc, strip.left - 1, strip.top - 1, strip.right + 1, strip.bottom + 1);

    const GdiObject stripePen = CreatePen(PS_SOLID, 1, ZSkinToolbar::ButtonFace(0.9));
    const GdiObject stripeBrush = CreateSolidBrush(ZSkinToolbar::ButtonFace(0.9));
    if (length > 0 && length < kStripeLimit) {
        SelectObject(dc, stripePen);
        SelectObject(dc, stripeBrush);
        // Seconds 1-2, 3-4, 5-6 ... are shaded.
        const int n = (length - 1) / 2000 + 1;
        // Stripe k covers 1000 + 2000k to 2000 + 2000k ms. A length of 5000 gives n = 4999 / 2000
        // + 1 = 3. Stripe 2 would start at 5000 ms, right on the strip's end; both its ends are
        // clamped there, so it is not drawn.
        for (int k = 0; k < n; ++k) {
            int x1 = strip.left + static_cast<int>(static_cast<long long>(width) * (1000 + 2000 * k) / length);
            int x2 = strip.left + static_cast<int>(static_cast<long long>(width) * (2000 + 2000 * k) / length);
            if (x1 > strip.right)
                x1 = strip.right;
            if (x2 > strip.right)
                x2 = strip.right;
            if (x1 < x2)
                Rectangle(dc, x1, strip.top - 1, x2, strip.bottom + 1);
        }
    }

    const GdiObject keyPen = CreatePen(PS_SOLID, 1, 0x000000);
    const GdiObject currentPen = CreatePen(PS_SOLID, 1, kCurrentKeyColour);
    // A show without length has no scale to place keys on.
    if (keyTimes && keyCount > 0 && length > 0) {
        for (int i = 0; i < keyCount; ++i) {
            const int x = TimeToX(strip, keyTimes[i], length);
            // Only a key whose time equals the current time exactly gets the colour; one
            // millisecond off leaves it black.
            SelectObject(dc, keyTimes[i] == currentTime ? currentPen : keyPen);
            const Point line[2] = {{x, strip.top}, {x, strip.bottom}};
            Polyline(dc, line, 2);
        }
    }
    // Puts the caller's pen and brush back first, so that none of the six local objects is still
    // selected when it is deleted.
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    for (GdiObject o : {backPen, backBrush, stripePen, stripeBrush, keyPen, currentPen})
        DeleteObject(o);
}

ZString KeyCountText(int count)
{
    ZString text = ZString::FromUtf8(std::to_string(count));
    text.Append(u" ");
    // The word falls back to fixed English while no locale is set.
    if (g_pLocale)
        text.Append(g_pLocale->GetText(1, 13));
    else
        text.Append(u"Keys");
    return text;
}

}  // namespace keytimeline
