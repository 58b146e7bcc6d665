// Preset files (.zmp) through the preset reader.
#include "show/preset.h"
#include "show_fuzz_hooks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool ready = (zmfuzz::InstallShowHooks(), true);
    (void)ready;
    ZPresetRecord record;
    ReadPreset(zmfuzz::WriteInputZ("input.zmp", data, size), record);
    // Looks up every slot's code without asking how the read went, so the record of a damaged file
    // is searched too.
    for (int i = 0; i < kMaxProperties; ++i)
        record.FindCode(record.codes[i]);
    return 0;
}
