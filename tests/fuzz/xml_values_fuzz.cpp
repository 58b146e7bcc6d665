// XML feeds through the tag scanner at the paths the content pools ask for, and the
// entity decoder on its own.
#include "foundation/xml_values.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const ZString xml = ZString::FromUtf8(std::string_view(reinterpret_cast<const char*>(data), size));
    for (const char16_t* path : {u"RSS/CHANNEL/ITEM/TITLE", u"RSS/CHANNEL/ITEM/ENCLOSURE", u"A/B/C/D/E/F/G", u"X"})
        ExtractXmlValues(xml, ZString(path), 1000);
    ZString text = xml;
    DecodeXmlEntities(text);
    return 0;
}
