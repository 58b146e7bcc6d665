// Settings files through the settings reader, then a save of what was read.
#include "app/settings.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool ready = (zmfuzz::SilenceOutput(), true);
    (void)ready;
    ZSettings settings;
    if (settings.LoadSettingsFrom(zmfuzz::WriteInputZ("input.ini", data, size)))
        settings.SaveSettings(ZString::FromUtf8(zmfuzz::ScratchFolder() + "/saved.ini"));
    return 0;
}
