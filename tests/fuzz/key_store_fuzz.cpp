// The key store file (our stand-in for the class registry): reads of the keys the
// file association asks for, then a write, which rewrites the damaged store.
#include "fuzz_support.h"
#include "platform/sys/key_store.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool ready = (zmfuzz::SilenceOutput(), true);
    (void)ready;
    zplat::SetKeyStorePath(zmfuzz::WriteInput("classes_root.keys", data, size));
    zplat::KeyValue value;
    for (const char16_t* key : {u".zm", u"ZanthMirova.Show\\shell\\open\\command", u"ZanthMirova.Show\\DefaultIcon", u"",
                                u"\\", u"a\\b\\c\\d"})
        zplat::ReadKeyDefault(key, value);
    zplat::WriteKeyDefault(u"ZanthMirova.Show\\shell", u"open");
    zplat::DeleteKey(u".zm");
    return 0;
}
