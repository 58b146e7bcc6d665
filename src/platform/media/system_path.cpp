/*
 * Converts text between UTF-8 and UTF-16 through the shared helpers; a system path is turned into
 * UTF-8 first and then resolved.
 */
#include "platform/media/system_path.h"

#include "platform/sys/path.h"
#include "platform/sys/utf.h"

namespace zplat::ds {

std::string Utf8FromUtf16(const std::u16string& text)
{
    return Utf16ToUtf8(text);
}

std::u16string Utf16FromUtf8(const std::string& text)
{
    return Utf8ToUtf16(text);
}


std::string SystemPathFromUtf16(const std::u16string& path)
{
    return zplat::ResolvePath(Utf8FromUtf16(path));
}

}  // namespace zplat::ds
