// Show files (.zm) through the show reader, then one evaluation of the read show.
#include "show/show.h"
#include "show_fuzz_hooks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool ready = (zmfuzz::InstallShowHooks(), true);
    (void)ready;
    ZShow show;
    if (show.ReadShow(zmfuzz::WriteInputZ("input.zm", data, size), false))
        show.SetShowTime(show.GetLength() / 2);
    return 0;
}
