// Locale files through the locale reader, and every text of every list afterwards.
#include "fuzz_support.h"
#include "locale/zlocale.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool ready = (zmfuzz::SilenceOutput(), true);
    (void)ready;
    ZLocale locale;
    locale.Load(zmfuzz::WriteInputZ("input.lng", data, size));
    for (int n = 0; n < ZLocale::dListCount; ++n)
        for (int i = 0; i < ZLocaleList::dMaxTexts; ++i)
            locale.GetList(n).GetRawText(i);
    return 0;
}
