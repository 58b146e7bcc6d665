// Locale files through the locale reader, and every text of every list afterwards.
#include "fuzz_support.h"
#include "locale/zlocale.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // One table for the process: every load starts again from the built-in texts.
    static ZLocale& locale = *[] {
        zmfuzz::SilenceOutput();
        return new ZLocale;
    }();
    locale.Load(zmfuzz::WriteInputZ("input.lng", data, size));
    for (int n = 0; n < ZLocale::dListCount; ++n)
        for (int i = 0; i < ZLocaleList::dMaxTexts; ++i)
            locale.GetList(n).GetRawText(i);
    return 0;
}
