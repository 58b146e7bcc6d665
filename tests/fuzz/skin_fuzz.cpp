// The skin bitmap: any file given as the skin goes through the bitmap reader and the
// skin's checks (size, rows) before its buttons are cut from it.
#include <cstdlib>

#include "fuzz_support.h"
#include "platform/win/window_system.h"
#include "ui/skin_toolbar.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static ZSkinToolbar* toolbar = [] {
        zmfuzz::SilenceOutput();
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        zplat::InitWindowSystem();
        return new ZSkinToolbar(0, ZString(u"/nowhere/skin.bmp"));
    }();
    const ZString path = zmfuzz::WriteInputZ("skin.bmp", data, size);
    toolbar->LoadSkin(path);
    return 0;
}
