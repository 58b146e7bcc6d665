// Cost of one key-timeline repaint during playback: the strip of a 952-pixel
// tool window (thumb travel 910 pixels) with 40 keys, the current time moving
// every frame, drawn straight onto the window's retained surface.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "platform/win/gdi.h"
#include "platform/win/window_system.h"
#include "ui/key_timeline.h"

namespace {

void BM_KeyTimelineRepaint(benchmark::State& state)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    zplat::InitWindowSystem();
    const zplat::WindowHandle window =
        zplat::CreateAppWindow(u"timeline", zplat::WS_OVERLAPPEDWINDOW, 0, 0, 952, 600, zplat::DefWindowProc);
    const zplat::Rect strip = keytimeline::RectFromSlider(zplat::Rect{8, 500, 944, 530});
    const int length = static_cast<int>(state.range(0));
    std::vector<int> keys;
    for (int i = 0; i < 40; ++i)
        keys.push_back(i * length / 39);
    int now = 0;
    for (auto _ : state) {
        const zplat::DcHandle dc = zplat::GetDC(window);
        keytimeline::Draw(dc, strip, length, now, keys.data(), static_cast<int>(keys.size()));
        zplat::ReleaseDC(window, dc);
        now = (now + 40) % length;  // 25 frames a second
    }
    zplat::DestroyWindow(window);
}
// A short show (stripes) and a long one.
BENCHMARK(BM_KeyTimelineRepaint)->Arg(15000)->Arg(60000)->Unit(benchmark::kMicrosecond);

}  // namespace
