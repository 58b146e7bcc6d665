// The line-and-token file reader (shows, presets, locales, settings and the cache
// index all read through it): every line, every token in every form.
#include "foundation/text_table_file.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool ready = (zmfuzz::SilenceOutput(), true);
    (void)ready;
    const ZString path = zmfuzz::WriteInputZ("input.txt", data, size);
    {
        ZTextTableFile file(path, false);
        for (int lines = 0; lines < 100000 && file.ReadLine(); ++lines)
        {
            file.GetLine();
            for (int i = 0; i < 11; ++i)
            {
                file.GetString(i, true);
                file.GetString(i, false);
                file.GetInt(i);
                file.GetFloat(i);
                file.GetBool(i);
            }
        }
    }
    ReadTextFile(path);
    return 0;
}
