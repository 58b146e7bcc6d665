// The key timeline on the tool window: the strip above the time slider and
// the key count beside it.
#include "ui/key_timeline.h"

#include "foundation/control_helpers.h"
#include "show/layer.h"
#include "show/show.h"

#include <vector>

using namespace zplat;

namespace keytimeline {

bool GetRect(WindowHandle dialog, Rect& out)
{
    Rect slider;
    if (!dialog || !GetDlgItemRect(dialog, kTimeSliderId, slider))
        return false;
    out = RectFromSlider(slider);
    return true;
}

void DrawOnDialog(WindowHandle dialog, const ZShow* show, const ZLayer* layer)
{
    if (!dialog || !show || !layer)
        return;
    Rect strip;
    if (!GetRect(dialog, strip))
        return;
    const int count = layer->GetKeyCount();
    std::vector<int> times(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        times[static_cast<std::size_t>(i)] = layer->GetKeyTime(i);
    const DcHandle dc = GetDC(dialog);
    if (dc) {
        Draw(dc, strip, show->GetLength(), show->GetShowTime(), times.data(), count);
        ReleaseDC(dialog, dc);
    }
    // Written only when it changes, to avoid flicker.
    SetDlgItemTextIfChanged(dialog, kKeyCountId, KeyCountText(count));
}

}  // namespace keytimeline
